#include "app/run.hpp"

int main() {
  vellumo::app::run();
  return 0;
}
