"""The installed game: `cmake --install --strip` into a temporary prefix lays out the binary
(without debug information or a symbol table), its data, a desktop entry and an icon; the
installed game then runs headless from an unrelated folder (and after the whole prefix is
moved), keeps the terminal quiet and logs beside its progress; with no display, a window run
says so in one line.

usage: install_check.py CMAKE BUILD_DIR
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def section_names(path):
    """The section names of a 64-bit little-endian ELF file."""
    with open(path, "rb") as f:
        elf = f.read()
    if elf[:6] != b"\x7fELF\x02\x01":
        fail(path + " is no 64-bit little-endian ELF file")
    shoff, = struct.unpack_from("<Q", elf, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x3A)
    def header(i):
        name, = struct.unpack_from("<I", elf, shoff + i * shentsize)
        offset, size = struct.unpack_from("<QQ", elf, shoff + i * shentsize + 0x18)
        return name, offset, size
    _, strings, _ = header(shstrndx)
    names = set()
    for i in range(shnum):
        name = header(i)[0]
        names.add(elf[strings + name:elf.index(b"\0", strings + name)].decode())
    return names


def run_game(exe, cwd, prefs, *extra, env=None):
    cmd = [exe, "--headless", "--frames", "200", "--autoplay", "--no-ads",
           "--prefs", prefs, "--stats", *extra]
    return subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True, timeout=120)


def main():
    cmake, build = sys.argv[1], sys.argv[2]
    top = tempfile.mkdtemp(prefix="updraft_install_")
    try:
        prefix = os.path.join(top, "prefix")
        done = subprocess.run([cmake, "--install", build, "--strip", "--prefix", prefix],
                              capture_output=True, text=True)
        if done.returncode != 0:
            fail("cmake --install failed:\n" + done.stdout + done.stderr)
        for part in ["bin/updraft", "share/updraft/assets/scenes/Main.json", "share/updraft/assets/sprites/coin.svg",
                     "share/updraft/assets/sounds/music.ogg", "share/updraft/fonts/DejaVuSans.ttf",
                     "share/updraft/fonts/DejaVuSans-Bold.ttf", "share/applications/updraft.desktop",
                     "share/icons/hicolor/scalable/apps/updraft.svg"]:
            if not os.path.isfile(os.path.join(prefix, part)):
                fail("not installed: " + part)
        sections = section_names(os.path.join(prefix, "bin/updraft"))
        left = sorted(n for n in sections if n.startswith(".debug") or n == ".symtab")
        if left or ".text" not in sections:
            fail("the installed binary is not stripped: " + ", ".join(left or ["no .text"]))
        with open(os.path.join(prefix, "share/applications/updraft.desktop")) as f:
            entry = f.read()
        for line in ["[Desktop Entry]", "Type=Application", "Exec=updraft", "Icon=updraft"]:
            if line not in entry.splitlines():
                fail("desktop entry lacks " + line)

        elsewhere = os.path.join(top, "elsewhere")
        os.makedirs(elsewhere)
        # Installed, then the whole prefix moved: the game finds its data beside itself both times.
        moved = os.path.join(top, "moved")
        for root in [prefix, moved]:
            if root == moved:
                shutil.move(prefix, moved)
            home = os.path.join(top, "home-" + os.path.basename(root))
            prefs = os.path.join(home, "prefs.json")
            shot = os.path.join(top, "shot.png")
            done = run_game(os.path.join(root, "bin/updraft"), elsewhere, prefs, "--screenshot", shot)
            if done.returncode != 0:
                fail("the installed game failed (%d):\n%s" % (done.returncode, done.stderr))
            if done.stderr.strip():
                fail("the terminal was not quiet:\n" + done.stderr)
            stats = json.loads(done.stdout.strip().splitlines()[-1])
            if stats["frames"] != 200 or stats["runs"] < 1:
                fail("unexpected stats: " + done.stdout)
            if not os.path.getsize(shot):
                fail("no screenshot")
            with open(os.path.join(home, "updraft.log")) as f:
                log = f.read()
            if "info: " not in log:
                fail("the log beside the progress has no lines")
            if "not found" in log:
                fail("the installed game misses files:\n" + log)

        # No display at all: one line, pointing at --headless and xvfb-run.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        done = subprocess.run([os.path.join(moved, "bin/updraft"), "--prefs", os.path.join(top, "nd/prefs.json")],
                              cwd=elsewhere, env=env, capture_output=True, text=True, timeout=60)
        lines = done.stderr.strip().splitlines()
        if done.returncode == 0 or len(lines) != 1 or "--headless" not in lines[0] or "xvfb-run" not in lines[0]:
            fail("with no display: exit %d, stderr:\n%s" % (done.returncode, done.stderr))
        print("1 passed, 0 failed")
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
