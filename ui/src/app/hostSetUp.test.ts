import { describe, expect, it } from 'vitest';
import { firstErrorField, hostSetUpErrors, recheckShownErrors, type HostSetUpErrors, type HostSetUpInput } from './hostSetUp';

const filled: HostSetUpInput = { companyName: 'Harbour Lettings LLC', accountName: 'Amira Haddad', accountEmail: 'amira@harbour.example' };

describe('the host set-up form’s errors', () => {
  it.each([
    [{}, {}],
    [{ companyName: '  ' }, { companyName: 'Enter the company name.' }],
    [{ accountName: '' }, { accountName: 'Enter the account name.' }],
    [{ accountEmail: 'amira@harbour' }, { accountEmail: 'Enter a valid e-mail address.' }],
    [{ accountEmail: ' amira@harbour.example ' }, {}],
    [
      { companyName: '', accountName: '', accountEmail: '' },
      { companyName: 'Enter the company name.', accountName: 'Enter the account name.', accountEmail: 'Enter a valid e-mail address.' },
    ],
  ] as Array<[Partial<HostSetUpInput>, HostSetUpErrors]>)('a submit of %o shows %o', (change, errors) => {
    expect(hostSetUpErrors({ ...filled, ...change })).toEqual(errors);
  });

  it.each([
    ['a fixed field’s error goes at once', { accountEmail: 'Enter a valid e-mail address.' }, {}, {}],
    [
      'an error stays while its field is still wrong',
      { accountEmail: 'Enter a valid e-mail address.' },
      { accountEmail: 'amira@' },
      { accountEmail: 'Enter a valid e-mail address.' },
    ],
    ['a field not yet marked stays quiet while typed', {}, { companyName: '' }, {}],
    [
      'fixing one of two leaves the other',
      { companyName: 'Enter the company name.', accountName: 'Enter the account name.' },
      { accountName: '' },
      { accountName: 'Enter the account name.' },
    ],
  ] as Array<[string, HostSetUpErrors, Partial<HostSetUpInput>, HostSetUpErrors]>)('%s', (_case, shown, change, errors) => {
    expect(recheckShownErrors(shown, { ...filled, ...change })).toEqual(errors);
  });

  it('focus goes to the first wrong field in the form’s order', () => {
    expect(firstErrorField({ accountEmail: 'x', companyName: 'y' })).toBe('companyName');
    expect(firstErrorField({})).toBeUndefined();
  });
});
