// glibc keeps freed heap memory for reuse: after a burst of large request
// bodies (each thread's arena grows for them) the host stayed at 1.7-2.0 GB
// resident, against 13 MB before. malloc_trim gives every arena's free pages
// back, also those in the middle of a heap.
//
// It does not shorten the heaps of the threads' arenas, though (glibc 2.36
// trims only the main arena's end; a thread's heap shrinks only when a large
// block is freed into it and its free end is over the trim threshold). And
// glibc raises that threshold for good once a large block of its own mapping
// is freed: to twice the block (up to 64 MiB), with the mapping threshold to
// the block's size. After the first 10 MiB body every thread's arena kept up
// to 64 MiB free at its end: measured 30 s after a burst, 43-108 MB resident
// after 10 MiB bodies and 51-134 MB after JSON bombs, nearly all of it the
// free ends of four or five arenas. Fixed thresholds stop both: a block of
// MAPPED_FROM or more (a large body, the texts its parse and its checks make)
// is a mapping of its own, unmapped when freed, and an arena's heap keeps at
// most KEPT_AT_END free at its end.
//
// Small blocks are freed without fast bins: a fast bin holds a freed block
// unmerged, so a parsed body's nodes (millions of them) sat there until the
// trim merged them into the heap's end, which then stayed (measured 30 s
// after JSON bombs: 99 MB resident with a fixed trim threshold alone, 13 MB
// without fast bins as well). Merged as they are freed, they reach the end
// while the frees go on, and the heap is shortened then.

#include <malloc.h>

#include "private_server/http_server.hpp"

namespace vellumo::server {

namespace {
constexpr int MAPPED_FROM = 4 << 20;
constexpr int KEPT_AT_END = 4 << 20;
}  // namespace

void fix_heap_thresholds() {
  ::mallopt(M_MMAP_THRESHOLD, MAPPED_FROM);
  ::mallopt(M_TRIM_THRESHOLD, KEPT_AT_END);
  ::mallopt(M_MXFAST, 0);
}

void return_free_heap_pages() { ::malloc_trim(0); }

}  // namespace vellumo::server
