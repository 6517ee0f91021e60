import '@/kit/theme.css';

import { QueryClientProvider } from '@tanstack/react-query';
import { cleanup, render, screen } from '@testing-library/react';
import { page } from 'vitest/browser';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createQueryClient, normaliseAccountRecord } from '@/data';
import { CompanyProfileCard } from './CompanyProfileCard';

afterEach(cleanup);

/** A logo as wide as the box allows and one as tall: either must stay clear of the buttons. */
function logo(width: number, height: number): string {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#0a3357';
  context.fillRect(0, 0, width, height);
  return canvas.toDataURL('image/png');
}

const overlaps = (a: DOMRect, b: DOMRect) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe('the company logo box', () => {
  it.each([
    ['a wide logo', 800, 200],
    ['a 16 : 9 logo', 1600, 900],
    ['a tall logo', 200, 800],
    ['a square logo', 500, 500],
  ])('%s lies clear of the upload and remove buttons', async (_case, width, height) => {
    // The settings window's width: the logo box is the card's 16 rem column.
    await page.viewport(1200, 800);
    const registration = normaliseAccountRecord({ companyName: 'Harbour Realty', companyLogoUrl: logo(width, height) });
    render(
      <QueryClientProvider client={createQueryClient()}>
        <div style={{ width: 900 }}>
          <CompanyProfileCard registration={registration} displayName="Harbour Realty" onRegistrationUpdated={() => {}} />
        </div>
      </QueryClientProvider>,
    );
    const image = screen.getByAltText('Harbour Realty logo') as HTMLImageElement;
    await vi.waitFor(() => expect(image.complete && image.naturalWidth > 0).toBe(true));
    const picture = image.getBoundingClientRect();
    expect(picture.width).toBeGreaterThan(0);
    for (const name of ['Upload company logo', 'Remove company logo']) {
      expect(overlaps(picture, screen.getByRole('button', { name }).getBoundingClientRect())).toBe(false);
    }
  });
});
