#!/usr/bin/env python3
"""The song pipeline: composes each demo song, renders and encodes its audio, writes and
checks its chart, encrypts the chart and writes the catalog entries.

Run through scripts/make-songs. Outputs go to assets/songs/: NAME.mp3 (the audio),
NAME.mid (the plain chart), NAME.bin (the encrypted chart); the songs' entries go first
into assets/catalog/songs.json; the rendered music MIDI and WAV stay in build/songs/.
"""

import argparse
import array
import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from chart import BANDS, chart_track          # noqa: E402
from compose import compose                    # noqa: E402
from smf import Track, generate_notes, write_smf  # noqa: E402
from songs import SONGS                        # noqa: E402
import spawncheck                              # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
SAMPLE_RATE = 44100
MP3_KBPS = 128
PEAK_TARGET_DB = -1.0
RMS_TARGET_DB = -16.0
MAX_MP3_BYTES = 3 * 1024 * 1024
UNLOCK_TYPES = {"Free": 0, "WatchVideo": 1, "Gem": 2, "Level": 4}


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit("command failed (%d): %s\n%s%s" % (result.returncode, " ".join(cmd),
                                                          result.stdout, result.stderr))
    return result.stdout


def wav_stats(path):
    with wave.open(path, "rb") as w:
        frames, channels, width = w.getnframes(), w.getnchannels(), w.getsampwidth()
        rate = w.getframerate()
        if width != 2:
            raise SystemExit("%s: expected 16-bit samples" % path)
        samples = array.array("h")
        samples.frombytes(w.readframes(frames))
    if sys.byteorder == "big":
        samples.byteswap()
    peak = max(max(samples, default=0), -min(samples, default=0), 1)
    sub = samples[::97]
    rms = math.sqrt(sum(s * s for s in sub) / max(1, len(sub)))
    return frames / rate, peak / 32768.0, rms / 32768.0, rate, channels


# The synthesiser's render can sit off zero (Ember's by about 3 % of full scale), which
# wastes headroom and thumps where the song starts and stops.
DC_CUTOFF_HZ = 5.0
MAX_DC = 0.001  # of full scale, per channel, in the encoded song


def remove_dc(path):
    """Takes each channel's mean out of the WAV at `path` in place, then a one-pole
    high-pass at DC_CUTOFF_HZ for what drifts."""
    with wave.open(path, "rb") as w:
        params = w.getparams()
        samples = array.array("h")
        samples.frombytes(w.readframes(params.nframes))
    if sys.byteorder == "big":
        samples.byteswap()
    channels = params.nchannels
    r = 1.0 - 2.0 * math.pi * DC_CUTOFF_HZ / params.framerate
    out = array.array("h", bytes(len(samples) * 2))
    for c in range(channels):
        x = samples[c::channels]
        mean = sum(x) / max(1, len(x))
        prev_in = prev_out = 0.0
        for i, s in enumerate(x):
            v = s - mean
            y = v - prev_in + r * prev_out
            prev_in, prev_out = v, y
            out[i * channels + c] = max(-32768, min(32767, int(round(y))))
    if sys.byteorder == "big":
        out.byteswap()
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(out.tobytes())


def mp3_dc(mp3, work):
    """The largest per-channel mean of the encoded song, as a fraction of full scale."""
    decoded = os.path.join(work, os.path.basename(mp3) + ".decoded.wav")
    run(["lame", "--decode", "--silent", mp3, decoded])
    with wave.open(decoded, "rb") as w:
        channels = w.getnchannels()
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    os.remove(decoded)
    return max(abs(sum(samples[c::channels]) / max(1, len(samples) // channels)) for c in range(channels)) / 32768.0


def db(x):
    return 20 * math.log10(max(x, 1e-9))


def render(plan, work):
    comp = compose(plan)
    music_mid = os.path.join(work, plan["file"] + ".music.mid")
    write_smf(music_mid, comp.tracks(), comp.end_tick)
    wav = os.path.join(work, plan["file"] + ".wav")
    run(["fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", str(SAMPLE_RATE), "-o", "synth.chorus.active=1",
         "-T", "wav", "-F", wav, SOUNDFONT, music_mid])
    return comp, wav


def encode(wav, mp3, peak, rms):
    # Songs play at one loudness where their peaks allow it.
    scale = min(10 ** (PEAK_TARGET_DB / 20) / peak, 10 ** (RMS_TARGET_DB / 20) / rms)
    run(["lame", "--silent", "-b", str(MP3_KBPS), "-q", "2", "-m", "j", "--resample", "44.1",
         "--scale", "%.4f" % scale, wav, mp3])
    return scale


def find_tool():
    for d in ("build", os.environ.get("STRUMLINE_BUILD_DIR", "build")):
        path = os.path.join(ROOT, d, "tools", "strumline-content")
        if os.access(path, os.X_OK):
            return path
    return None


TOOL_DIFFICULTY = {"SuperEasy": "superEasy", "Easy": "easy", "Normal": "normal",
                   "Advanced": "advanced", "SuperHard": "superHard"}


def tool_notes(tool, path, band):
    """The notes `strumline-content notes` reads from an encrypted file, as the game would."""
    out = run([tool, "notes", path, "--difficulty", TOOL_DIFFICULTY[band]])
    rows = list(csv.DictReader(io.StringIO(out)))
    return [{"time": float(r["timeAppear"]), "duration": float(r["duration"]),
             "lane": int(r["stringIndex"]), "key": int(r["nodeID"])} for r in rows], out


def same_notes(ours, theirs):
    if len(ours) != len(theirs):
        return "the tool reads %d notes, we wrote %d" % (len(theirs), len(ours))
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if (a["key"], a["lane"]) != (b["key"], b["lane"]) or abs(a["time"] - b["time"]) > 1e-4 \
                or abs(a["duration"] - b["duration"]) > 1e-4:
            return "note %d differs: wrote %s, the tool reads %s" % (i, a, b)
    return None


def catalog_entry(plan):
    kind, value = plan["unlock"]
    return {
        "id": plan["id"],
        "songName": plan["name"],
        "fileSongName": plan["file"] + ".mp3",
        "songBinaryName": plan["file"] + ".bin",
        "unlockType": kind,
        "descriptionLock": plan["description"],
        # A built-in song is never downloaded; the others by file name from the content server.
        "urlDownload": "" if plan["default"] else plan["file"] + ".mp3",
        "urlbin": "",
        "isDefault": plan["default"],
        "valueUnlock": value,
        "rewards": [{"gem": g, "exp": e} for g, e in plan["rewards"]],
    }


def format_catalog(songs):
    entries = []
    for song in songs:
        fields = []
        for key, value in song.items():
            if key == "rewards":
                rows = ",\n".join("        " + json.dumps(r, separators=(", ", ": ")) for r in value)
                fields.append('      "rewards": [\n%s\n      ]' % rows)
            else:
                fields.append("      %s: %s" % (json.dumps(key), json.dumps(value)))
        entries.append("    {\n" + ",\n".join(fields) + "\n    }")
    return '{\n  "songs": [\n' + ",\n".join(entries) + "\n  ]\n}\n"


def update_catalog(path, plans):
    """Puts the demo songs first in the catalog (Ember leads), replacing older entries of
    the same id or name and keeping every other entry after them in its order."""
    songs = []
    if os.path.exists(path):
        with open(path) as f:
            songs = json.load(f).get("songs", [])
    ours = [catalog_entry(p) for p in plans]
    ids = {e["id"] for e in ours}
    names = {e["songName"] for e in ours}
    others = [s for s in songs if s.get("id") not in ids and s.get("songName") not in names]
    with open(path, "w") as f:
        f.write(format_catalog(ours + others))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--song", action="append", help="only this song (file name), may repeat")
    ap.add_argument("--no-encrypt", action="store_true", help="skip encryption (content tool not built)")
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "songs"))
    args = ap.parse_args()
    work = os.path.join(ROOT, "build", "songs")
    os.makedirs(work, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)
    tool = None if args.no_encrypt else find_tool()
    if not args.no_encrypt and tool is None:
        raise SystemExit("build/tools/strumline-content is missing: run ./scripts/build first "
                         "(or pass --no-encrypt)")
    failures = []
    rows = []
    for plan in SONGS:
        if args.song and plan["file"] not in args.song:
            continue
        comp, wav = render(plan, work)
        remove_dc(wav)
        length, peak, rms, rate, channels = wav_stats(wav)
        mp3 = os.path.join(args.out, plan["file"] + ".mp3")
        scale = encode(wav, mp3, peak, rms)
        dc = mp3_dc(mp3, work)
        if dc > MAX_DC:
            failures.append("%s: the mp3 sits %.2f %% of full scale off zero" % (plan["name"], 100 * dc))
        mp3_bytes = os.path.getsize(mp3)
        if mp3_bytes > MAX_MP3_BYTES:
            failures.append("%s: mp3 is %d bytes" % (plan["name"], mp3_bytes))
        if not 90 <= length <= 180:
            failures.append("%s: %.1f s is outside 90..180 s" % (plan["name"], length))

        meta = Track(plan["name"])
        meta.tempo(0, plan["bpm"])
        meta.time_signature(0)
        track, per_band = chart_track(comp, plan["level"], plan["seed"])
        chart_mid = os.path.join(args.out, plan["file"] + ".mid")
        data = write_smf(chart_mid, [meta, track])
        counts = {}
        for band in BANDS:
            notes = generate_notes(data, band)
            counts[band] = len(notes)
            intended = sum(2 if n.kind == "pair" else 1 for n in per_band[band])
            if intended != len(notes):
                failures.append("%s %s: wrote %d notes, reads back %d" % (plan["name"], band, intended, len(notes)))
            for p in spawncheck.check(notes, length):
                failures.append("%s %s: %s" % (plan["name"], band, p))
        easy = generate_notes(data, "Easy")
        kinds = {k: sum(1 for n in per_band["Easy"] if n.kind == k) for k in ("tap", "hold", "pair")}
        bin_path = os.path.join(args.out, plan["file"] + ".bin")
        tool_count = None
        if tool:
            run([tool, "encrypt", chart_mid, bin_path])
            for band in BANDS:
                theirs, out = tool_notes(tool, bin_path, band)
                with open(os.path.join(work, "%s.%s.csv" % (plan["file"], band)), "w") as f:
                    f.write(out)
                diff = same_notes(generate_notes(data, band), theirs)
                if diff:
                    failures.append("%s %s: %s" % (plan["name"], band, diff))
                for p in spawncheck.check(theirs, length):
                    failures.append("%s %s (from the .bin): %s" % (plan["name"], band, p))
                if band == "Easy":
                    tool_count = len(theirs)
        rows.append(dict(
            name=plan["name"], file=plan["file"], bpm=plan["bpm"], length=round(length, 2),
            mood=plan["mood"], peak_db=round(db(peak * scale), 2), rms_db=round(db(rms * scale), 2),
            mp3_bytes=mp3_bytes, notes=counts, easy_kinds=kinds,
            first_note=round(easy[0]["time"], 3) if easy else None,
            last_note_end=round(easy[-1]["time"] + easy[-1]["duration"], 3) if easy else None,
            tool_notes=tool_count, rate=rate, channels=channels,
        ))
        r = rows[-1]
        print("%-13s %3d bpm %6.1f s  peak %5.1f dBFS rms %5.1f dBFS  mp3 %7d B  first %.2f s  notes %s  easy %s%s"
              % (r["name"], r["bpm"], r["length"], r["peak_db"], r["rms_db"], r["mp3_bytes"], r["first_note"],
                 " ".join("%s=%d" % kv for kv in counts.items()),
                 " ".join("%s=%d" % kv for kv in kinds.items()),
                 "" if tool_count is None else "  tool=%d" % tool_count), flush=True)
    if not args.song:
        update_catalog(os.path.join(ROOT, "assets", "catalog", "songs.json"), SONGS)
    with open(os.path.join(work, "report.json"), "w") as f:
        json.dump(rows, f, indent=2)
    if failures:
        print("\n".join("FAIL " + x for x in failures), file=sys.stderr)
        raise SystemExit("%d problem(s); the charts above would lose notes or break limits" % len(failures))
    print("all charts keep every note at %s fps" % "/".join(map(str, spawncheck.FRAME_RATES)))


if __name__ == "__main__":
    main()
