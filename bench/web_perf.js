// web_perf.js - the card page's costs in headless Chromium: the time from
// navigation to the first frame on the canvas, and the CPU the playing page
// takes (with its music) over a stretch of seconds.
//
//   node bench/web_perf.js [PAGE.html] [--seconds N] [--loads N]
//
// CPU is read from /proc for every process of the browser (the page's
// renderer, the audio service, the browser and the rest), against the same
// browser showing a blank page, so the page's own share is the difference.
'use strict';
const fs = require('fs');
const path = require('path');
const {launch, openCard, sleep} = require(path.join(__dirname, '../tests/web/browser'));

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args.splice(i, 2)[1]) : fallback;
};
const seconds = option('--seconds', 30);
const loads = option('--loads', 9);
const pageFile = args[0] || path.join(__dirname, '../build/web/larkcard.html');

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
      const type = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/);
      const service = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--utility-sub-type=([A-Za-z.]+)/);
      kind = service ? service[1] : type ? type[1] : 'browser';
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

const format = (cpu) => `${cpu.total.toFixed(1)} % (` +
    Object.entries(cpu.byKind).filter(([, p]) => p >= 0.05)
        .map(([k, p]) => `${k} ${p.toFixed(1)}`).join(', ') + ')';

(async () => {
  const browser = await launch();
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
  console.log(`page: ${pageFile} (${fs.statSync(pageFile).size} bytes)`);
  console.log(`first frame after navigation: median ${times[times.length >> 1].toFixed(1)} ms, ` +
      `range ${times[0].toFixed(1)}-${times[times.length - 1].toFixed(1)} ms over ${loads} loads`);

  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(2000);
  const idle = await cpuOver(browser, seconds * 1000);
  await blank.close();

  const page = await openCard(browser, pageFile);
  await page.waitForFunction(() => larkPage.audio.running() && larkPage.audio.taken > 0,
      {polling: 50, timeout: 10000});
  await sleep(3000);
  const playing = await cpuOver(browser, seconds * 1000);
  const heard = await page.evaluate(() => larkPage.audio.taken / 49716);
  await page.close();
  console.log(`CPU over ${seconds} s, percent of one core:`);
  console.log(`  blank page:         ${format(idle)}`);
  console.log(`  card with music:    ${format(playing)}`);
  console.log(`  the card's own:     ${(playing.total - idle.total).toFixed(1)} %` +
      ` (${heard.toFixed(1)} s of music played)`);
  await browser.close();
})();
