#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/sounds/NAME.wav (44.1 kHz, mono, 16-bit).

Chimes are bell tones (inharmonic partials with their own decays), sweeps are phase-
accumulated oscillators, the applause is hundreds of short band-limited noise bursts.
A fixed seed makes every run write the same bytes. Standard library only.
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 44100
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at=0.0, gain=1.0):
    start = int(at * RATE)
    if len(dst) < start + len(src):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def note_hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def bell(hz, seconds, bright=1.0):
    partials = [(1.0, 1.0, 1.0), (2.0, 0.5 * bright, 1.6), (2.76, 0.35 * bright, 2.2),
                (5.4, 0.18 * bright, 3.5), (8.93, 0.08 * bright, 5.0)]
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp, speed in partials:
        f = hz * ratio
        if f > RATE / 2.2:
            continue
        k = 2 * math.pi * f / RATE
        decay = speed * 4.0 / seconds
        for i in range(n):
            t = i / RATE
            out[i] += amp * math.sin(k * i) * math.exp(-decay * t)
    attack = int(0.003 * RATE)
    for i in range(min(attack, n)):
        out[i] *= i / attack
    return out


def tone(hz, seconds, shape="sine", decay=6.0, attack=0.005, hz_end=None):
    """An oscillator whose pitch glides exponentially from hz to hz_end."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    end = hz_end or hz
    for i in range(n):
        t = i / RATE
        f = hz * (end / hz) ** (t / seconds)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 0.6 * (1.0 if p < 0.5 else -1.0) + 0.4 * math.sin(2 * math.pi * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:  # soft saw: a few harmonics only, to stay clean
            v = sum(math.sin(2 * math.pi * p * h) / h for h in range(1, 6)) * 0.6
        env = min(1.0, t / attack) * math.exp(-decay * t)
        out[i] = v * env
    return out


def noise_burst(rng, seconds, low=0.15, high=0.6, decay=60.0):
    """White noise through two one-pole filters (a crude band-pass), decaying fast."""
    n = int(seconds * RATE)
    out = [0.0] * n
    a, b = 0.0, 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        a += high * (x - a)
        b += low * (a - b)
        out[i] = (a - b) * math.exp(-decay * i / RATE)
    return out


def fade_out(samples, seconds):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - n + i] *= 1 - i / n
    return samples


def normalise(samples, peak_db):
    peak = max(abs(v) for v in samples) or 1.0
    g = 10 ** (peak_db / 20) / peak
    return [v * g for v in samples]


# ---- the effects ---------------------------------------------------------------

def level_complete(rng):
    out = silence(2.2)
    for i, m in enumerate([72, 76, 79, 84]):
        mix(out, bell(note_hz(m), 1.2), at=0.11 * i, gain=0.5)
        mix(out, tone(note_hz(m), 0.5, "square", decay=7), at=0.11 * i, gain=0.12)
    for m in (72, 76, 79, 84, 88):
        mix(out, tone(note_hz(m), 1.7, "triangle", decay=2.2, attack=0.02), at=0.5, gain=0.18)
        mix(out, bell(note_hz(m + 12), 1.6, 0.6), at=0.5, gain=0.12)
    return fade_out(out, 0.3)


def applause(rng):
    seconds = 3.2
    out = silence(seconds)
    bed = noise_burst(rng, seconds, 0.05, 0.5, 0.0)
    for i in range(len(bed)):
        t = i / RATE
        env = min(1.0, t / 0.4) * min(1.0, (seconds - t) / 1.2)
        out[i] += bed[i] * env * 0.25
    t = 0.0
    while t < seconds - 0.1:
        env = min(1.0, t / 0.3) * min(1.0, (seconds - t) / 1.3)
        clap = noise_burst(rng, 0.05, rng.uniform(0.1, 0.3), rng.uniform(0.4, 0.8), rng.uniform(70, 120))
        mix(out, clap, at=t, gain=rng.uniform(0.5, 1.0) * env)
        t += rng.expovariate(220.0)
    return fade_out(out, 0.4)


def collection_item(rng):
    out = silence(0.4)
    mix(out, tone(note_hz(83), 0.08, "square", decay=10), gain=0.4)
    mix(out, tone(note_hz(88), 0.32, "square", decay=9), at=0.07, gain=0.45)
    mix(out, bell(note_hz(100), 0.3), at=0.07, gain=0.15)
    return out


def power(rng):
    out = silence(1.1)
    mix(out, tone(180, 0.7, "saw", decay=0.5, attack=0.05, hz_end=1400), gain=0.35)
    whoosh = noise_burst(rng, 0.7, 0.08, 0.7, 0.0)
    for i in range(len(whoosh)):
        whoosh[i] *= (i / len(whoosh)) ** 2
    mix(out, whoosh, gain=0.5)
    mix(out, tone(110, 0.45, "sine", decay=7, hz_end=45), at=0.68, gain=0.9)
    mix(out, noise_burst(rng, 0.35, 0.05, 0.9, 14), at=0.68, gain=0.5)
    mix(out, bell(note_hz(88), 0.4), at=0.68, gain=0.12)
    return fade_out(out, 0.1)


def ui_popup(rng):
    out = tone(420, 0.16, "sine", decay=18, attack=0.004, hz_end=980)
    mix(out, tone(840, 0.12, "sine", decay=30, attack=0.004, hz_end=1500), gain=0.2)
    return fade_out(out, 0.03)


def button_default(rng):
    out = tone(1250, 0.07, "sine", decay=70, attack=0.001)
    mix(out, noise_burst(rng, 0.01, 0.3, 0.9, 400), gain=0.25)
    mix(out, tone(2500, 0.04, "sine", decay=120, attack=0.001), gain=0.15)
    return fade_out(out, 0.01)


def complete_star(index):
    def make(rng):
        base = [76, 79, 84][index]
        out = silence(0.9 + 0.2 * index)
        mix(out, bell(note_hz(base), 0.9 + 0.2 * index), gain=0.6)
        mix(out, bell(note_hz(base + 7), 0.7), at=0.05, gain=0.25)
        for k in range(2 + 2 * index):
            mix(out, bell(note_hz(base + 12 + rng.choice([0, 4, 7, 12])), 0.25, 0.5),
                at=0.08 + 0.05 * k, gain=0.12)
        return fade_out(out, 0.15)
    return make


def favorites(rng):
    out = silence(0.45)
    mix(out, tone(note_hz(79), 0.18, "triangle", decay=12), gain=0.5)
    mix(out, tone(note_hz(86), 0.35, "triangle", decay=8), at=0.09, gain=0.55)
    mix(out, bell(note_hz(91), 0.3, 0.4), at=0.09, gain=0.15)
    return fade_out(out, 0.05)


def unlock_level(rng):
    out = silence(1.0)
    mix(out, noise_burst(rng, 0.03, 0.4, 0.95, 150), gain=0.6)
    mix(out, tone(300, 0.06, "square", decay=50), gain=0.3)
    mix(out, noise_burst(rng, 0.03, 0.4, 0.95, 150), at=0.07, gain=0.5)
    for i, m in enumerate([67, 71, 74, 79, 83]):
        mix(out, bell(note_hz(m), 0.6), at=0.14 + 0.06 * i, gain=0.35)
    return fade_out(out, 0.15)


def show_goodthing(rng):
    out = silence(1.4)
    for i, m in enumerate([72, 76, 79, 83, 84, 88, 91, 95, 96]):
        mix(out, bell(note_hz(m), 0.7, 0.8), at=0.06 * i, gain=0.22)
    pad = tone(note_hz(60), 1.3, "triangle", decay=1.5, attack=0.15)
    for i in range(len(pad)):
        pad[i] *= 1 + 0.3 * math.sin(2 * math.pi * 6 * i / RATE)
    mix(out, pad, gain=0.2)
    mix(out, tone(note_hz(67), 1.3, "triangle", decay=1.5, attack=0.15), gain=0.14)
    return fade_out(out, 0.3)


def collect_reward(rng):
    out = silence(1.1)
    t = 0.0
    for _ in range(9):
        m = rng.choice([84, 86, 88, 91])
        mix(out, tone(note_hz(m), 0.05, "square", decay=20), at=t, gain=0.2)
        mix(out, tone(note_hz(m + 5), 0.22, "square", decay=14), at=t + 0.045, gain=0.22)
        t += rng.uniform(0.05, 0.09)
    mix(out, bell(note_hz(96), 0.5), at=t, gain=0.25)
    return fade_out(out, 0.15)


EFFECTS = {
    "LevelComplete": (level_complete, -3.0),
    "Applause": (applause, -3.0),
    "CollectionItem": (collection_item, -4.0),
    "Power": (power, -2.0),
    "UIPopup": (ui_popup, -6.0),
    "buttonDefault": (button_default, -8.0),
    "CompleteStar1": (complete_star(0), -4.0),
    "CompleteStar2": (complete_star(1), -4.0),
    "CompleteStar3": (complete_star(2), -3.0),
    "Favorites": (favorites, -5.0),
    "UnlockLevel": (unlock_level, -4.0),
    "ShowGoodthing": (show_goodthing, -4.0),
    "CollectReward": (collect_reward, -4.0),
}


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for i, (name, (make, peak_db)) in enumerate(EFFECTS.items()):
        rng = random.Random(7000 + i)
        samples = normalise(make(rng), peak_db)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        rms = math.sqrt(sum(v * v for v in samples) / len(samples))
        print("%-15s %5.2f s  peak %5.1f dBFS  rms %5.1f dBFS  %6d B"
              % (name, len(samples) / RATE, peak_db, 20 * math.log10(max(rms, 1e-9)), os.path.getsize(path)))


if __name__ == "__main__":
    main()
