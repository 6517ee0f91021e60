export const productName = 'VELLUMO';

/**
 * The product mark as the page shows it (36-40 CSS px): 80 px, sharp at
 * scale 2. WebKit keeps a shown image decoded at its own size, and the
 * 941 px mark held 3.4 MiB of the web process for as long as it showed.
 */
export const productMark = '/brand/tq-logo-b-80.png';
