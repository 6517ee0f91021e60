// The cheque import benchmark's second probe, for a file chosen from disk as
// the file chooser gives one (WebDriver sends its path to the input): run as
// a synchronous script before the path is sent, with the file's name as the
// argument. From the input's change to the next frame after the dialog shows
// that file's outcome; the answer lands in window.__importChosen.
const [fileName] = arguments;
const input = document.getElementById('cheque-import-file');
window.__importChosen = null;
let started = null;
const shown = () => {
  const name = document.querySelector('[data-slot="import-file-name"]');
  if (!name || name.textContent !== fileName) return null;
  const count = document.querySelector('[data-slot="import-count"]');
  const errors = document.querySelector('[data-slot="import-errors"]');
  if (count) return { outcome: 'ready', text: count.textContent };
  if (errors) return { outcome: 'errors', text: `${errors.children.length} error(s), first: ${errors.firstElementChild.textContent}` };
  return null;
};
const observer = new MutationObserver(() => {
  const result = started === null ? null : shown();
  if (!result) return;
  observer.disconnect();
  requestAnimationFrame(() => (window.__importChosen = { ms: performance.now() - started, ...result }));
});
input.addEventListener('change', () => (started = performance.now()), { capture: true, once: true });
observer.observe(document.body, { subtree: true, childList: true, characterData: true });
