// The source entries tools/web/deps.sh adds so that Box2D can be built from Debian's own source
// package: a deb-src twin of each configured Debian archive entry, the same URIs, suites,
// components and key; other vendors, disabled entries and our own file left out.
//   node --test tests/web/
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const script = resolve(fileURLToPath(import.meta.url), '../../../tools/web/deb_src.py');

// Runs the script on an apt folder holding `files` (paths under it -> text).
function entriesFor(files) {
  const root = mkdtempSync(join(tmpdir(), 'updraft-apt-'));
  try {
    mkdirSync(join(root, 'sources.list.d'));
    for (const [path, text] of Object.entries(files)) writeFileSync(join(root, path), text);
    return execFileSync('python3', [script, root], {encoding: 'utf8'}).trim();
  } finally {
    rmSync(root, {recursive: true, force: true});
  }
}

const KEY = '/usr/share/keyrings/debian-archive-keyring.gpg';

const cases = [
  {
    name: 'a deb822 entry of the archive and one of its security archive; another vendor left out',
    files: {
      'sources.list.d/debian.sources':
          `Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: ${KEY}\n\n` +
          `Types: deb\n# a snapshot's address\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nSigned-By: ${KEY}\n\n` +
          'Types: deb\nURIs: https://packages.example.com/repo\nSuites: stable\nComponents: main\n',
    },
    want: `Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: ${KEY}\n\n` +
          `Types: deb-src\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\nComponents: main\nSigned-By: ${KEY}`,
  },
  {
    name: 'one-line entries: a mirror\'s /debian with options and a comment; another vendor left out',
    files: {
      'sources.list': '# the mirror\ndeb [arch=amd64 signed-by=/etc/apt/k.gpg] http://mirror.example.org/debian trixie main contrib # near\n' +
                      'deb http://archive.example.com/ubuntu jammy main\n',
      'sources.list.d/extra.list': 'deb http://deb.debian.org/debian trixie-backports main\n',
    },
    want: 'Types: deb-src\nURIs: http://mirror.example.org/debian\nSuites: trixie\nComponents: main contrib\nSigned-By: /etc/apt/k.gpg\n\n' +
          'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: trixie-backports\nComponents: main',
  },
  {
    name: 'a disabled entry, a source-only entry and the file this script wrote before: nothing',
    files: {
      'sources.list.d/off.sources': 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n',
      'sources.list.d/src.sources': 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: sid\nComponents: main\n',
      'sources.list.d/updraft-deb-src.sources': 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n',
    },
    want: '',
  },
  {
    name: 'the same entry in both formats is added once',
    files: {
      'sources.list': 'deb http://deb.debian.org/debian bookworm main\n',
      'sources.list.d/debian.sources': 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\n',
    },
    want: 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main',
  },
];

for (const c of cases) {
  test(`deb-src entries: ${c.name}`, () => {
    assert.equal(entriesFor(c.files), c.want);
  });
}
