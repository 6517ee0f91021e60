/*
 * Takes one pass over /proc to map each parent to its children, then walks that map from the root
 * and reads every process found. The passes happen at different moments, so a process may be gone
 * by the time its memory is read. The summing and formatting work on the finished list alone.
 */
#include "process_tree.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vellumo::bench {

namespace {

// A file that cannot be opened gives an empty string, which the callers take as a process that is
// gone.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parent pid from /proc/<pid>/stat: the field after the name, which is
// in parentheses and may itself hold spaces or parentheses.
pid_t parent_of(const std::string& stat) {
  // Searching from the end copes with a name like "a) b": "42 (a) b) S 7" leaves " S 7", so the
  // parent is 7.
  auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 1));
  char state = 0;
  pid_t ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

// The newline and colon keep "Pss" from matching inside a longer field name. From "\nRss:  2048
// kB" the number read is 2048; a missing field counts as 0.
std::uint64_t field_kib(const std::string& rollup, const std::string& name) {
  auto at = rollup.find("\n" + name + ":");
  if (at == std::string::npos) return 0;
  return std::strtoull(rollup.c_str() + at + name.size() + 2, nullptr, 10);
}

}  // namespace

std::vector<ProcessMemory> process_tree_memory(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    const pid_t ppid = parent_of(read_file(entry.path() / "stat"));
    if (ppid > 0) children[ppid].push_back(pid);
  }
  std::vector<pid_t> order{root};
  // Breadth first: the list grows while it is walked, so it is indexed, as an insert may
  // invalidate iterators.
  for (std::size_t i = 0; i < order.size(); ++i) {
    auto found = children.find(order[i]);
    if (found == children.end()) continue;
    std::vector<pid_t> kids = found->second;
    std::sort(kids.begin(), kids.end());
    order.insert(order.end(), kids.begin(), kids.end());
  }
  std::vector<ProcessMemory> tree;
  for (pid_t pid : order) {
    const std::filesystem::path dir = "/proc/" + std::to_string(pid);
    // The leading newline lets every field be found as "\n<name>:".
    const std::string rollup = "\n" + read_file(dir / "smaps_rollup");
    std::string comm = read_file(dir / "comm");
    // A size of 1 is just the newline added above, meaning nothing was read.
    if (rollup.size() <= 1 || comm.empty()) continue;
    if (comm.back() == '\n') comm.pop_back();
    tree.push_back({pid, comm, field_kib(rollup, "Rss"), field_kib(rollup, "Pss")});
  }
  return tree;
}

TreeTotal total(const std::vector<ProcessMemory>& tree) {
  TreeTotal sum;
  for (const auto& p : tree) {
    sum.rss_kib += p.rss_kib;
    sum.pss_kib += p.pss_kib;
  }
  return sum;
}

std::string describe(const std::vector<ProcessMemory>& tree, const std::string& label) {
  std::string out;
  char line[160];
  for (const auto& p : tree) {
    std::snprintf(line, sizeof line, "  %-22s pid %-7d RSS %7.1f MiB  PSS %7.1f MiB\n", p.name.c_str(), p.pid,
                  p.rss_kib / 1024.0, p.pss_kib / 1024.0);
    out += line;
  }
  const TreeTotal sum = total(tree);
  // The empty 11-character column matches "pid " plus seven digits, keeping the figures aligned.
  std::snprintf(line, sizeof line, "  %-22s %-11s RSS %7.1f MiB  PSS %7.1f MiB\n", (label + " total").c_str(), "",
                sum.rss_kib / 1024.0, sum.pss_kib / 1024.0);
  out += line;
  return out;
}

}  // namespace vellumo::bench
