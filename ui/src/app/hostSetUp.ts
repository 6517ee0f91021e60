// The rules of the host set-up form: what each field must hold, and how the
// errors shown follow the user's typing.

export type HostSetUpField = 'companyName' | 'accountName' | 'accountEmail';

export type HostSetUpInput = Record<HostSetUpField, string>;

/** The errors shown, by field; a field without an entry shows none. */
export type HostSetUpErrors = Partial<Record<HostSetUpField, string>>;

/** A plain shape check: the address is only shown on payment vouchers and in Settings. */
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function fieldError(field: HostSetUpField, value: string): string | undefined {
  if (field === 'companyName' && value.trim() === '') return 'Enter the company name.';
  if (field === 'accountName' && value.trim() === '') return 'Enter the account name.';
  if (field === 'accountEmail' && !EMAIL.test(value.trim())) return 'Enter a valid e-mail address.';
  return undefined;
}

const FIELDS: readonly HostSetUpField[] = ['companyName', 'accountName', 'accountEmail'];

/** Every field's error, as a submit shows them. */
export function hostSetUpErrors(input: HostSetUpInput): HostSetUpErrors {
  const errors: HostSetUpErrors = {};
  for (const field of FIELDS) {
    const error = fieldError(field, input[field]);
    if (error) errors[field] = error;
  }
  return errors;
}

/**
 * After an edit: a shown error goes as soon as its field holds a valid value
 * (and follows the value while it does not); fields without a shown error
 * stay quiet until the next submit, so nobody is scolded mid-typing.
 */
export function recheckShownErrors(shown: HostSetUpErrors, input: HostSetUpInput): HostSetUpErrors {
  const errors: HostSetUpErrors = {};
  for (const field of FIELDS) {
    if (shown[field] === undefined) continue;
    const error = fieldError(field, input[field]);
    if (error) errors[field] = error;
  }
  return errors;
}

export function firstErrorField(errors: HostSetUpErrors): HostSetUpField | undefined {
  return FIELDS.find((field) => errors[field] !== undefined);
}
