// The two ways a typed host address becomes a base URL: pairing keeps only
// the origin, the unavailable screen's form keeps path and query as typed.
// Both give a bare address the host's port, which is what users type.

export const PRIVATE_HOST_PORT = '3584';

const SCHEME = /^https?:\/\//i;

function withScheme(text: string): string {
  const trimmed = text.trim();
  return SCHEME.test(trimmed) ? trimmed : `http://${trimmed}`;
}

/** The URL parser drops a scheme's default port, so "http://h:80" reads as no port too. */
function withHostPort(url: URL): URL {
  if (url.port === '') url.port = PRIVATE_HOST_PORT;
  return url;
}

export function normalisePrivateHostAddress(text: string): string {
  let url: URL;
  try {
    url = new URL(withScheme(text));
  } catch {
    throw new Error('Enter a valid Private host address.');
  }
  if (url.hostname === '') throw new Error('Enter a valid Private host address.');
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    throw new Error('The Private host address must use HTTP or HTTPS.');
  }
  withHostPort(url);
  url.pathname = '/';
  url.search = '';
  url.hash = '';
  return url.toString();
}

/** For the unavailable screen's form: a text that does not parse fails with the parser's own error. */
export function parseChangedHostAddress(text: string): string {
  const url = new URL(withScheme(text));
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    throw new Error('The host address must use HTTP or HTTPS.');
  }
  return withHostPort(url).toString();
}
