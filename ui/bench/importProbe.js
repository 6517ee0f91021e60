// The cheque import benchmark's probe, run in the page with the "Import
// Cheques" dialog open (as a WebDriver async script, or through
// `new Function` in Playwright): arguments are the file's bytes as base64,
// a file name not used before, and the callback.
//
// It hands the file to the dialog's file input as the chooser would and
// answers, once the next frame after the dialog shows that file's outcome,
// the milliseconds since the change and what the dialog shows.
const [base64, fileName, done] = arguments;
const binary = atob(base64);
const bytes = new Uint8Array(binary.length);
for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], fileName));
const input = document.getElementById('cheque-import-file');
const shown = () => {
  const name = document.querySelector('[data-slot="import-file-name"]');
  if (!name || name.textContent !== fileName) return null;
  const count = document.querySelector('[data-slot="import-count"]');
  const errors = document.querySelector('[data-slot="import-errors"]');
  if (count) return { outcome: 'ready', text: count.textContent };
  if (errors) return { outcome: 'errors', text: `${errors.children.length} error(s), first: ${errors.firstElementChild.textContent}` };
  return null;
};
const started = performance.now();
const observer = new MutationObserver(() => {
  const result = shown();
  if (!result) return;
  observer.disconnect();
  requestAnimationFrame(() => done({ ms: performance.now() - started, ...result }));
});
observer.observe(document.body, { subtree: true, childList: true, characterData: true });
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
