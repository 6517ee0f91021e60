import { LoaderCircleIcon } from 'lucide-react';

export function LoadingScreen({ title }: { title?: string }) {
  const name = title ? `Loading ${title}` : 'Loading';
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-3 text-muted-foreground">
      <div role="status" aria-label={name}>
        <LoaderCircleIcon aria-hidden="true" className="size-8 animate-[spin_1.6s_linear_infinite] text-theme-600" />
      </div>
      <p className="text-sm">{title ?? 'Loading'}</p>
    </div>
  );
}
