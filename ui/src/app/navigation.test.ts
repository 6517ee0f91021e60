import { describe, expect, it } from 'vitest';
import type { Bank, ChequeJob, Chequebook, ChequeTemplate, GeneralCheque } from '@/data';
import { navItemsForAppType } from './navItems';
import * as moves from './navigation';

const bank = { id: 'b1', name: 'Gulf' } as Bank;
const template = { id: 't1', name: 'Standard' } as ChequeTemplate;
const job = { id: 'j1', bank, template } as unknown as ChequeJob;
const chequebook = { id: 'cb1' } as Chequebook;
const cheque = { id: 'g1', chequebookId: 'cb1', bank, template } as unknown as GeneralCheque;

const full: moves.Selection = {
  activeView: 'create-cheque-job',
  bank,
  template,
  reopenedJob: job,
  chequebook,
  reopenedCheque: cheque,
};

describe('the start view', () => {
  it.each([
    ['GENERAL', 'your-chequebooks'],
    ['REAL_ESTATE', 'create-cheque-job'],
    ['SOMETHING_ELSE', 'create-cheque-job'],
    [undefined, 'create-cheque-job'],
  ])('%s opens on %s', (appType, view) => {
    expect(moves.startViewFor(appType)).toBe(view);
  });
});

describe('navigateTo', () => {
  it.each([
    ['create-cheque-job', { bank, template, reopenedJob: job, chequebook: null, reopenedCheque: null }],
    ['general-cheque-entry', { bank: null, template: null, reopenedJob: null, chequebook, reopenedCheque: cheque }],
    ['settings', { bank: null, template: null, reopenedJob: null, chequebook: null, reopenedCheque: null }],
    ['no-such-view', { bank: null, template: null, reopenedJob: null, chequebook: null, reopenedCheque: null }],
  ])('to %s keeps only the selections of that flow', (view, kept) => {
    expect(moves.navigateTo(full, view)).toEqual({ activeView: view, ...kept });
  });

  it('from the cheque job page to settings and back starts again at the bank picker', () => {
    const back = moves.navigateTo(moves.navigateTo(full, 'settings'), 'create-cheque-job');
    expect(back).toMatchObject({ activeView: 'create-cheque-job', bank: null, template: null });
  });
});

describe('from the print flow to a bank’s first template', () => {
  it('opens Templates & Banks with the bank, and printing then finds it chosen', () => {
    const there = moves.addTemplateForBank(full, bank);
    expect(there).toEqual({ activeView: 'cheque-templates-banks', bank, template: null, reopenedJob: null, chequebook: null, reopenedCheque: null });
    expect(moves.navigateTo(there, 'create-cheque-job')).toMatchObject({ bank, template: null });
    expect(moves.navigateTo(there, 'cheque-templates-banks').bank).toBeNull();
  });
});

describe('the print flow’s back steps', () => {
  it('with a template, back clears template and job; without one, the bank', () => {
    expect(moves.stepBackInPrintFlow(full)).toMatchObject({ bank, template: null, reopenedJob: null });
    expect(moves.stepBackInPrintFlow({ ...full, template: null })).toMatchObject({ bank: null, reopenedJob: null });
  });

  it('an opened saved job goes back to the saved jobs', () => {
    const opened = moves.openSavedJob(moves.startSelection('REAL_ESTATE'), job);
    expect(opened).toMatchObject({ activeView: 'create-cheque-job', bank, template, reopenedJob: job });
    expect(moves.backToSavedJobs(opened)).toMatchObject({ activeView: 'saved-cheque-jobs', bank: null, template: null, reopenedJob: null });
  });

  it('a cheque reopened from the reconciliation view goes back to the directory', () => {
    const opened = moves.openSavedCheque(moves.navigateTo(full, 'saved-general-cheques-reconciliation'), cheque);
    expect(opened.chequebook).toEqual({ id: 'cb1', bank, template, startingChequeNumber: null, endingChequeNumber: null });
    expect(moves.leaveGeneralChequeEntry(opened)).toMatchObject({ activeView: 'saved-general-cheques', chequebook: null, reopenedCheque: null });
  });

  it('a chequebook opened from the list goes back to the chequebooks', () => {
    const opened = moves.openChequebook(moves.startSelection('GENERAL'), chequebook);
    expect(opened).toMatchObject({ activeView: 'general-cheque-entry', chequebook, reopenedCheque: null });
    expect(moves.leaveGeneralChequeEntry(opened).activeView).toBe('your-chequebooks');
  });
});

describe('the sidebar entries', () => {
  it.each([
    [
      'GENERAL',
      [
        ['Print Cheques', 'your-chequebooks'],
        ['Templates & Banks', 'cheque-templates-banks'],
        ['Cheques Directory', 'saved-general-cheques'],
        ['Cheques Reconciliation', 'saved-general-cheques-reconciliation'],
        ['Payees Directory', 'payees'],
      ],
    ],
    [
      'REAL_ESTATE',
      [
        ['Print Cheques', 'create-cheque-job'],
        ['Templates & Banks', 'cheque-templates-banks'],
        ['Saved Cheque Jobs', 'saved-cheque-jobs'],
        ['Saved Payment Vouchers', 'payment-vouchers'],
        ['Payees Directory', 'payees'],
      ],
    ],
  ])('for %s, in order', (appType, entries) => {
    expect(navItemsForAppType(appType).map((item) => [item.label, item.view])).toEqual(entries);
  });

  it.each(['GENERAL', 'REAL_ESTATE'])('for %s, each entry has an icon of its own (the closed rail shows only icons)', (appType) => {
    const items = navItemsForAppType(appType);
    expect(new Set(items.map((item) => item.icon)).size).toBe(items.length);
  });
});
