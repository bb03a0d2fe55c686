// The web build's figures, measured in headless Chromium as a phone (540x960, touch):
//   - the download, gzip -9, per part (WebAssembly module, script, packed assets) and in all;
//   - from navigation to the first drawn frame (the median of several fresh loads);
//   - frame times over a run of 30 s of play by the --autoplay bot: the interval between drawn
//     frames as the page shows them (mean, 99th percentile, worst; frames a second), and the
//     work of a frame in the module and the canvas calls (mean, worst).
// Prints the figures and one JSON line. Needs ./web --build-only first.
//   node bench/web_figures.mjs [--seconds 30] [--loads 5]
import {execFileSync} from 'node:child_process';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {serve} from '../tools/web/serve.mjs';
import {CHROMIUM_ARGS, PHONE, findChromium} from '../tools/web/chromium.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../..');
const dist = join(root, 'build-web/dist');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const seconds = option('--seconds', 30);
const loads = option('--loads', 5);

const gz = (file) => execFileSync('gzip', ['-9', '-c', join(dist, file)], {maxBuffer: 1 << 28}).length;
const kb = (bytes) => (bytes / 1000).toFixed(1);
const size = {wasm: gz('updraft.wasm'), script: gz('updraft.js') + gz('index.html'), assets: gz('updraft.data')};
size.total = size.wasm + size.script + size.assets;

const server = await serve(dist, 0);
const browser = await chromium.launch({executablePath: findChromium(), args: CHROMIUM_ARGS});

async function firstFrameMs() {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(`${server.url}?seed=1`);
  await page.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 0, null, {timeout: 30000});
  const ms = await page.evaluate(() => window.updraftPage.firstFrameAt);  // since navigation start
  await context.close();
  return ms;
}

const firsts = [];
for (let i = 0; i < loads; ++i) firsts.push(await firstFrameMs());
firsts.sort((a, b) => a - b);
const firstFrame = firsts[Math.floor(firsts.length / 2)];

// A run of play: the bot plays endless mode and goes from run to run through the screens.
const context = await browser.newContext(PHONE);
const page = await context.newPage();
await page.addInitScript(() => localStorage.setItem('updraft/prefs.json', '{"m_gamemode": 1}'));
await page.goto(`${server.url}?autoplay&seed=3`);
await page.waitForFunction(() => window.updraft && window.updraftPage && window.updraftPage.framesDrawn > 0);
await page.waitForFunction(() => window.updraft.probe().player !== null, null, {timeout: 30000});
const start = await page.evaluate(() => {
  window.updraft.resetTimes();
  return {drawn: window.updraftPage.drawTimes.length, probe: window.updraft.probe()};
});
await page.waitForTimeout(seconds * 1000);
const end = await page.evaluate((from) => ({
  times: window.updraftPage.drawTimes.slice(from),
  probe: window.updraft.probe(),
}), start.drawn);
await browser.close();
await server.close();

const intervals = [];
for (let i = 1; i < end.times.length; ++i) intervals.push(end.times[i] - end.times[i - 1]);
intervals.sort((a, b) => a - b);
const mean = intervals.reduce((s, v) => s + v, 0) / Math.max(1, intervals.length);
const p99 = intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * 0.99))];
const worst = intervals[intervals.length - 1];
const work = end.probe.work;
const spanS = (end.times[end.times.length - 1] - end.times[0]) / 1000;

console.log(`download (gzip -9): wasm ${kb(size.wasm)} KB, script ${kb(size.script)} KB, assets ${kb(size.assets)} KB, total ${kb(size.total)} KB`);
console.log(`first drawn frame: ${firstFrame.toFixed(0)} ms after navigation (median of ${loads}; ${firsts.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`run of ${spanS.toFixed(1)} s (runs ${start.probe.runs} -> ${end.probe.runs}, best distance ${end.probe.distanceBest}): ` +
            `${intervals.length} frames, ${(intervals.length / spanS).toFixed(1)} a second; ` +
            `frame interval mean ${mean.toFixed(2)} ms, 99% ${p99.toFixed(2)} ms, worst ${worst.toFixed(2)} ms; ` +
            `frame work mean ${work.meanMs.toFixed(2)} ms, worst ${work.maxMs.toFixed(2)} ms`);
console.log(JSON.stringify({
  downloadBytes: size, firstFrameMs: firstFrame, runSeconds: spanS, frames: intervals.length,
  intervalMs: {mean, p99, worst}, workMs: {mean: work.meanMs, worst: work.maxMs, frames: work.frames},
}));
