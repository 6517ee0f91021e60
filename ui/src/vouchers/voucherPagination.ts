// How a job voucher's cheques are spread over its A4 sheets.

/** Rows under the letterhead, the three label lines and the table header. */
export const FIRST_PAGE_CHEQUES = 12;
/** Rows of a continuation sheet, which has only the continuation heading above its table. */
export const CONTINUATION_PAGE_CHEQUES = 20;
/**
 * Rows of the last continuation sheet, which also carries the total row and
 * the signature lines. Measured with the sheet's own styles: one-line rows
 * are 35 px, and of the 1,030 px inside the margins the page's head, the
 * table header, the total row and the signatures take 476 px, so 20 rows
 * overflow onto a second sheet and 16 still do by 5 px; 15 fit.
 */
export const LAST_CONTINUATION_PAGE_CHEQUES = 15;

/**
 * The pages of a job voucher, each a list of cheques in order. The first page
 * takes up to 12; every further page up to 20, except that the last one holds
 * at most 15, so a page that would have to carry more rows than that and the
 * footer keeps one row back for a page of its own.
 */
export function paginateVoucherCheques<T>(cheques: readonly T[]): T[][] {
  const pages: T[][] = [cheques.slice(0, FIRST_PAGE_CHEQUES)];
  let next = FIRST_PAGE_CHEQUES;
  while (next < cheques.length) {
    const remaining = cheques.length - next;
    const size = remaining <= LAST_CONTINUATION_PAGE_CHEQUES ? remaining : Math.min(CONTINUATION_PAGE_CHEQUES, remaining - 1);
    pages.push(cheques.slice(next, next + size));
    next += size;
  }
  return pages;
}
