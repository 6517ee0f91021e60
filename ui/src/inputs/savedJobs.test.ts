import { describe, expect, it } from 'vitest';
import { filterQuery } from '@/data/listQuery';
import {
  ALL_BANKS,
  canReset,
  createdDateLabel,
  pageAfterDelete,
  pageWithin,
  savedJobsQuery,
  savedJobSubtitle,
  savedJobTitle,
  showingRange,
  startFilters,
} from './savedJobs';

describe('the saved jobs request', () => {
  it.each([
    ['the defaults send the page and its size only', {}, '', 'page=1&pageSize=10'],
    ['a trimmed search, a bank and both dates', { bankId: 'bank-7', createdFrom: '2026-01-05', createdTo: '2026-01-31', page: 2 }, 'acme', 'page=2&pageSize=10&search=acme&bankId=bank-7&createdDateFrom=2026-01-05&createdDateTo=2026-01-31'],
    ['only a start date', { createdFrom: '2026-01-05' }, '', 'page=1&pageSize=10&createdDateFrom=2026-01-05'],
    ['only an end date', { createdTo: '2026-02-01' }, '', 'page=1&pageSize=10&createdDateTo=2026-02-01'],
    ['all banks is not sent', { bankId: ALL_BANKS, pageSize: 50 }, '', 'page=1&pageSize=50'],
  ])('%s', (_name, changes, search, query) => {
    const { key, request } = savedJobsQuery({ ...startFilters, ...changes }, search);
    expect(filterQuery(request).toString()).toBe(query);
    expect(Object.keys(key)).toEqual(['page', 'pageSize', 'search', 'bankId', 'createdDateFrom', 'createdDateTo']);
    expect(key.bankId).toBe((changes as { bankId?: string }).bankId ?? ALL_BANKS);
  });

  it.each([
    ['the unfiltered first page at 10', {}, '', false],
    ['another page', { page: 3 }, '', true],
    ['another page size', { pageSize: 20 }, '', true],
    ['a search', {}, 'acme', true],
    ['a bank', { bankId: 'bank-1' }, '', true],
    ['an end date alone', { createdTo: '2026-01-01' }, '', true],
  ])('Reset with %s: enabled %s', (_name, changes, search, enabled) => {
    expect(canReset({ ...startFilters, ...changes }, search)).toBe(enabled);
  });
});

describe('paging', () => {
  it.each([
    [1, 10, 10, 42, 'Showing 1-10 of 42'],
    [5, 10, 2, 42, 'Showing 41-42 of 42'],
    [2, 20, 20, 42, 'Showing 21-40 of 42'],
    [1, 10, 0, 0, null],
  ])('page %d at %d with %d jobs of %d: %s', (page, size, count, total, text) => {
    expect(showingRange(page, size, count, total)).toBe(text);
  });

  it.each([
    ['the only job on page 3', 3, 1, 2],
    ['one of several on page 3', 3, 4, 3],
    ['the only job on page 1', 1, 1, 1],
  ])('deleting %s shows page %d', (_name, page, count, expected) => {
    expect(pageAfterDelete(page, count)).toBe(expected);
  });

  it.each([
    [4, 2, 2],
    [2, 2, 2],
    [3, 0, 3],
    [3, undefined, 3],
  ])('page %d of %s total pages shows page %d', (page, totalPages, expected) => {
    expect(pageWithin(page, totalPages)).toBe(expected);
  });
});

describe('job titles', () => {
  const blank = { payee: '', cheques: [], voucherNo: '', customer: '' };
  it.each([
    ['its own payee, trimmed', { payee: '  Acme LLC ' }, 'Acme LLC'],
    ['the first cheque payee that is not blank', { payee: '  ', cheques: [{ payee: ' ' }, { payee: ' Second Payee ' }] }, 'Second Payee'],
    ['the voucher number', { voucherNo: ' V-1 ', customer: 'Tenant' }, 'V-1'],
    ['the customer when the voucher number is blank', { voucherNo: '   ', customer: ' Tenant ' }, 'Tenant'],
    ['"Untitled job" when everything is blank', { payee: ' ', voucherNo: ' ', customer: '\t' }, 'Untitled job'],
  ])('a job is titled by %s', (_name, changes, title) => {
    expect(savedJobTitle({ ...blank, ...changes } as never)).toBe(title);
  });

  it.each([
    [{ voucherNo: ' V-1 ', customer: ' Tenant ' }, 'V-1 / Tenant'],
    [{ voucherNo: '', customer: 'Tenant' }, 'Tenant'],
    [{ voucherNo: ' ', customer: '' }, ''],
  ])('subtitle of %j is %j', (job, subtitle) => {
    expect(savedJobSubtitle(job)).toBe(subtitle);
  });

  it('dates a job by its creation, day first, in the user’s zone', () => {
    const previous = process.env.TZ;
    try {
      process.env.TZ = 'Asia/Dubai';
      expect(createdDateLabel('2026-01-05T21:30:00.000Z')).toBe('06 Jan 2026');
      process.env.TZ = 'America/Los_Angeles';
      expect(createdDateLabel('2026-01-05T21:30:00.000Z')).toBe('05 Jan 2026');
      expect(createdDateLabel('not a date')).toBe('');
    } finally {
      process.env.TZ = previous;
    }
  });
});
