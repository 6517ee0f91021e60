import { CheckIcon, SearchIcon } from 'lucide-react';
import { useRef, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { Input, cn } from '@/kit';
import { useFloatingPanel } from './useFloatingPanel';

export interface FloatingListPanelProps<T> {
  /** The button the panel belongs to: a press on it is no press outside. */
  triggerRef: RefObject<HTMLElement | null>;
  /** The trigger's width, which the panel takes. */
  width: number;
  /** The panel's height before it has been measured. */
  fallbackHeight: number;
  onClose: () => void;
  slot: string;
  search: string;
  onSearch: (text: string) => void;
  searchPlaceholder: string;
  /** The search box's name; its placeholder by default. */
  searchLabel?: string;
  searchIcon?: boolean;
  items: readonly T[];
  keyOf: (item: T) => string;
  labelOf: (item: T) => string;
  isSelected: (item: T) => boolean;
  onChoose: (item: T) => void;
  /** What a row shows before its check mark; the label by default. */
  renderItem?: (item: T) => ReactNode;
  emptyMessage: string;
  listLabel?: string;
  /** The list's greatest height, as a class. */
  listHeightClassName?: string;
  footer?: ReactNode;
}

/**
 * A searchable list floating over the page beside its trigger, drawn on the
 * document body while it is mounted; a press outside it closes it.
 */
export function FloatingListPanel<T>(props: FloatingListPanelProps<T>) {
  const { triggerRef, width, fallbackHeight, onClose, slot, search, onSearch, searchPlaceholder, searchLabel, searchIcon = false } = props;
  const { items, keyOf, labelOf, isSelected, onChoose, renderItem, emptyMessage, listLabel, listHeightClassName = 'max-h-[18rem]', footer } = props;
  const panelRef = useRef<HTMLDivElement>(null);
  const placement = useFloatingPanel({ open: true, triggerRef, panelRef, align: 'start', fallbackHeight, width, onOutsidePress: onClose });
  return createPortal(
    <div
      ref={panelRef}
      data-slot={slot}
      data-placed={placement ? 'true' : 'false'}
      className="fixed z-[80] flex flex-col gap-1 rounded-2xl border border-border bg-popover p-2 text-sm text-popover-foreground shadow-md"
      style={{
        top: placement?.top ?? 0,
        left: placement?.left ?? 0,
        width: width || undefined,
        // Hidden by opacity until placed: a hidden visibility would pass to its
        // buttons, whose transitions then keep them hidden a moment longer.
        opacity: placement ? 1 : 0,
        pointerEvents: placement ? undefined : 'none',
      }}
    >
      <div className="relative">
        {searchIcon ? (
          <SearchIcon aria-hidden="true" className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
        ) : null}
        <Input
          autoFocus
          placeholder={searchPlaceholder}
          aria-label={searchLabel ?? searchPlaceholder}
          value={search}
          onChange={(event) => onSearch(event.target.value)}
          className={cn('h-8', searchIcon && 'pl-8')}
        />
      </div>
      <div role="listbox" aria-label={listLabel} className={cn('overflow-y-auto', listHeightClassName)}>
        {items.length === 0 ? (
          <p className="px-2 py-3 text-muted-foreground">{emptyMessage}</p>
        ) : (
          items.map((item) => (
            <button
              key={keyOf(item)}
              type="button"
              role="option"
              aria-selected={isSelected(item)}
              className="flex w-full items-center justify-between gap-2 rounded-lg px-2 py-1.5 text-left hover:bg-muted"
              onClick={() => onChoose(item)}
            >
              {renderItem ? renderItem(item) : <span className="truncate">{labelOf(item)}</span>}
              <CheckIcon aria-hidden="true" className={cn('size-4 shrink-0', isSelected(item) ? 'visible' : 'invisible')} />
            </button>
          ))
        )}
      </div>
      {footer}
    </div>,
    document.body,
  );
}
