// The local server as a static host (compression, revalidation, types, the service worker's
// header, nothing outside its folder) and the build's app files (the sky's colours read from
// its sprite, the service worker's list of exactly the build's files and its cache's name).
//   node --test tests/web/
import {test} from 'node:test';
import {createHash} from 'node:crypto';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';
import {pickEncoding, serve} from '../../tools/web/serve.mjs';
import {iconSvg, manifest, serviceWorker, skyStops} from '../../tools/web/pwa.mjs';

// A folder of `files` (name -> text), inside one that holds secret.txt beside it.
function folder(files) {
  const outer = mkdtempSync(join(tmpdir(), 'updraft-serve-'));
  writeFileSync(join(outer, 'secret.txt'), 'not to be served');
  const dir = join(outer, 'site');
  mkdirSync(dir);
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  return dir;
}

test('the encoding sent for what a browser accepts', () => {
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['*', 'br'],
    ['*;q=0, gzip', 'gzip'],
    ['identity', null],
    ['', null],
    [undefined, null],
  ];
  for (const [accept, want] of cases) assert.equal(pickEncoding(accept), want, `Accept-Encoding: ${accept}`);
});

test('the server sends compressed files, revalidates, types them and keeps to its folder', async () => {
  const script = 'const x = 1;\n'.repeat(500);
  const dir = folder({'index.html': '<!doctype html><p>hi</p>', 'a.js': script, 'sw.js': '// worker\n', 'i.png': 'PNGDATA'});
  const server = await serve(dir, 0);
  try {
    const get = (path, headers = {}) => fetch(server.url + path, {headers});
    const raw = async (path, encoding) => {
      // fetch decodes what it is sent: ask the server directly for the bytes as they went.
      const {request} = await import('node:http');
      return new Promise((done, fail) => {
        request(server.url + path, {headers: {'accept-encoding': encoding}}, (res) => {
          const parts = [];
          res.on('data', (p) => parts.push(p));
          res.on('end', () => done({res, body: Buffer.concat(parts)}));
        }).on('error', fail).end();
      });
    };
    const br = await raw('a.js', 'br');
    assert.equal(br.res.headers['content-encoding'], 'br');
    assert.equal(brotliDecompressSync(br.body).toString(), script);
    assert.ok(br.body.length < script.length / 10, 'compressed');
    const gz = await raw('a.js', 'gzip');
    assert.equal(gunzipSync(gz.body).toString(), script);
    assert.equal(gz.res.headers['vary'], 'Accept-Encoding');
    const png = await raw('i.png', 'br');
    assert.equal(png.res.headers['content-encoding'], undefined, 'an image goes as it is');
    assert.equal(png.body.toString(), 'PNGDATA');

    const page = await get('');
    assert.equal(page.headers.get('content-type'), 'text/html; charset=utf-8');
    assert.equal(page.headers.get('cache-control'), 'no-cache');
    const again = await get('', {'if-none-match': page.headers.get('etag')});
    assert.equal(again.status, 304, 'the same file again costs a 304');
    assert.equal((await get('a.js', {'if-none-match': page.headers.get('etag')})).status, 200, 'another file\'s ETag does not match');
    const worker = await get('sw.js');
    assert.equal(worker.headers.get('content-type'), 'text/javascript; charset=utf-8');
    assert.equal(worker.headers.get('service-worker-allowed'), './');
    assert.equal((await get('a.js')).headers.get('service-worker-allowed'), null);

    for (const path of ['..%2fsecret.txt', '%2e%2e%2fsecret.txt', '%E0%A4%A', 'missing.js', 'a.js/x']) {
      assert.equal((await get(path)).status, 404, path);
    }
    assert.equal((await fetch(server.url + 'a.js', {method: 'POST', body: 'x'})).status, 405);
    const before = server.sent();
    await get('a.js', {'accept-encoding': 'gzip'}).then((r) => r.arrayBuffer());
    assert.equal(server.sent().requests, before.requests + 1);
    assert.equal(server.sent().bytes, before.bytes + gz.body.length, 'what went over the wire, compressed');
  } finally {
    await server.close();
    rmSync(dirname(dir), {recursive: true, force: true});
  }
});

test('the sky\'s colours come from its sprite, and a sprite without them fails naming it', () => {
  const sky = '<svg><defs><linearGradient id="sky" x1="0%"><stop offset="0" stop-color="#7F7FE6"/>' +
              '<stop offset="1" stop-color="#a8ecf0"/></linearGradient></defs></svg>';
  assert.deepEqual(skyStops(sky), [[0, '#7f7fe6'], [1, '#a8ecf0']]);
  assert.throws(() => skyStops('<svg><linearGradient id="ground"><stop offset="0" stop-color="#000000"/></linearGradient></svg>'), /sky\.svg/);
  assert.throws(() => skyStops('<svg><linearGradient id="sky"><stop offset="0" stop-color="#000000"/></linearGradient></svg>'), /two stops/);
  const m = manifest(skyStops(sky));
  assert.equal(m.theme_color, '#7f7fe6');
  assert.equal(m.background_color, '#7f7fe6');
  assert.ok(m.icons.every((i) => !i.src.startsWith('/') && !i.src.includes('//')), 'icons relative to the manifest');
  const icon = iconSvg('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8"><circle r="4"/></svg>',
                       skyStops(sky), {scale: 0.5, rounded: false});
  assert.match(icon, /<svg x="128" y="128" width="256" height="256" viewBox="0 0 8 8"><circle r="4"\/><\/svg>/);
});

test('the service worker lists exactly the build\'s files, and its cache is named after all of them', () => {
  const dir = folder({'index.html': 'page', 'updraft.wasm': 'module', 'sw.js': 'old worker'});
  try {
    const parse = (code) => JSON.parse(/const BUILD = ([\s\S]*?);\n/.exec(code)[1]);
    const first = parse(serviceWorker(dir, '// code'));
    assert.deepEqual(first.files.map(([f]) => f), ['index.html', 'updraft.wasm'], 'every file but the worker itself');
    assert.equal(first.files[0][1], createHash('sha256').update('page').digest('hex'), 'with its SHA-256');
    assert.equal(parse(serviceWorker(dir, '// other code')).cache, first.cache, 'the same files, the same cache');
    writeFileSync(join(dir, 'updraft.wasm'), 'modulE');
    const second = parse(serviceWorker(dir, '// code'));
    assert.notEqual(second.cache, first.cache, 'one byte changed, another cache');
    assert.match(second.cache, /^updraft-[0-9a-f]{16}$/);
    assert.ok(serviceWorker(dir, '// the code\n').endsWith('// the code\n'));
  } finally {
    rmSync(dirname(dir), {recursive: true, force: true});
  }
});
