/*
 * Enters run(), which never returns; the exit status is set there.
 */
#include "app/run.hpp"

int main() { vellumo::app::run(); }
