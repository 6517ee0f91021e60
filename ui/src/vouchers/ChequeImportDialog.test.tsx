// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChequeImportDialog } from './ChequeImportDialog';
import type { ChequeImportResult } from '@/spreadsheets/chequeImportTypes';
import { sampleImportCsv } from '@/spreadsheets/sampleImportFile';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function show(onImport = vi.fn<(result: ChequeImportResult) => void>(), onOpenChange = vi.fn()) {
  const view = render(<ChequeImportDialog open onOpenChange={onOpenChange} decimalPlaces={2} onImport={onImport} />);
  return { onImport, onOpenChange, view };
}

const fileInput = () => document.getElementById('cheque-import-file') as HTMLInputElement;
const choose = (file: File) => fireEvent.change(fileInput(), { target: { files: [file] } });
const importButton = () => screen.getByRole('button', { name: 'Import' }) as HTMLButtonElement;

describe('the cheque import dialog', () => {
  it('shows the sheet and count of a good file and hands the result over on Import', async () => {
    const { onImport, onOpenChange } = show();
    expect(importButton().disabled).toBe(true);
    expect(fileInput().accept).toBe('.csv,.tsv,.xlsx,.xls,.xlsm,.ods');
    choose(new File([sampleImportCsv()], 'cheques.csv'));
    await screen.findByText('2 to import');
    expect(document.querySelector('[data-slot="import-sheet"]')!.textContent).toBe('SheetSheet1');
    expect(document.querySelector('[data-slot="import-file-name"]')!.textContent).toBe('cheques.csv');
    expect(importButton().disabled).toBe(false);
    fireEvent.click(importButton());
    expect(onImport).toHaveBeenCalledTimes(1);
    expect(onImport.mock.calls[0]![0]).toMatchObject({ chequeCount: 2, voucherNo: 'PV-1001', currencyCode: 'AED', decimalPlaces: 2 });
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it('lists every error of a bad file, one per line, and keeps Import disabled', async () => {
    show();
    choose(new File(['Date,Amount,Payee\n31/02/2026,-5,\n15/05/2026,12,50,A\n'], 'bad.csv'));
    const errors = await screen.findByRole('alert');
    expect([...errors.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Row 2: Date must be a valid date.',
      'Row 2: Amount must not be negative.',
      'Row 2: Payee is required.',
    ]);
    expect(importButton().disabled).toBe(true);
  });

  it('says why it refuses another type of file', async () => {
    show();
    choose(new File(['x'], 'cheques.pdf'));
    expect((await screen.findByRole('alert')).textContent).toBe('Unsupported file type. Choose a CSV, TSV, XLSX, XLS, XLSM or ODS file.');
  });

  it('forgets the outcome when the chooser is cancelled and when the dialog closes', async () => {
    const { onOpenChange } = show();
    choose(new File([sampleImportCsv()], 'cheques.csv'));
    await screen.findByText('2 to import');
    fireEvent.change(fileInput(), { target: { files: [] } });
    await waitFor(() => expect(screen.queryByText('2 to import')).toBeNull());
    choose(new File([sampleImportCsv()], 'cheques.csv'));
    await screen.findByText('2 to import');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(screen.queryByText('2 to import')).toBeNull();
    expect(fileInput().value).toBe('');
  });

  it('downloads the sample file through a passing object URL and says so', async () => {
    const created: Blob[] = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      created.push(blob as Blob);
      return 'blob:sample';
    });
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    show();
    fireEvent.click(screen.getByRole('button', { name: 'Download Sample Template' }));
    expect(screen.getByText('File downloaded.')).toBeTruthy();
    expect(clicked.map((link) => [link.download, link.href])).toEqual([['cheque-import-sample-template.csv', 'blob:sample']]);
    expect(clicked[0]!.isConnected).toBe(false);
    expect(created[0]!.type).toBe('text/csv;charset=utf-8');
    expect(new Uint8Array(await created[0]!.arrayBuffer())).toEqual(new TextEncoder().encode(sampleImportCsv()));
    await waitFor(() => expect(revoke).toHaveBeenCalledWith('blob:sample'));
  });
});
