#!/usr/bin/env python3
"""Writes the test song: a click track (WAV) and its chart (a Standard MIDI File).

The chart uses the Easy band: key 72 is the left lane, key 73 the right lane. It covers
taps on both lanes, double-tap pairs, a triple of equal times, holds and the tap that the
spawner skips after a hold. Encrypt the MIDI with `strumline-content encrypt` to get the
content file the catalog names. Run from the repository root.
"""
import math
import struct
import sys
import wave

RATE = 22050
BPM = 120
BEAT = 60.0 / BPM
SONG_SECONDS = 32.0
TPQ = 480                     # ticks per quarter note; 500000 us per quarter -> 960 ticks/s
TICKS_PER_SEC = TPQ / BEAT
LEFT, RIGHT = 72, 73
TAP_TICKS = 60                # under the 86-tick hold threshold


def click_track(path):
    n = int(RATE * SONG_SECONDS)
    samples = bytearray()
    beat_len = int(RATE * BEAT)
    click_len = int(RATE * 0.03)
    for i in range(n):
        k = i % beat_len
        beat = i // beat_len
        v = 0.0
        if k < click_len:
            freq = 1760.0 if beat % 4 == 0 else 1320.0
            v = 0.6 * math.sin(2 * math.pi * freq * k / RATE) * (1 - k / click_len) ** 2
        samples += struct.pack('<h', int(v * 32767))
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(samples))


def chart():
    """(time seconds, key, duration seconds); duration 0 is a tap."""
    notes = [(1.0, LEFT, 0), (2.0, RIGHT, 0)]   # before 2.5 s: trimmed by the chart loader
    t = 3.0
    while t + 8 <= SONG_SECONDS - 4:
        bar = [
            (0.0, LEFT, 0), (0.5, RIGHT, 0), (1.0, LEFT, 0), (1.5, RIGHT, 0),
            (2.0, LEFT, 0), (2.0, RIGHT, 0),                    # double tap
            (3.0, LEFT, 0), (3.5, LEFT, 0), (4.0, RIGHT, 0), (4.5, RIGHT, 0),
            (5.0, RIGHT, 1.0),                                  # hold
            (6.5, LEFT, 0),                                     # skipped: first tap after a hold
            (7.0, LEFT, 0), (7.5, RIGHT, 0),
        ]
        notes += [(t + dt, k, d) for dt, k, d in bar]
        t += 8.0
    notes += [(SONG_SECONDS - 3.0, LEFT, 0), (SONG_SECONDS - 3.0, RIGHT, 0), (SONG_SECONDS - 3.0, LEFT, 0)]
    notes.append((SONG_SECONDS + 1.0, RIGHT, 0))                # after the audio: trimmed
    return notes


def var_len(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.insert(0, (v & 0x7F) | 0x80)
        v >>= 7
    return bytes(out)


def track(events):
    body = bytearray()
    last = 0
    for tick, data in events:
        body += var_len(tick - last) + data
        last = tick
    body += var_len(0) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(body)) + bytes(body)


def midi(path):
    tempo = track([(0, b'\xff\x51\x03' + (500000).to_bytes(3, 'big'))])
    ev = []
    for i, (time, key, dur) in enumerate(chart()):
        on = round(time * TICKS_PER_SEC)
        off = on + (round(dur * TICKS_PER_SEC) if dur > 0 else TAP_TICKS)
        ev.append((on, 1, i, bytes([0x90, key, 100])))
        ev.append((off, 0, i, bytes([0x80, key, 0])))
    ev.sort(key=lambda e: (e[0], e[1], e[2]))   # note-offs before note-ons at one tick
    notes = track([(tick, data) for tick, _, _, data in ev])
    header = b'MThd' + struct.pack('>IHHH', 6, 1, 2, TPQ)
    with open(path, 'wb') as f:
        f.write(header + tempo + notes)


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'assets/songs'
    click_track(out + '/test_click.wav')
    midi(out + '/test_click.mid')
