import type { Pagination } from '@/data';
import { Button, Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';

export interface ListPagerProps {
  pagination: Pick<Pagination, 'page' | 'totalPages' | 'hasPreviousPage' | 'hasNextPage'>;
  pageSize: number;
  pageSizes: readonly number[];
  onPageSize: (pageSize: number) => void;
  /** Called with -1 or +1. */
  onStep: (step: -1 | 1) => void;
}

/** Under a paged list: the page of the answer, the page size, Previous and Next. */
export function ListPager({ pagination, pageSize, pageSizes, onPageSize, onStep }: ListPagerProps) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-3 text-sm">
      <span data-slot="pager-page">
        Page {pagination.page} of {pagination.totalPages}
      </span>
      <div className="flex items-center gap-2">
        <Select value={String(pageSize)} onValueChange={(size) => onPageSize(Number(size))}>
          <SelectTrigger aria-label="Page size" className="w-32">
            <SelectValue placeholder="Page size" />
          </SelectTrigger>
          <SelectContent>
            {pageSizes.map((size) => (
              <SelectItem key={size} value={String(size)}>
                {size} / page
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Button variant="outline" disabled={pagination.hasPreviousPage !== true} onClick={() => onStep(-1)}>
          Previous
        </Button>
        <Button variant="outline" disabled={pagination.hasNextPage !== true} onClick={() => onStep(1)}>
          Next
        </Button>
      </div>
    </div>
  );
}
