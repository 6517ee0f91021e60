// Prints the memory of a process and everything it started (the app, its
// web process and its network process): RSS and PSS per process and in all.
//
//   vellumo-tree-memory <pid> [label]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "process_tree.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: %s <pid> [label]\n", argv[0]);
    return 2;
  }
  auto tree = vellumo::bench::process_tree_memory(std::atoi(argv[1]));
  if (tree.empty()) {
    std::fprintf(stderr, "no process %s\n", argv[1]);
    return 1;
  }
  std::fputs(vellumo::bench::describe(tree, argc > 2 ? argv[2] : tree.front().name).c_str(), stdout);
  return 0;
}
