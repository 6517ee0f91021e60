// Start-up to first picture, and memory at rest, of a windowed program on
// the current X display (run it under its own Xvfb: it takes the largest
// viewable top-level window as the program's).
//
// Each run starts the command afresh with empty data, cache and config
// directories (a first start: the app shows its welcome card) and watches
// the screen every few milliseconds until the window shows content. Times
// are from the fork:
//   window   the window first becomes viewable;
//   content  the window first shows content: at least 200 "ink" pixels,
//            darker than luminance 140 (text, the logo, the spinner), on a
//            light page (more than half the window lighter than 200; an
//            unpainted window is black, an empty one white);
//   blank    how long the viewable window showed no content, and the
//            colour it showed then (a white window before a tinted page is
//            the flash this measures).
// With --ink RRGGBB only pixels near that colour count as ink: a browser's
// own toolbar is dark too, so a reference page writes in a colour no toolbar
// has and "content" is then the page's first picture.
// With --rest S the run then waits S seconds and prints the memory of the
// process tree (see process_tree.hpp). Runs are sequential; the last lines
// give the medians, of the times and of each process's RSS at rest.
//
//   vellumo-bench-start [--runs N] [--rest S] [--timeout S] [--ink RRGGBB] -- <command> [args...]

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
  bool viewable = false;
  std::size_t ink = 0;
  std::size_t paper = 0;
  std::size_t sampled = 0;
  unsigned long colour = 0;  // the pixel in the window's middle
};

std::optional<XWindowAttributes> largest_window(Display* display) {
  Window root_return = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::optional<XWindowAttributes> best;
  if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) return best;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a)) continue;
    if (a.map_state != IsViewable || a.c_class != InputOutput || a.width < 200 || a.height < 200) continue;
    if (!best || a.width * a.height > best->width * best->height) best = a;
  }
  if (children) XFree(children);
  return best;
}

// The colour that counts as ink, when one is given.
std::optional<unsigned long> ink_colour;

bool is_ink(unsigned r, unsigned g, unsigned b) {
  if (!ink_colour) return (299 * r + 587 * g + 114 * b) / 1000 < 140;
  const int dr = static_cast<int>(r) - static_cast<int>((*ink_colour >> 16) & 0xff);
  const int dg = static_cast<int>(g) - static_cast<int>((*ink_colour >> 8) & 0xff);
  const int db = static_cast<int>(b) - static_cast<int>(*ink_colour & 0xff);
  return dr * dr + dg * dg + db * db < 40 * 40;
}

Frame look(Display* display) {
  Frame frame;
  auto window = largest_window(display);
  if (!window) return frame;
  frame.viewable = true;
  XImage* image = XGetImage(display, DefaultRootWindow(display), window->x, window->y,
                            static_cast<unsigned>(window->width), static_cast<unsigned>(window->height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) return frame;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      const unsigned luminance = (299 * r + 587 * g + 114 * b) / 1000;
      if (is_ink(r, g, b)) ++frame.ink;
      if (luminance > 200) ++frame.paper;
      ++frame.sampled;
    }
  }
  frame.ink *= 4;  // every second pixel each way
  frame.colour = XGetPixel(image, image->width / 2, image->height / 2) & 0xffffff;
  XDestroyImage(image);
  return frame;
}

struct Run {
  double window_ms = -1;
  double content_ms = -1;
  double blank_ms = 0;
  unsigned long blank_colour = 0;
  std::map<std::string, double> rest_rss_mib;  // by process name, summed over same-named processes
};

void stop_group(pid_t child) {
  kill(-child, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-child, SIGKILL);
  waitpid(child, nullptr, WNOHANG);
  // The web and network processes leave with their parent; wait until the
  // group is gone so the next run starts on a quiet display.
  for (int i = 0; i < 100 && kill(-child, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::optional<Run> run_once(Display* display, char** command, double timeout_s, double rest_s, int index) {
  char pattern[] = "/tmp/vellumo-bench-start-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return std::nullopt;
  const std::filesystem::path home(made);
  for (const char* sub : {"data", "cache", "config"}) std::filesystem::create_directories(home / sub);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    execvp(command[0], command);
    std::perror("exec");
    _exit(127);
  }
  setpgid(child, child);
  auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };

  Run run;
  std::optional<double> blank_since;
  while (since() < timeout_s * 1000) {
    const double at = since();
    const Frame frame = look(display);
    if (frame.viewable && run.window_ms < 0) run.window_ms = at;
    if (frame.viewable && frame.ink >= 200 && frame.paper * 2 > frame.sampled) {
      run.content_ms = at;
      if (blank_since) run.blank_ms = at - *blank_since;
      break;
    }
    if (frame.viewable && !blank_since) {
      blank_since = at;
      run.blank_colour = frame.colour;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  std::printf("run %d: window %7.0f ms  content %7.0f ms  blank %5.0f ms", index, run.window_ms, run.content_ms,
              run.blank_ms);
  if (run.blank_ms > 0) std::printf(" (#%06lx)", run.blank_colour);
  std::printf("\n");
  if (rest_s > 0 && run.content_ms >= 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(rest_s));
    const auto tree = vellumo::bench::process_tree_memory(child);
    std::fputs(vellumo::bench::describe(tree, "tree").c_str(), stdout);
    for (const auto& process : tree) run.rest_rss_mib[process.name] += static_cast<double>(process.rss_kib) / 1024;
    run.rest_rss_mib["(tree)"] = static_cast<double>(vellumo::bench::total(tree).rss_kib) / 1024;
  }
  std::fflush(stdout);
  stop_group(child);
  std::filesystem::remove_all(home);
  if (run.content_ms < 0) return std::nullopt;
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[(values.size() - 1) / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  double rest_s = 0, timeout_s = 30;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (i + 1 >= argc) break;
    if (!std::strcmp(argv[i], "--runs")) runs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--rest")) rest_s = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--timeout")) timeout_s = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--ink")) ink_colour = std::strtoul(argv[++i], nullptr, 16);
  }
  if (i >= argc - 1 || runs < 1) {
    std::fprintf(stderr, "usage: %s [--runs N] [--rest S] [--timeout S] [--ink RRGGBB] -- <command> [args...]\n",
                 argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display (run under xvfb-run)\n");
    return 1;
  }
  // A window may vanish between listing and reading it (a run ending, a
  // helper window): that look simply sees nothing, instead of Xlib's default
  // handler ending the benchmark.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::vector<double> window, content, blank;
  std::map<std::string, std::vector<double>> rest_rss;
  for (int r = 1; r <= runs; ++r) {
    auto run = run_once(display, argv + i + 1, timeout_s, rest_s, r);
    if (!run) {
      std::fprintf(stderr, "run %d showed no content within %.0f s\n", r, timeout_s);
      return 1;
    }
    window.push_back(run->window_ms);
    content.push_back(run->content_ms);
    blank.push_back(run->blank_ms);
    for (const auto& [name, mib] : run->rest_rss_mib) rest_rss[name].push_back(mib);
  }
  std::printf("median of %d: window %.0f ms  content %.0f ms  blank %.0f ms\n", runs, median(window), median(content),
              median(blank));
  if (!rest_rss.empty()) {
    std::printf("median RSS at rest:");
    for (const auto& [name, values] : rest_rss) std::printf("  %s %.1f MiB", name.c_str(), median(values));
    std::printf("\n");
  }
  XCloseDisplay(display);
  return 0;
}
