// glibc keeps freed heap memory for reuse: after a burst of large request
// bodies (each thread's arena grows for them) the host stayed at 1.7-2.0 GB
// resident, against 13 MB before. malloc_trim gives every arena's free pages
// back, also those in the middle of a heap.

#include <malloc.h>

#include "private_server/http_server.hpp"

namespace vellumo::server {

void return_free_heap_pages() { ::malloc_trim(0); }

}  // namespace vellumo::server
