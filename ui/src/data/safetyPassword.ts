/** The account's safety password goes into a body only when one was typed; an empty one is left out. */
export function withSafetyPassword<T extends object>(body: T, safetyPassword?: string | null): T & { safetyPassword?: string } {
  return safetyPassword === undefined || safetyPassword === null || safetyPassword === ''
    ? body
    : { ...body, safetyPassword };
}
