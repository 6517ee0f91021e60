/** The mark of a chequebook whose bank or template no longer exists, where its template's name would stand. */
export const TEMPLATE_MISSING = 'Template missing';
