// browser.js - headless Chromium for the page's tests and measurements, and
// the few things they read back from a page.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// A fresh browser with its own profile; sound plays without a gesture.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lark-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
    args, defaultViewport: {width: 800, height: 600}});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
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

// Waits until test(...args), run in the page, is true, at most ms.
async function waitInPage(page, test, ms, ...args) {
  await page.waitForFunction(test, {timeout: ms, polling: 50}, ...args);
}

module.exports = {launch, openCard, sleep, canvasPixels, pngPixels, waitInPage};
