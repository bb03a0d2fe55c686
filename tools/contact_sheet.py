#!/usr/bin/env python3
"""Draws every sprite of assets/sprites/ into one contact sheet, to look at the art side by side.

The SVGs go through the game's own rasteriser (SDL2_image, stretched to the size asked the way the
game stretches them), at about the sizes the game draws them on a 540x960 window, over the sky's
blue. Rows: the characters at play size and large, the skin shop (slot, locks, a skin in its slot
chosen and locked), the buttons and panel, the icons plain and on the round button, the store bars,
the title, and every other sprite.

Run from the repository root: python3 tools/contact_sheet.py [OUT.png]   (default build/contact_sheet.png)
Needs SDL2_image and ImageMagick's montage and composite."""
import ctypes
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SPRITES = os.path.join(ROOT, "assets", "sprites")
SKY = "#86c4f0"  # the camera's background colour in the Play scene

sdl = ctypes.CDLL("libSDL2-2.0.so.0")
img = ctypes.CDLL("libSDL2_image-2.0.so.0")


class PixelFormat(ctypes.Structure):
    _fields_ = [("format", ctypes.c_uint32), ("palette", ctypes.c_void_p), ("bits", ctypes.c_uint8),
                ("bytes", ctypes.c_uint8), ("padding", ctypes.c_uint8 * 2), ("rmask", ctypes.c_uint32),
                ("gmask", ctypes.c_uint32), ("bmask", ctypes.c_uint32), ("amask", ctypes.c_uint32)]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.POINTER(PixelFormat)), ("w", ctypes.c_int),
                ("h", ctypes.c_int), ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


sdl.SDL_RWFromConstMem.restype = ctypes.c_void_p
sdl.SDL_RWFromConstMem.argtypes = [ctypes.c_char_p, ctypes.c_int]
sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]
img.IMG_LoadSizedSVG_RW.restype = ctypes.POINTER(Surface)
img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
img.IMG_SavePNG.argtypes = [ctypes.POINTER(Surface), ctypes.c_char_p]
sdl.SDL_GetError.restype = ctypes.c_char_p


def tint(surface, colour):
    """Multiplies every pixel's colour by `colour` ("#rrggbb"), as the UI does to an image with a colour."""
    s = surface.contents
    fmt = s.format.contents
    assert fmt.bytes == 4, "expected 32-bit pixels from the SVG loader"
    factors = [int(colour[k:k + 2], 16) / 255 for k in (1, 3, 5)]
    shifts = [(mask & -mask).bit_length() - 1 for mask in (fmt.rmask, fmt.gmask, fmt.bmask)]
    size = s.pitch * s.h
    pixels = (ctypes.c_uint8 * size).from_address(s.pixels)
    for y in range(s.h):
        for x in range(s.w):
            at = y * s.pitch + x * 4
            for f, shift in zip(factors, shifts):
                pixels[at + shift // 8] = int(pixels[at + shift // 8] * f)


def rasterise(name, out, w, h, colour=None):
    """The sprite as a w x h PNG; the root's size is rewritten and its aspect let go, like the game does.
    `colour` tints it like a UI image's colour."""
    with open(os.path.join(SPRITES, name + ".svg")) as f:
        svg = f.read()
    svg = re.sub(r'<svg([^>]*?) width="[^"]*" height="[^"]*"',
                 lambda m: f'<svg{m.group(1)} width="{w}" height="{h}" preserveAspectRatio="none"', svg, count=1)
    data = svg.encode()
    surface = img.IMG_LoadSizedSVG_RW(sdl.SDL_RWFromConstMem(data, len(data)), w, h)
    if not surface:
        sys.exit(f"{name}.svg cannot be rasterised: {sdl.SDL_GetError().decode()}")
    if colour:
        tint(surface, colour)
    img.IMG_SavePNG(surface, out.encode())
    sdl.SDL_FreeSurface(surface)
    return out


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "contact_sheet.png"))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    names = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(SPRITES, "*.svg")))
    tmp = tempfile.mkdtemp(prefix="sheet_")
    count = 0

    def pic(name, w, h=None, label=None, colour=None):
        nonlocal count
        count += 1
        return rasterise(name, os.path.join(tmp, f"{count:03d}_{name}.png"), w, h or w, colour), label or name

    def over(base, top, label, size=None):
        """`top` drawn over the middle of `base` (both PNG paths); `size` scales `top` first."""
        nonlocal count
        count += 1
        path = os.path.join(tmp, f"{count:03d}_over.png")
        args = ["composite", "-gravity", "center", "-background", "none"]
        if size:
            args += ["-geometry", f"{size}x{size}"]
        subprocess.run(args + [top, base, path], check=True)
        return path, label

    rows = []
    players = [n for n in names if n.startswith("player_")]
    rows.append([pic(n, 65) for n in players] + [pic(n, 130) for n in players])

    slot = lambda: pic("ui_skin_slot", 110)[0]
    shop = [pic("ui_skin_slot", 110), pic("skin_locked", 90), pic("skin_unlocked", 90)]
    shop.append(over(slot(), pic("player_0", 84)[0], "slot + player_0"))
    chosen = pic("ui_skin_slot", 110, colour="#ffeb04")[0]  # the chosen skin's button is coloured yellow
    shop.append(over(chosen, pic("player_1", 84)[0], "chosen (tinted)"))
    shop.append(over(over(slot(), pic("player_2", 84)[0], "")[0], pic("skin_locked", 60)[0], "locked"))
    shop.append(over(over(slot(), pic("player_3", 84)[0], "")[0], pic("skin_unlocked", 60)[0], "not opened"))
    rows.append(shop)

    kit = [pic(n, 220, 80) for n in names if n.startswith("ui_button_")]
    kit += [pic("ui_button_green", 120, 60, "green 120x60"), pic("ui_round_button", 100), pic("ui_panel", 200, 250)]
    rows.append(kit)

    icon_names = [n for n in names if n.startswith("icon_")]
    rows.append([pic(n, 80) for n in icon_names])
    rows.append([over(pic("ui_round_button", 100)[0], pic(n, 64)[0], n[5:]) for n in icon_names])
    rows.append([over(pic("ui_button_" + c, 220, 80)[0], pic(i, 56)[0], f"{c} + {i[5:]}")
                 for c, i in [("green", "icon_play"), ("blue", "icon_replay"), ("orange", "icon_video"),
                              ("red", "icon_close"), ("grey", "icon_home")]])

    bars = [pic("ui_bar_full", 48, 24, "ui_bar_full")] + [pic("ui_bar_full", 48, 24, " ")] * 2
    bars += [pic("ui_bar_empty", 48, 24, "ui_bar_empty")] + [pic("ui_bar_empty", 48, 24, " ")] * 2
    rows.append(bars + [pic("ui_star", 64), pic("ui_sparkle", 64), pic("ui_title", 476, 140)])

    shown = {os.path.basename(p).split("_", 1)[1][:-4] for r in rows for p, _ in r}
    rows.append([pic(n, 96 if n not in ("finish_line", "spike_bar", "sky") else 160,
                     {"finish_line": 12, "spike_bar": 32, "sky": 360}.get(n))
                 for n in names if n not in shown and not n.startswith(("ui_", "icon_", "skin_"))])

    strips = []
    for k, row in enumerate(rows):
        strip = os.path.join(tmp, f"row_{k}.png")
        args = ["montage", "-background", SKY, "-fill", "#10284a", "-font", "DejaVu-Sans", "-pointsize", "11",
                "-geometry", "+8+6", "-tile", f"{len(row)}x1"]
        for path, label in row:
            args += ["-label", label, path]
        subprocess.run(args + [strip], check=True)
        strips.append(strip)
    subprocess.run(["montage", "-background", SKY, "-geometry", "+0+4", "-tile", "1x", "-gravity", "west",
                    *strips, out], check=True)
    print(out)


if __name__ == "__main__":
    main()
