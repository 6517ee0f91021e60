import { describe, expect, it } from 'vitest';
import { storageKeys } from '@/platform/storage';
import { useFakeBrowser } from './testing/fakeBrowser';
import { collapseWhitespace, formatFileSize, optionalText } from './text';
import { imageProxyUrl } from './uploads';

const browser = useFakeBrowser();

describe('formatFileSize', () => {
  it.each([
    [4_194_304, '4 MB'],
    [1_572_864, '1.5 MB'],
    [1_000_000, '1.0 MB'],
    [0, '0 MB'],
    [10_485_760, '10 MB'],
  ])('%i bytes read as %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});

describe('whitespace rules', () => {
  it.each([
    ['  First \t  Bank \n', 'First Bank'],
    ['', ''],
    ['one', 'one'],
  ])('collapseWhitespace(%j) is %j', (input, output) => {
    expect(collapseWhitespace(input)).toBe(output);
  });

  it.each([
    [undefined, null],
    [null, null],
    ['   ', null],
    [' 050 1234 ', '050 1234'],
  ])('optionalText(%j) is %j', (input, output) => {
    expect(optionalText(input)).toBe(output);
  });
});

describe('imageProxyUrl', () => {
  const base = 'https://cloud.example/';
  it.each([
    ['', ''],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['blob:https://cloud.example/1234', 'blob:https://cloud.example/1234'],
    ['/relative/logo.png', '/relative/logo.png'],
    ['https://cloud.example/assets/logo.png', 'https://cloud.example/assets/logo.png'],
    [
      'https://images.example/a b.png?x=1&y=2',
      'https://cloud.example/api/app/image-proxy?url=https%3A%2F%2Fimages.example%2Fa%20b.png%3Fx%3D1%26y%3D2',
    ],
    ['http://cloud.example/logo.png', 'https://cloud.example/api/app/image-proxy?url=http%3A%2F%2Fcloud.example%2Flogo.png'],
  ])('%j becomes %j', (input, output) => {
    browser.storage.setItem(storageKeys.runtimeConfig, JSON.stringify({ mode: 'cloud', apiBaseUrl: base }));
    expect(imageProxyUrl(input)).toBe(output);
  });
});
