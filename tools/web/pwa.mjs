// Makes the web build an installable, offline app, after the build has put index.html and the
// module's files in DIR:
//   - icons drawn from our own art at build time: the character (assets/sprites/player_0.svg)
//     on the sky's gradient (assets/sprites/sky.svg), at 192 and 512 pixels, a maskable one
//     (full bleed, the character inside the safe circle), the touch icon iOS asks for and
//     favicon.ico;
//   - manifest.webmanifest (relative start_url and scope, so DIR works from any folder of any
//     static host; theme and background colours from the sky);
//   - sw.js, the service worker (app/web/service_worker.js) with the list of exactly the
//     build's files, each with its SHA-256, under a cache named after all of them;
//   - the page's theme colour set to the sky's.
//   node tools/web/pwa.mjs DIR
// (Debian's rsvg-convert, of librsvg2-bin, draws the icons; pngquant gives them a palette.)
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = resolve(fileURLToPath(import.meta.url), '../../..');

export const ICONS = [
  {file: 'icon-192.png', size: 192, purpose: 'any'},
  {file: 'icon-512.png', size: 512, purpose: 'any'},
  {file: 'icon-maskable-512.png', size: 512, purpose: 'maskable'},
  {file: 'apple-touch-icon.png', size: 180, purpose: null},  // linked by the page, not listed
];
// favicon.ico, which browsers ask a site for whatever the page links: a 32-pixel icon.
const FAVICON_SIZE = 32;

// An .ico file holding one PNG picture (every current browser reads it).
export function icoOf(png, size) {
  const header = Buffer.alloc(22);
  header.writeUInt16LE(0, 0);  // reserved
  header.writeUInt16LE(1, 2);  // an icon
  header.writeUInt16LE(1, 4);  // one picture
  header.writeUInt8(size >= 256 ? 0 : size, 6);
  header.writeUInt8(size >= 256 ? 0 : size, 7);
  header.writeUInt8(0, 8);     // no palette
  header.writeUInt8(0, 9);
  header.writeUInt16LE(1, 10);  // planes
  header.writeUInt16LE(32, 12);  // bits a pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(header.length, 18);  // where the picture starts
  return Buffer.concat([header, png]);
}

// The sky's gradient stops, top to bottom, from its sprite: [[offset, '#rrggbb'], ...].
export function skyStops(svg) {
  const gradient = /<linearGradient[^>]*id="sky"[^>]*>([\s\S]*?)<\/linearGradient>/.exec(svg);
  if (!gradient) throw new Error('sky.svg: no linearGradient with id "sky"');
  const stops = [...gradient[1].matchAll(/<stop[^>]*offset="([0-9.]+)"[^>]*stop-color="(#[0-9a-fA-F]{6})"/g)]
      .map((m) => [Number(m[1]), m[2].toLowerCase()]);
  if (stops.length < 2) throw new Error('sky.svg: the "sky" gradient needs at least two stops');
  return stops;
}

// A square icon: the sky's gradient, the character centred at `scale` of the side. `rounded`:
// the corners rounded (an icon shown as it is); else full bleed (a maskable one, cut by the
// system to its own shape).
export function iconSvg(character, stops, {scale, rounded}) {
  const art = /<svg\b[^>]*>([\s\S]*)<\/svg>\s*$/.exec(character);
  const box = /viewBox="([^"]+)"/.exec(character);
  if (!art || !box) throw new Error('player_0.svg: no <svg> root with a viewBox');
  const side = 512, inner = Math.round(side * scale), at = (side - inner) / 2;
  const corner = rounded ? side * 0.2 : 0;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}" viewBox="0 0 ${side} ${side}">
<defs><linearGradient id="updraft-sky" x1="0" y1="0" x2="0" y2="1">${
    stops.map(([offset, colour]) => `<stop offset="${offset}" stop-color="${colour}"/>`).join('')}</linearGradient></defs>
<rect width="${side}" height="${side}" rx="${corner}" fill="url(#updraft-sky)"/>
<svg x="${at}" y="${at}" width="${inner}" height="${inner}" viewBox="${box[1]}">${art[1]}</svg>
</svg>
`;
}

export function manifest(stops) {
  const top = stops[0][1];
  return {
    name: 'Updraft',
    short_name: 'Updraft',
    description: 'A one-touch arcade climber: tap the left or right half of the screen to fly up.',
    lang: 'en',
    start_url: './',
    scope: './',
    id: './',
    display: 'fullscreen',
    display_override: ['fullscreen', 'standalone'],
    orientation: 'portrait',
    theme_color: top,
    background_color: top,
    categories: ['games'],
    icons: ICONS.filter((i) => i.purpose).map((i) => ({src: i.file, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.purpose})),
  };
}

// The icon with a palette of its own (a third of the bytes, no visible change), or as it is
// where the palette cannot keep its look (pngquant's own "quality" judgement, exit 99).
function fewerColours(png) {
  try {
    return execFileSync('pngquant', ['--quality', '60-90', '--speed', '1', '--strip', '-'], {input: png, maxBuffer: 1 << 26});
  } catch (e) {
    if (e.status === 99) return png;
    throw e;
  }
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The service worker: its code with the build's file list and cache name before it.
export function serviceWorker(dir, code) {
  const files = readdirSync(dir).filter((f) => f !== 'sw.js' && statSync(join(dir, f)).isFile()).sort();
  const list = files.map((f) => [f, sha256(readFileSync(join(dir, f)))]);
  const cache = 'updraft-' + sha256(list.map(([f, h]) => `${f} ${h}\n`).join('')).slice(0, 16);
  return `// Made by tools/web/pwa.mjs for this build: its files and their SHA-256.\n` +
         `const BUILD = ${JSON.stringify({cache, files: list}, null, 1)};\n\n${code}`;
}

function main(dir) {
  const stops = skyStops(readFileSync(join(root, 'assets/sprites/sky.svg'), 'utf8'));
  const character = readFileSync(join(root, 'assets/sprites/player_0.svg'), 'utf8');
  const drawings = {any: iconSvg(character, stops, {scale: 0.8, rounded: true}),
                    maskable: iconSvg(character, stops, {scale: 0.56, rounded: false}),
                    touch: iconSvg(character, stops, {scale: 0.72, rounded: false})};
  const draw = (svg, size) => fewerColours(execFileSync('rsvg-convert', ['--width', String(size), '--height', String(size), '--format', 'png'],
                                                        {input: svg, maxBuffer: 1 << 26}));
  for (const icon of ICONS) writeFileSync(join(dir, icon.file), draw(drawings[icon.purpose || 'touch'], icon.size));
  writeFileSync(join(dir, 'favicon.ico'), icoOf(draw(drawings.any, FAVICON_SIZE), FAVICON_SIZE));
  writeFileSync(join(dir, 'manifest.webmanifest'), JSON.stringify(manifest(stops), null, 2) + '\n');
  const page = join(dir, 'index.html');
  const html = readFileSync(page, 'utf8');
  const themed = html.replace(/(<meta name="theme-color" content=")[^"]*(")/, `$1${stops[0][1]}$2`);
  if (themed === html && !html.includes(`content="${stops[0][1]}"`)) throw new Error('index.html: no theme-color meta to set');
  writeFileSync(page, themed);
  // Last: the list covers every other file, the page as it now is included.
  writeFileSync(join(dir, 'sw.js'), serviceWorker(dir, readFileSync(join(root, 'app/web/service_worker.js'), 'utf8')));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (!process.argv[2]) {
    console.error('usage: node tools/web/pwa.mjs DIR');
    process.exit(2);
  }
  main(resolve(process.argv[2]));
}
