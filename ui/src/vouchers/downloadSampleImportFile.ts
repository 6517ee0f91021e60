import { SAMPLE_FILE_NAME, SAMPLE_FILE_TYPE, sampleImportCsv } from './sampleImportFile';

/** Offers the sample file for download through a link that is gone again at once. */
export function downloadSampleImportFile(): void {
  const url = URL.createObjectURL(new Blob([sampleImportCsv()], { type: SAMPLE_FILE_TYPE }));
  const link = document.createElement('a');
  link.href = url;
  link.download = SAMPLE_FILE_NAME;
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
