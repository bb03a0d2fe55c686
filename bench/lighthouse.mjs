// Lighthouse's judgement of the web build, as a phone player's first visit: the pinned
// Lighthouse (bench/lighthouse/package.json; installed there on first use with `npm ci`, its
// lock checked) drives Debian's Chromium against build-web/dist served by tools/web/serve.mjs
// (gzip and brotli, as a static host sends it). Prints the four scores, total blocking time and
// the longest main-thread tasks, and the first drawn frame: once under Lighthouse's default
// mobile run (simulated 4x CPU slowdown and slow 4G: the scores), and once with the throttling
// applied for real (devtools: the first frame as the page itself saw it, on a slowed CPU and
// link). Then one JSON line. Needs ./web --build-only first.
//   node bench/lighthouse.mjs [--runs N] [--dist DIR]
// (--runs: the median run of N by performance, default 1; --dist: another build's dist/, to
// measure two builds side by side under the same load)
import {execFileSync} from 'node:child_process';
import {cpus, loadavg} from 'node:os';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import {serve} from '../tools/web/serve.mjs';
import {CHROMIUM_ARGS, findChromium} from '../tools/web/chromium.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../..');
const here = join(root, 'bench/lighthouse');
const option = (name, fallback, as = Number) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? as(process.argv[i + 1]) : fallback;
};
const dist = resolve(option('--dist', join(root, 'build-web/dist'), String));
const runs = Math.max(1, option('--runs', 1));

// The pinned Lighthouse, installed exactly as locked (npm checks every package's integrity).
function installed() {
  try {
    const lock = JSON.parse(readFileSync(join(here, 'package-lock.json'), 'utf8')).packages['node_modules/lighthouse'];
    const have = JSON.parse(readFileSync(join(here, 'node_modules/lighthouse/package.json'), 'utf8'));
    return lock && have.version === lock.version;
  } catch {
    return false;
  }
}
if (!installed()) {
  console.error('bench: installing the pinned Lighthouse into bench/lighthouse (npm ci)');
  execFileSync('npm', ['ci', '--no-audit', '--no-fund', '--loglevel=error'], {cwd: here, stdio: 'inherit'});
}
const lighthouse = (await import(pathToFileURL(join(here, 'node_modules/lighthouse/core/index.js')).href)).default;
const lighthouseVersion = JSON.parse(readFileSync(join(here, 'node_modules/lighthouse/package.json'), 'utf8')).version;
const chromeLauncher = await import(pathToFileURL(join(here, 'node_modules/chrome-launcher/dist/index.js')).href);

if (!existsSync(join(dist, 'index.html'))) throw new Error(`${dist} has no build: run ./web --build-only`);
const server = await serve(dist, 0);
// Every file compressed once before the runs, as a host's precompressed files would be.
for (const file of readdirSync(dist)) {
  await fetch(server.url + file, {headers: {'accept-encoding': 'br'}}).then((r) => r.arrayBuffer());
}

async function audit(throttlingMethod) {
  // Chromium's sandbox cannot run as root (as these machines run): off there only, as the
  // browser test's driver does.
  const root = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const chrome = await chromeLauncher.launch({chromePath: findChromium(), chromeFlags: ['--headless=new', ...root, ...CHROMIUM_ARGS]});
  try {
    const result = await lighthouse(`${server.url}?seed=1`, {port: chrome.port, output: 'json', logLevel: 'error', throttlingMethod});
    const lhr = result.lhr;
    const score = (id) => Math.round((lhr.categories[id].score ?? 0) * 100);
    const marks = lhr.audits['user-timings'].details?.items || [];
    const first = marks.find((m) => m.name === 'updraft-first-frame');
    const tasks = (lhr.audits['long-tasks'].details?.items || []).map((t) => Math.round(t.duration)).slice(0, 5);
    const failing = Object.values(lhr.audits)
        .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual' &&
                       Object.values(lhr.categories).some((c) => c.id !== 'performance' && c.auditRefs.some((r) => r.id === a.id && r.weight > 0)))
        .map((a) => a.id);
    return {
      throttlingMethod,
      performance: score('performance'), accessibility: score('accessibility'),
      bestPractices: score('best-practices'), seo: score('seo'),
      totalBlockingTimeMs: Math.round(lhr.audits['total-blocking-time'].numericValue),
      firstContentfulPaintMs: Math.round(lhr.audits['first-contentful-paint'].numericValue),
      largestContentfulPaintMs: Math.round(lhr.audits['largest-contentful-paint'].numericValue),
      largestContentfulPaintElement: lhr.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node?.snippet ?? null,
      speedIndexMs: Math.round(lhr.audits['speed-index'].numericValue),
      cumulativeLayoutShift: lhr.audits['cumulative-layout-shift'].numericValue,
      layoutShifts: (lhr.audits['layout-shifts']?.details?.items || []).map((i) => `${i.node?.snippet ?? '?'} ${i.score?.toFixed?.(3)}`),
      metricScores: Object.fromEntries(['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index']
                                           .map((id) => [id, lhr.audits[id].score])),
      longTasksMs: tasks,
      firstFrameMs: first ? Math.round(first.startTime) : null,
      failing,
    };
  } finally {
    await chrome.kill();
  }
}

const simulated = [];
for (let i = 0; i < runs; ++i) simulated.push(await audit('simulate'));
simulated.sort((a, b) => a.performance - b.performance);
const typical = simulated[Math.floor(simulated.length / 2)];
const applied = await audit('devtools');
await server.close();

const line = (r) => `performance ${r.performance}, accessibility ${r.accessibility}, best practices ${r.bestPractices}, SEO ${r.seo}; ` +
                    `total blocking time ${r.totalBlockingTimeMs} ms (long tasks ${r.longTasksMs.join(', ') || 'none'} ms); ` +
                    `first contentful paint ${r.firstContentfulPaintMs} ms; first drawn frame ${r.firstFrameMs ?? '?'} ms` +
                    (r.throttlingMethod === 'simulate' ? ' (as the unthrottled load saw it)' : '') +
                    (r.failing.length ? `; not passed: ${r.failing.join(', ')}` : '');
// How busy the machine was: these are figures of one machine at one time.
console.log(`machine: ${cpus().length} cores, load average ${loadavg().map((v) => v.toFixed(1)).join(' ')} (1, 5, 15 min)`);
console.log(`Lighthouse ${lighthouseVersion} mobile, simulated throttling${runs > 1 ? ` (median of ${runs})` : ''}: ${line(typical)}`);
console.log(`Lighthouse mobile, applied throttling (4x CPU, slow 4G): ${line(applied)}`);
console.log(JSON.stringify({lighthouse: lighthouseVersion, simulated: typical, applied}));
