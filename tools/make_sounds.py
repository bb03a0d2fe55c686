#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/sounds/.

Every sound is Ogg Vorbis (the desktop's mixer and every browser decode it; a tenth of the size
of WAV). Effects are mono at 22050 Hz (the death sound, all below 5 kHz, at 11025 Hz),
peak-normalised to -3 dBFS before encoding, with no DC offset and a short fade at both ends:
  tap     - 0.12 s soft rising "bloop": a rounded tone gliding up 1.6 octaves (330 -> 1000 Hz) with a
            tiny click at the front; played on every tap, so it stays short and mellow.
  coin    - 0.42 s bright two-note chime, B5 (988 Hz) then E6 (1319 Hz) 70 ms later, slightly detuned
            for a shimmer; the upper partials ring off faster than the fundamental, like a small bell.
  die     - 0.65 s crash then a sad wobbling buzz falling two octaves (G4 392 Hz -> G2 98 Hz), over a
            low thump and a short noise burst.
  powerup - 0.56 s quick rising arpeggio C5 E5 G5 C6 E6 (60 ms apart, hollow square-like tone) over a
            whoosh gliding 400 -> 1600 Hz, ending on a held E6 with vibrato.
  click   - 0.05 s crisp UI blip dropping from 1.5 to 1.1 kHz, with a noise transient.
  tick    - 0.09 s hollow woodblock "tok" at 1.25 kHz with an inharmonic overtone; one per second
            of the continue countdown, lower and rounder than the click so the two never blur.
  win     - 1.25 s brassy fanfare: C5 E5 G5 120 ms apart, then a held C major chord (C4 E5 G5 C6) that
            starts bright, mellows, gets vibrato and fades out; three faint high sparkles on top.
  best    - 0.52 s "new best" bells: D5 G5 B5 quickly up, then a ringing D6 under a glittering run of
            high bell notes up to A7; lighter than the fanfare, with no brass. Kept at 11025 Hz.
  hit     - 0.22 s the hit-stop's impact: a heavy low thunk (110 -> 45 Hz) under a muffled crunch and
            a short hollow clang at 240 Hz; it sits under the death sound, which plays beside it.
Music is 22050 Hz mono, its RMS 12 dB below the effects' average:
  music   - 8.0 s seamless loop, 120 bpm in C major, 4 bars of C - G - Am - F/G: a plucked bass on
            the beats, soft electric-piano chords on the off-beats, a quiet bell melody, a light kick
            on 1 and 3 and a ticking hat on the off-beats. Rendered circularly (tails wrap to the
            start) and cut in the hush just before the downbeat, where the signal is within a hair
            of zero on both sides of the seam, so it has no click.

Only the encoding needs a program outside Python: oggenc (Debian package vorbis-tools), run at
generation time; the synthesis itself is pure Python. Output is deterministic (seeded noise, a
fixed stream serial).
Run from the repository root: python3 tools/make_sounds.py   (check: python3 -m unittest discover
tests/tools)"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2 * math.pi
BAND_LIMIT = 0.45 * RATE  # partials above this are dropped, so nothing aliases
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")

EFFECT_PEAK_DBFS = -3.0
MUSIC_BELOW_EFFECTS_DB = 12.0
# oggenc's quality scale: effects are short and bright (a few kilobytes each, most of it the
# format's own header); the music is long and soft.
EFFECT_OGG_QUALITY = "3"
MUSIC_OGG_QUALITY = "1"

BPM = 120
BEAT = 60 / BPM
LOOP_BEATS = 16
LOOP_SAMPLES = round(LOOP_BEATS * BEAT * RATE)

# Effect name -> sample rate of its file. All are synthesised at RATE; the death sound has nothing
# above ~4 kHz worth keeping, so it is stored at half the rate.
EFFECTS = {"tap": RATE, "coin": RATE, "die": RATE // 2, "powerup": RATE, "click": RATE, "tick": RATE,
           "win": RATE, "best": RATE // 2, "hit": RATE // 2}
# The effects the music's level is set against (the accents added later, best and hit, leave it).
MUSIC_REFERENCE = ("tap", "coin", "die", "powerup", "click", "tick", "win")


# ---- building blocks ----

def n_samples(seconds):
    return int(round(seconds * RATE))


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def db_to_gain(db):
    return 10 ** (db / 20)


def gain_to_db(gain):
    return 20 * math.log10(gain) if gain > 0 else float("-inf")


def decay(t, attack, tau):
    """Linear attack, then exponential decay with time constant tau."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / tau)


def tone(seconds, freq, partials=((1, 1.0),), envelope=lambda t: 1.0, damp=0.0,
         vibrato=(0.0, 0.0, 0.0), release=0.008):
    """Additive oscillator. freq is a number or a function of time; partials are (ratio, weight);
    damp makes partial r fade as exp(-damp * (r - 1) * t), so bright attacks mellow; vibrato is
    (rate Hz, depth as a fraction of the pitch, delay s). Starts at phase 0 (sample 0 is 0) and
    ramps down over the last `release` seconds, so a note cut short never clicks."""
    f_of = freq if callable(freq) else (lambda t: freq)
    vib_rate, vib_depth, vib_delay = vibrato
    out, phase = [], 0.0
    count = n_samples(seconds)
    for i in range(count):
        t = i / RATE
        f = f_of(t)
        if vib_depth and t > vib_delay:
            ramp = min(1.0, (t - vib_delay) / 0.1)
            f *= 1 + ramp * vib_depth * math.sin(TAU * vib_rate * (t - vib_delay))
        s = 0.0
        for ratio, weight in partials:
            if ratio * f >= BAND_LIMIT:
                continue
            w = weight * math.exp(-damp * (ratio - 1) * t) if damp else weight
            s += w * math.sin(ratio * phase)
        out.append(s * envelope(t) * min(1.0, (count - 1 - i) / (release * RATE)))
        phase += TAU * f / RATE
    return out


def noise(seconds, seed, envelope=lambda t: 1.0):
    rng = random.Random(seed)
    return [rng.uniform(-1, 1) * envelope(i / RATE) for i in range(n_samples(seconds))]


def lowpass(samples, cutoff):
    a = 1 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    return [x - y for x, y in zip(samples, lowpass(samples, cutoff))]


def mix(into, samples, at=0.0, gain=1.0, wrap=False):
    """Adds samples into `into` from `at` seconds on; grows it, or wraps round it for a loop."""
    start = n_samples(at)
    if wrap:
        size = len(into)
        for i, s in enumerate(samples):
            into[(start + i) % size] += gain * s
        return into
    if len(into) < start + len(samples):
        into.extend([0.0] * (start + len(samples) - len(into)))
    for i, s in enumerate(samples):
        into[start + i] += gain * s
    return into


def dc_block(samples, cutoff=15.0, loop=False):
    """Removes the offset and anything below ~15 Hz (one-pole high-pass), then any mean left.
    For a loop the filter runs round it twice and keeps the second lap, its steady state, so the
    result is as periodic as the input."""
    r = math.exp(-TAU * cutoff / RATE)
    out, prev_x, y = [], 0.0, 0.0
    for x in (samples + samples if loop else samples):
        y = x - prev_x + r * y
        prev_x = x
        out.append(y)
    out = out[len(samples):] if loop else out
    mean = sum(out) / len(out)
    return [s - mean for s in out]


def half_rate(samples, taps=63):
    """Halves the sample rate: a Blackman-windowed sinc low-pass at 4.6 kHz, then every other
    sample. For effects whose sound lies well below 5 kHz, to save space."""
    cutoff, mid = 4600 / RATE, (taps - 1) / 2
    kernel = []
    for k in range(taps):
        x = k - mid
        sinc = 2 * cutoff if x == 0 else math.sin(TAU * cutoff * x) / (math.pi * x)
        window = 0.42 - 0.5 * math.cos(TAU * k / (taps - 1)) + 0.08 * math.cos(2 * TAU * k / (taps - 1))
        kernel.append(sinc * window)
    norm = sum(kernel)
    kernel = [k / norm for k in kernel]
    padded = [0.0] * int(mid) + list(samples) + [0.0] * int(mid)
    return [sum(kernel[k] * padded[i + k] for k in range(taps)) for i in range(0, len(samples), 2)]


def fade_ends(samples, rate=RATE, fade_in=0.002, fade_out=0.012):
    """Raised-cosine fades, so every effect starts and ends at exactly zero."""
    out = list(samples)
    n_in, n_out = max(1, round(fade_in * rate)), max(1, round(fade_out * rate))
    for i in range(min(n_in, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_in)
    for i in range(min(n_out, len(out))):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n_out)
    return out


def peak(samples):
    return max(abs(s) for s in samples)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def scaled(samples, gain):
    return [s * gain for s in samples]


def finish_effect(samples, rate):
    out = dc_block(samples)
    if rate != RATE:
        out = half_rate(out)
    out = fade_ends(out, rate)
    return scaled(out, db_to_gain(EFFECT_PEAK_DBFS) / peak(out))


def pcm16(samples):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)


def write_wav(path, samples, rate=RATE):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm16(samples))


# ---- effects ----

def tap():
    length = 0.12
    body = tone(length, lambda t: 330 * 2 ** (1.6 * t / length), ((1, 1.0), (2, 0.3), (3, 0.12)),
                envelope=lambda t: decay(t, 0.003, 0.035), damp=4.0)
    click = highpass(noise(0.006, seed=11, envelope=lambda t: 1 - t / 0.006), 3000)
    return mix(body, click, gain=0.25)


def coin():
    bell = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.1))
    out = []
    for freq, at, length, tau in ((988, 0.0, 0.09, 0.05), (1319, 0.07, 0.35, 0.14)):
        for detune, gain in ((1.0, 0.8), (1.003, 0.2)):  # a faint detuned twin: a gentle shimmer
            mix(out, tone(length, freq * detune, bell, envelope=lambda t, tau=tau: decay(t, 0.002, tau),
                          damp=9.0), at, gain=gain)
    return out


def die():
    length = 0.65
    buzz = tone(length, lambda t: 392 * 2 ** (-2 * t / 0.6),
                [(k, 1.0 / k) for k in range(1, 14)],
                envelope=lambda t: min(1.0, t / 0.004) * (1.0 if t < 0.3 else max(0.0, 1 - (t - 0.3) / 0.35)) ** 1.5,
                vibrato=(9.0, 0.03, 0.05))
    buzz = lowpass(buzz, 1600)
    thump = tone(0.2, lambda t: 40 + 60 * math.exp(-t / 0.04), envelope=lambda t: decay(t, 0.002, 0.06))
    crash = lowpass(noise(0.15, seed=4, envelope=lambda t: decay(t, 0.001, 0.03)), 3500)
    out = scaled(buzz, 0.5)
    mix(out, thump, gain=0.9)
    mix(out, crash, gain=0.6)
    return out


def powerup():
    hollow = ((1, 1.0), (3, 0.33), (5, 0.16), (7, 0.08))
    notes = (72, 76, 79, 84, 88)  # C5 E5 G5 C6 E6
    out = [0.0] * n_samples(0.56)
    for i, note in enumerate(notes):
        last = i == len(notes) - 1
        length = 0.56 - 0.06 * i if last else 0.12
        tau = 0.14 if last else 0.045
        mix(out, tone(length, midi(note), hollow, envelope=lambda t, tau=tau: decay(t, 0.003, tau),
                      damp=3.0, vibrato=(7.0, 0.01, 0.08) if last else (0, 0, 0)), 0.06 * i, gain=0.45)
    whoosh = tone(0.4, lambda t: 400 * 2 ** (2 * t / 0.4), ((1, 1.0), (2, 0.2)),
                  envelope=lambda t: math.sin(math.pi * t / 0.4) ** 2)
    return mix(out, whoosh, gain=0.18)


def click():
    length = 0.05
    blip = tone(length, lambda t: 1100 + 400 * math.exp(-t / 0.01), ((1, 1.0), (2, 0.3)),
                envelope=lambda t: decay(t, 0.001, 0.011))
    snap = highpass(noise(0.004, seed=7, envelope=lambda t: 1 - t / 0.004), 4000)
    return mix(blip, snap, gain=0.3)


def tick():
    length = 0.09
    wood = tone(length, 1250, ((1, 1.0), (2.43, 0.45), (3.9, 0.15)),
                envelope=lambda t: decay(t, 0.0015, 0.022), damp=20.0)
    knock = highpass(noise(0.003, seed=3, envelope=lambda t: 1 - t / 0.003), 2500)
    return mix(wood, knock, gain=0.2)


def win():
    brass = [(k, 1.0 / k) for k in range(1, 11)]
    out = []
    for i, note in enumerate((72, 76, 79)):  # C5 E5 G5 triplets
        mix(out, tone(0.13, midi(note), brass, envelope=lambda t: decay(t, 0.008, 0.09), damp=1.5),
            0.12 * i, gain=0.5)
    held_at, held = 0.36, 0.89

    def swell(t):
        if t < 0.015:
            return t / 0.015
        level = 0.75 + 0.25 * math.exp(-(t - 0.015) / 0.08)
        return level * (1.0 if t < held - 0.4 else max(0.0, (held - t) / 0.4)) ** 2

    for note, gain in ((84, 0.5), (79, 0.22), (76, 0.22), (60, 0.25)):  # C6 over G5 E5 and C4
        mix(out, tone(held, midi(note), brass, envelope=swell, damp=2.5, vibrato=(5.5, 0.006, 0.25)),
            held_at, gain=gain)
    for i, note in enumerate((96, 100, 103)):  # C7 E7 G7 sparkles
        mix(out, tone(0.25, midi(note), envelope=lambda t: decay(t, 0.002, 0.06)),
            held_at + 0.08 + 0.07 * i, gain=0.06)
    return out


def best():
    bell = ((1, 1.0), (2, 0.4), (3, 0.15))
    out = []
    for i, note in enumerate((74, 79, 83)):  # D5 G5 B5
        mix(out, tone(0.14, midi(note), bell, envelope=lambda t: decay(t, 0.002, 0.06), damp=6.0),
            0.07 * i, gain=0.5)
    mix(out, tone(0.31, midi(86), bell, envelope=lambda t: decay(t, 0.003, 0.11), damp=4.0,
                  vibrato=(6.0, 0.005, 0.1)), 0.21, gain=0.6)  # D6, ringing
    for i, note in enumerate((93, 98, 100, 105)):  # A6 D7 E7 A7: glitter
        mix(out, tone(0.12, midi(note), envelope=lambda t: decay(t, 0.001, 0.035)), 0.23 + 0.06 * i, gain=0.12)
    return out


def hit():
    thunk = tone(0.22, lambda t: 45 + 65 * math.exp(-t / 0.035), ((1, 1.0), (2, 0.25)),
                 envelope=lambda t: decay(t, 0.0015, 0.08))
    crunch = lowpass(noise(0.1, seed=9, envelope=lambda t: decay(t, 0.0008, 0.025)), 1800)
    clang = tone(0.16, 240, ((1, 1.0), (2.76, 0.5), (5.4, 0.2)), envelope=lambda t: decay(t, 0.001, 0.04),
                 damp=12.0)
    out = scaled(thunk, 1.0)
    mix(out, crunch, gain=0.7)
    mix(out, clang, gain=0.25)
    return out


# ---- music ----

CHORDS = (  # per half bar: root midi note, chord tones (midi)
    (48, (64, 67, 72)), (48, (64, 67, 72)),   # C
    (43, (62, 67, 71)), (43, (62, 67, 71)),   # G
    (45, (64, 69, 72)), (45, (64, 69, 72)),   # Am
    (41, (65, 69, 72)), (43, (62, 67, 71)),   # F, G
)
MELODY = (  # (beat, midi note, beats)
    (0, 84, 1), (1, 79, 0.5), (1.5, 76, 0.5), (2, 79, 1), (3, 76, 1),         # C6 G5 E5 G5 E5
    (4, 86, 1), (5, 83, 0.5), (5.5, 79, 0.5), (6, 83, 1), (7, 86, 1),         # D6 B5 G5 B5 D6
    (8, 84, 1), (9, 81, 0.5), (9.5, 76, 0.5), (10, 81, 1), (11, 84, 1),       # C6 A5 E5 A5 C6
    (12, 81, 1), (13, 77, 0.5), (13.5, 81, 0.5), (14, 83, 1), (15, 86, 0.5),  # A5 F5 A5 B5 D6
)


def music():
    out = [0.0] * LOOP_SAMPLES

    def put(samples, beat, gain):
        mix(out, samples, beat * BEAT, gain, wrap=True)

    bass_tone = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1))
    ep_tone = ((1, 1.0), (2, 0.35), (3, 0.08))
    bell_tone = ((1, 1.0), (2, 0.25), (3, 0.06), (4.2, 0.05))
    kick = tone(0.25, lambda t: 45 + 75 * math.exp(-t / 0.03), envelope=lambda t: decay(t, 0.002, 0.07))
    hat_noise = highpass(noise(0.05, seed=21, envelope=lambda t: decay(t, 0.0005, 0.012)), 6000)

    for half, (root, chord) in enumerate(CHORDS):
        first = half * 2
        # bass: root on the first beat, root an octave up on the "and" of it, fifth on the second
        for beat, note, beats in ((0, root, 0.9), (0.5, root + 12, 0.4), (1, root + 7, 0.9)):
            put(tone(beats * BEAT, midi(note), bass_tone, envelope=lambda t: decay(t, 0.004, 0.18),
                     damp=6.0), first + beat, 0.55)
        # electric piano on the two off-beats
        for beat in (0.5, 1.5):
            for note in chord:
                put(tone(0.45 * BEAT, midi(note), ep_tone, envelope=lambda t: decay(t, 0.003, 0.07),
                         damp=8.0), first + beat, 0.13)
    for beat, note, beats in MELODY:
        put(tone(beats * BEAT * 0.95, midi(note), bell_tone, envelope=lambda t: decay(t, 0.006, 0.22),
                 damp=5.0, vibrato=(5.0, 0.004, 0.2)), beat, 0.2)
    for beat in range(LOOP_BEATS):
        if beat % 2 == 0:
            put(kick, beat, 0.6)
        put(hat_noise, beat + 0.5, 0.12)

    # The loop is periodic by construction. Take out its offset, then start the file in the hush
    # just before the downbeat (every note of the last beat has died away 20 ms before it), at the
    # quietest rising zero crossing there, or at the quietest sample if the hush never crosses
    # zero: the last and first samples are next to zero and the encoder's edges fall on
    # near-silence at least 10 ms clear of the kick's attack.
    out = dc_block(out, loop=True)

    def loudness(i):
        return sum(abs(out[j]) for j in range(i - 44, i + 44))
    window = range(-n_samples(0.02), -n_samples(0.01))
    rising = [i for i in window if out[i - 1] <= 0 < out[i]] or list(window)
    start = min(rising, key=loudness)
    return out[start:] + out[:start]


def encode_ogg(samples, path, rate=RATE, quality=MUSIC_OGG_QUALITY):
    if not shutil.which("oggenc"):
        sys.exit("make_sounds: encoding needs oggenc (apt-get install vorbis-tools)")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, samples, rate)
        subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", "1", "-o", path, wav], check=True)


def main(out_dir=OUT):
    os.makedirs(out_dir, exist_ok=True)
    levels = {}
    for name, rate in EFFECTS.items():
        samples = finish_effect(globals()[name](), rate)
        encode_ogg(samples, os.path.join(out_dir, name + ".ogg"), rate, EFFECT_OGG_QUALITY)
        # A WAV of the same name would be found first and shipped beside it: none is left.
        stale = os.path.join(out_dir, name + ".wav")
        if os.path.exists(stale):
            os.remove(stale)
        levels[name] = gain_to_db(rms(samples))
        print(f"{name:8s} {len(samples) / rate:5.2f} s  peak {gain_to_db(peak(samples)):6.1f} dBFS"
              f"  rms {levels[name]:6.1f} dBFS")
    effects_rms_db = sum(levels[name] for name in MUSIC_REFERENCE) / len(MUSIC_REFERENCE)
    loop = music()
    loop = scaled(loop, db_to_gain(effects_rms_db - MUSIC_BELOW_EFFECTS_DB) / rms(loop))
    encode_ogg(loop, os.path.join(out_dir, "music.ogg"))
    print(f"{'music':8s} {len(loop) / RATE:5.2f} s  peak {gain_to_db(peak(loop)):6.1f} dBFS"
          f"  rms {gain_to_db(rms(loop)):6.1f} dBFS (effects average {effects_rms_db:.1f})"
          f"  seam {loop[-1]:+.4f} -> {loop[0]:+.4f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else OUT)
