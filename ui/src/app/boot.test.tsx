// @vitest-environment happy-dom
import { act, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MemoryStorage } from '@/platform/testing/memoryStorage';
import { SETTINGS_NOT_SAVED, STORAGE_FULL_REASON, STORAGE_REFUSED_REASON } from './StorageNotice';

// The root's own start-up is tested elsewhere; here only whether it is shown.
vi.mock('./AppRoot', () => ({ AppRoot: () => <main>App root</main> }));
vi.mock('@/engine', async (original) => ({ ...(await original<object>()), ensureChequeFont: async () => undefined }));

const { bootPage } = await import('./boot');

/** A storage that reads as empty and refuses every write with `error`. */
function refuseWrites(error: Error) {
  const refusing = new MemoryStorage();
  refusing.setItem = () => {
    throw error;
  };
  vi.stubGlobal('localStorage', refusing);
}

async function boot(): Promise<HTMLElement> {
  const element = document.createElement('div');
  document.body.append(element);
  await act(async () => {
    await bootPage(element);
  });
  return element;
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
  localStorage.clear();
});

describe('bootPage', () => {
  it('starts without a notice when storage takes the migration', async () => {
    const root = await boot();
    expect(root.textContent).toContain('App root');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['refuses the write', new DOMException('The operation is insecure.', 'SecurityError'), STORAGE_REFUSED_REASON],
    ['is full', new DOMException('The quota has been exceeded.', 'QuotaExceededError'), STORAGE_FULL_REASON],
  ])('starts anyway and says settings cannot be saved when storage %s', async (_case, error, reason) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    refuseWrites(error);
    const root = await boot();
    expect(root.textContent).toContain('App root');
    const notice = screen.getByRole('alert');
    expect(notice.textContent).toContain(SETTINGS_NOT_SAVED);
    expect(notice.textContent).toContain(reason);
  });
});
