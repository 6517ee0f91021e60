export const productName = 'VELLUMO';
