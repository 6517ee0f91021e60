// The spreadsheets of the cheque import benchmark, made the same way every
// run. Also a command: `node bench/importWorkloads.mjs <dir>` writes them.
//
//   two-rows.csv        2 good rows: the baseline, the dialog's fixed costs
//   cheques-500.xlsx    500 good rows with every column, dates as date cells
//   bad-500.xlsx        500 rows whose amount carries a minus sign: 500 errors listed
//   cheques-5mib.csv    5 MiB (exactly 5,242,880 bytes) of rows, past the 500-row limit

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { utils, write } from '@e965/xlsx';

const HEADER = ['Date', 'Amount', 'Payee', 'Memo', 'Crossing', 'Voucher No', 'Customer', 'Unit', 'Contact No', 'Property Ref', 'Currency', 'Decimal Places'];

function row(index, amount) {
  const first = index === 0;
  return [
    new Date(2026, (4 + index) % 12, 15),
    amount,
    `Tenant ${String(index + 1).padStart(3, '0')} Holdings LLC`,
    `Rent instalment ${index + 1}`,
    'A/C Payee',
    first ? 'PV-500' : '',
    first ? 'Marina Tower Owners' : '',
    first ? 'A-102' : '',
    first ? '+971500000000' : '',
    first ? 'Marina Tower' : '',
    first ? 'AED' : '',
    first ? 2 : '',
  ];
}

function workbook(rows) {
  const sheet = utils.aoa_to_sheet([HEADER, ...rows], { cellDates: true });
  const book = utils.book_new();
  utils.book_append_sheet(book, sheet, 'Cheques');
  return new Uint8Array(write(book, { type: 'array', bookType: 'xlsx' }));
}

export const FIVE_MIB = 5 * 1024 * 1024;

/** Rows of text until the file holds `bytes` (the last row may be cut), or `rows` rows. */
function csv({ bytes = Infinity, rows = Infinity }) {
  const lines = [HEADER.slice(0, 5).join(',')];
  let size = lines[0].length + 1;
  for (let i = 0; size < bytes && i < rows; i += 1) {
    const line = `15/05/2026,${1000 + (i % 9000)}.50,Tenant ${i} Holdings LLC,Rent instalment ${i},A/C Payee`;
    lines.push(line);
    size += line.length + 1;
  }
  const text = new TextEncoder().encode(lines.join('\n'));
  return Number.isFinite(bytes) ? text.slice(0, bytes) : text;
}

/** The workloads: name, file name, bytes, and what the dialog ends with. */
export function importWorkloads() {
  return [
    { name: 'CSV, 2 rows (baseline)', file: 'two-rows.csv', bytes: csv({ rows: 2 }), expect: 'ready' },
    {
      name: 'XLSX, 500 good rows',
      file: 'cheques-500.xlsx',
      bytes: workbook(Array.from({ length: 500 }, (_, i) => row(i, 1250.5 + i))),
      expect: 'ready',
    },
    {
      name: 'XLSX, 500 rows each refused',
      file: 'bad-500.xlsx',
      bytes: workbook(Array.from({ length: 500 }, (_, i) => row(i, `-${1250 + i}`))),
      expect: 'errors',
    },
    { name: 'CSV, 5 MiB (over 500 rows)', file: 'cheques-5mib.csv', bytes: csv({ bytes: FIVE_MIB }), expect: 'errors' },
  ];
}

if (process.argv[1] && process.argv[1].endsWith('importWorkloads.mjs')) {
  const dir = process.argv[2];
  if (!dir) throw new Error('usage: node bench/importWorkloads.mjs <dir>');
  const index = importWorkloads().map(({ name, file, expect }) => {
    return { name, file, expect };
  });
  for (const workload of importWorkloads()) writeFileSync(join(dir, workload.file), workload.bytes);
  writeFileSync(join(dir, 'workloads.json'), JSON.stringify(index, null, 2));
}
