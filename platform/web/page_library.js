// page_library.js - the calls of page_calls.h, handed on to the page's
// script (the larkPage object of page.html).
mergeInto(LibraryManager.library, {
  // The page has no file system: its card files are in memory, and a name
  // looked up on disk is not there.
  __syscall_open: function () {
    return -{{{ cDefine('ENOENT') }}};
  },
  __syscall_faccessat: function () {
    return -{{{ cDefine('ENOENT') }}};
  },
  __syscall_fstatat64: function () {
    return -{{{ cDefine('ENOENT') }}};
  },
  __syscall_fstat64: function () {
    return -{{{ cDefine('EBADF') }}};
  },
  __syscall_fcntl64: function () {
    return -{{{ cDefine('EBADF') }}};
  },
  __syscall_readlink: function () {
    return -{{{ cDefine('ENOENT') }}};
  },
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
    larkPage.audio.push(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },
  pageShowText: function (text) {
    larkPage.showText(UTF8ToString(text));
  },
  pageEnded: function () {
    larkPage.finish();
  },
  pageFail: function (message) {
    if (typeof larkPage !== 'undefined') larkPage.fail(UTF8ToString(message));
  },
  pageLinkGreeting: function () {
    var text = larkPage.linkGreeting;
    if (!text) return;
    var bytes = _malloc(text.length + 1);
    HEAPU8.set(text, bytes);
    _webLinkGreeting(bytes, text.length);
    _free(bytes);
  },
  pageNote: function (message) {
    larkPage.note(UTF8ToString(message));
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
