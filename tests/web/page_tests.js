// page_tests.js - the card's web page in headless Chromium, checked against
// the desktop programs: the simulated machine's screen, larkplay's sound,
// and larkpack's page of another card. LARK_BROWSER names the browser
// (browser.js).
//
//   LARK_PAGE   the built larkcard.html
//   LARK_DEV    the dev build (larkmute, larkplay, larkconvert, larkpack)
//   LARK_ASSETS the card's own files
'use strict';
const assert = require('assert');
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {test, before, after} = require('node:test');
const http = require('http');
const {browserName, launch, soundPlays, openCard, sleep, canvasPixels, pngPixels, waitInPage,
  emulateTouchPhone, pixelAt, greetingRows, assertGreetingRowAsHeld} = require('./browser');

const pageFile = path.resolve(process.env.LARK_PAGE);
const dev = path.resolve(process.env.LARK_DEV);
const assets = path.resolve(process.env.LARK_ASSETS);
const tool = (name) => {
  const where = {larkmute: 'apps', larkplay: 'apps', larkconvert: 'tools/convert',
    larkpack: 'tools/pack', makepicture: 'tools/picture'}[name];
  return path.join(dev, where, name);
};
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lark-web-tests-'));
let browser;
let withSound = false;

before(async () => {
  for (const name of ['larkmute', 'larkplay', 'larkconvert', 'larkpack', 'makepicture'])
    assert.ok(fs.existsSync(tool(name)), `${tool(name)} is missing: build the dev preset first`);
  browser = await launch();
  withSound = await soundPlays(browser);
  // Headless Chromium always has its own stand-in output.
  if (browserName === 'chromium') assert.ok(withSound, 'chromium plays no sound');
});
after(async () => {
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
});

const inGreetingRow = (y) => y >= greetingRows[0] && y <= greetingRows[1];

// The simulated machine's screen of the card in folder at the given moments
// (seconds after the start), as RGBA.
async function simulatedScreens(folder, page, moments) {
  const args = ['--sim'];
  const files = moments.map((t, i) => path.join(work, `sim-${path.basename(folder)}-${i}.png`));
  moments.forEach((t, i) => args.push('--screenshot-at', String(t), files[i]));
  execFileSync(tool('larkmute'), args, {cwd: folder});
  const screens = [];
  for (const file of files) screens.push(await pngPixels(page, file));
  return screens;
}

// The water: pixels whose colour moves between screens a rotation step
// apart (the greeting row left out).
function waterMask(screens) {
  const mask = new Uint8Array(640 * 480);
  for (let y = 0; y < 480; ++y)
    for (let x = 0; x < 640; ++x)
      if (!inGreetingRow(y) && screens.some((s) => pixelAt(s, x, y) !== pixelAt(screens[0], x, y)))
        mask[y * 640 + x] = 1;
  return mask;
}

// Where the page's canvas differs from the simulated screen outside the
// greeting row and the water.
function differences(canvas, screen, water) {
  const found = [];
  for (let y = 0; y < 480; ++y)
    for (let x = 0; x < 640; ++x)
      if (!inGreetingRow(y) && !water[y * 640 + x] && pixelAt(canvas, x, y) !== pixelAt(screen, x, y))
        found.push([x, y, pixelAt(canvas, x, y).toString(16), pixelAt(screen, x, y).toString(16)]);
  return found;
}

// The card shown in a page equals the simulated card once the fade-in is
// done, and its water shows only the water's colours.
async function checkPicture(file, folder) {
  const page = await openCard(browser, file);
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(1500);
  const canvas = await canvasPixels(page);
  const sim = await simulatedScreens(folder, page, [3.0, 3.2, 3.4]);
  const water = waterMask(sim);
  const waterPixels = water.reduce((n, w) => n + w, 0);
  assert.ok(waterPixels > 1000, `the water covers ${waterPixels} pixels`);
  assert.deepStrictEqual(differences(canvas, sim[0], water).slice(0, 10), []);
  const waterColours = new Set();
  sim.forEach((s) => water.forEach((w, i) => w && waterColours.add(s.readUInt32BE(i * 4))));
  water.forEach((w, i) => {
    if (w) assert.ok(waterColours.has(canvas.readUInt32BE(i * 4)), `water pixel ${i} off colour`);
  });
  assert.deepStrictEqual(page.errors, []);
  return {page, water};
}

// The pixels of the greeting row unlike its first (the background), as a
// string of 0 and 1: the shape of the text shown.
function greetingShape(canvas) {
  const background = pixelAt(canvas, 0, greetingRows[0]);
  let shape = '';
  for (let y = greetingRows[0]; y <= greetingRows[1]; ++y)
    for (let x = 0; x < 640; ++x) shape += pixelAt(canvas, x, y) === background ? '0' : '1';
  return shape;
}

// The water's colours repeat every three steps (a little over 0.6 s), so
// the canvas is read as often as it can be, never on a grid that could
// meet the same phase each time; the test ends as soon as both are seen.
test('the card page shows the simulated card; its greeting changes and its water moves',
    async () => {
      const {page, water} = await checkPicture(pageFile, assets);
      const first = await canvasPixels(page);
      const shapes = new Set();
      let waterMoved = false;
      const deadline = Date.now() + 15000;
      while (!(waterMoved && shapes.size >= 2) && Date.now() < deadline) {
        const now = await canvasPixels(page);
        if (water.some((w, k) => w && now.readUInt32BE(k * 4) !== first.readUInt32BE(k * 4)))
          waterMoved = true;
        const shape = greetingShape(now);
        if (shape.includes('1')) shapes.add(shape);
      }
      assert.ok(waterMoved, 'the water colours never moved');
      assert.ok(shapes.size >= 2, `${shapes.size} greeting lines shown in 15 s`);
      await page.close();
    });

// After a key or a click the card fades out and leaves the text screen:
// every pixel black, and the page offers to play again.
for (const [what, end] of [
  ['a key', (page) => page.keyboard.press('KeyQ')],
  ['a click', (page) => page.mouse.click(400, 300)],
  ['the space bar', (page) => page.keyboard.press(' ')],
]) {
  test(`${what} ends the card with the text screen`, async () => {
    const page = await openCard(browser, pageFile);
    await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
    await sleep(500);
    assert.strictEqual(await page.evaluate(() => larkPage.ended), false);
    await page.keyboard.press('Shift');
    await sleep(400);
    assert.strictEqual(await page.evaluate(() => larkPage.ended), false, 'Shift alone ended it');
    await end(page);
    await waitInPage(page, () => larkPage.ended, 5000);
    await sleep(100);
    const canvas = await canvasPixels(page);
    for (let i = 0; i < canvas.length; i += 4)
      assert.strictEqual(canvas.readUInt32BE(i), 0x000000ff, `pixel ${i / 4} is not black`);
    assert.strictEqual(await page.evaluate(() => document.getElementById('again').hidden), false);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });
}

// The exit fade's sixteen steps come 10 ms apart, faster than the browser
// makes frames: each is drawn all the same, so a pixel of the picture shows
// a shade for every step.
test('every step of the exit fade reaches the canvas', async () => {
  const page = await openCard(browser, pageFile);
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(1500);  // the fade-in is over
  await page.evaluate(() => {
    const put = larkPage.put;
    window.exitShades = [];
    larkPage.put = function (...args) {
      put.apply(this, args);
      const sky = document.getElementById('screen').getContext('2d').getImageData(320, 200, 1, 1);
      window.exitShades.push(Array.from(sky.data.slice(0, 3)).join(','));
    };
  });
  await page.keyboard.press('KeyQ');
  await waitInPage(page, () => larkPage.ended, 5000);
  const shades = await page.evaluate(() => window.exitShades);
  assert.ok(new Set(shades).size >= 16, `shades drawn in the exit fade: ${shades.join(' ')}`);
  assert.strictEqual(shades[shades.length - 1], '0,0,0');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a double click does not end the card', async () => {
  const page = await openCard(browser, pageFile);
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await page.mouse.click(400, 300, {clickCount: 1});
  await page.mouse.click(400, 300, {clickCount: 2});
  await sleep(800);
  assert.strictEqual(await page.evaluate(() => larkPage.ended), false);
  await page.close();
});

// The tests of the sound need an audio output that plays.
const noSound = 'this browser finds no audio output here';

// Where the browser wants a gesture for sound (here: a context that starts
// suspended, as such a browser makes it), the card starts silent with the
// sound button; pressing it starts the music and does not end the card.
test('the sound button starts the music without ending the card', async (t) => {
  if (!withSound) return t.skip(noSound);
  const page = await openCard(browser, pageFile, () => {
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(options) {
        super(options);
        this.suspend();
      }
    };
  });
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(1000);
  assert.deepStrictEqual(await page.evaluate(() => [larkPage.audio.context.state,
    larkPage.audio.taken, document.getElementById('sound').hidden]), ['suspended', 0, false]);
  await page.click('#sound');
  await waitInPage(page, () => larkPage.audio.taken > 49716 / 2, 5000);
  await sleep(500);
  assert.deepStrictEqual(await page.evaluate(() => [larkPage.ended,
    document.getElementById('sound').hidden]), [false, true]);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// Without any audio output the card plays silent, with no sound button,
// and a key still ends it.
test('without audio the card plays silent', async () => {
  const page = await openCard(browser, pageFile, () => {
    window.AudioContext = undefined;
  });
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(800);
  assert.deepStrictEqual(await page.evaluate(() => [larkPage.audio.present(),
    document.getElementById('sound').hidden]), [false, true]);
  await page.keyboard.press('Enter');
  await waitInPage(page, () => larkPage.ended, 5000);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The output's count of samples taken is the music's timeline: it keeps
// pace with the clock, and never runs ahead of what the card has rendered.
test('the sound plays in real time', async (t) => {
  if (!withSound) return t.skip(noSound);
  const page = await openCard(browser, pageFile, () => {
    window.larkCapturedAudio = [];
  });
  await waitInPage(page, () => larkPage.audio.taken > 0, 5000);
  const count = () => page.evaluate(() => [performance.now(), larkPage.audio.taken,
    larkCapturedAudio.reduce((sum, b) => sum + b.length, 0)]);
  const [start, takenBefore] = await count();
  await sleep(2000);
  const [end, taken, pushed] = await count();
  const rate = (taken - takenBefore) / ((end - start) / 1000);
  assert.ok(rate > 49716 * 0.8 && rate < 49716 * 1.2, `${rate.toFixed(0)} samples a second`);
  assert.ok(taken <= pushed, `${taken} samples taken of ${pushed} rendered`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The samples of a 16-bit mono WAV file.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  const data = bytes.indexOf('data', 12);
  const length = bytes.readUInt32LE(data + 4);
  return new Int16Array(bytes.buffer.slice(bytes.byteOffset + data + 8,
      bytes.byteOffset + data + 8 + length));
}

test('the page plays the song as larkplay renders it, sample for sample', async (t) => {
  if (!withSound) return t.skip(noSound);
  const seconds = 10;
  const count = 49716 * seconds;
  const wav = path.join(work, 'song.wav');
  execFileSync(tool('larkplay'), ['adlib.s3m', '--wav', wav, '--seconds', String(seconds)],
      {cwd: assets});
  const expected = wavSamples(wav);
  assert.strictEqual(expected.length, count);
  const page = await openCard(browser, pageFile, () => {
    window.larkCapturedAudio = [];
  });
  await waitInPage(page, (n) => larkCapturedAudio.reduce((sum, b) => sum + b.length, 0) >= n,
      (seconds + 20) * 1000, count);
  const text = await page.evaluate((n) => {
    const all = new Int16Array(n);
    let at = 0;
    for (const block of larkCapturedAudio) {
      all.set(block.subarray(0, Math.min(block.length, n - at)), at);
      at += block.length;
      if (at >= n) break;
    }
    const bytes = new Uint8Array(all.buffer);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, count);
  const raw = Buffer.from(text, 'base64');
  const heard = new Int16Array(raw.buffer, raw.byteOffset, count);
  assert.ok(expected.some((s) => s !== 0), 'larkplay rendered silence');
  let first = -1;
  for (let i = 0; i < count && first < 0; ++i) if (heard[i] !== expected[i]) first = i;
  assert.strictEqual(first, -1, `the page's sound differs from sample ${first}`);
  await page.close();
});

// A picture drawn in the browser: bands of colour over a gradient, with
// water in the lower third.
async function drawPicture(page, file) {
  const png = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    const c = canvas.getContext('2d');
    const sky = c.createLinearGradient(0, 0, 0, 130);
    sky.addColorStop(0, '#203060');
    sky.addColorStop(1, '#e0a040');
    c.fillStyle = sky;
    c.fillRect(0, 0, 320, 130);
    c.fillStyle = '#1060a0';
    c.fillRect(0, 130, 320, 70);
    c.fillStyle = '#20a020';
    c.fillRect(40, 60, 60, 70);
    c.fillStyle = '#c02020';
    c.beginPath();
    c.arc(230, 70, 35, 0, 2 * Math.PI);
    c.fill();
    return canvas.toDataURL('image/png').split(',')[1];
  });
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
}

async function drawWaterMask(page, file) {
  const png = await page.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    const c = canvas.getContext('2d');
    c.fillStyle = '#000';
    c.fillRect(0, 0, 320, 200);
    c.fillStyle = '#fff';
    c.fillRect(0, 130, 320, 70);
    return canvas.toDataURL('image/png').split(',')[1];
  });
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
}

// larkpack's pages of another card, one for each greeting: the page's
// greeting row equals the simulated card's in its hold, for text in wide
// glyphs and right-to-left text alike (the page gets it laid out, with the
// glyphs it needs).
const packedGreetings = [
  ['Latin letters', 'Greetings from the second card'],
  ['Chinese', '新年快乐，万事如意！'],
  ['Arabic', 'عام سعيد 2027 سلام'],
];
// The page's canvas read during the first line's hold (about 0.7 s to
// 3.6 s after its first frame), and how long after that frame: a fresh page
// is opened for it, so that slow checks before cannot push the read past
// the hold on a loaded machine.
async function canvasInTheHold(file) {
  for (let tries = 0; tries < 3; ++tries) {
    const page = await openCard(browser, file);
    await waitInPage(page,
        () => larkPage.firstFrameMs >= 0 && performance.now() - larkPage.firstFrameMs > 1200, 10000);
    const canvas = await canvasPixels(page);
    const elapsed = await page.evaluate(() => performance.now() - larkPage.firstFrameMs);
    await page.close();
    if (elapsed > 800 && elapsed < 3500) return {canvas, elapsed};
  }
  assert.fail('the canvas could not be read during the first line\'s hold');
}

let secondCard = null;
async function makeSecondCard() {
  if (secondCard) return secondCard;
  secondCard = path.join(work, 'second');
  fs.mkdirSync(secondCard);
  const scratch = await browser.newPage();
  await drawPicture(scratch, path.join(work, 'second.png'));
  await drawWaterMask(scratch, path.join(work, 'second-water.png'));
  await scratch.close();
  execFileSync(tool('larkconvert'), ['--mask', path.join(work, 'second-water.png'),
    path.join(work, 'second.png'), secondCard]);
  return secondCard;
}
for (const [what, greeting] of packedGreetings) {
  test(`larkpack makes a page that plays another card, with its greeting: ${what}`, async () => {
    const folder = await makeSecondCard();
    fs.writeFileSync(path.join(folder, 'greeting.txt'), greeting + '\n');
    const packed = path.join(work, `second-${what.replace(/ /g, '-')}.html`);
    execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
    const {page} = await checkPicture(packed, folder);
    // The page's greeting is the folder's: in its hold, the row equals the
    // simulated card's.
    const {canvas, elapsed} = await canvasInTheHold(packed);
    const [held] = await simulatedScreens(folder, page, [elapsed / 1000]);
    assertGreetingRowAsHeld(canvas, held);
    assert.notStrictEqual(fs.statSync(packed).size, fs.statSync(pageFile).size);
    await page.close();
  });
}

// A folder holding only greeting.txt is a card: larkpack's page is the
// card's own picture and song with those words, as the desktop card shows
// that folder.
test('larkpack makes the card\'s own page with a folder\'s greeting alone', async () => {
  const folder = path.join(work, 'greeting-only');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'greeting.txt'), 'Only my words\n');
  const packed = path.join(work, 'greeting-only.html');
  execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
  const {page} = await checkPicture(packed, folder);
  const {canvas, elapsed} = await canvasInTheHold(packed);
  const [held] = await simulatedScreens(folder, page, [elapsed / 1000]);
  for (let y = greetingRows[0]; y <= greetingRows[1]; ++y)
    for (let x = 0; x < 640; ++x)
      assert.strictEqual(pixelAt(canvas, x, y), pixelAt(held, x, y), `greeting pixel ${x},${y}`);
  await page.close();
});

// Folders the card refuses: larkpack gives the line the desktop card gives
// in that folder, and writes no page.
test('larkpack refuses the folders the card refuses, with the card\'s message', () => {
  const cases = [
    ['a short palette', {'image.pal': 40}, []],
    ['no lower band', {'image.pal': null, 'screenh.dat': null}, []],
    ['a truncated upper band', {'image.pal': null, 'screenh.dat': 3000, 'screenl.dat': null}, []],
    ['a band that is a folder', {'image.pal': null, 'screenl.dat': null}, ['screenh.dat']],
  ];
  for (const [name, files, folders] of cases) {
    const folder = path.join(work, 'bad-' + name.replace(/ /g, '-'));
    fs.mkdirSync(folder);
    for (const [file, keep] of Object.entries(files)) {
      const bytes = fs.readFileSync(path.join(assets, file));
      fs.writeFileSync(path.join(folder, file), keep === null ? bytes : bytes.subarray(0, keep));
    }
    for (const sub of folders) fs.mkdirSync(path.join(folder, sub));
    const out = path.join(folder, 'card.html');
    const pack = spawnSync(tool('larkpack'), [folder, '-o', out, '--template', pageFile]);
    assert.strictEqual(pack.status, 1, name);
    assert.ok(!fs.existsSync(out), `${name}: a page was written`);
    const message = pack.stderr.toString();
    assert.match(message, /^larkpack: [^\n]+\n$/, name);
    const card = spawnSync(tool('larkmute'), ['--sim'], {cwd: folder});
    assert.strictEqual(card.status, 1, name);
    assert.strictEqual(message.replace('larkpack: ', ''),
        card.stderr.toString().replace('larkmute: ', ''), name);
  }
});

// A card whose audio output waits for a gesture, as a browser that wants
// one makes it; resume calls are counted (larkResumes), whether or not the
// browser has a sound device to start.
function soundWaitsForAGesture() {
  const Context = window.AudioContext;
  window.larkResumes = 0;
  window.AudioContext = class extends Context {
    constructor(options) {
      super(options);
      this.suspend();
    }
    resume() {
      ++window.larkResumes;
      return super.resume();
    }
  };
}

// Tab moves to the sound button and Enter or Space presses it: the sound
// is asked to start and the card goes on. Tab never ends the card, not even
// where there is no button; any other key does, on the button (Escape) or
// where the focus is on none (Enter).
const focusCases = [
  // what, the page has a sound button, keys, resume calls, then the key that ends it
  ['Enter on the sound button', true, ['Tab', 'Enter'], 1, 'KeyQ'],
  ['Space on the sound button', true, ['Tab', ' '], 1, 'KeyQ'],
  ['Tab to the sound button', true, ['Tab'], 0, 'Escape'],
  ['Tab without a sound button', false, ['Tab', 'Tab'], 0, 'Enter'],
];
for (const [what, button, keys, resumes, ender] of focusCases) {
  test(`keyboard: ${what} does not end the card; ${ender} then does`, async () => {
    const page = await openCard(browser, pageFile, button ? soundWaitsForAGesture : () => {
      window.AudioContext = undefined;
    });
    await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
    await sleep(300);
    assert.strictEqual(await page.evaluate(() => document.getElementById('sound').hidden), !button);
    for (const key of keys) {
      await page.keyboard.press(key);
      await sleep(100);
    }
    await sleep(600);
    assert.deepStrictEqual(await page.evaluate(() => [larkPage.ended, window.larkResumes || 0]),
        [false, resumes]);
    await page.keyboard.press(ender);
    await waitInPage(page, () => larkPage.ended, 5000);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  });
}

// At 1.25 and 1.5 device pixels per CSS pixel (a laptop at 125 % or 150 %)
// every pixel of the card is a square of the same whole number of device
// pixels: in a screenshot, which has device pixels, each block of the card's
// scale is one colour, and the card's box lies on whole device pixels.
for (const ratio of [1.25, 1.5]) {
  test(`at a device pixel ratio of ${ratio} every pixel is an equal square of device pixels`,
      async () => {
        // Silent, so that no sound button covers a corner of the card.
        const page = await openCard(browser, pageFile, () => {
          window.AudioContext = undefined;
        });
        await page.setViewport({width: 1100, height: 800, deviceScaleFactor: ratio});
        await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
        await sleep(1500);
        const box = await page.evaluate(() => {
          const r = document.getElementById('screen').getBoundingClientRect();
          return [r.left, r.top, r.width, r.height].map((v) => v * devicePixelRatio);
        });
        // 1100 x 800 CSS pixels hold the card twice over in device pixels.
        const scale = 2;
        const [left, top] = box.map(Math.round);
        box.forEach((v) => assert.ok(Math.abs(v - Math.round(v)) < 0.02, `box ${box}`));
        assert.deepStrictEqual(box.slice(2).map(Math.round), [640 * scale, 480 * scale]);
        const file = path.join(work, `ratio-${ratio}.png`);
        fs.writeFileSync(file, await page.screenshot({type: 'png'}));
        const shot = await pngPixels(page, file);
        const width = Math.round(1100 * ratio);
        const at = (x, y) => shot.readUInt32BE((y * width + x) * 4);
        assert.strictEqual(shot.length, width * Math.round(800 * ratio) * 4);
        let uneven = 0;
        const colours = new Set();
        for (let y = 0; y < 480 * scale; ++y) {
          for (let x = 0; x < 640 * scale; ++x) {
            const corner = at(left + x - x % scale, top + y - y % scale);
            colours.add(corner);
            if (at(left + x, top + y) !== corner) ++uneven;
          }
        }
        assert.ok(colours.size >= 8, `${colours.size} colours shown`);
        assert.strictEqual(uneven, 0, 'device pixels unlike the rest of their card pixel');
        await page.close();
      });
}

// A phone: the card fills the width (its device pixels are too small to see
// an uneven one), and the buttons are targets for a finger, 44 x 44 CSS
// pixels at least.
test('on a touch phone the card fills the width and its buttons take a finger', async () => {
  const phone = await launch({touch: true});
  try {
    const page = await phone.newPage();
    await emulateTouchPhone(page);
    await page.evaluateOnNewDocument(soundWaitsForAGesture);
    await page.goto('file://' + pageFile);
    await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
    await sleep(300);
    const [coarse, canvas, sound] = await page.evaluate(() => [matchMedia('(pointer: coarse)').matches,
      document.getElementById('screen').getBoundingClientRect().toJSON(),
      document.getElementById('sound').getBoundingClientRect().toJSON()]);
    assert.ok(coarse, 'the browser does not see a finger');
    assert.ok(Math.abs(canvas.width - 390) < 1 && canvas.left >= 0, `card ${JSON.stringify(canvas)}`);
    assert.ok(sound.width >= 44 && sound.height >= 44, `sound button ${sound.width} x ${sound.height}`);
    assert.ok(sound.right <= 390 && sound.bottom <= 844, 'the sound button is off the screen');
    await page.keyboard.press('KeyQ');
    await waitInPage(page, () => larkPage.ended, 5000);
    const again = await page.evaluate(() => document.getElementById('again').getBoundingClientRect().toJSON());
    assert.ok(again.width >= 44 && again.height >= 44, `play again ${again.width} x ${again.height}`);
  } finally {
    await phone.close();
  }
});

// The greeting lines the simulated card in folder prints, with their times
// (seconds after it set the graphics mode), from its trace.
function simulatedPrints(folder, seconds) {
  const trace = path.join(work, `prints-${path.basename(folder)}.txt`);
  execFileSync(tool('larkmute'), ['--sim', '--key-at', String(seconds), '--trace', trace],
      {cwd: folder});
  const lines = fs.readFileSync(trace, 'utf8').split('\n');
  const start = Number(lines[0].split(' ')[0]);
  return lines.map((line) => /^([0-9.]+) print "(.*)"$/.exec(line))
      .filter((m) => m && m[2].trim())
      .map((m) => [Number(m[1]) - start, m[2].trim()]);
}

// A tab hidden for 8 s, where the browser runs the page's timers once a
// second or less: the silent card keeps its time, and prints the greeting
// line due after it is shown again when the simulated card does, not 8 s
// late.
test('a card hidden in another tab catches up when it is shown again', async () => {
  const page = await openCard(browser, pageFile, () => {
    window.AudioContext = undefined;
  });
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await page.evaluate(() => {
    window.larkPrints = [];
    const region = document.getElementById('greeting');
    new MutationObserver(() => larkPrints.push([(performance.now() - larkPage.firstFrameMs) / 1000,
      region.textContent])).observe(region, {childList: true, characterData: true, subtree: true});
  });
  await sleep(1000);
  const other = await browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  assert.strictEqual(await page.evaluate(() => document.visibilityState), 'hidden');
  await sleep(8000);
  await page.bringToFront();
  await waitInPage(page, () => document.visibilityState === 'visible', 5000);
  await other.close();
  const prints = simulatedPrints(assets, 20);
  const shown = await page.evaluate(() => (performance.now() - larkPage.firstFrameMs) / 1000);
  const [due, line] = prints.find(([t]) => t > shown + 0.2);
  // A card in a page runs up to a second behind the simulated one after
  // 15 s (the page's start, the clock's 10 ms grid); a stalled card is 8 s
  // behind.
  const late = 1.5;
  await waitInPage(page, (t) => performance.now() - larkPage.firstFrameMs > t * 1000, 10000,
      due + late);
  const printed = await page.evaluate(() => larkPrints);
  const at = printed.find(([, text]) => text === line);
  assert.ok(at, `"${line}", due ${due.toFixed(2)} s in, not printed by ${(due + late).toFixed(2)} s`);
  assert.ok(at[0] > due - 0.2, `printed ${at[0].toFixed(2)} s in, due at ${due.toFixed(2)}`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// A card folder without a song makes a page without sound: no audio output
// and no sound button, even where the browser would want a gesture.
// A hidden page draws nothing; shown again, it shows where the card is:
// here the text screen of a card that ended while it was hidden.
test('a card that ends while hidden shows the text screen when shown again', async () => {
  const page = await openCard(browser, pageFile, () => {
    window.AudioContext = undefined;
  });
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(1500);  // the fade-in is over
  const other = await browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  assert.strictEqual(await page.evaluate(() => document.visibilityState), 'hidden');
  await page.evaluate(() => dispatchEvent(new KeyboardEvent('keydown', {key: 'q'})));
  await waitInPage(page, () => larkPage.ended, 20000);
  await page.bringToFront();
  await waitInPage(page, () => document.visibilityState === 'visible', 5000);
  await other.close();
  const canvas = await canvasPixels(page);
  for (let i = 0; i < canvas.length; i += 4)
    assert.strictEqual(canvas.readUInt32BE(i), 0x000000ff, `pixel ${i / 4} is not black`);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('larkpack\'s page of a card without a song has no sound button', async () => {
  const folder = path.join(work, 'no-song');
  fs.mkdirSync(folder);
  for (const name of ['image.pal', 'screenh.dat', 'screenl.dat'])
    fs.copyFileSync(path.join(assets, name), path.join(folder, name));
  const packed = path.join(work, 'no-song.html');
  execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
  const page = await openCard(browser, packed, soundWaitsForAGesture);
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(800);
  assert.deepStrictEqual(await page.evaluate(() => [larkPage.audio.present(),
    document.getElementById('sound').hidden]), [false, true]);
  // The card's own page, opened alike, does show it.
  const own = await openCard(browser, pageFile, soundWaitsForAGesture);
  await waitInPage(own, () => larkPage.firstFrameMs >= 0, 5000);
  await sleep(300);
  assert.strictEqual(await own.evaluate(() => document.getElementById('sound').hidden), false);
  assert.deepStrictEqual([page.errors, own.errors], [[], []]);
  await Promise.all([page.close(), own.close()]);
});

// Served by a web server, the page asks it for nothing but itself: its icon
// is in the page (the desktop icon's 32 x 32 picture), so there is no
// /favicon.ico to miss and nothing on the console.
test('served from a web server the page fetches nothing, not even an icon', async () => {
  const asked = [];
  const server = http.createServer((request, response) => {
    asked.push(request.url);
    if (request.url !== '/card.html') {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(fs.readFileSync(pageFile));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const page = await browser.newPage();
    const console = [];
    page.on('console', (message) => {
      if (message.type() === 'error') console.push(message.text());
    });
    page.on('pageerror', (e) => console.push(e.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/card.html`);
    await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
    await sleep(1500);
    const icon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    const drawn = path.join(work, 'icon-32.png');
    execFileSync(tool('makepicture'), ['--icon', '32', drawn]);
    assert.strictEqual(icon, 'data:image/png;base64,' + fs.readFileSync(drawn).toString('base64'),
        'the page\'s icon is not makepicture --icon 32\'s (put that in page.html)');
    assert.deepStrictEqual(asked, ['/card.html']);
    assert.deepStrictEqual(console, []);
    await page.close();
  } finally {
    server.close();
  }
});

// A screen reader reads the greeting: the line the card shows is the text
// of a live region, and the canvas is named. Lines laid out right to left
// are drawn in display order and joined, but read as written: the words in
// the order written (Hebrew among Latin, Arabic with digits and a lam-alef),
// composed (a decomposed Š), without invisible characters (a zero-width
// space).
test('the greeting line shown is text for screen readers', async () => {
  const folder = path.join(work, 'spoken');
  fs.mkdirSync(folder);
  const written = ['S\u030Ct\u030Castný nový\u200B rok!', '新年快乐', 'שנה טובה, Happy New Year 2027!',
    'عام سعيد 2027 والسلام'];
  const lines = ['Šťastný nový rok!', '新年快乐', 'שנה טובה, Happy New Year 2027!',
    'عام سعيد 2027 والسلام'];
  fs.writeFileSync(path.join(folder, 'greeting.txt'), written.join('\n') + '\n');
  const packed = path.join(work, 'spoken.html');
  execFileSync(tool('larkpack'), [folder, '-o', packed, '--template', pageFile]);
  const page = await openCard(browser, packed);
  await waitInPage(page, () => larkPage.firstFrameMs >= 0, 5000);
  const live = await page.evaluate(() => {
    const region = document.getElementById('greeting');
    return [region.getAttribute('aria-live'), document.getElementById('screen').getAttribute('aria-label')];
  });
  assert.strictEqual(live[0], 'polite');
  assert.ok(live[1] && live[1].length > 10, 'the canvas has no name');
  // Line 1 at once, each next one about 5.5 s later.
  for (const line of lines) {
    await waitInPage(page, (text) => document.getElementById('greeting').textContent === text,
        9000, line);
  }
  await page.keyboard.press('KeyQ');
  await waitInPage(page, () => larkPage.ended, 5000);
  assert.strictEqual(await page.evaluate(() => document.getElementById('greeting').textContent), '');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The card's own page is sent by mail and chat: it stays under 500 KB.
test('the card\'s own page is under 500 KB', () => {
  const size = fs.statSync(pageFile).size;
  assert.ok(size < 500000, `larkcard.html is ${size} bytes`);
});
