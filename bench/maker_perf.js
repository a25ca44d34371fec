// maker_perf.js - the card maker page's costs in a headless browser: its
// size, the time from navigation until it answers (its first painted
// frame, its module ready, its first card made), a 12-megapixel photo made
// into the card's files, and the 15 s 1280 x 960 video. Prints the
// machine's load alongside.
//
//   node bench/maker_perf.js [MAKER.html] [--loads N] [--browser chromium|firefox]
//     [--against OTHER.html] [--quick]
//
// --against loads another build of the page in turn with this one, in the
// same run, and prints the ratio of their times (a shared machine's load
// moves both alike); --quick stops after the loads (no photo, no video).
// The photo is made by the dev build's make_photo (build/dev/bench), as a
// PNG of 4000 x 3000 pixels.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : fallback;
};
const loads = Number(option('--loads', 5));
const against = option('--against', '');
const quick = args.includes('--quick') ? args.splice(args.indexOf('--quick'), 1) : null;
process.env.LARK_BROWSER = option('--browser', process.env.LARK_BROWSER || 'chromium');
const {launch, waitInPage} = require(path.join(__dirname, '../tests/web/browser'));
const makerFile = path.resolve(args[0] || path.join(__dirname, '../build/web/maker.html'));
const makePhoto = path.join(__dirname, '../build/dev/bench/make_photo');

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => os.loadavg().map((v) => v.toFixed(1)).join(' ');

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lark-maker-perf-'));
  // Two copies: choosing the same file again is no change to the input.
  const photos = ['a', 'b'].map((name) => path.join(work, `photo-12mp-${name}.png`));
  execFileSync(makePhoto, ['4000', '3000', photos[0]]);
  fs.copyFileSync(photos[0], photos[1]);
  const browser = await launch();
  console.log(`browser: ${process.env.LARK_BROWSER}; load average at the start: ${load()}`);
  console.log(`maker.html: ${fs.statSync(makerFile).size} bytes ` +
    `(${(fs.statSync(makerFile).size / 1048576).toFixed(2)} MB)`);

  // From navigation: the first frame painted (the browser's first
  // contentful paint), the module ready (the controls answer) and the first
  // card made and handed to the preview.
  const pages = against ? [makerFile, path.resolve(against)] : [makerFile];
  const times = pages.map(() => ({paint: [], ready: [], card: []}));
  for (let i = 0; i < loads; ++i) {
    for (let k = 0; k < pages.length; ++k) {
      const page = await browser.newPage();
      await page.goto('file://' + pages[k]);
      await waitInPage(page, () => larkMaker.builds > 0 && !larkMaker.busy, 30000);
      const [paint, r, f] = await page.evaluate(() => {
        const first = performance.getEntriesByName('first-contentful-paint')[0];
        return [first ? first.startTime : NaN, larkMaker.readyMs, larkMaker.firstCardMs];
      });
      times[k].paint.push(paint);
      times[k].ready.push(r);
      times[k].card.push(f);
      await page.close();
    }
  }
  const list = (values) => values.map((v) => v.toFixed(0)).join(', ');
  pages.forEach((file, k) => {
    if (against) console.log(`${file} (${fs.statSync(file).size} bytes):`);
    console.log(`first frame painted: median ${median(times[k].paint).toFixed(0)} ms ` +
      `(${list(times[k].paint)})`);
    console.log(`ready after navigation: median ${median(times[k].ready).toFixed(0)} ms ` +
      `(${list(times[k].ready)})`);
    console.log(`first card made: median ${median(times[k].card).toFixed(0)} ms ` +
      `(${list(times[k].card)})`);
  });
  if (against) {
    const ratio = (what) => (median(times[0][what]) / median(times[1][what])).toFixed(2);
    console.log(`this page against the other: first frame ${ratio('paint')}, ready ` +
      `${ratio('ready')}, first card ${ratio('card')} times its time`);
  }
  if (quick) {
    console.log(`load average at the end: ${load()}`);
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
    return;
  }

  // The 12-megapixel photo: decoded by the browser, then converted.
  const page = await browser.newPage();
  await page.goto('file://' + makerFile);
  await waitInPage(page, () => larkMaker.builds > 0 && !larkMaker.busy, 30000);
  const converts = [];
  for (let i = 0; i < 3; ++i) {
    const builds = await page.evaluate(() => larkMaker.builds);
    await (await page.$('#photo')).uploadFile(photos[i % 2]);
    await waitInPage(page, (n) => larkMaker.builds > n && !larkMaker.busy, 60000, builds);
    const [convert, decode] = await page.evaluate(() => [larkMaker.convertMs, larkMaker.decodeMs]);
    converts.push(convert);
    console.log(`12-megapixel photo: decoded by the browser in ${decode.toFixed(0)} ms, ` +
      `converted in ${convert.toFixed(0)} ms`);
  }
  console.log(`12-megapixel conversion: median ${median(converts).toFixed(0)} ms`);

  // The video of the card made from that photo.
  const video = await page.evaluate(async () => {
    const blob = await larkMaker.makeVideo();
    return [larkMaker.videoMs, blob ? blob.size : 0, blob ? blob.type : '', larkMaker.vp9Fps];
  });
  console.log(`15 s 1280 x 960 video: ${video[2]} ${video[1]} bytes in ${video[0].toFixed(0)} ms` +
    (video[3] ? ` (VP9 measured at ${video[3].toFixed(0)} frames/s)` : ''));
  console.log(`load average at the end: ${load()}`);
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
