// Test helper: asks the X window titled argv[1] to close, as a window manager's close
// button does (WM_DELETE_WINDOW). Exits 1 when no such window exists.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_close <title>\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  Window w = find(d, DefaultRootWindow(d), argv[1]);
  if (!w) return 1;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XCloseDisplay(d);
  return 0;
}
