// page_library.js - the calls of page_calls.h, handed on to the page's
// script (the larkPage object of page.html).
mergeInto(LibraryManager.library, {
  pageNow: function () {
    return performance.now();
  },
  pageMidnight: function () {
    var now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
        now.getMilliseconds() / 1000;
  },
  pageSleep: function (ms) {
    Asyncify.handleSleep(function (wakeUp) {
      larkPage.sleep(ms, wakeUp);
    });
  },
  pageTakeInputs: function () {
    return larkPage.takeInputs();
  },
  pageRequestFrame: function () {
    larkPage.requestFrame();
  },
  pagePut: function (rgba, x1, y1, x2, y2) {
    larkPage.put(HEAPU8, rgba, x1, y1, x2, y2);
  },
  pageAudioPresent: function () {
    return larkPage.audio.present() ? 1 : 0;
  },
  pageAudioRunning: function () {
    return larkPage.audio.running() ? 1 : 0;
  },
  pageAudioTaken: function () {
    return larkPage.audio.taken;
  },
  pageAudioPush: function (samples, count) {
    larkPage.audio.push(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },
  pageEnded: function () {
    larkPage.finish();
  },
  pageFail: function (message) {
    if (typeof larkPage !== 'undefined') larkPage.fail(UTF8ToString(message));
  },
  pageFileCount: function () {
    return larkPage.files.length;
  },
  pageLoadFile: function (i) {
    var file = larkPage.files[i];
    var name = allocateUTF8(file.name);
    var bytes = _malloc(file.bytes.length);
    HEAPU8.set(file.bytes, bytes);
    _webPutFile(name, bytes, file.bytes.length);
    _free(bytes);
    _free(name);
  },
});
