// live_x11.h - what the live window needs of X11 itself, beyond SDL: the
// display connection to wait on for events, and the window destroyed by
// another program (xdotool windowclose, a session ending) taken as a close
// request, without the library's "X Error ... BadWindow" exit.
#pragma once

#include <SDL.h>

// Starts watching the window when it is an X11 one: returns the
// connection's file descriptor (-1 elsewhere). onGone is called once when
// the window has been destroyed from outside.
int x11Watch(SDL_Window* window, void (*onGone)());
// The window is an X11 one and no window manager runs on its display (none
// has announced itself on the root window), so nothing carries out a
// request for fullscreen.
bool x11Unmanaged(SDL_Window* window);
// Takes the X11 events SDL passes on (SDL_SYSWMEVENT).
void x11Event(const SDL_Event& event);
// Whether events are waiting that the connection's file descriptor would
// not show: read in already while a frame was handed over (always true when
// not watching, so events are then pumped after every frame).
bool x11EventsWaiting();
// After the window is destroyed: waits for the server's answers to what
// was sent, so that errors for a window already gone from outside reach the
// handler (SDL puts back the one it found before it closes the display).
void x11Settle();
// Stops watching (the display is closed).
void x11Unwatch();
