import { cloudBaseUrl } from '@/data';

/** Decided once at load: a build pointed at a test cloud says so on every screen. */
export const isTestBuild = cloudBaseUrl.toLowerCase().includes('test');

export function TestBadge() {
  if (!isTestBuild) return null;
  return (
    <div className="pointer-events-none fixed right-3 bottom-3 z-[100] rounded-full bg-amber-400 px-3 py-1 text-[0.65rem] font-bold tracking-[0.3em] text-amber-950 uppercase shadow">
      Test
    </div>
  );
}
