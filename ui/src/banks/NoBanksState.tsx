import { EmptyState } from './EmptyState';

/**
 * Without the cloud catalog an office starts with no banks at all: the way
 * to printing starts with adding one, wherever a bank is to be chosen.
 */
export function NoBanksState({ onAddBank }: { onAddBank: () => void }) {
  return (
    <EmptyState
      text="No banks found."
      hint="Add your bank first, then a cheque template for its cheques."
      action={{ label: 'Add bank', onClick: onAddBank }}
    />
  );
}
