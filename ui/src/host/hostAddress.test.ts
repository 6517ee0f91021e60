import { describe, expect, it } from 'vitest';
import { normalisePrivateHostAddress, parseChangedHostAddress } from './hostAddress';

describe('a typed Private host address for pairing', () => {
  it.each([
    ['192.168.1.20', 'http://192.168.1.20:3584/'],
    ['  office-pc  ', 'http://office-pc:3584/'],
    ['HTTPS://h:9000/p?q#f', 'https://h:9000/'],
    ['http://h:80', 'http://h:3584/'],
    ['https://h:443/x', 'https://h:3584/'],
    ['Http://192.168.1.20:3584/api/app', 'http://192.168.1.20:3584/'],
    ['[::1]', 'http://[::1]:3584/'],
  ])('"%s" becomes %s', (typed, expected) => {
    expect(normalisePrivateHostAddress(typed)).toBe(expected);
  });

  it.each(['', '   ', 'http://', 'http://bad host'])('"%s" is refused as not a valid address', (typed) => {
    expect(() => normalisePrivateHostAddress(typed)).toThrow('Enter a valid Private host address.');
  });
});

describe('a host address typed on the unavailable screen', () => {
  it.each([
    ['192.168.1.20', 'http://192.168.1.20:3584/'],
    ['192.168.1.21:4000/base?x=1#f', 'http://192.168.1.21:4000/base?x=1#f'],
    ['HTTPS://h.example/p', 'https://h.example:3584/p'],
  ])('"%s" is used as %s', (typed, expected) => {
    expect(parseChangedHostAddress(typed)).toBe(expected);
  });

  it('a text that does not parse fails with the parser’s own error', () => {
    expect(() => parseChangedHostAddress('http://bad host')).toThrow(TypeError);
  });
});
