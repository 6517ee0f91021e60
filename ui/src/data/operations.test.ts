import { beforeEach, describe, expect, it } from 'vitest';
import { updateAccountProfile } from './accountProfile';
import { ApiResponseError } from './apiClient';
import { createBank, deleteBank, listBanks, updateBank } from './banks';
import { createChequebook, deleteChequebook, listChequebooks, updateChequebook } from './chequebooks';
import { deleteChequeJob, listChequeJobs, listPaymentVouchers, saveChequeJob, savePaymentVoucher } from './chequeJobs';
import { createChequeTemplate, deleteChequeTemplate, listChequeTemplates, updateChequeTemplate } from './chequeTemplates';
import { deleteGeneralCheque, listGeneralCheques, saveGeneralCheque } from './generalCheques';
import { createPayee, deletePayee, listPayees, updatePayee } from './payees';
import type { Chequebook, ChequeJob, GeneralCheque, PaymentVoucher } from './records';
import { deleteTemplateOverride, getTemplateOverride, saveTemplateOverride } from './templateOverrides';
import { signIn } from './testing/accounts';
import { useFakeBrowser } from './testing/fakeBrowser';
import { useLoopbackServer } from './testing/loopbackServer';
import { deleteUpload, readImageMetadata, uploadImage } from './uploads';

const browser = useFakeBrowser();
const server = useLoopbackServer();

/** Every envelope key an operation checks, so that any operation reads this answer. */
const wellFormed = JSON.stringify({
  registration: {},
  banks: [],
  bank: {},
  templates: [],
  template: {},
  payees: [],
  payee: { id: 'p1', name: 'Ann' },
  chequebooks: [],
  chequebook: {},
  cheques: [],
  cheque: {},
  jobs: [],
  job: {},
  pagination: {},
  override: {},
  upload: { key: 'k', url: 'u' },
  metadata: {},
});
beforeEach(() => server.answer({ body: wellFormed }));

const png = () => new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], { type: 'image/png' });
const template = { name: 'Main Cheque', currency: 'aed', imageUrl: 'http://127.0.0.1:3584/assets/a.png', bankId: 'b1' };
const chequebook = { bankId: 'b1', templateId: 't1', accountNumber: '123' } as Chequebook;
const job = { payee: 'Ann', jobId: 'j1' } as unknown as ChequeJob;
const voucher = { voucherNo: 'V1' } as unknown as PaymentVoucher;
const cheque = { id: 'g1', chequebookId: 'c1' } as unknown as GeneralCheque;

// Every operation of the data layer: what it sends.
const operations: Array<[string, () => Promise<unknown>, string, string, unknown]> = [
  ['updateAccountProfile', () => updateAccountProfile({ companyAddress: 'Dubai' }), 'PUT', '/api/app/account', { companyAddress: 'Dubai' }],
  ['listBanks', () => listBanks(), 'GET', '/api/app/banks', undefined],
  ['createBank', () => createBank({ name: 'First Bank', logoUrl: null, logoKey: null }), 'POST', '/api/app/banks', { name: 'First Bank', logoUrl: null, logoKey: null }],
  ['updateBank', () => updateBank({ id: 'b1', name: 'First Bank' }), 'PUT', '/api/app/banks', { id: 'b1', name: 'First Bank' }],
  ['deleteBank', () => deleteBank('b1', 'pw'), 'DELETE', '/api/app/banks', { bankId: 'b1', safetyPassword: 'pw' }],
  ['listChequeTemplates', () => listChequeTemplates('b 1&2'), 'GET', '/api/app/cheque-templates?bankId=b%201%262', undefined],
  ['createChequeTemplate', () => createChequeTemplate(template, 'pw'), 'POST', '/api/app/cheque-templates', { ...template, currency: 'AED', safetyPassword: 'pw' }],
  ['updateChequeTemplate', () => updateChequeTemplate('t1', template), 'PUT', '/api/app/cheque-templates', { templateId: 't1', ...template, currency: 'AED' }],
  ['deleteChequeTemplate', () => deleteChequeTemplate('t1', 'pw'), 'DELETE', '/api/app/cheque-templates', { templateId: 't1', safetyPassword: 'pw' }],
  ['listPayees', () => listPayees(), 'GET', '/api/app/payees', undefined],
  ['createPayee', () => createPayee({ name: 'Ann' }), 'POST', '/api/app/payees', { name: 'Ann', phone: null, address: null }],
  ['updatePayee', () => updatePayee('p1', { name: 'Ann', phone: '050', address: 'Here' }), 'PUT', '/api/app/payees', { payeeId: 'p1', name: 'Ann', phone: '050', address: 'Here' }],
  ['deletePayee', () => deletePayee('p1'), 'DELETE', '/api/app/payees', { payeeId: 'p1' }],
  ['listChequebooks', () => listChequebooks(), 'GET', '/api/app/chequebooks', undefined],
  ['createChequebook', () => createChequebook(chequebook), 'POST', '/api/app/chequebooks', chequebook],
  ['updateChequebook', () => updateChequebook({ ...chequebook, chequebookId: 'c1' }), 'PUT', '/api/app/chequebooks', { ...chequebook, chequebookId: 'c1' }],
  ['deleteChequebook', () => deleteChequebook('c1'), 'DELETE', '/api/app/chequebooks', { chequebookId: 'c1' }],
  ['listGeneralCheques', () => listGeneralCheques({ chequebookId: 'c1' }), 'GET', '/api/app/general-cheques?chequebookId=c1', undefined],
  ['saveGeneralCheque', () => saveGeneralCheque(cheque), 'PUT', '/api/app/general-cheques', cheque],
  ['deleteGeneralCheque', () => deleteGeneralCheque('g1'), 'DELETE', '/api/app/general-cheques', { generalChequeId: 'g1' }],
  ['listPaymentVouchers', () => listPaymentVouchers(), 'GET', '/api/app/payment-vouchers', undefined],
  ['savePaymentVoucher', () => savePaymentVoucher(voucher), 'POST', '/api/app/payment-vouchers', voucher],
  ['listChequeJobs', () => listChequeJobs({ page: 1, pageSize: 10 }), 'GET', '/api/app/cheque-jobs?page=1&pageSize=10', undefined],
  ['saveChequeJob', () => saveChequeJob(job), 'POST', '/api/app/cheque-jobs', job],
  ['deleteChequeJob', () => deleteChequeJob('j1'), 'DELETE', '/api/app/cheque-jobs', { jobId: 'j1' }],
  ['getTemplateOverride', () => getTemplateOverride('t/1'), 'GET', '/api/app/template-overrides?templateId=t%2F1', undefined],
  ['saveTemplateOverride', () => saveTemplateOverride({ templateId: 't1', fontSize: 12, fields: [] }), 'PUT', '/api/app/template-overrides', { templateId: 't1', fontSize: 12, fields: [] }],
  ['deleteTemplateOverride', () => deleteTemplateOverride('t1'), 'DELETE', '/api/app/template-overrides', { templateId: 't1' }],
  ['uploadImage', () => uploadImage(png(), 'bank-logo'), 'POST', '/api/app/uploads/image', undefined],
  ['readImageMetadata', () => readImageMetadata(png(), 'cheque-template-image'), 'POST', '/api/app/uploads/image', undefined],
  ['deleteUpload', () => deleteUpload('k.png'), 'POST', '/api/app/uploads/delete', { key: 'k.png' }],
];

describe('the 31 operations', () => {
  it('are all listed', () => {
    expect(new Set(operations.map(([name]) => name)).size).toBe(31);
  });

  it.each(operations)('%s sends %s %s', async (_name, run, method, path, body) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl, deviceId: 'dev-1' });
    await run();
    expect(server.requests).toHaveLength(1);
    const [request] = server.requests;
    expect([request.method, request.url]).toEqual([method, path]);
    expect(request.headers['x-device-id']).toBe('dev-1');
    if (body === undefined) {
      if (method === 'GET') expect(request.body).toBe('');
    } else {
      expect(request.headers['content-type']).toBe('application/json');
      expect(JSON.parse(request.body)).toEqual(body);
      // Key order is what the back end stores; keep it as the caller built it.
      expect(Object.keys(JSON.parse(request.body))).toEqual(Object.keys(body as object));
    }
  });

  it.each(operations)('%s without an account record fails before anything is sent', async (_name, run) => {
    browser.storage.setItem('tallyquiverpro.runtimeConfig', JSON.stringify({ mode: 'cloud', apiBaseUrl: server.baseUrl }));
    await expect(run()).rejects.toThrow(new Error('This device is not registered.'));
    expect(server.requests).toHaveLength(0);
  });
});

describe('validation before sending', () => {
  it.each<[string, () => Promise<unknown>, string]>([
    ['a one-letter bank name in blanks', () => createBank({ name: '  B  ' }), 'Bank name must be at least 2 characters.'],
    ['a one-letter bank name on update', () => updateBank({ id: 'b1', name: 'B' }), 'Bank name must be at least 2 characters.'],
    ['a template name of blanks', () => createChequeTemplate({ ...template, name: '   ' }), 'Please enter the cheque template name.'],
    ['a one-character template name', () => createChequeTemplate({ ...template, name: ' X ' }), 'Cheque template name must be at least 2 characters.'],
    ['a template without image', () => updateChequeTemplate('t1', { ...template, imageUrl: '' }), 'A cheque image is required.'],
    ['a payee name of blanks', () => createPayee({ name: '   ' }), 'Payee name is required.'],
    ['a payee rename to blanks', () => updatePayee('p1', { name: '\t' }), 'Payee name is required.'],
    ['an ending number below the starting one', () => createChequebook({ ...chequebook, startingChequeNumber: 100, endingChequeNumber: 99 }), 'The ending cheque number must not be lower than the starting cheque number.'],
    ['an inverted range on update', () => updateChequebook({ ...chequebook, startingChequeNumber: 5, endingChequeNumber: 1 }), 'The ending cheque number must not be lower than the starting cheque number.'],
  ])('%s is refused with its text', async (_case, run, message) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    const error = await run().catch((e: unknown) => e);
    expect(error).toEqual(new Error(message));
    expect(server.requests).toHaveLength(0);
  });

  it('a one-character name outside the basic plane counts as one character', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await expect(createBank({ name: '𝔅' })).rejects.toThrow('Bank name must be at least 2 characters.');
    await createBank({ name: '𝔅𝔅' });
    expect(server.requests).toHaveLength(1);
  });

  it.each<[string, Partial<Chequebook>]>([
    ['equal numbers', { startingChequeNumber: 100, endingChequeNumber: 100 }],
    ['an ending number alone', { endingChequeNumber: 99 }],
    ['a number given as text', { startingChequeNumber: '100' as unknown as number, endingChequeNumber: 99 }],
  ])('a chequebook with %s is sent', async (_case, range) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await createChequebook({ ...chequebook, ...range });
    expect(server.requests).toHaveLength(1);
  });
});

describe('normalisation of what is sent', () => {
  it('a bank name loses its outer blanks and keeps one blank between words', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await createBank({ name: '  First   Bank  ', logoUrl: null });
    expect(server.onlyJsonBody()).toEqual({ name: 'First Bank', logoUrl: null });
  });

  it('a template name is trimmed but keeps its inner blanks, and the currency is trimmed and upper-cased', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await createChequeTemplate({ ...template, name: '  Main   Cheque ', currency: ' usd ' });
    expect(server.onlyJsonBody()).toMatchObject({ name: 'Main   Cheque', currency: 'USD' });
  });

  const passwordDeletes: Array<[string, (password: string | null | undefined) => Promise<void>, object]> = [
    ['deleteChequeTemplate', (password) => deleteChequeTemplate('t1', password), { templateId: 't1' }],
    ['deleteBank', (password) => deleteBank('b1', password), { bankId: 'b1' }],
  ];
  describe.each(passwordDeletes)('%s', (_name, remove, body) => {
    it.each([undefined, null, ''])('leaves a safety password %j out of the body', async (password) => {
      signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
      await remove(password);
      expect(server.onlyJsonBody()).toEqual(body);
    });
  });

  it('a templateId inside the template wins over the one given', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await updateChequeTemplate('outer', { ...template, templateId: 'inner' });
    expect(server.onlyJsonBody()).toMatchObject({ templateId: 'inner' });
  });

  it('a payee phone of blanks is sent as null and the name collapsed', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await createPayee({ name: ' Ann   Lee ', phone: '   ', address: ' Main St ' });
    expect(server.onlyJsonBody()).toEqual({ name: 'Ann Lee', phone: null, address: 'Main St' });
  });

  it('a general cheque whose id is the empty text is a POST', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await saveGeneralCheque({ ...cheque, id: '' });
    expect(server.requests[0].method).toBe('POST');
  });

  it('filtered lists send truthy filters in key order and leave out the rest', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    await listChequeJobs({ search: '', page: 2, bankId: undefined, pageSize: 10, createdDateFrom: '2026-01-01' });
    await listGeneralCheques({ page: 0, status: 'Issued', search: 'a b&c', payee: null as unknown as string });
    expect(server.requests.map((r) => r.url)).toEqual([
      '/api/app/cheque-jobs?page=2&pageSize=10&createdDateFrom=2026-01-01',
      '/api/app/general-cheques?status=Issued&search=a+b%26c',
    ]);
  });
});

describe('answers', () => {
  it.each([
    ['{"payee":null}', false],
    ['{}', false],
    ['{"payee":{"id":"p1","name":"Ann","extra":true,"createdAt":"c","updatedAt":"u"}}', { id: 'p1', name: 'Ann', phone: null, address: null, createdAt: 'c', updatedAt: 'u' }],
  ])('a payee answer %s reads as %j', async (body, expected) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body });
    await expect(updatePayee('p1', { name: 'Ann' })).resolves.toEqual(expected);
    await expect(createPayee({ name: 'Ann' })).resolves.toEqual(expected);
  });

  it('listPayees keeps exactly the six payee keys', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body: '{"payees":[{"id":"p1","name":"Ann","phone":"1","address":null,"createdAt":"c","updatedAt":"u","x":1}]}' });
    await expect(listPayees()).resolves.toEqual([{ id: 'p1', name: 'Ann', phone: '1', address: null, createdAt: 'c', updatedAt: 'u' }]);
  });

  it('single-record writes answer the record out of its envelope', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body: '{"bank":{"id":"b9","name":"First Bank"},"template":{"id":"t9"},"chequebook":{"id":"c9"}}' });
    await expect(createBank({ name: 'First Bank' })).resolves.toEqual({ id: 'b9', name: 'First Bank' });
    await expect(createChequeTemplate(template)).resolves.toEqual({ id: 't9' });
    await expect(createChequebook(chequebook)).resolves.toEqual({ id: 'c9' });
  });

  it('an upload sends a multipart form with file, asset type and, for metadata, metadataOnly', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body: '{"metadata":{"width":null,"height":null,"dpiX":null,"dpiY":null}}' });
    await expect(readImageMetadata(png(), 'cheque-template-image')).resolves.toEqual({
      metadata: { width: null, height: null, dpiX: null, dpiY: null },
    });
    const [request] = server.requests;
    expect(request.headers['content-type']).toMatch(/^multipart\/form-data; boundary=/);
    expect(request.body).toContain('name="file"');
    expect(request.body).toMatch(/name="assetType"\r\n\r\ncheque-template-image\r\n/);
    expect(request.body).toMatch(/name="metadataOnly"\r\n\r\ntrue\r\n/);
  });
});

describe('wrongly shaped answers', () => {
  it.each<[string, () => Promise<unknown>, string, string]>([
    ['listBanks', () => listBanks(), '{}', "The server's answer has no banks list."],
    ['listBanks', () => listBanks(), '{"banks":{}}', "The server's answer has no banks list."],
    ['createBank', () => createBank({ name: 'First Bank' }), '{"bank":null}', "The server's answer has no bank record."],
    ['listChequeTemplates', () => listChequeTemplates('b1'), '[]', "The server's answer has no templates list."],
    ['updateChequeTemplate', () => updateChequeTemplate('t1', template), '{"template":"t1"}', "The server's answer has no template record."],
    ['listPayees', () => listPayees(), '{"payees":null}', "The server's answer has no payees list."],
    ['createPayee', () => createPayee({ name: 'Ann' }), '{"payee":"Ann"}', "The server's answer has no payee record."],
    ['updatePayee', () => updatePayee('p1', { name: 'Ann' }), 'null', "The server's answer has no payee record."],
    ['listChequebooks', () => listChequebooks(), '{"chequebook":[]}', "The server's answer has no chequebooks list."],
    ['updateChequebook', () => updateChequebook(chequebook), '{}', "The server's answer has no chequebook record."],
    ['listGeneralCheques', () => listGeneralCheques(), '{"cheques":[]}', "The server's answer has no pagination record."],
    ['saveGeneralCheque', () => saveGeneralCheque(cheque), '{"success":true}', "The server's answer has no cheque record."],
    ['listChequeJobs', () => listChequeJobs(), '{"pagination":{}}', "The server's answer has no jobs list."],
    ['saveChequeJob', () => saveChequeJob(job), '{"job":null}', "The server's answer has no job record."],
    ['listPaymentVouchers', () => listPaymentVouchers(), '{"vouchers":[]}', "The server's answer has no jobs list."],
    ['savePaymentVoucher', () => savePaymentVoucher(voucher), '{}', "The server's answer has no job record."],
    ['getTemplateOverride', () => getTemplateOverride('t1'), '{}', "The server's answer has no override record."],
    ['saveTemplateOverride', () => saveTemplateOverride({ templateId: 't1', fontSize: 12, fields: [] }), '{"override":null}', "The server's answer has no override record."],
    ['updateAccountProfile', () => updateAccountProfile({ companyAddress: 'Dubai' }), '{"registration":"acc-1"}', "The server's answer has no registration record."],
    ['uploadImage', () => uploadImage(png(), 'bank-logo'), '{"key":"k","url":"u"}', "The server's answer has no upload record."],
    ['readImageMetadata', () => readImageMetadata(png(), 'bank-logo'), '{"upload":{}}', "The server's answer has no metadata record."],
  ])('%s answered %s rejects with ApiResponseError', async (_name, run, body, message) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body });
    const error = await run().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiResponseError);
    expect(error).toMatchObject({ message, code: null });
  });

  it('a null voucher or override is an answer, not a wrong shape', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    server.answer({ body: '{"job":null,"override":null}' });
    await expect(savePaymentVoucher(voucher)).resolves.toEqual({ job: null, override: null });
    await expect(getTemplateOverride('t1')).resolves.toEqual({ job: null, override: null });
  });
});
