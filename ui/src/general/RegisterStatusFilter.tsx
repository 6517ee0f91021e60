import { BadgeIcon } from 'lucide-react';
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from '@/kit';
import { chequeStatuses } from './chequeStatus';
import { ALL_STATUSES } from './registerRules';

/** The register's status filter; the server keeps the cheques whose status is exactly the one chosen. */
export function RegisterStatusFilter({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger aria-label="Status" className="w-52">
        <span className="flex items-center gap-2">
          <BadgeIcon aria-hidden="true" className="size-4 text-muted-foreground" />
          <SelectValue placeholder="Search by status" />
        </span>
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL_STATUSES}>All statuses</SelectItem>
        {chequeStatuses.map((status) => (
          <SelectItem key={status} value={status}>
            {status}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
