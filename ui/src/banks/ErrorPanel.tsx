/** A failed read, shown above what was cached before. */
export function ErrorPanel({ message }: { message: string }) {
  return (
    <div role="alert" className="rounded-3xl border border-destructive/30 bg-destructive/10 px-4 py-3 text-sm text-destructive">
      {message}
    </div>
  );
}
