// Brings an input with a message to the user's eye: focused on the next frame
// (after the message has rendered), then scrolled smoothly to the middle.

export function focusFieldById(id: string): void {
  requestAnimationFrame(() => {
    const element = document.getElementById(id);
    if (!element) return;
    element.focus({ preventScroll: true });
    element.scrollIntoView({ behavior: 'smooth', block: 'center' });
  });
}
