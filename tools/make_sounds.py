#!/usr/bin/env python3
"""Synthesises the core sound effects (assets/sounds/*.wav, 22050 Hz mono 16-bit):
tap (a soft rising pop), coin (a bright two-note chime), die (a falling buzz with a thump).
Run from the repository root: python3 tools/make_sounds.py"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "sounds")


def save(name, samples):
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000)) for s in samples))


def env(t, attack, length):
    if t < attack:
        return t / attack
    return max(0.0, 1 - (t - attack) / (length - attack)) ** 2


def tap():
    n, out, phase = int(0.09 * RATE), [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (380 + 900 * t / 0.09) / RATE
        out.append(0.55 * env(t, 0.004, 0.09) * math.sin(phase))
    return out


def coin():
    out = []
    for freq, start, length in ((988, 0.0, 0.09), (1319, 0.07, 0.28)):
        begin = int(start * RATE)
        while len(out) < begin + int(length * RATE):
            out.append(0.0)
        for i in range(int(length * RATE)):
            t = i / RATE
            s = math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)
            out[begin + i] += 0.4 * env(t, 0.003, length) * s
    return out


def die():
    random.seed(4)
    n, out, phase = int(0.55 * RATE), [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (420 * (1 - t / 0.7) + 60) / RATE
        square = 1.0 if math.sin(phase) > 0 else -1.0
        thump = math.sin(2 * math.pi * 70 * t) * max(0, 1 - t / 0.15)
        noise = (random.random() * 2 - 1) * max(0, 1 - t / 0.08)
        out.append(env(t, 0.005, 0.55) * (0.22 * square + 0.5 * thump + 0.25 * noise))
    return out


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    save("tap", tap())
    save("coin", coin())
    save("die", die())
