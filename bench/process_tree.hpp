#pragma once

// A process and everything it started, read from /proc: per process its
// name and its resident (RSS) and proportional (PSS) set in KiB. PSS shares
// each page among the processes that map it, so the sum over a tree counts
// a shared library once; RSS counts it in every process.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vellumo::bench {

struct ProcessMemory {
  pid_t pid = 0;
  std::string name;  // from /proc/<pid>/comm
  std::uint64_t rss_kib = 0;
  std::uint64_t pss_kib = 0;
};

// The process `root` and its descendants, root first, then in pid order.
// Processes that end while they are read are left out.
std::vector<ProcessMemory> process_tree_memory(pid_t root);

struct TreeTotal {
  std::uint64_t rss_kib = 0;
  std::uint64_t pss_kib = 0;
};

TreeTotal total(const std::vector<ProcessMemory>& tree);

// One line per process and a total line, in MiB:
//   "  vellumo              pid 1234  RSS  98.1 MiB  PSS  61.0 MiB"
std::string describe(const std::vector<ProcessMemory>& tree, const std::string& label);

}  // namespace vellumo::bench
