#!/usr/bin/env python3
"""Prints apt source entries (deb822) that add deb-src to every configured Debian archive entry,
with the same URIs, suites, components and key, so that `apt-get source` finds Debian's source
packages. Reads /etc/apt/sources.list.d/*.sources and the one-line lists; prints nothing when
no Debian archive is configured. Entries of other vendors are left out."""
import glob
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
# Debian's own hosts (the archive, its security archive, snapshots), or a mirror's /debian path.
DEBIAN = re.compile(r"^(https?|ftp)://([^/]*\.)?debian\.org/|^(https?|ftp)://[^/]+/(.*/)?debian(-security)?/?$")


def is_debian(uri):
    return bool(DEBIAN.match(uri))


def deb822_entries():
    for path in sorted(glob.glob(os.path.join(ROOT, "sources.list.d", "*.sources"))):
        if os.path.basename(path) == "updraft-deb-src.sources":
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for stanza in re.split(r"\n\s*\n", text):
            fields = {}
            for line in stanza.splitlines():
                if line.startswith("#") or ":" not in line or line[0].isspace():
                    continue
                key, value = line.split(":", 1)
                fields[key.strip().lower()] = value.strip()
            if "deb" not in fields.get("types", "").split():
                continue
            if fields.get("enabled", "yes").lower() == "no":
                continue
            uris = [u for u in fields.get("uris", "").split() if is_debian(u)]
            if uris and fields.get("suites"):
                yield uris, fields["suites"].split(), fields.get("components", "main").split(), fields.get("signed-by", "")


def one_line_entries():
    paths = [os.path.join(ROOT, "sources.list")] + sorted(glob.glob(os.path.join(ROOT, "sources.list.d", "*.list")))
    for path in paths:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
                if not m or not is_debian(m.group(2)):
                    continue
                options = m.group(1) or ""
                key = re.search(r"signed-by=(\S+?)[\s\]]", options + " ")
                yield [m.group(2)], [m.group(3)], (m.group(4) or "main").split(), key.group(1) if key else ""


def main():
    seen = set()
    out = []
    for uris, suites, components, key in list(deb822_entries()) + list(one_line_entries()):
        ident = (tuple(uris), tuple(suites), tuple(components), key)
        if ident in seen:
            continue
        seen.add(ident)
        stanza = ["Types: deb-src", "URIs: " + " ".join(uris), "Suites: " + " ".join(suites),
                  "Components: " + " ".join(components)]
        if key:
            stanza.append("Signed-By: " + key)
        out.append("\n".join(stanza))
    if out:
        print("\n\n".join(out))


if __name__ == "__main__":
    main()
