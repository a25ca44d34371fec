#include "platform/live/live_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace {

unsigned long watched = 0;  // the window's X11 id
Display* connection = nullptr;
bool gone = false;
void (*goneHandler)() = nullptr;
XErrorHandler previous = nullptr;

void windowGone() {
  if (gone) return;
  gone = true;
  if (goneHandler) goneHandler();
}

// Requests SDL still makes for the destroyed window fail; those are
// expected. Every other error goes to the handler that was there (SDL's,
// then Xlib's, which ends the program).
int onError(Display* display, XErrorEvent* error) {
  if (watched && error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable ||
       error->error_code == BadMatch)) {
    windowGone();
    return 0;
  }
  return previous ? previous(display, error) : 0;
}

}  // namespace

int x11Watch(SDL_Window* window, void (*onGone)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  watched = info.info.x11.window;
  connection = info.info.x11.display;
  gone = false;
  goneHandler = onGone;
  previous = XSetErrorHandler(onError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return ConnectionNumber(info.info.x11.display);
}

bool x11Unmanaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* value = nullptr;
  const bool named =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &after, &value) == Success &&
      type == XA_WINDOW && items == 1;
  if (value) XFree(value);
  return !named;
}

void x11Event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watched) windowGone();
}

bool x11EventsWaiting() {
  return !connection || XEventsQueued(connection, QueuedAlready) > 0;
}

void x11Settle() {
  if (connection) XSync(connection, False);
}

// SDL's closing of the display put back the handler it found.
void x11Unwatch() {
  watched = 0;
  connection = nullptr;
  goneHandler = nullptr;
}
