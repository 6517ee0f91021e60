/**
 * Query parameters of the two filtered lists, in the filter object's own key
 * order. Absent, null, empty, 0 and false are not sent at all: the callers
 * pass their "all" sentinels and blank texts as absent.
 */
export function filterQuery(filters: object): URLSearchParams {
  const query = new URLSearchParams();
  for (const [key, value] of Object.entries(filters)) {
    if (value) query.set(key, String(value));
  }
  return query;
}
