import { describe, expect, it } from 'vitest';
import { listEveryGeneralCheque } from './generalCheques';
import { signIn } from './testing/accounts';
import { useFakeBrowser } from './testing/fakeBrowser';
import { useLoopbackServer } from './testing/loopbackServer';

const browser = useFakeBrowser();
const server = useLoopbackServer();

/** A back end holding `total` cheques numbered from 1, answered `pageSize` at a time. */
function answerPages(total: number, options: { alwaysNext?: boolean } = {}) {
  server.answer((request) => {
    const query = new URL(request.url, 'http://host').searchParams;
    const page = Number(query.get('page'));
    const pageSize = Number(query.get('pageSize'));
    const totalPages = Math.max(1, Math.ceil(total / pageSize));
    const numbers = Array.from({ length: total }, (_, i) => i + 1).slice((page - 1) * pageSize, page * pageSize);
    return {
      body: JSON.stringify({
        cheques: numbers.map((n) => ({ id: `g${n}`, chequeNumber: n })),
        pagination: {
          page,
          pageSize,
          total,
          totalPages,
          hasPreviousPage: page > 1,
          hasNextPage: options.alwaysNext === true || page < totalPages,
        },
        filters: { applied: {} },
      }),
    };
  });
}

describe('listEveryGeneralCheque', () => {
  it.each([
    [0, 1],
    [50, 1],
    [51, 2],
    [120, 3],
  ])('reads all of %d cheques in %d requests of 50', async (total, requests) => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    answerPages(total);
    const cheques = await listEveryGeneralCheque({ chequebookId: 'book 1' });
    expect(cheques.map((c) => c.chequeNumber)).toEqual(Array.from({ length: total }, (_, i) => i + 1));
    expect(server.requests.map((r) => r.url)).toEqual(
      Array.from({ length: requests }, (_, i) => `/api/app/general-cheques?page=${i + 1}&pageSize=50&chequebookId=book+1`),
    );
  });

  it('stops at the last page the first answer counted, whatever later answers say', async () => {
    signIn(browser.storage, { mode: 'cloud', apiBaseUrl: server.baseUrl });
    answerPages(120, { alwaysNext: true });
    await listEveryGeneralCheque({ chequebookId: 'c1' });
    expect(server.requests).toHaveLength(3);
  });
});
