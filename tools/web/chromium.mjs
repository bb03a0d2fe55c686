// Debian's Chromium for the browser test and the figures: its path, and the flags it needs on
// these machines.
import {existsSync} from 'node:fs';
import {delimiter, join} from 'node:path';

// Chromium from $UPDRAFT_CHROMIUM, else the first chromium on PATH.
export function findChromium() {
  if (process.env.UPDRAFT_CHROMIUM) return process.env.UPDRAFT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH (tools/web/deps.sh installs Debian\'s)');
}

// This machine has no network beyond its package registries: Chromium's own connections
// (updates, sync, field trials) are switched off.
export const CHROMIUM_ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                              '--disable-component-update', '--disable-sync'];

// A phone held upright: touch, 540x960.
export const PHONE = {viewport: {width: 540, height: 960}, isMobile: true, hasTouch: true, deviceScaleFactor: 1};
