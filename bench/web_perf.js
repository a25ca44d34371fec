// web_perf.js - the card page's costs in a headless browser: the time from
// navigation to the first frame on the canvas; the CPU the page takes
// playing with its music at 1280 x 960, side by side with the card's own
// MP4 (its video with sound) playing in a <video> element of the same
// browser; and how soon the page has ended after a key (its exit fade's
// sixteen steps, 10 ms apart at the least).
//
//   node bench/web_perf.js [PAGE.html] [--seconds N] [--rounds N] [--loads N]
//                          [--video FILE.mp4] [--also OTHER.html]
//   LARK_BROWSER=firefox node bench/web_perf.js ...   (firefox-esr)
//
// CPU is read from /proc for every process of the browser (the pages'
// renderers, the audio service, the browser and the rest), and the same
// browser showing a blank page is taken off, so each page's own share is the
// difference. The blank page, the card, the card in a tab hidden behind a
// blank one (still playing its music), the card without sound (a browser
// with no audio output, as a phone in silent mode may be) and the video
// take turns, rounds times, so that a change in the machine's load falls on
// all of them. Without
// --video the MP4 is made by the dev build's larkcard --record from the
// card's own files. With --also, another build of the page (the one before
// a change) plays with sound in each round too, for a comparison in one run.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const {launch, openCard, sleep} = require(path.join(__dirname, '../tests/web/browser'));

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args.splice(i, 2)[1] : fallback;
};
const seconds = Number(option('--seconds', 30));
const rounds = Number(option('--rounds', 3));
const loads = Number(option('--loads', 9));
let videoFile = option('--video', '');
const otherFile = option('--also', '');
const pageFile = args[0] || path.join(__dirname, '../build/web/larkcard.html');
const viewport = {width: 1280, height: 960};

const ticksPerSecond = 100;  // USER_HZ on Linux

// The browser's processes: pid -> [kind, cpu ticks so far].
function browserProcesses(root) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({pid: Number(entry), ticks: Number(fields[11]) + Number(fields[12])});
    } catch (e) {
      // gone meanwhile
    }
  }
  const found = new Map();
  const visit = (pid, ticks) => {
    let kind = 'browser';
    try {
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = cmdline.match(/--type=([a-z-]+)/) || cmdline.match(/-(contentproc|isForBrowser)/);
      const service = cmdline.match(/--utility-sub-type=([A-Za-z.]+)/);
      const firefoxKind = cmdline.match(/ (tab|rdd|utility|socket|gpu|forkserver)$/);
      kind = service ? service[1] : firefoxKind ? firefoxKind[1] : type ? type[1] : 'browser';
    } catch (e) {
      // gone meanwhile
    }
    found.set(pid, [kind, ticks]);
    for (const child of children.get(pid) || []) visit(child.pid, child.ticks);
  };
  const own = fs.readFileSync(`/proc/${root}/stat`, 'utf8');
  const ownFields = own.slice(own.lastIndexOf(')') + 2).split(' ');
  visit(root, Number(ownFields[11]) + Number(ownFields[12]));
  return found;
}

// Percent of one core each kind of process took over ms.
async function cpuOver(browser, ms) {
  const root = browser.process().pid;
  const before = browserProcesses(root);
  const start = process.hrtime.bigint();
  await sleep(ms);
  const after = browserProcesses(root);
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  const byKind = {};
  let total = 0;
  for (const [pid, [kind, ticks]] of after) {
    const used = (ticks - (before.has(pid) ? before.get(pid)[1] : 0)) / ticksPerSecond;
    byKind[kind] = (byKind[kind] || 0) + used / wall * 100;
    total += used / wall * 100;
  }
  return {total, byKind};
}

const format = (cpu) => `${cpu.total.toFixed(2)} % (` +
    Object.entries(cpu.byKind).filter(([, p]) => p >= 0.05)
        .map(([k, p]) => `${k} ${p.toFixed(1)}`).join(', ') + ')' +
    (cpu.turns === undefined ? '' :
      `; ${cpu.turns.toFixed(1)} turns and ${cpu.frames.toFixed(1)} frames a second`);
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

// The card's own video: what larkcard --record makes of the card's files.
function makeVideo(work) {
  const file = path.join(work, 'card.mp4');
  execFileSync(path.join(__dirname, '../build/dev/apps/larkcard'), ['--record', file],
      {cwd: path.join(__dirname, '../assets'), stdio: 'ignore'});
  return file;
}

// A page that plays the video at 1280 x 960 with its sound, looping.
function videoPage(work, video) {
  const file = path.join(work, 'video.html');
  fs.writeFileSync(file, '<!doctype html><body style="margin:0;background:#000">' +
      `<video src="file://${video}" width="1280" height="960" autoplay loop></video></body>`);
  return file;
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lark-web-perf-'));
  if (!videoFile) videoFile = makeVideo(work);
  const browser = await launch();
  console.log(`browser: ${await browser.version()}; page ${pageFile} ` +
      `(${fs.statSync(pageFile).size} bytes); video ${videoFile} (${fs.statSync(videoFile).size} bytes)`);
  console.log(`load average at the start: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  // Load to first frame, once the browser runs: the first load warms it.
  const times = [];
  for (let i = 0; i <= loads; ++i) {
    const page = await openCard(browser, pageFile);
    await page.waitForFunction(() => larkPage.firstFrameMs >= 0, {polling: 10});
    const first = await page.evaluate(() => larkPage.firstFrameMs);
    if (i > 0) times.push(first);
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`first frame after navigation: median ${times[times.length >> 1].toFixed(1)} ms, ` +
      `range ${times[0].toFixed(1)}-${times[times.length - 1].toFixed(1)} ms over ${loads} loads`);

  // The card's turns (its sleeps end) and the frames it draws, counted in
  // the page from now on.
  const countTurns = (page) => page.evaluate(() => {
    const counts = window.larkCounts = {turns: 0, frames: 0, since: performance.now()};
    const sleep = larkPage.sleep, put = larkPage.put;
    larkPage.sleep = (ms, wakeUp) => sleep(ms, () => {
      ++counts.turns;
      wakeUp();
    });
    larkPage.put = (...args) => {
      ++counts.frames;
      put(...args);
    };
  });
  const turnsSoFar = (page) => page.evaluate(() => {
    const s = (performance.now() - larkCounts.since) / 1000;
    return {turns: larkCounts.turns / s, frames: larkCounts.frames / s};
  });
  // A card playing with its sound: the CPU, the seconds of music heard, and
  // its turns and frames a second. Behind another tab (a blank page), the
  // card's page is hidden and still plays.
  const playing = async (file, behind = false) => {
    const page = await openCard(browser, file);
    await page.setViewport(viewport);
    await page.waitForFunction(() => larkPage.audio.running() && larkPage.audio.taken > 0,
        {polling: 50, timeout: 10000}).catch(() => {});
    const front = behind ? await openPage(browser, 'about:blank') : null;
    if (front) await front.bringToFront();
    await sleep(3000);
    const taken = await page.evaluate(() => larkPage.audio.taken);
    await countTurns(page);
    const cpu = await cpuOver(browser, seconds * 1000);
    cpu.heard = (await page.evaluate(() => larkPage.audio.taken) - taken) / 49716;
    Object.assign(cpu, await turnsSoFar(page));
    if (front) await front.close();
    await page.close();
    return cpu;
  };
  const blank = [], card = [], hidden = [], silent = [], video = [], other = [];
  for (let round = 0; round < rounds; ++round) {
    let page = await openPage(browser, 'about:blank');
    await sleep(2000);
    blank.push(await cpuOver(browser, seconds * 1000));
    await page.close();

    card.push(await playing(pageFile));
    hidden.push(await playing(pageFile, true));
    if (otherFile) other.push(await playing(otherFile));

    page = await openCard(browser, pageFile, () => {
      window.AudioContext = undefined;
    });
    await page.setViewport(viewport);
    await page.waitForFunction(() => larkPage.firstFrameMs >= 0, {polling: 50, timeout: 10000});
    await sleep(3000);
    await countTurns(page);
    silent.push(Object.assign(await cpuOver(browser, seconds * 1000), await turnsSoFar(page)));
    await page.close();

    page = await openPage(browser, 'file://' + videoPage(work, videoFile));
    await page.waitForFunction(() => document.querySelector('video').currentTime > 0.5,
        {polling: 50, timeout: 10000});
    await sleep(2000);
    video.push(await cpuOver(browser, seconds * 1000));
    await page.close();
  }
  const cardOwn = mean(card.map((c, i) => c.total - blank[i].total));
  const silentOwn = mean(silent.map((c, i) => c.total - blank[i].total));
  const videoOwn = mean(video.map((c, i) => c.total - blank[i].total));
  console.log(`CPU over ${rounds} x ${seconds} s each, percent of one core, the whole browser:`);
  blank.forEach((b, i) => console.log(`  round ${i + 1}: blank  ${format(b)}\n` +
      `           card   ${format(card[i])}\n           hidden ${format(hidden[i])}\n` +
      `           silent ${format(silent[i])}\n` +
      `           video  ${format(video[i])}`));
  const heard = mean(card.map((c) => c.heard));
  console.log(`  the card's own:  ${cardOwn.toFixed(2)} % (${heard.toFixed(1)} s ` +
      `of music played in each ${seconds} s)`);
  if (otherFile) {
    other.forEach((c, i) => console.log(`  round ${i + 1}: ${otherFile} ${format(c)}`));
    const otherOwn = mean(other.map((c, i) => c.total - blank[i].total));
    console.log(`  ${otherFile}'s own: ${otherOwn.toFixed(2)} % (` +
        `${mean(other.map((c) => c.heard)).toFixed(1)} s of music); card / it: ` +
        `${(cardOwn / otherOwn).toFixed(2)}`);
  }
  console.log(`  hidden behind a blank tab, its own: ` +
      `${mean(hidden.map((c, i) => c.total - blank[i].total)).toFixed(2)} %`);
  console.log(`  silent, its own: ${silentOwn.toFixed(2)} %`);
  console.log(`  the video's own: ${videoOwn.toFixed(2)} %`);
  console.log(`  card / video:    ${(cardOwn / videoOwn).toFixed(2)}`);

  // The exit: a key, the fade's sixteen steps, the text screen.
  const exits = [];
  for (let i = 0; i < 5; ++i) {
    const page = await openCard(browser, pageFile);
    await page.waitForFunction(() => larkPage.firstFrameMs >= 0, {polling: 10});
    await sleep(1500);
    const start = await page.evaluate(() => performance.now());
    await page.keyboard.press(' ');
    await page.waitForFunction(() => larkPage.ended, {polling: 'raf', timeout: 5000});
    exits.push(await page.evaluate((t) => performance.now() - t, start));
    await page.close();
  }
  exits.sort((a, b) => a - b);
  console.log(`ended after a key: median ${exits[exits.length >> 1].toFixed(0)} ms, ` +
      `range ${exits[0].toFixed(0)}-${exits[exits.length - 1].toFixed(0)} ms over ${exits.length} keys`);
  console.log(`load average at the end: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
})();
