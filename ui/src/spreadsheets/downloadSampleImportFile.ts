import { SAMPLE_FILE_NAME, SAMPLE_FILE_TYPE, sampleImportCsv } from './sampleImportFile';

/** Offers a text for download as a file, through a link that is gone again at once. */
export function downloadTextFile(fileName: string, type: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The download has taken the blob's bytes by the next task.
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}

export function downloadSampleImportFile(): void {
  downloadTextFile(SAMPLE_FILE_NAME, SAMPLE_FILE_TYPE, sampleImportCsv());
}
