// maker_tests.js - the card maker's page (maker.html) driven as a person
// would: a photo, a greeting, a song, the downloads; checked against what
// larkconvert, larkpack and larkmute make of the same photo. Also the card
// page's greeting link. LARK_BROWSER names the browser (browser.js).
//
//   LARK_MAKER  the built maker.html
//   LARK_PAGE   the built larkcard.html
//   LARK_DEV    the dev build (larkmute, larkconvert, larkpack, make_photo)
//   LARK_ASSETS the card's own files
'use strict';
const assert = require('assert');
const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {test, before, after} = require('node:test');
const {launch, openCard, sleep, canvasPixels, pngPixels, waitInPage, pixelAt, greetingRows,
  assertGreetingRowAsHeld} = require('./browser');
const {unzipSync} = require(path.join(__dirname, '../../tools/maker/node_modules/fflate'));

const makerFile = path.resolve(process.env.LARK_MAKER);
const pageFile = path.resolve(process.env.LARK_PAGE);
const dev = path.resolve(process.env.LARK_DEV);
const assets = path.resolve(process.env.LARK_ASSETS);
const tool = (name) => path.join(dev, {larkmute: 'apps', larkconvert: 'tools/convert',
  larkpack: 'tools/pack', make_photo: 'bench'}[name], name);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lark-maker-tests-'));
let browser;

const photoFile = path.join(work, 'photo.png');
const greetingLines = ['A happy new year', 'from all of us, with love'];

before(async () => {
  for (const name of ['larkmute', 'larkconvert', 'larkpack', 'make_photo'])
    assert.ok(fs.existsSync(tool(name)), `${tool(name)} is missing: build the dev preset first`);
  execFileSync(tool('make_photo'), ['1200', '900', photoFile]);
  browser = await launch();
});
after(async () => {
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
});

// The maker, opened and ready, with its first card made.
async function openMaker(url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url || 'file://' + makerFile);
  page.errors = errors;
  await waitInPage(page, () => larkMaker.ready && larkMaker.builds > 0 && !larkMaker.busy, 20000);
  return page;
}

// Waits until the maker has made its card again after a change.
async function settled(page, builds) {
  await waitInPage(page, (n) => larkMaker.builds > n && !larkMaker.busy, 20000, builds);
}
const buildCount = (page) => page.evaluate(() => larkMaker.builds);

// The bytes of the maker's last download, by name.
async function downloaded(page, name) {
  const text = await page.evaluate(async (wanted) => {
    const found = larkMaker.downloads.filter((d) => d.name === wanted).pop();
    const bytes = new Uint8Array(await found.blob.arrayBuffer());
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, name);
  return Buffer.from(text, 'base64');
}

// The card folder larkconvert makes of the photo, with the greeting and the
// song (larkconvert's name for it), as a person would make it at a terminal.
function terminalFolder(name, greeting, song) {
  const folder = path.join(work, name);
  const args = ['--song', song, photoFile, folder];
  if (greeting) {
    fs.writeFileSync(path.join(work, name + '.txt'), greeting);
    args.unshift('--greeting', path.join(work, name + '.txt'));
  }
  execFileSync(tool('larkconvert'), args);
  return folder;
}


// Pixels of the canvas unlike the simulated screen, outside the greeting's
// row and the water (the colours that move), where sims (taken a rotation
// step apart) agree.
function stillDifferences(canvas, sims) {
  const found = [];
  for (let y = 0; y < 480; ++y) {
    if (y >= greetingRows[0] && y <= greetingRows[1]) continue;
    for (let x = 0; x < 640; ++x) {
      const expected = pixelAt(sims[0], x, y);
      if (sims.some((s) => pixelAt(s, x, y) !== expected)) continue;
      if (pixelAt(canvas, x, y) !== expected) found.push([x, y]);
    }
  }
  return found;
}

async function simulatedScreens(folder, page, moments) {
  const args = ['--sim'];
  const files = moments.map((t, i) => path.join(work, `sim-${path.basename(folder)}-${i}.png`));
  moments.forEach((t, i) => args.push('--screenshot-at', String(t), files[i]));
  execFileSync(tool('larkmute'), args, {cwd: folder});
  const screens = [];
  for (const file of files) screens.push(await pngPixels(page, file));
  return screens;
}

test('the maker makes from a photo the card larkconvert and larkpack make, in every download',
    async () => {
      const page = await openMaker();
      let builds = await buildCount(page);
      await (await page.$('#photo')).uploadFile(photoFile);
      await settled(page, builds);
      builds = await buildCount(page);
      await page.type('#greeting', greetingLines.join('\n'));
      await settled(page, builds);
      builds = await buildCount(page);
      await page.select('#song', 'none');
      await settled(page, builds);
      // A further song, chosen by its title; larkconvert has it by name.
      const [value, song] = await page.$eval('#song', (select) => {
        const option = Array.from(select.options).find((o) => o.textContent === 'Jingle Bells');
        return [option.value, option.dataset.name];
      });
      builds = await buildCount(page);
      await page.select('#song', value);
      await settled(page, builds);
      const folder = terminalFolder('photo-card', greetingLines.join('\n') + '\n', song);
      const expected = ['adlib.s3m', 'effects.s3m', 'greeting.txt', 'image.pal', 'screenh.dat',
        'screenl.dat'];

      // The page, byte for byte as larkpack makes it from the folder.
      await page.click('#download-page');
      const html = await downloaded(page, 'card.html');
      const packed = path.join(work, 'photo-card.html');
      execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
      assert.ok(html.equals(fs.readFileSync(packed)), 'the page differs from larkpack\'s');

      // The zip: larkconvert's files.
      await page.click('#download-folder');
      const zip = unzipSync(new Uint8Array(await downloaded(page, 'card.zip')));
      assert.deepStrictEqual(Object.keys(zip).sort(), expected.map((n) => 'card/' + n));
      for (const name of expected)
        assert.ok(Buffer.from(zip['card/' + name]).equals(fs.readFileSync(path.join(folder, name))),
            `${name} differs from larkconvert's`);

      // The downloaded page, opened, shows the simulated card.
      const shown = path.join(work, 'downloaded.html');
      fs.writeFileSync(shown, html);
      const card = await openCard(browser, shown);
      await waitInPage(card, () => larkPage.firstFrameMs >= 0, 5000);
      await sleep(1500);
      const canvas = await canvasPixels(card);
      const sims = await simulatedScreens(folder, card, [3.0, 3.2, 3.4]);
      const moving = sims[0].length / 4 - stillDifferences(sims[0], sims).length;
      assert.ok(moving > 0);
      assert.deepStrictEqual(stillDifferences(canvas, sims).slice(0, 10), []);
      assert.deepStrictEqual(card.errors, []);
      await card.close();

      // The video: 15 s with sound, its frame at 7 s the simulated card's.
      await page.click('#download-video');
      await waitInPage(page, () => larkMaker.downloads.some((d) => /^card\.(mp4|webm)$/.test(d.name)),
          150000);
      const name = await page.evaluate(() =>
        larkMaker.downloads.find((d) => /^card\.(mp4|webm)$/.test(d.name)).name);
      const videoFile = path.join(work, name);
      fs.writeFileSync(videoFile, await downloaded(page, name));
      checkVideoStreams(videoFile);
      // The frame as raw RGB: a PNG from ffmpeg carries the video's colour
      // tags, which a browser would apply when decoding it.
      const frame = execFileSync('ffmpeg', ['-v', 'error', '-i', videoFile, '-ss', '7',
        '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'], {maxBuffer: 1 << 23});
      const [at7] = await simulatedScreens(folder, page, [7]);
      const db = psnr(frame, at7);
      assert.ok(db >= 40, `the frame at 7 s is ${db.toFixed(1)} dB from the simulated screen`);
      assert.deepStrictEqual(page.errors, []);
      await page.close();
    });

// Each problem the card's check finds, in plain words next to its line and
// among the messages; a greeting the card shows has none.
test('the greeting is checked line by line, its problems in plain words', async () => {
  const page = await openMaker();
  const long = 'x'.repeat(61);
  const cases = [
    ['Happy new year\nनया साल मुबारक', ['line 2, column 1: \'न\' (U+0928, Devanagari) needs ' +
      'letter shaping that the card\'s text cells cannot do']],
    [`fine\n${long}`, ['line 2: the line takes 61 of the card\'s 60 cells (a wide character, ' +
      'as in Chinese, takes two); shorten it or split it into two lines']],
    ['a private sign \uE000 here', ['line 1, column 16: the card\'s font has no \'\uE000\' ' +
      '(U+E000, Private Use Area); use another letter or leave it out']],
    ['bell\u0007', ['line 1, column 5: an invisible control character cannot be shown; ' +
      'delete it']],
    [Array.from({length: 100}, (v, i) => `line ${i + 1}`).join('\n'),
      ['line 100: the card shows at most 99 lines; this one is too many']],
    ['a tab\tis a blank', []],
    ['Καλή χρονιά!\nС Новым годом!\nŠťastný nový rok!', []],
  ];
  for (const [text, wanted] of cases) {
    const builds = await buildCount(page);
    await page.$eval('#greeting', (box, value) => {
      box.value = value;
      box.dispatchEvent(new Event('input'));
    }, text);
    if (wanted.length === 0) await settled(page, builds);
    else await sleep(600);
    const [beside, messages, invalid] = await page.evaluate(() => [
      Array.from(document.querySelectorAll('#greeting-problems li'), (li) => li.textContent),
      document.getElementById('messages').innerText.split('\n').filter(Boolean),
      document.getElementById('greeting').getAttribute('aria-invalid')]);
    assert.deepStrictEqual(beside, wanted, JSON.stringify(text.slice(0, 40)));
    assert.deepStrictEqual(messages, wanted);
    assert.strictEqual(invalid, wanted.length ? 'true' : 'false');
  }
  // The card made last is the one with the good greeting.
  const greeting = await page.evaluate(() => new TextDecoder().decode(larkMaker.files['greeting.txt']));
  assert.strictEqual(greeting, cases[cases.length - 1][0] + '\n');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A folder of the card's own files with greeting.txt, as a person would
// put it together for larkpack.
function ownCardFolder(name, greeting) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder, {recursive: true});
  for (const file of ['image.pal', 'screenh.dat', 'screenl.dat', 'adlib.s3m', 'effects.s3m'])
    fs.copyFileSync(path.join(assets, file), path.join(folder, file));
  fs.writeFileSync(path.join(folder, 'greeting.txt'), greeting);
  return folder;
}

// The greeting in the maker's box, checked; its problems as listed.
async function typeGreeting(page, text) {
  const checks = await page.evaluate(() => larkMaker.checks);
  await page.$eval('#greeting', (box, value) => {
    box.value = value;
    box.dispatchEvent(new Event('input'));
  }, text);
  // A greeting without problems is made into the card at once (busy).
  await waitInPage(page, (n) => larkMaker.checks > n && !larkMaker.busy, 20000, checks);
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#greeting-problems li'), (li) => li.textContent));
}

// Every script the card's text cells show is the maker's too: wide CJK
// glyphs, Arabic joined (a lam-alef among them) with its digits left to
// right, Hebrew among Latin words, emoji, accents typed as marks. The page
// it makes is larkpack's from the same folder, byte for byte, and its
// preview (the card page itself) shows the line as the simulated card does.
test('the maker takes a greeting in every script the card shows, as larkpack does', async () => {
  const page = await openMaker();
  const greetings = [
    ['Chinese', '新年快乐，万事如意！'],
    ['Arabic', 'عام سعيد 2027 والسلام عليكم'],
    ['Hebrew and Latin', 'שנה טובה, Happy New Year 2027!'],
    ['emoji', 'Happy New Year 🐉🧧 ❤️ 👍🏽'],
    // Composed by the browser in the maker, by utf8proc in larkpack.
    ['Vietnamese typed decomposed', 'Chu\u0301c mu\u031B\u0300ng na\u0306m mo\u031B\u0301i'],
  ];
  for (const [what, line] of greetings) {
    assert.deepStrictEqual(await typeGreeting(page, line), [], what);
    const folder = ownCardFolder(`script-${what.replace(/ /g, '-')}`, line + '\n');
    await page.click('#download-page');
    const html = await downloaded(page, 'card.html');
    const packed = folder + '.html';
    execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
    assert.ok(html.equals(fs.readFileSync(packed)), `${what}: the page differs from larkpack's`);
    if (what !== 'Arabic') continue;
    // The preview plays this page: started again, its greeting row in the
    // first line's hold is the simulated card's.
    const preview = await (await page.$('#preview')).contentFrame();
    await greetingRowAsSimulated(async () => {
      await preview.evaluate(() => {
        window.playedBefore = true;
      });
      await page.click('#restart');
      await waitInPage(preview, () => !window.playedBefore && typeof larkPage !== 'undefined' &&
          larkPage.firstFrameMs >= 0, 10000);
      return preview;
    }, folder);
  }
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A greeting the card cannot show gets larkpack's own words in the maker
// (Devanagari, Thai: scripts the cells cannot shape; an emoji newer than
// the font).
test('the maker refuses what larkpack refuses, in larkpack\'s words', async () => {
  const page = await openMaker();
  const refused = [
    'Happy new year\nनया साल मुबारक',
    'สวัสดีปีใหม่',
    'a face newer than the font \u{1FAE9}',
  ];
  for (const text of refused) {
    const folder = ownCardFolder(`refused-${refused.indexOf(text)}`, text + '\n');
    let message = '';
    try {
      execFileSync(tool('larkpack'), [folder, '-o', folder + '.html', '--template', pageFile],
          {stdio: 'pipe'});
    } catch (e) {
      message = e.stderr.toString().trim().replace(/^larkpack: greeting\.txt: /, '');
    }
    assert.ok(message.startsWith('line '), `larkpack took ${JSON.stringify(text)}: ${message}`);
    // The maker may add what to do about it.
    const problems = await typeGreeting(page, text);
    assert.ok(problems.length === 1 && problems[0].startsWith(message),
        `${JSON.stringify(problems)} against larkpack's ${message}`);
  }
  await page.close();
});

test('an own song is checked by the player\'s check: refused in words, or played', async () => {
  const page = await openMaker();
  const notASong = path.join(work, 'notes.s3m');
  fs.writeFileSync(notASong, 'these are only words, no module at all');
  let builds = await buildCount(page);
  await (await page.$('#song-file')).uploadFile(notASong);
  await settled(page, builds);
  assert.strictEqual(await page.$eval('#messages', (m) => m.innerText.trim()),
      'your song: notes.s3m is not an S3M module; the card plays without it');
  assert.strictEqual(await page.evaluate(() => 'adlib.s3m' in larkMaker.files), false);
  const own = path.join(work, 'mine.s3m');
  fs.copyFileSync(path.join(assets, 'adlib.s3m'), own);
  builds = await buildCount(page);
  await (await page.$('#song-file')).uploadFile(own);
  await settled(page, builds);
  assert.strictEqual(await page.$eval('#messages', (m) => m.innerText.trim()), '');
  const song = await page.evaluate(() => Array.from(larkMaker.files['adlib.s3m']));
  assert.ok(Buffer.from(song).equals(fs.readFileSync(own)));
  assert.strictEqual(await page.$eval('#song', (s) => s.value), 'file');
  await page.close();
});

// The greeting row of the card page at address, read during the first
// line's hold, against the simulated card of folder at the same moment.
async function checkGreetingRow(address, folder) {
  let card = null;
  return greetingRowAsSimulated(async () => {
    if (card) await card.close();
    card = await browser.newPage();
    await card.goto(address);
    await waitInPage(card, () => larkPage.firstFrameMs >= 0, 5000);
    return card;
  }, folder);
}

// The greeting row of a card page in the first line's hold equals the
// simulated card's of folder at that moment. start() (re)starts the card
// and gives the page or frame it runs in; a read that misses the hold (on
// a busy machine) starts it again, up to three times.
async function greetingRowAsSimulated(start, folder) {
  for (let tries = 1; ; ++tries) {
    const card = await start();
    await waitInPage(card, () => performance.now() - larkPage.firstFrameMs > 1200, 5000);
    const canvas = await canvasPixels(card);
    const elapsed = await card.evaluate(() => performance.now() - larkPage.firstFrameMs);
    const inTheHold = elapsed > 800 && elapsed < 3500;
    if (!inTheHold && tries < 3) continue;
    assert.ok(inTheHold, `the canvas was read ${elapsed} ms in`);
    const [held] = await simulatedScreens(folder, card, [elapsed / 1000]);
    assertGreetingRowAsHeld(canvas, held);
    return card;
  }
}

// The video's streams: H.264 with AAC (or Opus) in an MP4, or VP9 (or VP8)
// with Opus in a WebM, 1280 x 960 at 60 frames a second, 15 s long.
function checkVideoStreams(file) {
  const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_entries',
    'stream=codec_type,codec_name,width,height,r_frame_rate:format=duration', '-of', 'json',
    file]).toString());
  const video = probe.streams.find((s) => s.codec_type === 'video');
  const audio = probe.streams.find((s) => s.codec_type === 'audio');
  const mp4 = file.endsWith('.mp4');
  assert.ok(video && audio, 'a video and a sound stream');
  assert.ok(mp4 ? video.codec_name === 'h264' : ['vp9', 'vp8'].includes(video.codec_name),
      video.codec_name);
  assert.ok(mp4 ? ['aac', 'opus'].includes(audio.codec_name) : audio.codec_name === 'opus',
      audio.codec_name);
  assert.deepStrictEqual([video.width, video.height, video.r_frame_rate], [1280, 960, '60/1']);
  const seconds = Number(probe.format.duration);
  assert.ok(Math.abs(seconds - 15) < 0.1, `${seconds} s long`);
}

// The peak signal-to-noise ratio in dB of a 1280 x 960 RGB frame against a
// 640 x 480 RGBA screen shown at twice its size, over the colour components.
function psnr(frame, screen) {
  assert.strictEqual(frame.length, 1280 * 960 * 3);
  let sum = 0;
  for (let y = 0; y < 960; ++y)
    for (let x = 0; x < 1280; ++x)
      for (let c = 0; c < 3; ++c) {
        const d = frame[(y * 1280 + x) * 3 + c] - screen[((y >> 1) * 640 + (x >> 1)) * 4 + c];
        sum += d * d;
      }
  const mse = sum / (1280 * 960 * 3);
  return mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse);
}

const base64url = (text) => Buffer.from(text, 'utf8').toString('base64url');

// Served over http, the maker offers the link to the card page with the
// greeting; that page shows those lines on the card's own picture. A link
// whose greeting the card cannot show keeps the card's own lines, with a note.
test('the card page shows the greeting of its link, and the served maker offers the link',
    async () => {
      const served = {'/maker.html': makerFile, '/larkcard.html': pageFile};
      const server = http.createServer((request, response) => {
        const file = served[new URL(request.url, 'http://localhost').pathname];
        if (!file) return response.writeHead(404).end();
        response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        response.end(fs.readFileSync(file));
      });
      await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
      const base = `http://127.0.0.1:${server.address().port}`;
      try {
        const lines = 'Ευτυχισμένο το νέο έτος\nfrom the link\n';
        const folder = path.join(work, 'link-card');
        fs.mkdirSync(folder);
        for (const name of ['image.pal', 'screenh.dat', 'screenl.dat'])
          fs.copyFileSync(path.join(assets, name), path.join(folder, name));
        fs.writeFileSync(path.join(folder, 'greeting.txt'), lines);

        const maker = await openMaker(base + '/maker.html');
        assert.strictEqual(await maker.$eval('#link-area', (a) => a.hidden), true);
        const builds = await buildCount(maker);
        await maker.type('#greeting', lines.trim());
        await settled(maker, builds);
        const link = await maker.$eval('#link', (a) => a.href);
        assert.strictEqual(link, `${base}/larkcard.html#g=${base64url(lines)}`);
        assert.strictEqual(await maker.$eval('#no-link', (p) => p.hidden), true);
        // Words the card page cannot show from a link (glyphs it lacks, the
        // right-to-left layout) get no link, but a word why.
        for (const words of ['新年快乐', 'שנה טובה']) {
          assert.deepStrictEqual(await typeGreeting(maker, words), []);
          assert.deepStrictEqual(await maker.evaluate(() => [
            document.getElementById('link-area').hidden, document.getElementById('no-link').hidden]),
          [true, false], words);
        }
        await maker.close();

        const card = await checkGreetingRow(link, folder);
        assert.strictEqual(await card.$eval('#note', (n) => n.hidden), true);
        await card.close();

        const own = path.join(work, 'own-card');
        fs.mkdirSync(own);
        for (const name of ['image.pal', 'screenh.dat', 'screenl.dat'])
          fs.copyFileSync(path.join(assets, name), path.join(own, name));
        for (const [bad, note] of [
          [base64url('fine\nbell\u0007\n'),
            'line 2, column 5: the control character U+0007 cannot be shown'],
          ['%%%', 'line 1, column 1: byte FF is not UTF-8 text'],
        ]) {
          const page = await checkGreetingRow(`${base}/larkcard.html#g=${bad}`, own);
          assert.deepStrictEqual(await page.$eval('#note', (n) => [n.hidden, n.textContent]),
              [false, `the link's greeting: ${note}; the card's own lines are shown`]);
          await page.close();
        }
      } finally {
        server.close();
      }
    });

// On a phone's screen the page fits its width, and every control has a
// label a screen reader names.
test('the maker fits a phone screen and labels every control', async () => {
  const page = await openMaker();
  await page.setViewport({width: 390, height: 844});
  await sleep(200);
  const [scrollWidth, unlabelled, ids] = await page.evaluate(() => [
    document.documentElement.scrollWidth,
    Array.from(document.querySelectorAll('input, select, textarea, button, iframe, canvas'))
        .filter((c) => !(c.labels && c.labels.length) && !c.getAttribute('aria-label') &&
          !c.getAttribute('title') && !c.textContent.trim())
        .map((c) => c.id),
    ['photo', 'mask', 'greeting', 'song', 'song-file', 'preview', 'download-page',
      'download-folder', 'download-video', 'messages'].filter((id) => !document.getElementById(id))]);
  assert.ok(scrollWidth <= 390, `the page is ${scrollWidth} pixels wide`);
  assert.deepStrictEqual(unlabelled, []);
  assert.deepStrictEqual(ids, []);
  await page.close();
});

// A PNG drawn in the browser from part of a picture file (x, y, w, h) or,
// with draw, a new picture of width x height.
async function browserPng(page, file, out, region, draw) {
  const png = await page.evaluate(async (source, r, drawing) => {
    const canvas = document.createElement('canvas');
    canvas.width = r.w;
    canvas.height = r.h;
    const c = canvas.getContext('2d');
    if (source) {
      const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + source)).blob(),
          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
      c.drawImage(image, r.x, r.y, r.w, r.h, 0, 0, r.w, r.h);
    } else {
      new Function('c', drawing)(c);
    }
    return canvas.toDataURL('image/png').split(',')[1];
  }, file ? fs.readFileSync(file).toString('base64') : null, region, draw || '');
  fs.writeFileSync(out, Buffer.from(png, 'base64'));
}

// The card's picture files the maker made, against larkconvert's of args.
async function sameAsLarkconvert(page, name, args) {
  const folder = path.join(work, name);
  execFileSync(tool('larkconvert'), [...args, folder]);
  for (const file of ['image.pal', 'screenh.dat', 'screenl.dat']) {
    const made = await page.evaluate((n) => Array.from(larkMaker.files[n]), file);
    assert.ok(Buffer.from(made).equals(fs.readFileSync(path.join(folder, file))),
        `${name}: ${file} differs from larkconvert's`);
  }
}

// The water: a mask picture is larkconvert's --mask; painting marks water
// too. A moved and zoomed crop is larkconvert's picture of that part, and
// transparent parts are laid over white as larkconvert lays them.
test('the water mask, the crop and transparency make what larkconvert makes of them', async () => {
  const page = await openMaker();
  let builds = await buildCount(page);
  await (await page.$('#photo')).uploadFile(photoFile);
  await settled(page, builds);
  const mask = path.join(work, 'water.png');
  await browserPng(page, null, mask, {x: 0, y: 0, w: 1200, h: 900},
      'c.fillStyle = "#000"; c.fillRect(0, 0, 1200, 900); c.fillStyle = "#fff"; ' +
      'c.fillRect(0, 600, 1200, 300);');
  builds = await buildCount(page);
  await (await page.$('#mask')).uploadFile(mask);
  await settled(page, builds);
  await sameAsLarkconvert(page, 'masked', ['--mask', mask, photoFile]);
  const palette = await page.evaluate(() => Array.from(larkMaker.files['image.pal']));

  // Cleared, then painted: a stroke across the top is water now.
  builds = await buildCount(page);
  await page.click('#clear-water');
  await settled(page, builds);
  await sameAsLarkconvert(page, 'plain', [photoFile]);
  await page.click('#paint');
  await page.$eval('#crop', (crop) => crop.scrollIntoView({block: 'center'}));
  const box = await (await page.$('#crop')).boundingBox();
  builds = await buildCount(page);
  await page.mouse.move(box.x + 10, box.y + box.height * 0.2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 10, box.y + box.height * 0.2, {steps: 8});
  await page.mouse.up();
  await settled(page, builds);
  const band = await page.evaluate(() => {
    // The colour numbers of the picture's row 80 (the band file holds rows
    // 0-199 as four bit planes of 80 bytes a row, after a 7-byte header and
    // the block's 4-byte size).
    const bytes = larkMaker.files['screenh.dat'];
    const row = 7 + 4 + 80 * 4 * 80;
    const numbers = new Set();
    for (let x = 0; x < 640; ++x) {
      let n = 0;
      for (let plane = 0; plane < 4; ++plane)
        n |= ((bytes[row + plane * 80 + (x >> 3)] >> (7 - (x & 7))) & 1) << plane;
      numbers.add(n);
    }
    return Array.from(numbers).sort((a, b) => a - b);
  });
  assert.deepStrictEqual(band, [7, 11, 12], 'the painted row is not all water');
  assert.notDeepStrictEqual(await page.evaluate(() => Array.from(larkMaker.files['image.pal'])),
      palette);

  // Zoomed in and moved with the keys: larkconvert's card of that part.
  await page.click('#clear-water');
  await page.click('#paint');
  await page.focus('#crop');
  builds = await buildCount(page);
  for (const key of ['+', '+', '+', 'ArrowLeft', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
  await settled(page, builds);
  await sleep(400);
  await waitInPage(page, () => !larkMaker.busy, 5000);
  const region = await page.evaluate(() => larkMaker.cropRegion());
  assert.ok(region.w < 1200 && region.x > 0, JSON.stringify(region));
  const part = path.join(work, 'part.png');
  await browserPng(page, photoFile, part, region);
  await sameAsLarkconvert(page, 'part', [part]);

  // A picture with transparent parts: laid over white, as larkconvert does.
  const clear = path.join(work, 'clear.png');
  await browserPng(page, null, clear, {x: 0, y: 0, w: 320, h: 200},
      'c.fillStyle = "#c03020"; c.fillRect(20, 20, 120, 90); ' +
      'c.fillStyle = "#2050a0"; c.fillRect(160, 60, 140, 120);');
  builds = await buildCount(page);
  await (await page.$('#photo')).uploadFile(clear);
  await settled(page, builds);
  await sameAsLarkconvert(page, 'clear', [clear]);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A JPEG stored on its side with orientation 6 (turn a quarter clockwise)
// is shown upright: its width and height swap.
test('a photo is taken upright as its orientation tag says', async () => {
  const stored = path.join(work, 'side.jpg');
  execFileSync(tool('make_photo'), ['600', '400', stored]);
  const jpeg = fs.readFileSync(stored);
  // APP1: "Exif", a big-endian TIFF header and one entry, 0112h = 6.
  const exif = Buffer.from('ffe10022457869660000' + '4d4d002a00000008' + '0001' +
    '011200030000000100060000' + '00000000', 'hex');
  const sideways = path.join(work, 'sideways.jpg');
  fs.writeFileSync(sideways, Buffer.concat([jpeg.subarray(0, 2), exif, jpeg.subarray(2)]));
  const page = await openMaker();
  const builds = await buildCount(page);
  await (await page.$('#photo')).uploadFile(sideways);
  await settled(page, builds);
  assert.deepStrictEqual(await page.evaluate(() => larkMaker.photoSize()), [400, 600]);
  // Turned clockwise, the photo's sky (blue, at the top of the stored
  // picture) is on the right of the crop and its hills on the left.
  const [left, right] = await page.evaluate(() => {
    const c = document.getElementById('crop').getContext('2d');
    return [Array.from(c.getImageData(5, 200, 1, 1).data),
      Array.from(c.getImageData(634, 200, 1, 1).data)];
  });
  assert.ok(right[2] > right[0] + 60 && left[2] < left[1], `left ${left}, right ${right}`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
