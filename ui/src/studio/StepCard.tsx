// One step of the template wizard: a card with its round number badge, title
// and description, entering with a short fade and rise.

import { motion } from 'motion/react';
import type { ReactNode } from 'react';
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '@/kit';

export interface StepCardProps {
  step: number;
  title: string;
  description: string;
  children?: ReactNode;
}

export function StepCard({ step, title, description, children }: StepCardProps) {
  return (
    <motion.div
      initial={{ opacity: 0, y: 10 }}
      animate={{ opacity: 1, y: 0 }}
      exit={{ opacity: 0, y: 6 }}
      transition={{ duration: 0.22, ease: 'easeOut' }}
    >
      <Card data-step={step} aria-label={title} role="region">
        <CardHeader className="flex items-start gap-4">
          <span
            aria-hidden="true"
            className="flex size-9 shrink-0 items-center justify-center rounded-full bg-theme-600 text-sm font-semibold text-white"
          >
            {step}
          </span>
          <div className="grid gap-1">
            <CardTitle className="text-lg font-semibold">{title}</CardTitle>
            <CardDescription>{description}</CardDescription>
          </div>
        </CardHeader>
        <CardContent className="grid gap-4">{children}</CardContent>
      </Card>
    </motion.div>
  );
}
