#pragma once

// The arguments this process was started with, as the kernel keeps them
// (/proc/self/cmdline: each argument ends with a NUL).

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vellumo::shell {

inline std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

}  // namespace vellumo::shell
