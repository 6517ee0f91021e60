// Types and clicks on the X display as a person would, for the windows that
// WebDriver cannot reach (the GTK print dialog).
//   vellumo-x-input key <keysym>[+<keysym>...] ...   e.g. key Tab key ctrl+a key Return
//   vellumo-x-input type <text>
//   vellumo-x-input click <x> <y>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The short modifier names map to the left-hand keys. Other words must be X keysym names, where
// case counts, such as Return or Tab.
KeySym named(const std::string& name) {
  if (name == "ctrl") return XK_Control_L;
  if (name == "alt") return XK_Alt_L;
  if (name == "shift") return XK_Shift_L;
  return XStringToKeysym(name.c_str());
}

// Finds every keycode before sending any event, so a keysym that no key on the current layout
// carries returns false with nothing held down.
bool press(Display* display, const std::vector<KeySym>& chord) {
  std::vector<KeyCode> codes;
  for (KeySym sym : chord) {
    KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) return false;
    codes.push_back(code);
  }
  for (KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  // Releasing in reverse keeps a modifier down for longer than the key it modifies: ctrl+a gives
  // Control down, a down, a up, Control up.
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XSync(display, False);
  return true;
}

bool type(Display* display, const std::string& text) {
  for (char ch : text) {
    std::string name(1, ch);
    // A letter or digit is its own keysym name, but these four marks have word names and are
    // mapped by hand.
    KeySym sym = ch == '/' ? XK_slash : ch == '.' ? XK_period : ch == '-' ? XK_minus : ch == '_' ? XK_underscore : XStringToKeysym(name.c_str());
    bool upper = ch >= 'A' && ch <= 'Z';
    bool shifted = upper || ch == '_';
    std::vector<KeySym> chord;
    if (shifted) chord.push_back(XK_Shift_L);
    // XTest sends keys, not characters, so 'A' goes out as Shift plus the key for a, and '_' as
    // Shift plus the key that carries it.
    chord.push_back(upper ? XStringToKeysym(std::string(1, char(ch - 'A' + 'a')).c_str()) : sym);
    if (!press(display, chord)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  int status = 0;
  // Commands run from left to right and the first failure ends the run with status 2; the input of
  // earlier commands has already been sent.
  for (int i = 1; i < argc && status == 0; ++i) {
    std::string verb = argv[i];
    if (verb == "key" && i + 1 < argc) {
      std::vector<KeySym> chord;
      std::string keys = argv[++i];
      for (size_t start = 0;;) {
        size_t plus = keys.find('+', start);
        chord.push_back(named(keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
        if (plus == std::string::npos) break;
        start = plus + 1;
      }
      if (!press(display, chord)) status = 2;
    } else if (verb == "type" && i + 1 < argc) {
      if (!type(display, argv[++i])) status = 2;
    } else if (verb == "click" && i + 2 < argc) {
      int x = std::atoi(argv[i + 1]);
      int y = std::atoi(argv[i + 2]);
      i += 2;
      // The button events carry no position, so the pointer must move first; -1 means the screen
      // the pointer is on.
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      XSync(display, False);
    } else {
      std::fprintf(stderr, "usage: %s key <keysym>[+<keysym>] | type <text> | click <x> <y> ...\n", argv[0]);
      status = 2;
    }
  }
  XCloseDisplay(display);
  return status;
}
