// The web build as an installed, offline app, in Debian's headless Chromium as a phone: the
// manifest and icons Chromium needs to install it, the service worker that keeps exactly the
// build's files, the game reloading and playing with the network off, a new build waiting for
// the next launch (never taking over a running game), and a build whose files do not match
// its list never cached. Each case serves its own copy of build-web/dist.
//   node --test tests/web/
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {CHROMIUM_ARGS, PHONE, findChromium} from '../../tools/web/chromium.mjs';
import {serve} from '../../tools/web/serve.mjs';
import {serviceWorker} from '../../tools/web/pwa.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const dist = join(root, 'build-web/dist');
const code = readFileSync(join(root, 'app/web/service_worker.js'), 'utf8');
const cacheOf = (dir) => /"cache": "([^"]+)"/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];

let browser;
const copies = [];
const servers = [];
const persistent = [];  // browsers with a profile of their own  // closed at the end whatever a test left open, so a failure never hangs the run

// A copy of the build, served on its own port: {dir, server}.
async function servedCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'updraft-dist-'));
  copies.push(dir);
  cpSync(dist, dir, {recursive: true});
  const server = await serve(dir, 0);
  servers.push(server);
  return {dir, server};
}

async function open(context, url) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`uncaught: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(`console error: ${m.text()}`); });
  await page.goto(url);
  await page.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
  return page;
}

// The service worker's registration as the page sees it.
const workers = (page) => page.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  const state = (w) => (w ? w.state : null);
  return r ? {active: state(r.active), waiting: state(r.waiting), installing: state(r.installing),
              controlled: !!navigator.serviceWorker.controller, caches: await caches.keys()} : null;
});

async function until(what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The width and height in a PNG's header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG', 'a PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

before(async () => {
  assert.ok(existsSync(join(dist, 'sw.js')), `${dist} has no build: run ./web --build-only`);
  browser = await chromium.launch({executablePath: findChromium(), args: CHROMIUM_ARGS});
});

after(async () => {
  if (browser) await browser.close();
  for (const context of persistent) await context.close().catch(() => {});
  for (const server of servers) await server.close().catch(() => {});
  for (const dir of copies) rmSync(dir, {recursive: true, force: true});
});

test('the page is an installable app: its manifest, icons and Chromium\'s own judgement', async () => {
  const {server} = await servedCopy();
  // A profile of its own: Chromium installs nothing from an incognito window.
  const profile = mkdtempSync(join(tmpdir(), 'updraft-profile-'));
  copies.push(profile);
  const context = await chromium.launchPersistentContext(profile, {executablePath: findChromium(), args: CHROMIUM_ARGS, ...PHONE});
  persistent.push(context);
  const page = await open(context, server.url);
  const href = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
  const m = await (await fetch(href)).json();
  assert.equal(m.name, 'Updraft');
  assert.equal(m.short_name, 'Updraft');
  assert.equal(m.start_url, './', 'relative, so the build works from any folder');
  assert.equal(m.scope, './');
  assert.ok(['standalone', 'fullscreen'].includes(m.display));
  assert.equal(m.orientation, 'portrait');
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name=theme-color]').content), m.theme_color);
  const icons = new Map(m.icons.map((i) => [`${i.sizes} ${i.purpose}`, i]));
  for (const want of ['192x192 any', '512x512 any', '512x512 maskable']) {
    const icon = icons.get(want);
    assert.ok(icon, `an icon ${want}`);
    const bytes = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
    assert.deepEqual(pngSize(bytes).map(String), icon.sizes.split('x'), `${icon.src} is ${icon.sizes}`);
  }
  const touch = await page.evaluate(() => document.querySelector('link[rel=apple-touch-icon]').href);
  assert.deepEqual(pngSize(Buffer.from(await (await fetch(touch)).arrayBuffer())), [180, 180]);
  const ico = Buffer.from(await (await fetch(new URL('favicon.ico', href))).arrayBuffer());
  assert.deepEqual([ico.readUInt16LE(2), ico.readUInt16LE(4)], [1, 1], 'favicon.ico: an icon file of one picture');
  assert.deepEqual(pngSize(ico.subarray(ico.readUInt32LE(18))), [32, 32]);
  await until('the service worker', async () => (await workers(page))?.active === 'activated');
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds the page installable');
  assert.deepEqual(page.problems, []);
  await context.close();
  await server.close();
});

test('after one visit the game starts and plays with the network off', async () => {
  const {dir, server} = await servedCopy();
  const context = await browser.newContext(PHONE);
  const page = await open(context, `${server.url}?seed=4`);
  const ready = await until('the files kept', async () => {
    const w = await workers(page);
    return w && w.active === 'activated' && w.controlled ? w : null;
  });
  assert.deepEqual(ready.caches, [cacheOf(dir)], 'one cache, named after this build');
  await context.setOffline(true);
  const asked = server.sent().requests;
  await page.reload();
  await page.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
  const tap = async (name) => {
    const at = await until(`button ${name}`, () => page.evaluate((n) => window.updraft.button(n), name));
    await page.touchscreen.tap(at.x, at.y);
  };
  await tap('EndlessModeButton');
  await tap('PlayButton');
  await until('a run, offline', () => page.evaluate(() => window.updraft.probe().player !== null));
  assert.equal(server.sent().requests, asked, 'nothing was asked of the server');
  assert.deepEqual(page.problems, []);
  await context.close();
  await server.close();
});

test('a new build waits for the next launch, and then the old cache goes', async () => {
  const {dir, server} = await servedCopy();
  const context = await browser.newContext(PHONE);
  const first = await open(context, server.url);
  await until('the first build kept', async () => (await workers(first))?.controlled);
  const oldCache = cacheOf(dir);
  // A new build on the server: its page differs by a mark.
  const page = readFileSync(join(dir, 'index.html'), 'utf8');
  writeFileSync(join(dir, 'index.html'), page.replace('</title>', '</title><meta name="build" content="2">'));
  writeFileSync(join(dir, 'sw.js'), serviceWorker(dir, code));
  const newCache = cacheOf(dir);
  assert.notEqual(newCache, oldCache);
  await first.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const waiting = await until('the new build waiting', async () => {
    const w = await workers(first);
    return w && w.waiting === 'installed' ? w : null;
  });
  assert.equal(waiting.active, 'activated', 'the running game keeps its build');
  assert.ok(waiting.caches.includes(oldCache));
  // The game closed and launched again: the new build takes over, the old files go.
  await first.close();
  const second = await open(context, server.url);
  const now = await until('the new build active', async () => {
    const w = await workers(second);
    return w && w.active === 'activated' && !w.waiting && w.caches.length === 1 ? w : null;
  });
  assert.deepEqual(now.caches, [newCache]);
  await second.reload();
  assert.equal(await second.evaluate(() => document.querySelector('meta[name=build]')?.content), '2', 'the new build\'s page');
  await context.close();
  await server.close();
});

test('a build whose files do not match its list is never kept', async () => {
  const {dir, server} = await servedCopy();
  // The module's data from another build: one byte differs from what sw.js lists.
  const data = readFileSync(join(dir, 'updraft.data'));
  data[data.length - 1] ^= 1;
  writeFileSync(join(dir, 'updraft.data'), data);
  const context = await browser.newContext(PHONE);
  // What became of the worker the page registered.
  await context.addInitScript(() => {
    const container = navigator.serviceWorker;
    const register = container.register.bind(container);
    container.register = (...args) => register(...args).then((r) => {
      const w = r.installing;
      window.workerOutcome = w ? w.state : 'none installing';
      if (w) w.addEventListener('statechange', () => { window.workerOutcome = w.state; });
      return r;
    });
  });
  const page = await open(context, server.url);
  const outcome = await until('the install settled', () => page.evaluate(() =>
    ['redundant', 'activated', 'none installing'].includes(window.workerOutcome) ? window.workerOutcome : null));
  assert.equal(outcome, 'redundant', 'the install was given up');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [], 'no cache left behind');
  await context.close();
  await server.close();
});
