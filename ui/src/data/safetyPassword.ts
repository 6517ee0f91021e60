import { readAccountRecord } from './accountRecord';

/** The account's safety password goes into a body only when one was typed; an empty one is left out. */
export function withSafetyPassword<T extends object>(body: T, safetyPassword?: string | null): T & { safetyPassword?: string } {
  return safetyPassword === undefined || safetyPassword === null || safetyPassword === ''
    ? body
    : { ...body, safetyPassword };
}

/** Whether the stored account record asks for the safety password on template saves and deletes. */
export function accountRequiresSafetyPassword(): boolean {
  return readAccountRecord()?.safetyPasswordRequired === true;
}

/** A refusal about the safety password ("The safety password is incorrect.") brings the password input back. */
export function isSafetyPasswordError(message: string): boolean {
  return message.toLowerCase().includes('safety password');
}
