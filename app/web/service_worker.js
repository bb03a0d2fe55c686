// The game's service worker (tools/web/pwa.mjs writes it into the build as sw.js, with BUILD
// before it: {cache, files: [[name, sha256], ...]}, exactly the build's files).
//
// Installing fetches every file past the browser's HTTP cache and checks it against its
// SHA-256, so a cache never mixes two builds (a file that does not match fails the install and
// the build before stays). The files are served cache-first. A new build waits: it takes over
// only when no page of the old one is open, so an update found in the background takes effect
// at the next launch, never in the middle of a run; activating removes the older caches.

const PREFIX = 'updraft-';

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

async function precache() {
  const cache = await caches.open(BUILD.cache);
  for (const [name, sha256] of BUILD.files) {
    const url = new URL(name, self.registration.scope).href;
    const response = await fetch(new Request(url, {cache: 'no-cache'}));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const body = await response.clone().arrayBuffer();
    const got = hex(await crypto.subtle.digest('SHA-256', body));
    if (got !== sha256) throw new Error(`${name}: not this build's file (another build on the server?)`);
    await cache.put(url, response);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(precache().catch(async (e) => {
    await caches.delete(BUILD.cache);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== BUILD.cache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page is kept as index.html; its address may carry options (?autoplay&seed=7).
  let key = request;
  if (request.mode === 'navigate' && url.href.startsWith(self.registration.scope) && url.pathname.endsWith('/')) {
    key = new URL('index.html', url).href;
  }
  event.respondWith((async () => {
    const cache = await caches.open(BUILD.cache);
    const hit = await cache.match(key, {ignoreSearch: true});
    return hit || fetch(request);
  })());
});
