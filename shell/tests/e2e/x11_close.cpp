// Test helper for windows the WebDriver cannot reach (a window manager's close button, a
// native dialog). Exits 1 when no window has the title.
//   x11_close <title>                  asks the window to close (WM_DELETE_WINDOW)
//   x11_close --find <title>           only whether it is on screen
//   x11_close --keys <title> <combo>   focuses it and presses the keys, e.g. "alt+p"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The first window on screen (mapped) with exactly this title.
Window find(Display* d, Window w, const char* title) {
  char* name = nullptr;
  XWindowAttributes attrs{};
  bool shown = XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable;
  if (shown && XFetchName(d, w, &name) && name) {
    if (std::getenv("X11_CLOSE_LIST")) std::fprintf(stderr, "window: %s\n", name);
    bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find(d, children[i], title);
  if (children) XFree(children);
  return found;
}

void close_window(Display* d, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
}

// "alt+p": every key pressed in order, then released in reverse, as a person would.
bool press(Display* d, Window w, const std::string& combo) {
  std::vector<KeyCode> keys;
  std::size_t start = 0;
  for (;;) {
    const auto plus = combo.find('+', start);
    std::string name = combo.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (name == "alt") name = "Alt_L";
    if (name == "ctrl") name = "Control_L";
    if (name == "shift") name = "Shift_L";
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) return false;
    keys.push_back(XKeysymToKeycode(d, sym));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  for (KeyCode k : keys) XTestFakeKeyEvent(d, k, True, CurrentTime);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) XTestFakeKeyEvent(d, *it, False, CurrentTime);
  XSync(d, False);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string mode = "close";
  if (!args.empty() && args[0].rfind("--", 0) == 0) {
    mode = args[0].substr(2);
    args.erase(args.begin());
  }
  if (args.empty() || (mode == "keys") != (args.size() == 2)) {
    std::fprintf(stderr, "usage: x11_close [--find | --keys] <title> [combo]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  Window w = find(d, DefaultRootWindow(d), args[0].c_str());
  int code = w ? 0 : 1;
  if (w && mode == "close") close_window(d, w);
  if (w && mode == "keys" && !press(d, w, args[1])) code = 2;
  XCloseDisplay(d);
  return code;
}
