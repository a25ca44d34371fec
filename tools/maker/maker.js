// maker.js - the card maker's page: a photo, its crop and water, the
// greeting and the music become the card's files, made by the card's own
// code (the LarkMaker wasm module); the real card page plays them in the
// preview frame, and they are taken away as a page, a zip or a video.
'use strict';
var larkMaker = (function () {
  var data = JSON.parse(document.getElementById('maker-data').textContent);
  var $ = function (id) {
    return document.getElementById(id);
  };
  var maker = {ready: false, busy: 0, checks: 0, downloads: [], files: null, pageHtml: ''};
  var M = null;  // the wasm module
  var cardFolder = '/card';
  var pictureFiles = ['image.pal', 'screenh.dat', 'screenl.dat'];

  var fromBase64 = function (text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  var latin1Bytes = function (text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  };

  // Problems by where they come from; #messages lists them all, one a line.
  var problems = {photo: [], mask: [], greeting: [], song: [], take: []};
  function showProblems(kind, list) {
    problems[kind] = list;
    var box = $('messages');
    box.textContent = '';
    Object.keys(problems).forEach(function (k) {
      problems[k].forEach(function (text) {
        var line = document.createElement('div');
        line.textContent = text;
        box.appendChild(line);
      });
    });
  }
  function status(text) {
    $('status').textContent = text;
  }

  // C strings in the module's memory, freed after use.
  function withString(text, use) {
    var n = M.lengthBytesUTF8(text) + 1;
    var at = M._malloc(n);
    M.stringToUTF8(text, at, n);
    try {
      return use(at);
    } finally {
      M._free(at);
    }
  }
  function withBytes(bytes, use) {
    if (!bytes) return use(0);
    var at = M._malloc(bytes.length);
    M.HEAPU8.set(bytes, at);
    try {
      return use(at);
    } finally {
      M._free(at);
    }
  }
  function clearFolder(folder) {
    try {
      M.FS.readdir(folder).forEach(function (name) {
        if (name !== '.' && name !== '..') M.FS.unlink(folder + '/' + name);
      });
    } catch (e) {
      M.FS.mkdir(folder);
    }
  }

  // ---- The photo, its crop and its water ----------------------------------

  // photo: {bitmap, width, height, rgba}; crop: zoom and the centre in photo
  // pixels; moved false while the crop is larkconvert's centre crop.
  var photo = null;
  var crop = {zoom: 1, cx: 0, cy: 0, moved: false};
  var water = null;  // a canvas the size of the photo: white water on black
  var waterUsed = false;
  var cropCanvas = $('crop');
  var cropContext = cropCanvas.getContext('2d');

  // Decoded by the browser, upright as the photo's orientation tag says,
  // with its colours as stored.
  function decode(file) {
    return createImageBitmap(file, {imageOrientation: 'from-image', colorSpaceConversion: 'none',
      premultiplyAlpha: 'none'}).catch(function () {
      // A browser that refuses the options decodes with its defaults.
      return createImageBitmap(file);
    });
  }
  function bitmapRgba(bitmap) {
    var canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    var context = canvas.getContext('2d', {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  }

  // The part of the photo the card shows: the crop at its zoom, kept inside
  // the photo, in whole photo pixels.
  function cropRegion() {
    var cover = Math.max(640 / photo.width, 400 / photo.height) * crop.zoom;
    var w = Math.min(photo.width, Math.max(64, Math.round(640 / cover)));
    var h = Math.min(photo.height, Math.max(40, Math.round(400 / cover)));
    crop.cx = Math.min(Math.max(crop.cx, w / 2), photo.width - w / 2);
    crop.cy = Math.min(Math.max(crop.cy, h / 2), photo.height - h / 2);
    return {x: Math.round(crop.cx - w / 2), y: Math.round(crop.cy - h / 2), w: w, h: h};
  }
  function subRgba(rgba, width, r) {
    var out = new Uint8Array(r.w * r.h * 4);
    for (var y = 0; y < r.h; ++y) {
      var from = ((r.y + y) * width + r.x) * 4;
      out.set(rgba.subarray(from, from + r.w * 4), y * r.w * 4);
    }
    return out;
  }

  function drawCrop() {
    cropContext.fillStyle = '#222';
    cropContext.fillRect(0, 0, 640, 400);
    if (!photo) {
      cropContext.fillStyle = '#aaa';
      cropContext.font = '22px sans-serif';
      cropContext.textAlign = 'center';
      cropContext.fillText('Drop a photo here, or choose one above', 320, 205);
      return;
    }
    var r = cropRegion();
    cropContext.drawImage(photo.bitmap, r.x, r.y, r.w, r.h, 0, 0, 640, 400);
    if (water && waterUsed) {
      // The water tinted blue over the picture.
      var tint = document.createElement('canvas');
      tint.width = 640;
      tint.height = 400;
      var t = tint.getContext('2d');
      t.drawImage(water, r.x, r.y, r.w, r.h, 0, 0, 640, 400);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = 'rgb(70, 150, 255)';
      t.fillRect(0, 0, 640, 400);
      cropContext.save();
      cropContext.globalCompositeOperation = 'screen';
      cropContext.globalAlpha = 0.6;
      cropContext.drawImage(tint, 0, 0);
      cropContext.restore();
    }
  }

  function newWater() {
    water = document.createElement('canvas');
    water.width = photo.width;
    water.height = photo.height;
    var c = water.getContext('2d', {willReadFrequently: true});
    c.fillStyle = '#000';
    c.fillRect(0, 0, photo.width, photo.height);
    waterUsed = false;
  }

  function setPhoto(file) {
    if (!file) return;
    status('Reading ' + file.name + '…');
    var started = performance.now();
    decode(file).then(function (bitmap) {
      if (bitmap.width < 64 || bitmap.height < 40) {
        showProblems('photo', ['the photo is ' + bitmap.width + ' x ' + bitmap.height +
            ' pixels; a card needs at least 64 x 40']);
        status('');
        return;
      }
      photo = {bitmap: bitmap, width: bitmap.width, height: bitmap.height,
        rgba: bitmapRgba(bitmap), name: file.name};
      maker.decodeMs = performance.now() - started;
      crop = {zoom: 1, cx: bitmap.width / 2, cy: bitmap.height / 2, moved: false};
      $('zoom').value = 1;
      newWater();
      showProblems('photo', []);
      showProblems('mask', []);
      drawCrop();
      rebuild(true);
    }, function () {
      showProblems('photo', [file.name + ': this browser cannot read it as a picture; ' +
          'try a JPEG or PNG']);
      status('');
    });
  }

  function setMask(file) {
    if (!file) return;
    if (!photo) {
      showProblems('mask', ['choose the photo first: the water mask goes with it']);
      return;
    }
    decode(file).then(function (bitmap) {
      if (bitmap.width !== photo.width || bitmap.height !== photo.height) {
        showProblems('mask', ['the water mask is ' + bitmap.width + ' x ' + bitmap.height +
            ' pixels; it must be the size of the photo, ' + photo.width + ' x ' + photo.height]);
        return;
      }
      newWater();
      water.getContext('2d').drawImage(bitmap, 0, 0);
      waterUsed = true;
      showProblems('mask', []);
      drawCrop();
      rebuild(true);
    }, function () {
      showProblems('mask', [file.name + ': this browser cannot read it as a picture']);
    });
  }

  // Moving, zooming and painting on the crop.
  var drag = null;
  function cropPoint(e) {
    var box = cropCanvas.getBoundingClientRect();
    return {x: (e.clientX - box.left) / box.width * 640, y: (e.clientY - box.top) / box.height * 400};
  }
  function paintAt(from, to) {
    var r = cropRegion();
    var c = water.getContext('2d');
    var s = r.w / 640;
    c.strokeStyle = $('erase').checked ? '#000' : '#fff';
    c.lineWidth = Number($('brush').value) * s;
    c.lineCap = 'round';
    c.beginPath();
    c.moveTo(r.x + from.x * s, r.y + from.y * s);
    c.lineTo(r.x + to.x * s + 0.01, r.y + to.y * s);
    c.stroke();
    waterUsed = true;
    drawCrop();
  }
  function moveBy(dx, dy) {
    var r = cropRegion();
    crop.cx -= dx * r.w / 640;
    crop.cy -= dy * r.h / 400;
    crop.moved = true;
    drawCrop();
  }
  function zoomTo(z) {
    crop.zoom = Math.min(8, Math.max(1, z));
    crop.moved = true;
    $('zoom').value = crop.zoom;
    drawCrop();
  }
  cropCanvas.addEventListener('pointerdown', function (e) {
    if (!photo) return;
    cropCanvas.setPointerCapture(e.pointerId);
    drag = cropPoint(e);
    if ($('paint').checked) paintAt(drag, drag);
  });
  cropCanvas.addEventListener('pointermove', function (e) {
    if (!drag) return;
    var at = cropPoint(e);
    if ($('paint').checked) paintAt(drag, at);
    else moveBy(at.x - drag.x, at.y - drag.y);
    drag = at;
  });
  var endDrag = function () {
    if (!drag) return;
    drag = null;
    rebuild(true);
  };
  cropCanvas.addEventListener('pointerup', endDrag);
  cropCanvas.addEventListener('pointercancel', endDrag);
  cropCanvas.addEventListener('wheel', function (e) {
    if (!photo) return;
    e.preventDefault();
    zoomTo(crop.zoom * Math.pow(1.1, -Math.sign(e.deltaY)));
    rebuild(true, 300);
  }, {passive: false});
  cropCanvas.addEventListener('keydown', function (e) {
    if (!photo) return;
    var step = e.shiftKey ? 50 : 10;
    var moves = {ArrowLeft: [step, 0], ArrowRight: [-step, 0], ArrowUp: [0, step],
      ArrowDown: [0, -step]};
    if (moves[e.key]) moveBy(moves[e.key][0], moves[e.key][1]);
    else if (e.key === '+' || e.key === '=') zoomTo(crop.zoom * 1.1);
    else if (e.key === '-') zoomTo(crop.zoom / 1.1);
    else return;
    e.preventDefault();
    rebuild(true, 300);
  });
  $('zoom').addEventListener('input', function () {
    if (!photo) return;
    zoomTo(Number($('zoom').value));
    rebuild(true, 300);
  });
  $('centre').addEventListener('click', function () {
    if (!photo) return;
    crop = {zoom: 1, cx: photo.width / 2, cy: photo.height / 2, moved: false};
    $('zoom').value = 1;
    drawCrop();
    rebuild(true);
  });
  $('paint').addEventListener('change', function () {
    cropCanvas.classList.toggle('painting', $('paint').checked);
  });
  $('clear-water').addEventListener('click', function () {
    if (!photo) return;
    newWater();
    $('mask').value = '';
    drawCrop();
    rebuild(true);
  });
  $('photo').addEventListener('change', function () {
    setPhoto($('photo').files[0]);
  });
  $('mask').addEventListener('change', function () {
    setMask($('mask').files[0]);
  });
  var drop = $('drop');
  ['dragenter', 'dragover'].forEach(function (name) {
    document.addEventListener(name, function (e) {
      e.preventDefault();
      drop.classList.add('over');
    });
  });
  document.addEventListener('dragleave', function () {
    drop.classList.remove('over');
  });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    drop.classList.remove('over');
    var file = Array.prototype.find.call(e.dataTransfer.files, function (f) {
      return /^image\//.test(f.type);
    });
    if (file) setPhoto(file);
  });

  // ---- The greeting --------------------------------------------------------

  // The text as greeting.txt holds it: lines ending in LF; none when the box
  // is empty (the card's own lines).
  function greetingText() {
    var text = $('greeting').value.replace(/\r\n?/g, '\n');
    if (!text.trim()) return '';
    return /\n$/.test(text) ? text : text + '\n';
  }
  function checkGreeting() {
    ++maker.checks;
    var text = greetingText();
    var found = text ? M.UTF8ToString(withString(text, M._makerGreetingProblems)) : '';
    var list = found.split('\n').filter(Boolean);
    var box = $('greeting-problems');
    box.textContent = '';
    list.forEach(function (p) {
      var item = document.createElement('li');
      item.textContent = p;
      box.appendChild(item);
    });
    $('greeting').setAttribute('aria-invalid', list.length ? 'true' : 'false');
    showProblems('greeting', list);
    showLink(list.length ? '' : text);
    return list.length === 0;
  }

  // The link to the card's own page with these words, where the maker is
  // served from a web server (the card page lies beside it).
  // The card page shows a link's words only in its own glyphs and
  // without the right-to-left layout.
  function showLink(text) {
    var served = location.protocol === 'http:' || location.protocol === 'https:';
    var shown = served && text && withString(text, M._makerLinkShows);
    $('link-area').hidden = !shown;
    $('no-link').hidden = !served || !text || shown;
    if (!shown) return;
    var bytes = new TextEncoder().encode(text);
    var binary = '';
    for (var i = 0; i < bytes.length; ++i) binary += String.fromCharCode(bytes[i]);
    var code = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    var url = new URL('larkcard.html#g=' + code, location.href).href;
    $('link').href = url;
    $('link').textContent = url;
  }
  $('copy-link').addEventListener('click', function () {
    if (navigator.clipboard) navigator.clipboard.writeText($('link').href);
  });
  var greetingTimer = 0;
  $('greeting').addEventListener('input', function () {
    clearTimeout(greetingTimer);
    greetingTimer = setTimeout(function () {
      if (checkGreeting()) rebuild(false);
    }, 250);
  });

  // ---- The music -----------------------------------------------------------

  var ownSong = null;  // {name, bytes} of the person's own module, once it passed
  var songSelect = $('song');
  data.songs.forEach(function (song, i) {
    var option = document.createElement('option');
    option.value = 'song:' + i;
    option.textContent = song.title;
    option.dataset.name = song.name;  // as larkconvert --song names it
    songSelect.appendChild(option);
  });
  [['none', 'No music'], ['file', 'Your own S3M file…']].forEach(function (pair) {
    var option = document.createElement('option');
    option.value = pair[0];
    option.textContent = pair[1];
    songSelect.appendChild(option);
  });
  songSelect.addEventListener('change', function () {
    if (songSelect.value === 'file' && !ownSong) {
      showProblems('song', ['choose your S3M file with the button below the song list']);
      $('song-file').focus();
    } else {
      showProblems('song', []);
    }
    rebuild(false);
  });
  $('song-file').addEventListener('change', function () {
    var file = $('song-file').files[0];
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var name = file.name.replace(/[^A-Za-z0-9._ -]/g, '_') || 'song.s3m';
      clearFolder('/songs');
      M.FS.writeFile('/songs/' + name, bytes);
      M.FS.chdir('/songs');
      var fault = M.UTF8ToString(withString(name, M._makerSongFault));
      M.FS.chdir('/');
      if (fault) {
        ownSong = null;
        showProblems('song', ['your song: ' + fault + '; the card plays without it']);
      } else {
        ownSong = {name: file.name, bytes: bytes};
        showProblems('song', []);
      }
      songSelect.value = 'file';
      rebuild(false);
    });
  });
  // The song's files for the card folder: adlib.s3m and its effects.
  function songFiles() {
    var choice = songSelect.value;
    if (choice === 'none' || (choice === 'file' && !ownSong)) return {};
    var song = choice === 'file' ? ownSong.bytes : fromBase64(data.songs[Number(choice.slice(5))].file);
    return {'adlib.s3m': song, 'effects.s3m': fromBase64(data.effects)};
  }

  // ---- The card ------------------------------------------------------------

  // The card files in the module's folder, the picture converted anew when
  // the photo, its crop or its water changed.
  var converted = false;
  function makePicture() {
    if (!photo) {
      pictureFiles.forEach(function (name) {
        M.FS.writeFile(cardFolder + '/' + name, fromBase64(data.picture[name]));
      });
      return true;
    }
    var whole = !crop.moved;
    var r = whole ? {x: 0, y: 0, w: photo.width, h: photo.height} : cropRegion();
    var rgba = whole ? photo.rgba : subRgba(photo.rgba, photo.width, r);
    var mask = null;
    if (water && waterUsed) {
      mask = water.getContext('2d', {willReadFrequently: true}).getImageData(r.x, r.y, r.w, r.h).data;
    }
    var started = performance.now();
    var ok = withBytes(rgba, function (pixels) {
      return withBytes(mask, function (maskAt) {
        return withString(cardFolder, function (folder) {
          return M._makerConvert(pixels, r.w, r.h, maskAt, folder);
        });
      });
    });
    maker.convertMs = performance.now() - started;
    if (!ok) showProblems('photo', [M.UTF8ToString(M._makerError())]);
    return ok;
  }

  var pictureFilesKept = null;
  function buildCard(picture) {
    var saved = pictureFilesKept;
    clearFolder(cardFolder);
    if (picture || !saved) {
      if (!makePicture()) return false;
      pictureFilesKept = {};
      pictureFiles.forEach(function (name) {
        pictureFilesKept[name] = M.FS.readFile(cardFolder + '/' + name);
      });
    } else {
      pictureFiles.forEach(function (name) {
        M.FS.writeFile(cardFolder + '/' + name, saved[name]);
      });
    }
    var text = greetingText();
    if (text && checkGreeting()) M.FS.writeFile(cardFolder + '/greeting.txt', text);
    var songs = songFiles();
    Object.keys(songs).forEach(function (name) {
      M.FS.writeFile(cardFolder + '/' + name, songs[name]);
    });
    var files = {};
    M.FS.readdir(cardFolder).forEach(function (name) {
      if (name !== '.' && name !== '..') files[name] = M.FS.readFile(cardFolder + '/' + name);
    });
    var ok = withString('/template.html', function (template) {
      return withString(cardFolder, function (folder) {
        return withString('/card.html', function (out) {
          return M._makerPage(template, folder, out);
        });
      });
    });
    if (!ok) {
      showProblems('take', [M.UTF8ToString(M._makerError())]);
      return false;
    }
    maker.files = files;
    maker.pageBytes = M.FS.readFile('/card.html');
    maker.pageHtml = new TextDecoder().decode(maker.pageBytes);
    return true;
  }

  var rebuildTimer = 0;
  var pictureWanted = false;
  // The card made again soon (after wait ms, by default at once for a new
  // picture and a little later for the words and the music, which change as
  // they are typed and chosen): picture says the picture changed as well.
  function rebuild(picture, wait) {
    pictureWanted = pictureWanted || picture;
    ++maker.busy;
    clearTimeout(rebuildTimer);
    if (pictureWanted) status('Making the card…');
    rebuildTimer = setTimeout(function () {
      var wanted = pictureWanted;
      pictureWanted = false;
      try {
        if (buildCard(wanted)) {
          ++maker.builds;
          play();
          if (!maker.firstCardMs) maker.firstCardMs = performance.now();
        }
      } finally {
        maker.busy = 0;
        status('');
      }
    }, wait !== undefined ? wait : picture ? 30 : 200);
  }
  maker.builds = 0;

  function play() {
    $('preview').srcdoc = maker.pageHtml;
  }
  $('restart').addEventListener('click', function () {
    if (maker.pageHtml) play();
  });

  // ---- Taking it -----------------------------------------------------------

  function save(name, blob) {
    maker.downloads.push({name: name, blob: blob});
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () {
      URL.revokeObjectURL(a.href);
    }, 60000);
  }
  $('download-page').addEventListener('click', function () {
    if (maker.pageBytes) save('card.html', new Blob([maker.pageBytes], {type: 'text/html'}));
  });
  $('download-folder').addEventListener('click', function () {
    if (!maker.files) return;
    var entries = {};
    Object.keys(maker.files).forEach(function (name) {
      entries['card/' + name] = maker.files[name];
    });
    save('card.zip', new Blob([fflate.zipSync(entries, {level: 6})], {type: 'application/zip'}));
  });
  // The video: the card run on the simulated machine in the module, its
  // frames and sound encoded by the browser (WebCodecs) and put in a file by
  // mediabunny. MP4 (H.264 and AAC) where the browser encodes both, else
  // WebM (VP9 and Opus); where VP9 is far too slow, MP4 with H.264 and Opus
  // (or WebM with VP8 and Opus).
  var video = {seconds: 15, fps: 60, scale: 2, bitrate: 12e6, latency: 'realtime', codec: '',
    bitrateMode: 'variable'};
  // The module's frames are BT.709 in the limited range.
  var videoColours = {primaries: 'bt709', transfer: 'bt709', matrix: 'bt709', fullRange: false};
  function chooseVideoFormat(width, height) {
    var MB = Mediabunny;
    var size = {width: width, height: height};
    var mp4 = function (audio) {
      return {name: 'card.mp4', type: 'video/mp4', video: 'avc', audio: audio,
        format: new MB.Mp4OutputFormat({fastStart: 'in-memory'})};
    };
    var webm = function (codec) {
      return {name: 'card.webm', type: 'video/webm', video: codec, audio: 'opus',
        format: new MB.WebMOutputFormat()};
    };
    return Promise.all([MB.canEncodeVideo('avc', size),
      MB.canEncodeAudio('aac', {numberOfChannels: 1, sampleRate: 48000}),
      MB.canEncodeVideo('vp9', size), MB.canEncodeVideo('vp8', size)]).then(function (can) {
      if (can[0] && can[1]) return mp4('aac');
      var slowVp9 = can[2] ? vp9Speed(width, height) : Promise.resolve(0);
      return slowVp9.then(function (fps) {
        maker.vp9Fps = fps;
        if (fps >= video.fps / 3) return webm('vp9');
        // Where VP9 is far too slow (Firefox ESR encodes it at a few frames
        // a second), H.264 with Opus in an MP4, else VP8 in a WebM.
        if (can[0]) return mp4('opus');
        return can[3] ? webm('vp8') : null;
      });
    });
  }
  // Frames a second this browser's VP9 encoder manages on a frame of the
  // card: some encode it in software far slower than real time (Firefox
  // ESR takes minutes for the video), and VP8 then takes its place.
  function vp9Speed(width, height) {
    var frame = M._makerFrame(Math.floor(M._makerFrameCount() / 2), video.scale);
    var pixels = M.HEAPU8.slice(frame, frame + width * height * 3 / 2);
    var count = 8;
    var done = 0;
    return new Promise(function (resolve) {
      var encoder = new VideoEncoder({output: function () {
        ++done;
      }, error: function () {
        resolve(0);
      }});
      encoder.configure({codec: 'vp09.00.40.08', width: width, height: height, bitrate: 12e6,
        framerate: video.fps, latencyMode: 'realtime'});
      var started = performance.now();
      for (var k = 0; k < count; ++k) {
        pixels[k * 4] ^= 0x10;  // frames that differ, as the card's do
        var f = new VideoFrame(pixels, {format: 'I420', codedWidth: width, codedHeight: height,
          timestamp: k * 1e6 / video.fps, colorSpace: videoColours});
        encoder.encode(f, {keyFrame: k === 0});
        f.close();
      }
      encoder.flush().then(function () {
        var seconds = (performance.now() - started) / 1000;
        encoder.close();
        resolve(done / Math.max(seconds, 1e-3));
      }, function () {
        resolve(0);
      });
    });
  }
  // The chip's samples at 48 kHz, the rate both audio codecs take,
  // converted by the browser's own resampler.
  function soundAt48k(samples, rate) {
    if (!samples.length || typeof OfflineAudioContext === 'undefined') return Promise.resolve(null);
    var length = Math.round(samples.length * 48000 / rate);
    var context = new OfflineAudioContext(1, length, 48000);
    var buffer = context.createBuffer(1, samples.length, rate);
    var channel = buffer.getChannelData(0);
    for (var i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start();
    return context.startRendering().then(function (rendered) {
      return rendered.getChannelData(0);
    });
  }
  function makeVideo() {
    var MB = Mediabunny;
    var width = 640 * video.scale;
    var height = 480 * video.scale;
    var started = performance.now();
    var button = $('download-video');
    var progress = $('video-progress');
    if (typeof VideoEncoder === 'undefined') {
      showProblems('take', ['this browser cannot make videos (it has no video encoder); ' +
          'the card folder makes one with larkcard --record']);
      return Promise.resolve(null);
    }
    button.disabled = true;
    progress.hidden = false;
    progress.value = 0;
    status('Running the card for the video…');
    ++maker.busy;
    var format = null;
    // The run first: a frame of it measures the encoder.
    return new Promise(function (resolve) {
      setTimeout(resolve, 20);
    }).then(function () {
      var ok = withString(cardFolder, function (folder) {
        return M._makerRecord(folder, video.seconds, video.fps);
      });
      if (!ok) throw new Error(M.UTF8ToString(M._makerVideoError()));
      return video.format ? video.format() : chooseVideoFormat(width, height);
    }).then(function (chosen) {
      format = chosen;
      if (!format) throw new Error('this browser encodes neither H.264 nor VP9 or VP8 video');
      var count = M._makerSoundCount();
      var samples = new Int16Array(M.HEAP16.buffer, M._makerSound(), count).slice();
      return soundAt48k(samples, M._makerSoundRate());
    }).then(function (sound) {
      var output = new MB.Output({format: format.format, target: new MB.BufferTarget()});
      var frames = new MB.VideoSampleSource({codec: video.codec || format.video,
        bitrate: video.bitrate, bitrateMode: video.bitrateMode, keyFrameInterval: 5,
        latencyMode: video.latency});
      output.addVideoTrack(frames, {frameRate: video.fps});
      var audio = null;
      if (sound) {
        audio = new MB.AudioSampleSource({codec: format.audio, bitrate: 128e3});
        output.addAudioTrack(audio);
      }
      var total = M._makerFrameCount();
      var k = 0;
      status('Encoding the video…');
      var next = function () {
        if (k === total) return Promise.resolve();
        var at = M._makerFrame(k, video.scale);
        var sample = new MB.VideoSample(M.HEAPU8.subarray(at, at + width * height * 3 / 2), {
          format: 'I420', codedWidth: width, codedHeight: height, colorSpace: videoColours,
          timestamp: k / video.fps, duration: 1 / video.fps});
        ++k;
        if (k % 30 === 0) progress.value = k / total;
        return frames.add(sample).then(function () {
          sample.close();
          return next();
        });
      };
      return output.start().then(function () {
        var sounds = Promise.resolve();
        if (audio) {
          var whole = new MB.AudioSample({data: sound, format: 'f32', numberOfChannels: 1,
            sampleRate: 48000, timestamp: 0});
          sounds = audio.add(whole).then(function () {
            whole.close();
          });
        }
        return Promise.all([next(), sounds]);
      }).then(function () {
        return output.finalize();
      }).then(function () {
        maker.videoMs = performance.now() - started;
        var blob = new Blob([output.target.buffer], {type: format.type});
        save(format.name, blob);
        showProblems('take', []);
        return blob;
      });
    }).catch(function (e) {
      showProblems('take', ['the video could not be made: ' + (e && e.message ? e.message : e)]);
      return null;
    }).finally(function () {
      button.disabled = false;
      progress.hidden = true;
      status('');
      maker.busy = 0;
    });
  }
  maker.makeVideo = makeVideo;
  // The photo's size as shown (upright) and the part of it the card shows.
  maker.photoSize = function () {
    return photo ? [photo.width, photo.height] : null;
  };
  maker.cropRegion = function () {
    return photo ? (crop.moved ? cropRegion() : {x: 0, y: 0, w: photo.width, h: photo.height}) : null;
  };
  maker.video = video;
  $('download-video').addEventListener('click', function () {
    if (maker.files) makeVideo();
  });

  // ---- Start ---------------------------------------------------------------

  drawCrop();
  // The module's wasm is in the page deflated (assemble.js), inflated by the
  // bundled fflate in some tens of milliseconds: after the page's first
  // frame is painted (the timer set in an animation frame runs after it; a
  // hidden tab, which paints nothing, starts on the second timer).
  var moduleStarted = false;
  function startModule() {
    if (moduleStarted) return;
    moduleStarted = true;
    var started = performance.now();
    var wasm = fflate.inflateSync(fromBase64(document.getElementById('maker-wasm').textContent));
    maker.inflateMs = performance.now() - started;
    LarkMaker({wasmBinary: wasm}).then(function (module) {
      M = module;
      maker.readyMs = performance.now();
      M.FS.writeFile('/template.html', latin1Bytes(data.template));
      M.FS.mkdir('/songs');
      maker.ready = true;
      if ($('greeting').value) checkGreeting();
      rebuild(true);
    });
  }
  requestAnimationFrame(function () {
    setTimeout(startModule, 0);
  });
  setTimeout(startModule, 250);
  return maker;
})();
