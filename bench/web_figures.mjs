// The web build's figures, measured in headless Chromium as a phone (540x960, touch), served
// by tools/web/serve.mjs as a static host would (brotli or gzip):
//   - the download: what went over the wire for a first visit (the page, the module, its data
//     and icons, and the service worker's copies: revalidations), and gzip -9 per part;
//   - from navigation to the first drawn frame (the median of several fresh loads);
//   - frame times over a run of 30 s of play by the --autoplay bot: the interval between drawn
//     frames as the page shows them (mean, 99th percentile, worst; frames a second), and the
//     work of a frame in the module and the canvas calls (mean, worst);
//   - the same on a phone's CPU: Chromium's CPU slowed 4x (Emulation.setCPUThrottlingRate):
//     the first frame, every main-thread task over 50 ms from navigation to the first frame,
//     and in the run the share of frames later than 1.5 display intervals and the tasks over
//     50 ms in play.
// Prints the figures and one JSON line. Needs ./web --build-only first.
//   node bench/web_figures.mjs [--seconds 30] [--loads 5] [--slowdown 4] [--dist DIR]
// (--dist: another build's dist/, to measure two builds side by side under the same load)
import {execFileSync} from 'node:child_process';
import {cpus, loadavg} from 'node:os';
import {readdirSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serve} from '../tools/web/serve.mjs';
import {CHROMIUM_ARGS, PHONE, findChromium} from '../tools/web/chromium.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../..');
const option = (name, fallback, as = Number) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? as(process.argv[i + 1]) : fallback;
};
const dist = resolve(option('--dist', join(root, 'build-web/dist'), String));
const seconds = option('--seconds', 30);
const loads = option('--loads', 5);
const slowdown = option('--slowdown', 4);
const DISPLAY_INTERVAL_MS = 1000 / 60;  // headless Chromium's animation frames
const LONG_TASK_MS = 50;

const gz = (file) => execFileSync('gzip', ['-9', '-c', join(dist, file)], {maxBuffer: 1 << 28}).length;
const kb = (bytes) => (bytes / 1000).toFixed(1);
const files = readdirSync(dist);
const size = {wasm: gz('updraft.wasm'), script: ['updraft.js', 'index.html', 'sw.js', 'manifest.webmanifest'].filter((f) => files.includes(f)).reduce((s, f) => s + gz(f), 0),
              assets: gz('updraft.data'), icons: files.filter((f) => f.endsWith('.png') || f.endsWith('.ico')).reduce((s, f) => s + gz(f), 0)};
size.total = size.wasm + size.script + size.assets + size.icons;

const server = await serve(dist, 0);
for (const file of files) await fetch(server.url + file, {headers: {'accept-encoding': 'br'}}).then((r) => r.arrayBuffer());
const browser = await chromium.launch({executablePath: findChromium(), args: CHROMIUM_ARGS});

// Main-thread tasks over 50 ms, as the page's own long-task observer sees them (from the start).
const watchLongTasks = () => {
  window.updraftLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.updraftLongTasks.push({at: e.startTime, ms: e.duration});
  }).observe({type: 'longtask', buffered: true});
};

async function phonePage(rate) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.addInitScript(watchLongTasks);
  if (rate > 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', {rate});
  return {context, page};
}

// A fresh load: {firstFrame (ms since navigation), longTasks before it}.
async function freshLoad(rate) {
  const {context, page} = await phonePage(rate);
  await page.goto(`${server.url}?seed=1`);
  await page.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 0, null, {timeout: 60000});
  const r = await page.evaluate(() => ({firstFrame: window.updraftPage.firstFrameAt,
                                        longTasks: window.updraftLongTasks.filter((t) => t.at < window.updraftPage.firstFrameAt)}));
  await context.close();
  return r;
}

// A run of play: the bot plays endless mode and goes from run to run through the screens.
async function botRun(rate) {
  const {context, page} = await phonePage(rate);
  await page.addInitScript(() => localStorage.setItem('updraft/prefs.json', '{"m_gamemode": 1}'));
  await page.goto(`${server.url}?autoplay&seed=3`);
  await page.waitForFunction(() => window.updraft && window.updraftPage && window.updraftPage.framesDrawn > 0, null, {timeout: 60000});
  await page.waitForFunction(() => window.updraft.probe().player !== null, null, {timeout: 60000});
  const start = await page.evaluate(() => {
    window.updraft.resetTimes();
    return {drawn: window.updraftPage.drawTimes.length, probe: window.updraft.probe(), at: performance.now()};
  });
  await page.waitForTimeout(seconds * 1000);
  const end = await page.evaluate((from) => ({
    times: window.updraftPage.drawTimes.slice(from.drawn),
    probe: window.updraft.probe(),
    longTasks: window.updraftLongTasks.filter((t) => t.at >= from.at),
  }), start);
  await context.close();
  const intervals = [];
  for (let i = 1; i < end.times.length; ++i) intervals.push(end.times[i] - end.times[i - 1]);
  intervals.sort((a, b) => a - b);
  const n = Math.max(1, intervals.length);
  return {
    spanS: (end.times[end.times.length - 1] - end.times[0]) / 1000,
    frames: intervals.length, runs: [start.probe.runs, end.probe.runs], distanceBest: end.probe.distanceBest,
    mean: intervals.reduce((s, v) => s + v, 0) / n,
    p99: intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * 0.99))],
    worst: intervals[intervals.length - 1],
    latePercent: 100 * intervals.filter((v) => v > 1.5 * DISPLAY_INTERVAL_MS).length / n,
    work: end.probe.work,
    longTasks: end.longTasks.map((t) => Math.round(t.ms)),
  };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const plain = [];
for (let i = 0; i < loads; ++i) plain.push(await freshLoad(1));
const slow = [];
for (let i = 0; i < loads; ++i) slow.push(await freshLoad(slowdown));
const run = await botRun(1);
const slowRun = await botRun(slowdown);
const wire = server.sent();
await browser.close();
await server.close();

const firstFrame = median(plain.map((l) => l.firstFrame));
const slowFirstFrame = median(slow.map((l) => l.firstFrame));
const startTasks = slow.map((l) => l.longTasks.map((t) => Math.round(t.ms)));
const describe = (r) => `${r.frames} frames in ${r.spanS.toFixed(1)} s, ${(r.frames / r.spanS).toFixed(1)} a second (runs ${r.runs[0]} -> ${r.runs[1]}); ` +
    `frame interval mean ${r.mean.toFixed(2)} ms, 99% ${r.p99.toFixed(2)} ms, worst ${r.worst.toFixed(2)} ms; ` +
    `${r.latePercent.toFixed(2)} % later than 1.5 intervals; frame work mean ${r.work.meanMs.toFixed(2)} ms, worst ${r.work.maxMs.toFixed(2)} ms; ` +
    `tasks over ${LONG_TASK_MS} ms: ${r.longTasks.length ? r.longTasks.join(', ') + ' ms' : 'none'}`;

// How busy the machine was: these are figures of one machine at one time.
console.log(`machine: ${cpus().length} cores, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')} (1, 5, 15 min)`);
console.log(`download (gzip -9): wasm ${kb(size.wasm)} KB, script ${kb(size.script)} KB, assets ${kb(size.assets)} KB, icons ${kb(size.icons)} KB, total ${kb(size.total)} KB`);
console.log(`over the wire (brotli, ${loads * 2 + 2} visits, each a first one): ${kb(wire.bytes / (loads * 2 + 2))} KB a visit, ${(wire.requests / (loads * 2 + 2)).toFixed(1)} requests`);
console.log(`first drawn frame: ${firstFrame.toFixed(0)} ms after navigation (median of ${loads}; ${plain.map((l) => l.firstFrame.toFixed(0)).join(', ')})`);
const longestStartTask = Math.max(0, ...startTasks.flat());
console.log(`first drawn frame at ${slowdown}x CPU slowdown: ${slowFirstFrame.toFixed(0)} ms (median of ${loads}); tasks over ${LONG_TASK_MS} ms before it ` +
            `(longest ${longestStartTask} ms): ` + startTasks.map((t) => (t.length ? t.join('+') : 'none')).join(' | '));
console.log(`run of play: ${describe(run)}`);
console.log(`run of play at ${slowdown}x CPU slowdown: ${describe(slowRun)}`);
console.log(JSON.stringify({
  downloadBytes: size, wire: {bytesPerVisit: wire.bytes / (loads * 2 + 2), requestsPerVisit: wire.requests / (loads * 2 + 2)},
  firstFrameMs: firstFrame, slowdown, slowFirstFrameMs: slowFirstFrame, slowStartLongTasksMs: startTasks, longestStartTaskMs: longestStartTask,
  run: {...run, work: undefined, workMs: {mean: run.work.meanMs, worst: run.work.maxMs}},
  slowRun: {...slowRun, work: undefined, workMs: {mean: slowRun.work.meanMs, worst: slowRun.work.maxMs}},
}));
