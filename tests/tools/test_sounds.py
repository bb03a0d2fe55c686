"""Checks the game's sounds in assets/sounds/ (made by tools/make_sounds.py).

Run from the repository root: python3 -m unittest discover tests/tools
Every sound is Ogg Vorbis. The checks that need decoded samples use oggdec (Debian package
vorbis-tools, which tools/deps.sh installs) and are skipped, saying so, where it is missing."""
import gzip
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SOUNDS = os.path.join(ROOT, "assets", "sounds")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_sounds  # noqa: E402

# name: (sample rate, shortest, longest in seconds)
EFFECTS = {
    "tap": (22050, 0.05, 0.2),
    "coin": (22050, 0.2, 0.6),
    "die": (11025, 0.3, 1.0),
    "powerup": (22050, 0.3, 0.8),
    "click": (22050, 0.02, 0.1),
    "tick": (22050, 0.03, 0.2),
    "win": (22050, 0.8, 2.0),
    "best": (11025, 0.4, 1.0),
    "hit": (11025, 0.15, 0.4),
}
MUSIC = "music.ogg"
MUSIC_RATE = 22050
GZIP_BUDGET = 64 * 1024
# How closely a decoded effect follows the generator's samples: the encoder's noise sits about
# 25 dB under the signal; a file made from other samples (a stale one) is near 0 dB or below.
DECODED_SNR_DB = 18.0


def read_wav(path):
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        frames = w.readframes(w.getnframes())
    if params[1] != 2:
        return params, []
    count = len(frames) // 2
    return params, [v / 32768 for v in struct.unpack(f"<{count}h", frames)]


def db(gain):
    return 20 * math.log10(gain) if gain > 0 else float("-inf")


def rms_db(samples):
    return db(math.sqrt(sum(s * s for s in samples) / len(samples)))


def decode_ogg(path):
    """((channels, sample width, rate), samples) of an Ogg Vorbis file, decoded by oggdec."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "decoded.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        return read_wav(wav)


def snr_db(reference, samples):
    """How far above the difference from `reference` the reference itself lies, in dB."""
    error = sum((a - b) ** 2 for a, b in zip(reference, samples))
    signal = sum(a * a for a in reference)
    return float("inf") if error == 0 else 10 * math.log10(signal / error)


def ogg_stream_info(path):
    """(channels, rate, samples) of a one-stream Ogg Vorbis file, read from its pages."""
    with open(path, "rb") as f:
        data = f.read()
    pos, first_packet, granule = 0, None, None
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError(f"{path}: no Ogg page at byte {pos}")
        granule = struct.unpack_from("<q", data, pos + 6)[0]
        segments = data[pos + 26]
        lacing = data[pos + 27:pos + 27 + segments]
        body = pos + 27 + segments
        if first_packet is None:
            first_packet = data[body:body + sum(lacing)]
        pos = body + sum(lacing)
    if first_packet is None or first_packet[:7] != b"\x01vorbis":
        raise ValueError(f"{path}: not Vorbis")
    channels = first_packet[11]
    rate = struct.unpack_from("<I", first_packet, 12)[0]
    return channels, rate, granule


def seam_problems(loop):
    """What is wrong with the join of a loop's end to its start, as a list of texts (empty: fine).
    The step across the seam must look like any step inside the loop, and the bend there (second
    difference) like any bend inside it; both ends must lie near zero."""
    steps = sorted(abs(loop[i + 1] - loop[i]) for i in range(len(loop) - 1))
    bends = sorted(abs(loop[i + 1] - 2 * loop[i] + loop[i - 1]) for i in range(1, len(loop) - 1))
    step_p99 = steps[int(0.99 * (len(steps) - 1))]
    bend_p99 = bends[int(0.99 * (len(bends) - 1))]
    seam_step = abs(loop[0] - loop[-1])
    seam_bend = max(abs(loop[0] - 2 * loop[-1] + loop[-2]), abs(loop[1] - 2 * loop[0] + loop[-1]))
    problems = []
    if seam_step > step_p99:
        problems.append(f"seam step {seam_step:.4f} above the loop's 99th percentile {step_p99:.4f}")
    if seam_bend > bend_p99:
        problems.append(f"seam bend {seam_bend:.4f} above the loop's 99th percentile {bend_p99:.4f}")
    if max(abs(loop[0]), abs(loop[-1])) > 0.01:
        problems.append(f"ends not near zero: last {loop[-1]:+.4f}, first {loop[0]:+.4f}")
    return problems


def level_problems(name, samples):
    """Silence, clipping and offset: the checks every clip must pass."""
    problems = []
    top = max(abs(s) for s in samples)
    if top < 0.05:
        problems.append(f"{name}: nearly silent, peak {db(top):.1f} dBFS")
    if any(abs(s) >= 0.999 for s in samples):
        problems.append(f"{name}: clips, peak {db(top):.1f} dBFS")
    mean = sum(samples) / len(samples)
    if abs(mean) > 0.003:
        problems.append(f"{name}: DC offset {mean:+.4f}")
    return problems


def require_oggdec(test):
    if not shutil.which("oggdec"):
        test.skipTest("oggdec is not installed (apt-get install vorbis-tools)")


class EffectsTest(unittest.TestCase):
    def test_every_effect_has_its_format_and_length(self):
        for name, (rate, shortest, longest) in EFFECTS.items():
            with self.subTest(name):
                path = os.path.join(SOUNDS, name + ".ogg")
                self.assertTrue(os.path.isfile(path), f"{path} is missing")
                channels, file_rate, samples = ogg_stream_info(path)
                self.assertEqual((channels, file_rate), (1, rate), f"{name}: mono {rate} Hz")
                self.assertGreaterEqual(samples / rate, shortest, name)
                self.assertLessEqual(samples / rate, longest, name)

    def test_the_generator_makes_effects_faded_from_and_to_zero(self):
        for name, rate in make_sounds.EFFECTS.items():
            with self.subTest(name):
                samples = make_sounds.finish_effect(getattr(make_sounds, name)(), rate)
                self.assertEqual(level_problems(name, samples), [])
                self.assertAlmostEqual(db(max(abs(s) for s in samples)), -3.0, delta=0.01, msg=f"{name}: peak")
                self.assertLess(abs(samples[0]), 0.001, f"{name}: does not fade in from zero")
                self.assertLess(abs(samples[-1]), 0.001, f"{name}: does not fade out to zero")

    def test_decoded_effects_are_what_the_generator_makes_loud_and_clean(self):
        require_oggdec(self)
        for name, (rate, _, _) in EFFECTS.items():
            with self.subTest(name):
                (channels, _, file_rate), decoded = decode_ogg(os.path.join(SOUNDS, name + ".ogg"))
                self.assertEqual((channels, file_rate), (1, rate))
                made = make_sounds.finish_effect(getattr(make_sounds, name)(), rate)
                self.assertEqual(len(decoded), len(made), f"{name}.ogg is stale: run python3 tools/make_sounds.py")
                self.assertGreater(snr_db(made, decoded), DECODED_SNR_DB,
                                   f"{name}.ogg is stale: run python3 tools/make_sounds.py")
                self.assertEqual(level_problems(name, decoded), [])
                self.assertAlmostEqual(db(max(abs(s) for s in decoded)), -3.0, delta=1.0, msg=f"{name}: peak")


class MusicTest(unittest.TestCase):
    path = os.path.join(SOUNDS, MUSIC)

    def decoded(self):
        require_oggdec(self)
        (channels, _, rate), samples = decode_ogg(self.path)
        self.assertEqual((channels, rate), (1, MUSIC_RATE))
        return samples

    def test_music_is_a_mono_vorbis_loop_of_four_to_eight_seconds(self):
        self.assertTrue(os.path.isfile(self.path), f"{self.path} is missing")
        channels, rate, samples = ogg_stream_info(self.path)
        self.assertEqual((channels, rate), (1, MUSIC_RATE))
        self.assertGreaterEqual(samples / rate, 4.0)
        self.assertLessEqual(samples / rate, 8.0)

    def test_decoded_music_is_clean_and_sits_below_the_effects(self):
        samples = self.decoded()
        self.assertEqual(level_problems("music", samples), [])
        effects = [rms_db(decode_ogg(os.path.join(SOUNDS, n + ".ogg"))[1]) for n in make_sounds.MUSIC_REFERENCE]
        below = sum(effects) / len(effects) - rms_db(samples)
        self.assertGreater(below, 9.0, "the music should sit well under the effects")
        self.assertLess(below, 15.0, "the music is too quiet to hear under the effects")

    def test_decoded_music_loops_without_a_click(self):
        self.assertEqual(seam_problems(self.decoded()), [])

    def test_generated_loop_joins_smoothly_before_encoding(self):
        loop = make_sounds.music()
        self.assertEqual(len(loop), make_sounds.LOOP_SAMPLES)
        self.assertEqual(seam_problems(loop), [])

    def test_seam_check_catches_a_loop_cut_in_the_wrong_place(self):
        loop = make_sounds.music()
        for cut in (make_sounds.n_samples(0.1), make_sounds.n_samples(1.3), make_sounds.n_samples(3.77)):
            with self.subTest(cut=cut):
                self.assertNotEqual(seam_problems(loop[:-cut]), [])


class MixTest(unittest.TestCase):
    def test_mixing_grows_a_clip_or_wraps_round_a_loop(self):
        rate = make_sounds.RATE
        cases = (  # (into, at sample, wrap, expected)
            ([0.0] * 4, 3, True, [2.0, 3.0, 0.0, 1.0]),
            ([0.0] * 4, 3, False, [0.0, 0.0, 0.0, 1.0, 2.0, 3.0]),
            ([1.0] * 4, 0, True, [2.0, 3.0, 4.0, 1.0]),
        )
        for into, at, wrap, expected in cases:
            with self.subTest(at=at, wrap=wrap):
                self.assertEqual(make_sounds.mix(into, [1.0, 2.0, 3.0], at / rate, wrap=wrap), expected)


class BudgetTest(unittest.TestCase):
    def test_the_sounds_fit_the_download_budget(self):
        sizes = {}
        for name in sorted(os.listdir(SOUNDS)):
            with open(os.path.join(SOUNDS, name), "rb") as f:
                sizes[name] = len(gzip.compress(f.read(), 9))
        self.assertLessEqual(sum(sizes.values()), GZIP_BUDGET, f"gzip -9 sizes: {sizes}")

    def test_only_the_known_clips_are_shipped(self):
        expected = {n + ".ogg" for n in EFFECTS} | {MUSIC}
        self.assertEqual(set(os.listdir(SOUNDS)), expected)


if __name__ == "__main__":
    unittest.main()
