// Saves the X screen as a PNG: what a person at the display sees, the whole
// screen or the rectangle given (a window's).
//   vellumo-screenshot <out.png> [x y width height]

#include <cstdio>
#include <cstdlib>

#include <gdk/gdk.h>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s <out.png> [x y width height]\n", argv[0]);
    return 2;
  }
  if (!gdk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  GdkWindow* root = gdk_get_default_root_window();
  int x = 0, y = 0, width = gdk_window_get_width(root), height = gdk_window_get_height(root);
  if (argc == 6) {
    x = std::atoi(argv[2]);
    y = std::atoi(argv[3]);
    width = std::atoi(argv[4]);
    height = std::atoi(argv[5]);
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, width, height);
  GError* error = nullptr;
  if (shot == nullptr || !gdk_pixbuf_save(shot, argv[1], "png", &error, nullptr)) {
    std::fprintf(stderr, "screenshot failed: %s\n", error ? error->message : "no pixels");
    return 1;
  }
  g_object_unref(shot);
  return 0;
}
