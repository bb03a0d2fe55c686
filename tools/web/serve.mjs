// Serves the web build on this machine only (127.0.0.1) and prints its address, as a static
// host would: gzip or brotli where the browser asks for it (made once per file and kept), an
// ETag so a revalidation costs a "304 Not Modified", the service worker's own headers, and the
// right types.
//   node tools/web/serve.mjs [DIR] [PORT]      (DIR: build-web/dist; PORT: 8080, 0 for any free)
// Also imported by the browser test and the figures: serve(dir, port) -> {url, close(), sent},
// where sent() is what went over the wire so far: {requests, bytes} (bodies, after compression).
import {createHash} from 'node:crypto';
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants as zlib, gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ogg': 'audio/ogg',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed: sent as they are.
const STORED = new Set(['.png', '.ogg', '.ico']);

// Which encoding to send for an Accept-Encoding header: brotli, else gzip, else none.
export function pickEncoding(accept) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    offered.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (offered.has(name) ? offered.get(name) : offered.get('*') ?? 0) > 0;
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

const ENCODERS = {
  br: (body) => brotliCompressSync(body, {params: {[zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length}}),
  gzip: (body) => gzipSync(body, {level: 9}),
};

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const kept = new Map();  // file -> {mtimeMs, size, body, etag, encoded: {br, gzip}}
  const sent = {requests: 0, bytes: 0};

  async function load(file) {
    const info = await stat(file);
    const have = kept.get(file);
    if (have && have.mtimeMs === info.mtimeMs && have.size === info.size) return have;
    const body = await readFile(file);
    const entry = {mtimeMs: info.mtimeMs, size: info.size, body, encoded: {},
                   etag: '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"'};
    kept.set(file, entry);
    return entry;
  }

  const server = createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.writeHead(405, {'Allow': 'GET, HEAD', 'Content-Type': 'text/plain'});
        res.end('method not allowed\n');
        return;
      }
      const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      let file = resolve(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const entry = await load(file);
      const ext = extname(file);
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        // Every file is checked with the server before use (the names carry no version); the
        // service worker is what keeps the game for offline play.
        'Cache-Control': 'no-cache',
        'ETag': entry.etag,
        'X-Content-Type-Options': 'nosniff',
      };
      if (file === join(root, 'sw.js')) headers['Service-Worker-Allowed'] = './';
      const encoding = STORED.has(ext) ? null : pickEncoding(req.headers['accept-encoding']);
      if (!STORED.has(ext)) headers['Vary'] = 'Accept-Encoding';
      if (req.headers['if-none-match'] === entry.etag) {
        ++sent.requests;
        res.writeHead(304, headers);
        res.end();
        return;
      }
      let body = entry.body;
      if (encoding) {
        body = entry.encoded[encoding] ||= ENCODERS[encoding](entry.body);
        headers['Content-Encoding'] = encoding;
      }
      headers['Content-Length'] = String(body.length);
      ++sent.requests;
      if (req.method !== 'HEAD') sent.bytes += body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      const missing = e.code === 'ENOENT' || e.code === 'ENOTDIR' || e instanceof URIError;
      res.writeHead(missing ? 404 : 500, {'Content-Type': 'text/plain', 'Cache-Control': 'no-cache'});
      res.end(missing ? 'not found\n' : 'error\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      // Closing ends the connections a browser keeps open too, so nothing holds the process.
      const close = () => new Promise((closed) => {
        server.close(() => closed());
        if (server.closeAllConnections) server.closeAllConnections();
      });
      done({url, sent: () => ({...sent}), close});
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web/dist';
  const port = Number(process.argv[3] ?? 8080);
  const {url} = await serve(dir, port);
  console.log(`Updraft is served at ${url} (Ctrl-C stops it)`);
}
