import { describe, expect, it } from 'vitest';
import { countChequeJobs } from './chequeJobs';
import { signIn } from './testing/accounts';
import { useFakeBrowser } from './testing/fakeBrowser';
import { useLoopbackServer } from './testing/loopbackServer';

const browser = useFakeBrowser();
const server = useLoopbackServer();

/**
 * A back end holding 120 jobs of the bank b1, every third saved with the
 * template t1 (40 of them), paged as asked; `filtersByTemplate` says
 * whether it reads the template filter, as the Private host does.
 */
function answerJobs(filtersByTemplate: boolean) {
  const jobs = Array.from({ length: 120 }, (_, i) => ({ id: `j${i}`, bank: { id: 'b1' }, template: { id: i % 3 === 0 ? 't1' : 't2' } }));
  server.answer((request) => {
    const query = new URL(request.url, 'http://host').searchParams;
    const page = Number(query.get('page'));
    const pageSize = Number(query.get('pageSize'));
    const templateId = filtersByTemplate ? query.get('templateId') : null;
    const matching = jobs.filter((job) => job.bank.id === query.get('bankId') && (templateId === null || job.template.id === templateId));
    const totalPages = Math.max(1, Math.ceil(matching.length / pageSize));
    const applied: Record<string, string> = { bankId: query.get('bankId') ?? '' };
    if (templateId !== null) applied.templateId = templateId;
    return {
      body: JSON.stringify({
        jobs: matching.slice((page - 1) * pageSize, page * pageSize),
        pagination: { page, pageSize, total: matching.length, totalPages, hasPreviousPage: page > 1, hasNextPage: page < totalPages },
        filters: { applied, options: { banks: [] } },
      }),
    };
  });
}

describe('countChequeJobs', () => {
  it.each([
    ['a bank, from one page of one job', { bankId: 'b1' }, true, 120, ['?page=1&pageSize=1&bankId=b1']],
    ['a template the back end filters by', { bankId: 'b1', templateId: 't1' }, true, 40, ['?page=1&pageSize=1&bankId=b1&templateId=t1']],
    [
      'a template the back end does not filter by, counted over every page of the bank’s jobs',
      { bankId: 'b1', templateId: 't1' },
      false,
      40,
      ['?page=1&pageSize=1&bankId=b1&templateId=t1', '?page=1&pageSize=50&bankId=b1', '?page=2&pageSize=50&bankId=b1', '?page=3&pageSize=50&bankId=b1'],
    ],
    ['a bank no job holds', { bankId: 'b9' }, true, 0, ['?page=1&pageSize=1&bankId=b9']],
  ])('counts the jobs of %s', async (_name, use, filtersByTemplate, count, queries) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    answerJobs(filtersByTemplate);
    expect(await countChequeJobs(use)).toBe(count);
    expect(server.requests.map((request) => request.url)).toEqual(queries.map((query) => `/api/app/cheque-jobs${query}`));
  });
});
