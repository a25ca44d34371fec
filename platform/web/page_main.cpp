// page_main.cpp - the card's web page: the card files the page carries are
// put in memory, then the card runs with its music on the page's backend.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "card/card.h"
#include "music/music.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_backend.h"

// Called by the page for each card file it carries.
extern "C" EMSCRIPTEN_KEEPALIVE void webPutFile(const char* name, const char* bytes, int length) {
  putMemoryFile(name, std::string_view(bytes, static_cast<size_t>(length)));
}

int main() {
  for (int i = 0; i < pageFileCount(); ++i) pageLoadFile(i);
  machineReset("larkcard");
  bool fmPresent = false;
  const Backend* backend = webBackend(fmPresent);
  machineAttach(backend, fmPresent);
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  runCard(&sound);
  machine.backend->stop(machineDisplay());
  pageEnded();
  return 0;
}
