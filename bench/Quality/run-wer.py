#!/usr/bin/python3
"""Word error rate of dictations through the voice-activity trim.

Runs bench_quality_TrimQualityBench (espeak-ng phrases under pink noise, babble and a fan hum at
30, 20 and 10 dB SNR, through the noise processor and the recorder's encode step), decodes its
Ogg/Opus files with opusdec and recognises the clean phrase, the untrimmed capture and the upload
with pocketsphinx (Debian: python3-pocketsphinx, pocketsphinx-en-us). Prints per SNR the error
rates, the recordings lost as no speech, how much of the speech's onset and offset the trim kept,
and how far the upload runs beyond the speech and its margins.

    bench/Quality/run-wer.py [build folder]      (default: build)
"""

import csv
import multiprocessing
import os
import subprocess
import sys
import tempfile

from pocketsphinx import Decoder

RATE = 48000
LEAD_MARGIN = 0.150  # the trim's margins, seconds
TRAIL_MARGIN = 0.200
SLACK = 0.300        # what the upload may run beyond speech and margins


_decoder = None


def recognised_words(path):
    """The words pocketsphinx hears in a WAV or Ogg/Opus file (one recogniser per worker)."""
    global _decoder
    if _decoder is None:
        model = "/usr/share/pocketsphinx/model/en-us"
        config = Decoder.default_config()
        config.set_string("-hmm", os.path.join(model, "en-us"))
        config.set_string("-lm", os.path.join(model, "en-us.lm.bin"))
        config.set_string("-dict", os.path.join(model, "cmudict-en-us.dict"))
        config.set_string("-logfn", os.devnull)
        _decoder = Decoder(config)
    with tempfile.TemporaryDirectory(prefix="vantu-wer-decode-") as folder:
        raw = os.path.join(folder, "decoded.raw")
        if path.endswith(".opus"):
            wav = os.path.join(folder, "decoded.wav")
            subprocess.run(["opusdec", "--quiet", "--rate", "16000", path, wav], check=True)
            path = wav
        subprocess.run(["sox", path, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw],
                       check=True)
        with open(raw, "rb") as file:
            pcm = file.read()
    _decoder.start_utt()
    _decoder.process_raw(pcm, False, True)
    _decoder.end_utt()
    hypothesis = _decoder.hyp()
    return hypothesis.hypstr.split() if hypothesis else []


def word_errors(reference, hypothesis):
    """Substitutions, deletions and insertions between two word lists (Levenshtein)."""
    previous = list(range(len(hypothesis) + 1))
    for i, word in enumerate(reference, 1):
        current = [i]
        for j, guess in enumerate(hypothesis, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (word != guess)))
        previous = current
    return previous[-1]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    bench = os.path.join(build, "bench", "Quality", "bench_quality_TrimQualityBench")
    with tempfile.TemporaryDirectory(prefix="vantu-wer-") as folder:
        recordings = os.path.join(folder, "recordings")
        subprocess.run([bench, recordings], check=True)
        with open(os.path.join(recordings, "manifest.tsv"), newline="") as manifest:
            entries = list(csv.DictReader(manifest, delimiter="\t"))
        files = sorted({os.path.join(recordings, row["id"].split("-")[0] + ".clean.wav") for row in entries})
        files += [os.path.join(recordings, row["id"] + ".untrimmed.opus") for row in entries]
        files += [os.path.join(recordings, row["id"] + ".upload.opus") for row in entries if row["outcome"] == "upload"]
        with multiprocessing.Pool(4) as pool:
            heard = dict(zip(files, pool.map(recognised_words, files)))

    rows = {}
    for row in entries:
        reference = row["text"].lower().split()
        heard_in = lambda suffix: heard[os.path.join(recordings, row["id"] + suffix)]
        result = {"words": len(reference),
                  "clean": word_errors(reference, heard[os.path.join(recordings, row["id"].split("-")[0] + ".clean.wav")]),
                  "untrimmed": word_errors(reference, heard_in(".untrimmed.opus")), "outcome": row["outcome"]}
        onset, offset = int(row["onset"]), int(row["offset"])
        if row["outcome"] == "upload":
            lower, upper = int(row["lower"]), int(row["upper"])
            result["upload"] = word_errors(reference, heard_in(".upload.opus"))
            result["lead"] = (onset - lower) / RATE   # speech kept before the onset (negative: lost)
            result["tail"] = (upper - offset) / RATE  # kept after the offset
            speech = (offset - onset) / RATE
            result["excess"] = (upper - lower) / RATE - (speech + LEAD_MARGIN + TRAIL_MARGIN)
        else:
            result["upload"] = len(reference)
        rows.setdefault((row["noise"], int(row["snr"])), []).append(result)
        rows.setdefault(("all", int(row["snr"])), []).append(result)

    print("noise   SNR   phrases  WER clean  WER untrimmed  WER upload  noSpeech  onset kept (min)  offset kept (min)"
          "  beyond margins (max)")
    for noise, snr in sorted(rows, key=lambda key: (key[0] != "all", key[0], -key[1])):
        results = rows[(noise, snr)]
        words = sum(r["words"] for r in results)
        uploaded = [r for r in results if r["outcome"] == "upload"]
        lost = len(results) - len(uploaded)
        wer = lambda key: 100.0 * sum(r[key] for r in results) / words
        lead = min(r["lead"] for r in uploaded) if uploaded else float("nan")
        tail = min(r["tail"] for r in uploaded) if uploaded else float("nan")
        excess = max(r["excess"] for r in uploaded) if uploaded else float("nan")
        print(f"{noise:6s} {snr:3d} dB {len(results):5d}  {wer('clean'):8.1f} %  {wer('untrimmed'):11.1f} %  {wer('upload'):8.1f} %"
              f"  {lost:7d}  {1000 * lead:12.0f} ms  {1000 * tail:13.0f} ms  {1000 * excess:15.0f} ms")
    print(f"targets: upload within 2 points of untrimmed, no noSpeech, onset kept >= 50 ms, offset kept >= 0,"
          f" beyond margins <= {1000 * SLACK:.0f} ms")


if __name__ == "__main__":
    main()
