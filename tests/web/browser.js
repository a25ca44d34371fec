// browser.js - Debian's chromium or firefox-esr, headless, for the page's
// tests and measurements, and the few things they read back from a page.
//
//   LARK_BROWSER  chromium (the default) or firefox
//   LARK_CHROMIUM, LARK_FIREFOX  the browser's program, when it is not on PATH
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const browserName = process.env.LARK_BROWSER || 'chromium';
if (!['chromium', 'firefox'].includes(browserName))
  throw new Error(`LARK_BROWSER=${browserName}: say chromium or firefox`);

// The first of names found on PATH, or the setting when there is one.
function findProgram(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error(`no ${names.join(' or ')} on PATH: run tools/install-deps web, or set ${setting}`);
}

function chromiumOptions(profile) {
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return {executablePath: findProgram('LARK_CHROMIUM', ['chromium', 'chromium-browser']), args};
}

// Firefox speaks WebDriver BiDi; its preferences let sound start without a
// gesture and keep it from fetching anything.
function firefoxOptions(profile, touch) {
  // A touch screen: Firefox has no emulation of one over BiDi, but its
  // preferences can say that the pointer is a finger.
  const touchPrefs = touch ? {'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
    'dom.maxtouchpoints.testing.value': 5} : {};
  return {browser: 'firefox', userDataDir: profile,
    executablePath: findProgram('LARK_FIREFOX', ['firefox-esr', 'firefox']),
    extraPrefsFirefox: {'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
      'media.autoplay.block-webaudio': false,
      'app.update.enabled': false, 'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false, ...touchPrefs}};
}

// A fresh browser with its own profile; sound plays without a gesture where
// the browser finds an audio output (soundPlays says whether it did). With
// touch, pages opened in it see a touch screen once emulateTouchPhone has
// run (Firefox: the whole browser, from the start).
async function launch({touch = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `lark-${browserName}-`));
  const options =
      browserName === 'firefox' ? firefoxOptions(profile, touch) : chromiumOptions(profile);
  const browser = await puppeteer.launch({headless: true,
    defaultViewport: {width: 800, height: 600}, ...options});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Whether an audio context in this browser starts playing: headless
// Firefox on a machine without a sound device never leaves 'suspended'.
async function soundPlays(browser) {
  const page = await browser.newPage();
  await page.goto('about:blank');
  const plays = await page.evaluate(async () => {
    const context = new AudioContext();
    const timeout = new Promise((resolve) => setTimeout(resolve, 3000));
    await Promise.race([context.resume(), timeout]);
    const state = context.state;
    await context.close();
    return state === 'running';
  });
  await page.close();
  return plays;
}

// Opens a card page; before its script runs, setup (if any) runs in it.
async function openCard(browser, file, setup) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto('file://' + path.resolve(file));
  page.errors = errors;
  return page;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The canvas as RGBA bytes, 640 x 480.
async function canvasPixels(page) {
  const text = await page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(text, 'base64');
}

// A PNG file decoded by the browser, as RGBA bytes.
async function pngPixels(page, file) {
  const text = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  }, fs.readFileSync(file).toString('base64'));
  return Buffer.from(text, 'base64');
}

// A phone's screen of 390 x 844 CSS pixels at three device pixels each,
// touched with a finger (in Firefox, a browser launched with touch).
async function emulateTouchPhone(page) {
  await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true});
}

// Waits until test(...args), run in the page, is true, at most ms.
async function waitInPage(page, test, ms, ...args) {
  await page.waitForFunction(test, {timeout: ms, polling: 50}, ...args);
}

// The canvas's pixel at x, y of RGBA bytes 640 wide, as one number.
const pixelAt = (rgba, x, y) => rgba.readUInt32BE((y * 640 + x) * 4);
// The greeting's text row (row 3 of 8 x 16 cells) changes colour with time.
const greetingRows = [32, 47];

// The greeting row of canvas equals that of held, the simulated card's
// screen at the same moment, which must show a greeting then.
function assertGreetingRowAsHeld(canvas, held) {
  const colours = new Set();
  for (let x = 0; x < 640; ++x) colours.add(pixelAt(held, x, 40));
  assert.ok(colours.size > 1, 'the simulated card shows no greeting then');
  for (let y = greetingRows[0]; y <= greetingRows[1]; ++y)
    for (let x = 0; x < 640; ++x)
      assert.strictEqual(pixelAt(canvas, x, y), pixelAt(held, x, y), `greeting pixel ${x},${y}`);
}

module.exports = {browserName, launch, soundPlays, openCard, sleep, canvasPixels, pngPixels, waitInPage,
  emulateTouchPhone, pixelAt, greetingRows, assertGreetingRowAsHeld};
