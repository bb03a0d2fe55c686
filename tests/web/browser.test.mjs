// The web build in a real browser: Debian's Chromium, headless, driven by playwright-core as
// a phone (touch, 540x960 portrait). Serves build-web/dist (./web --build-only makes it) on
// 127.0.0.1 and plays: the menu drawn with no console error, a tap on play starts a run, taps
// on the right and left halves throw the character, a hidden page pauses and saves, a death
// vibrates and offers a video that plays on the house network, the saved keys survive a
// reload, a turned phone keeps the shape the game started with; the screen is kept on while a
// run is played and let go at a pause, a hidden page and a death.
// Screenshots of this run go to build-web/screenshots/ (the path is printed at the end).
//   node --test tests/web/
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, rmSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {CHROMIUM_ARGS, PHONE, findChromium} from '../../tools/web/chromium.mjs';
import {serve} from '../../tools/web/serve.mjs';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const dist = join(root, 'build-web/dist');
const shots = join(root, 'build-web/screenshots');

let server, browser, page;
const problems = [];  // console errors and uncaught exceptions, with where they came from

const probe = () => page.evaluate(() => window.updraft.probe());
const pref = (key) => page.evaluate((k) => window.updraft.pref(k), key);
const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('updraft/prefs.json') || 'null'));
// The game's wish to keep the screen on, and whether the browser's lock follows it.
const wakeLock = () => page.evaluate(() => ({...window.updraftPage.wakeLock, api: 'wakeLock' in navigator}));
const awake = (want) => until(`the screen ${want ? 'kept on' : 'let go'}`, async () => {
  const w = await wakeLock();
  return w.wanted === want && (!w.api || w.held === want);
});

async function until(what, check, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

async function press(name) {
  const at = await until(`button ${name}`, () => page.evaluate((n) => window.updraft.button(n), name));
  await page.touchscreen.tap(at.x, at.y);
}

// Taps the screen at a fraction of the canvas's width, low on the screen (clear of buttons).
async function tapHalf(fraction) {
  const box = await page.locator('canvas').boundingBox();
  await page.touchscreen.tap(box.x + box.width * fraction, box.y + box.height * 0.72);
}

// The canvas's own pixels: how many distinct colours a grid of samples finds.
const canvasColours = () => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = c.width;
  copy.height = c.height;
  const cx = copy.getContext('2d');
  cx.drawImage(c, 0, 0);
  const data = cx.getImageData(0, 0, c.width, c.height).data;
  const seen = new Set();
  for (let y = 0; y < c.height; y += 8)
    for (let x = 0; x < c.width; x += 8) {
      const i = (y * c.width + x) * 4;
      seen.add((data[i] >> 3) + ',' + (data[i + 1] >> 3) + ',' + (data[i + 2] >> 3));
    }
  return seen.size;
});

async function load(url) {
  await page.goto(url);
  await page.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
}

before(async () => {
  assert.ok(existsSync(join(dist, 'index.html')), `${dist} has no build: run ./web --build-only`);
  rmSync(shots, {recursive: true, force: true});
  mkdirSync(shots, {recursive: true});
  server = await serve(dist, 0);
  browser = await chromium.launch({executablePath: findChromium(), args: CHROMIUM_ARGS});
  // As a player who allows it: the page may keep the screen on.
  await (await browser.newBrowserCDPSession()).send('Browser.grantPermissions',
                                                    {origin: server.url.replace(/\/$/, ''), permissions: ['wakeLockScreen']});
  const context = await browser.newContext(PHONE);
  page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()} (${m.location().url})`); });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  console.log(`screenshots: ${shots}`);
});

test('the page loads, fills the phone and draws the menu with no console error', async () => {
  await load(`${server.url}?seed=7`);
  const p = await probe();
  assert.equal(p.scene, 'Main');
  assert.deepEqual(p.screen, [540, 960], 'the canvas fills the portrait screen');
  assert.equal(p.player, null, 'the menu, no run yet');
  await page.waitForTimeout(500);  // the menu's fade-in
  await page.screenshot({path: join(shots, 'menu.png')});
  assert.ok(await canvasColours() > 20, 'the menu is drawn, not a blank canvas');
  assert.ok(await page.evaluate(() => window.updraftPage.firstFrameAt > 0));
  assert.equal(await page.evaluate(() => window.updraftPage.firstFrameMissing), 0,
               'the first frame is drawn once every picture in it is ready');
  assert.deepEqual(problems, []);
});

test('nothing on the page moves while it loads: the canvas has its place before the game draws', async () => {
  const context = await browser.newContext({viewport: {width: 412, height: 823}, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true});
  const phone = await context.newPage();
  try {
    await phone.addInitScript(() => {
      window.shifts = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.shifts.push(e.sources.map((x) => (x.node ? x.node.nodeName : '?') + ' ' + e.value.toFixed(3)).join(', '));
      }).observe({type: 'layout-shift', buffered: true});
    });
    await phone.goto(`${server.url}?seed=7`);
    await phone.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
    assert.deepEqual(await phone.evaluate(() => window.shifts), [], 'no layout shift');
  } finally {
    await context.close();
  }
});

test('in play, sprites that grow, turn or change colour are rasterised from their SVG a few times, not every frame', async () => {
  const context = await browser.newContext(PHONE);
  const bot = await context.newPage();
  try {
    await bot.addInitScript(() => localStorage.setItem('updraft/prefs.json', '{"m_gamemode": 1}'));
    await bot.goto(`${server.url}?autoplay&seed=3`);
    await bot.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 0, null, {timeout: 30000});
    await bot.waitForFunction(() => window.updraft.probe().player !== null, null, {timeout: 30000});
    await bot.waitForTimeout(2000);  // the run's own sprites made
    const count = () => bot.evaluate(() => ({frames: window.updraftPage.framesDrawn, svg: window.updraftPage.svgRasters}));
    const from = await count();
    await bot.waitForTimeout(4000);  // the sky changes colour, rings grow, saws turn
    const to = await count();
    const frames = to.frames - from.frames, rasters = to.svg - from.svg;
    assert.ok(frames > 60, `the run went on (${frames} frames)`);
    assert.ok(rasters * 20 < frames, `${rasters} SVG rasterisations in ${frames} frames of play`);
  } finally {
    await context.close();
  }
});

test('the morning sky is painted by the canvas\'s own fills: blue at the top of the view, warm at the bottom', async () => {
  const sky = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const cx = copy.getContext('2d');
    cx.drawImage(c, 0, 0);
    const at = (fy) => Array.from(cx.getImageData(1, Math.round(c.height * fy), 1, 1).data.slice(0, 3));
    return {top: at(0.02), bottom: at(0.98), fills: window.updraftPage.plainFills, frames: window.updraftPage.framesDrawn};
  });
  await load(`${server.url}?seed=1`);
  const from = await sky();
  await page.waitForTimeout(500);
  const to = await sky();
  // The base and the fade over it: two fills a frame, no bitmap of the whole sky.
  assert.ok(to.fills - from.fills >= 2 * (to.frames - from.frames), `${to.fills - from.fills} fills in ${to.frames - from.frames} frames`);
  const [tr, , tb] = to.top, [br, , bb] = to.bottom;
  assert.ok(tb - tr > 60, `the top of the sky is blue (${to.top})`);
  assert.ok(br - bb > 30 && br > 230, `the bottom of the sky is the warm morning light (${to.bottom})`);
});

test('a tap on the play button starts a run', async () => {
  await press('EndlessModeButton');
  await until('endless mode chosen', async () => (await pref('m_gamemode')) === 1);
  await press('PlayButton');
  const p = await until('a run', async () => {
    const q = await probe();
    return q.player && q.player.input ? q : null;
  });
  assert.equal(p.runs, 1);
  assert.equal(p.targetFrameRate, 30, 'play runs at 30 frames a second');
  await awake(true);
  assert.equal(await page.evaluate(() => window.updraftPage.audioState), 'running',
               'the sound started inside the first touch');
});

test('taps on the right and left halves throw the character that way', async () => {
  const start = (await probe()).player;
  // Waits for the throw rather than for a fixed time: a busy machine may take a while to run
  // the frames that carry it out.
  let right = start;
  await tapHalf(0.75);
  await until('a throw to the right', async () => {
    right = (await probe()).player;
    return right.x > start.x + 0.2 && right.y > start.y + 0.2;
  }, 3000).catch(() => {});
  assert.ok(right.x > start.x + 0.2, `thrown right: x ${start.x} -> ${right.x}`);
  assert.ok(right.y > start.y + 0.2, `and up: y ${start.y} -> ${right.y}`);
  await page.screenshot({path: join(shots, 'run.png')});
  assert.ok(await canvasColours() > 20, 'the run is drawn, not a blank canvas');
  let left = right;
  await tapHalf(0.25);
  await until('a throw to the left', async () => {
    left = (await probe()).player;
    return left.x < right.x - 0.2 && left.y > right.y;
  }, 3000).catch(() => {});
  assert.ok(left.x < right.x - 0.2, `thrown left: x ${right.x} -> ${left.x}`);
  assert.ok(left.y > right.y, `and up again: y ${right.y} -> ${left.y}`);
  assert.ok(await page.evaluate(() => window.updraftPage.soundsStarted) > 0, 'the taps were heard');
});

test('a phone turned on its side pauses the run under a notice to turn it upright; upright, the run comes back', async () => {
  await tapHalf(0.75);  // the character kept up through the pause
  const notice = page.locator('#turn');
  assert.equal(await notice.isVisible(), false, 'no notice upright');
  await page.setViewportSize({width: 960, height: 540});
  await until('the notice', () => notice.isVisible());
  assert.match(await notice.textContent(), /Turn your phone upright/);
  await until('the run paused', async () => (await probe()).timeScale === 0);
  assert.ok(await page.evaluate(() => window.updraft.button('ResumeButton')), 'the pause panel under the notice');
  assert.notEqual(await page.evaluate(() => window.updraftPage.shade), '', 'the pause panel\'s shade covers the page beside the game');
  await awake(false);
  await page.screenshot({path: join(shots, 'turned.png')});
  await page.setViewportSize({width: 540, height: 960});
  await until('the notice gone', async () => !(await notice.isVisible()));
  await until('play again after the countdown, with no press', async () => (await probe()).timeScale === 1);
  assert.equal(await page.evaluate(() => window.updraftPage.shade), '', 'no shade once the panel is gone');
  await awake(true);
});

test('a hidden page pauses the run and saves the progress', async () => {
  await page.evaluate(() => localStorage.removeItem('updraft/prefs.json'));
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const p = await probe();
  assert.equal(p.timeScale, 0, 'paused at once, before another animation frame');
  assert.equal((await wakeLock()).wanted, false, 'the screen let go at once');
  const saved = await stored();
  assert.ok(saved && saved.m_gamemode === 1, `saved at once: ${JSON.stringify(saved)}`);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'visible'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await until('the pause panel', () => page.evaluate(() => window.updraft.button('ResumeButton')));
  await page.screenshot({path: join(shots, 'paused.png')});
  await awake(false);
  await press('ResumeButton');
  await until('play again after the countdown', async () => (await probe()).timeScale === 1);
  await awake(true);
});

test('a death vibrates, and the continue video plays on the house network', async () => {
  const before = await page.evaluate(() => window.updraftPage.vibrations);
  // No more taps: the character falls off the bottom of the view.
  await until('the death', async () => !(await probe()).player.shown, 15000);
  await awake(false);
  if (await page.evaluate(() => 'vibrate' in navigator)) {
    await until('a vibration', async () => (await page.evaluate(() => window.updraftPage.vibrations)) > before);
  }
  await press('WatchVideoButton');
  const card = await until('the video card', async () => {
    const a = (await probe()).advert;
    return a.showing && a.rewarded ? a : null;
  });
  await page.screenshot({path: join(shots, 'advert.png')});
  await until('the reward', async () => (await probe()).advert.earned, 10000);
  const close = await page.evaluate((xy) => window.updraft.toPage(xy[0], xy[1]), card.close);
  await page.touchscreen.tap(close.x, close.y);
  const p = await until('the run going on', async () => {
    const q = await probe();
    return q.player && q.player.shown && !q.advert.showing ? q : null;
  }, 10000);
  assert.equal(p.runs, 1, 'a continue, not a new run');
});

test('the saved keys are in the browser\'s storage after a reload', async () => {
  await tapHalf(0.75);  // the character hovers after a continue until the next tap
  await until('the second death', async () => !(await probe()).player.shown, 15000);
  await until('game over', () => page.evaluate(() => window.updraft.button('ReplayButton')), 10000);
  await page.waitForTimeout(500);  // the panel's entrance
  await page.screenshot({path: join(shots, 'gameover.png')});
  const saved = await stored();
  assert.ok(saved, 'progress saved');
  assert.equal(saved.m_gamemode, 1);
  assert.ok(saved.m_distancetraveled > 0, `the run's distance banked: ${JSON.stringify(saved)}`);
  await load(server.url);
  // Leaving the page quits the game, and quitting goes back to the menu next time.
  assert.deepEqual(await stored(), {...saved, m_mainmenustatus: 0}, 'the same keys and values after the reload');
  for (const [key, value] of Object.entries(saved)) assert.equal(await pref(key), value, `the game reads ${key}`);
  assert.equal((await probe()).scene, 'Main');
});

test('leaving the page saves the progress', async () => {
  await page.evaluate(() => localStorage.removeItem('updraft/prefs.json'));
  await press('LevelModeButton');
  await until('level mode chosen', async () => (await pref('m_gamemode')) === 0);
  await page.goto(`${server.url}elsewhere`);  // another page of the same site
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('updraft/prefs.json') || 'null'));
  assert.ok(saved && saved.m_gamemode === 0, `saved on the way out: ${JSON.stringify(saved)}`);
  problems.splice(0, problems.length, ...problems.filter((p) => !p.includes('/elsewhere')));  // its "not found"
  await load(server.url);
  assert.equal(await pref('m_gamemode'), 0);
  await press('EndlessModeButton');
});

// Kept progress: a second tab of the game says it is already open and plays on without
// saving, so it never puts older progress over the first tab's; persistent storage is asked
// for, and a refusal said at most once.
// A hidden page saves; shown again it plays on.
const setHidden = (p, hidden) => p.evaluate((h) => {
  Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('a second tab says the game is already open and never saves over the first tab', async () => {
  await until('endless mode chosen in the first tab', async () => (await pref('m_gamemode')) === 1);
  await setHidden(page, true);  // its progress saved
  await setHidden(page, false);
  const second = await page.context().newPage();
  const said = [];
  second.on('console', (m) => said.push(m.text()));
  second.on('pageerror', (e) => problems.push(`uncaught (second tab): ${e.message}`));
  await second.route('**/favicon.ico', (route) => route.fulfill({status: 204}));
  const before = await stored();
  assert.equal(before.m_gamemode, 1, 'the first tab chose endless mode');
  await second.goto(server.url);
  await second.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
  assert.ok(said.some((l) => l.includes('the game is open in another tab')), said.join('\n'));
  const at = await second.evaluate(() => window.updraft.button('LevelModeButton'));
  await second.touchscreen.tap(at.x, at.y);
  await second.waitForFunction(() => window.updraft.pref('m_gamemode') === 0, null, {timeout: 5000});
  await setHidden(second, true);  // a tab saves then
  assert.deepEqual(await stored(), before, 'the second tab saved over the first');
  assert.ok(await second.evaluate(() => typeof window.updraftPage.storagePersisted === 'boolean'),
            'persistent storage asked for');
  assert.ok(said.filter((l) => l.includes('persistent')).length <= 1, said.join('\n'));
  await second.close();
  // The first tab goes on saving.
  await press('LevelModeButton');
  await until('level mode chosen in the first tab', async () => (await pref('m_gamemode')) === 0);
  await setHidden(page, true);
  await setHidden(page, false);
  assert.equal((await stored()).m_gamemode, 0, 'the first tab saved');
  await press('EndlessModeButton');
});

test('a phone with two pixels to the point draws at full size and its taps land', async () => {
  const context = await browser.newContext({...PHONE, deviceScaleFactor: 2});
  const sharp = await context.newPage();
  sharp.on('pageerror', (e) => problems.push(`uncaught (2x): ${e.message}`));
  // A scene the address names but the game lacks: logged (a caught exception in the module),
  // and the menu instead.
  await sharp.goto(`${server.url}?scene=Nowhere`);
  await sharp.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
  const first = await sharp.evaluate(() => window.updraft.probe());
  assert.equal(first.scene, 'Main');
  assert.deepEqual(first.screen, [1080, 1920]);
  const at = await sharp.evaluate(() => window.updraft.button('EndlessModeButton'));
  await sharp.touchscreen.tap(at.x, at.y);
  await sharp.waitForFunction(() => window.updraft.pref('m_gamemode') === 1, null, {timeout: 5000});
  await sharp.screenshot({path: join(shots, 'menu-2x.png')});
  await context.close();
});

test('the canvas draws at the device\'s pixel ratio up to 3', async () => {
  for (const [ratio, want] of [[3, [1620, 2880]], [4, [1620, 2880]]]) {
    const context = await browser.newContext({...PHONE, deviceScaleFactor: ratio});
    const sharp = await context.newPage();
    sharp.on('pageerror', (e) => problems.push(`uncaught (${ratio}x): ${e.message}`));
    await sharp.goto(server.url);
    await sharp.waitForFunction(() => window.updraftPage && window.updraftPage.framesDrawn > 3, null, {timeout: 30000});
    assert.deepEqual((await sharp.evaluate(() => window.updraft.probe())).screen, want, `${ratio} pixels to the point`);
    await context.close();
  }
});

test('a turned phone shows the game in a column of its own shape and turning back fills the screen', async () => {
  await page.setViewportSize({width: 960, height: 540});
  await until('the landscape layout', async () => (await probe()).screen[1] === 540);
  const wide = await probe();
  assert.equal(wide.screen[0], 303, 'the 9:16 column the game started with (its camera is set for it)');
  const box = await page.locator('canvas').boundingBox();
  assert.ok(Math.abs(box.x + box.width / 2 - 480) <= 1, 'centred');
  await page.waitForTimeout(300);
  assert.ok(await page.locator('#turn').isVisible(), 'a touch device on its side is asked to turn');
  await page.screenshot({path: join(shots, 'landscape.png')});
  // Beside the column the page goes on with the sky, its colours from the canvas's top to its
  // bottom (the menu's camera has seven), not one flat colour.
  const bands = await page.evaluate(() => getComputedStyle(document.body).backgroundImage);
  const stops = bands.match(/rgb\([^)]*\)/g) || [];
  assert.equal(stops.length, 7, `the page beside the column: ${bands}`);
  assert.notEqual(stops[0], stops[6], 'a gradient, top to bottom');
  assert.ok(await page.evaluate(() => window.updraft.button('PlayButton')), 'the menu is on screen');
  await page.setViewportSize({width: 540, height: 960});
  await until('portrait again', async () => (await probe()).screen[1] === 960);
  assert.deepEqual((await probe()).screen, [540, 960]);
  assert.equal(await page.locator('#turn').isVisible(), false);
  // A window a little shorter (the browser's bars) is still filled; a square one is not.
  for (const [size, want] of [[[540, 900], [540, 900]], [[600, 600], [337, 600]]]) {
    await page.setViewportSize({width: size[0], height: size[1]});
    await until(`the layout in ${size}`, async () => (await probe()).screen[1] === want[1]);
    assert.deepEqual((await probe()).screen, want, `a ${size} window`);
  }
  await page.setViewportSize({width: 540, height: 960});
  await until('portrait once more', async () => (await probe()).screen[1] === 960);
  await press('PlayButton');
  await until('a run after turning back', async () => (await probe()).player !== null);
  assert.deepEqual(problems, [], 'no console error over the whole session');
});
