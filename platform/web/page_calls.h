// page_calls.h - what the page's script offers the card (page_library.js).
#pragma once

#include <cstdint>

extern "C" {
double pageNow();       // milliseconds, steady
double pageMidnight();  // seconds since local midnight, now
// Gives the browser the thread for ms milliseconds (0: one turn of its event
// loop); the card's stack is kept and resumed afterwards.
void pageSleep(int ms);
int pageTakeInputs();  // keys and clicks since the last call
// Copies the box (inclusive corners) of the 640x480 RGBA image at rgba to the
// canvas.
void pagePut(const uint8_t* rgba, int x1, int y1, int x2, int y2);
// The page has an audio output (it may still be paused); a page without a
// song has none.
int pageAudioPresent();
int pageAudioRunning();   // the output takes samples now
double pageAudioTaken();  // samples the output has taken so far
// Queues count samples (-1 to 1) for the output.
void pageAudioPush(const float* samples, int count);
// Text the card wrote on the screen: the page offers it to screen readers.
void pageShowText(const char* text);
void pageEnded();  // the card is over: the page offers to play it again
// A fault of the card's files: the page shows message (nothing outside a page).
void pageFail(const char* message);
// The greeting the page's address carries (larkcard.html#g=BASE64URL of its
// UTF-8 lines), if any, goes to webLinkGreeting.
void pageLinkGreeting();
// A one-line note on the page, under the card.
void pageNote(const char* message);
int pageFileCount();
// The name and bytes of card file i go to webPutFile.
void pageLoadFile(int i);
}
