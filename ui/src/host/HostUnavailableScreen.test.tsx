// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HostUnavailableScreen } from './HostUnavailableScreen';

afterEach(cleanup);

function renderScreen(onChangeHostAddress: (address: string) => Promise<void>) {
  render(
    <HostUnavailableScreen
      hostAddress="http://192.168.1.20:3584/"
      isLocalHost={false}
      isRetrying={false}
      onRetry={() => {}}
      onChangeHostAddress={onChangeHostAddress}
    />,
  );
  fireEvent.click(screen.getByRole('button', { name: 'Change host address' }));
  return screen.getByRole('textbox', { name: 'Private host address' }) as HTMLInputElement;
}

describe('the unavailable screen’s address form', () => {
  it('opens focused on the current address; Cancel puts it back and clears the error', async () => {
    const field = renderScreen(async () => Promise.reject(new Error('The host address must use HTTP or HTTPS.')));
    expect(document.activeElement).toBe(field);
    expect(field.value).toBe('http://192.168.1.20:3584/');
    fireEvent.change(field, { target: { value: 'ftp://x' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save and retry' }));
    expect((await screen.findByRole('alert')).textContent).toBe('The host address must use HTTP or HTTPS.');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.click(screen.getByRole('button', { name: 'Change host address' }));
    expect((screen.getByRole('textbox', { name: 'Private host address' }) as HTMLInputElement).value).toBe(
      'http://192.168.1.20:3584/',
    );
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a failure without a message shows the fixed text; success closes the form', async () => {
    const change = vi.fn<(address: string) => Promise<void>>().mockRejectedValueOnce(new Error('')).mockResolvedValueOnce();
    const field = renderScreen(change);
    fireEvent.change(field, { target: { value: '192.168.1.30' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save and retry' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Enter a valid host address.');
    fireEvent.click(screen.getByRole('button', { name: 'Save and retry' }));
    await waitFor(() => expect(screen.queryByRole('textbox')).toBeNull());
    expect(change.mock.calls).toEqual([['192.168.1.30'], ['192.168.1.30']]);
  });
});

describe('what the unavailable screen says', () => {
  it.each([
    [false, true],
    [true, false],
  ])('a workstation that runs the host itself (%s) is told the host may have stopped sharing: %s', (isLocalHost, told) => {
    render(
      <HostUnavailableScreen
        hostAddress={isLocalHost ? 'http://127.0.0.1:3584/' : 'http://192.168.1.20:3584/'}
        isLocalHost={isLocalHost}
        isRetrying={false}
        onRetry={() => {}}
        onChangeHostAddress={async () => {}}
      />,
    );
    expect(screen.queryByText(/may also have stopped sharing/) !== null).toBe(told);
  });
});
