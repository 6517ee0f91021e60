// The bar a completed wizard step collapses to, with its "Edit".

import { CircleCheck } from 'lucide-react';
import { motion } from 'motion/react';
import { Button } from '@/kit/button';

export interface StepSummaryBarProps {
  label: string;
  onEdit: () => void;
}

export function StepSummaryBar({ label, onEdit }: StepSummaryBarProps) {
  return (
    <motion.div
      data-slot="step-summary-bar"
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.18, ease: 'easeOut' }}
      className="flex items-center justify-between gap-3 rounded-xl bg-secondary px-4 py-3 text-secondary-foreground"
    >
      <span className="flex items-center gap-2 text-sm font-semibold">
        <CircleCheck className="size-4" aria-hidden />
        {label}
      </span>
      <Button type="button" variant="outline" size="sm" onClick={onEdit}>
        Edit
      </Button>
    </motion.div>
  );
}
