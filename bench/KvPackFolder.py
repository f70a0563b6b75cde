#!/usr/bin/env python3
"""Writes the benchmark folder for kvpack and Info-ZIP: FILES files of about TOTAL_MB megabytes in all, a
mix like a game's data folder: text (scripts, settings, string tables; deflates to about a third),
structured binary (meshes, animations; deflates to about a half) and noise (compressed textures and sounds,
which deflate cannot shrink). Sizes spread from a few hundred bytes to a few hundred kilobytes. The same seed
gives the same folder."""
import os
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: KvPackFolder.py FOLDER FILES TOTAL_MB")
    folder, files, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) * 1000 * 1000
    rng = random.Random(15)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 10)))
             for _ in range(3000)]
    text = " ".join(rng.choice(words) + ("\n" if rng.random() < 0.1 else "") for _ in range(1500000)).encode()
    # Records of a few fields with small changes between them, as in vertex and key-frame data.
    records = bytearray()
    value = [rng.randint(0, 255) for _ in range(16)]
    while len(records) < 4 * 1000 * 1000:
        value[rng.randrange(16)] = rng.randint(0, 255)
        records += bytes(value)
    records = bytes(records)

    # Log-uniform sizes, scaled to the total.
    weights = [2 ** rng.uniform(8, 18) for _ in range(files)]
    scale = total / sum(weights)
    for index, weight in enumerate(weights):
        size = max(1, int(weight * scale))
        kind = rng.random()
        if kind < 0.5:
            start = rng.randrange(len(text) - size) if size < len(text) else 0
            data, extension = text[start:start + size], ".txt"
        elif kind < 0.75:
            start = rng.randrange(len(records) - size) if size < len(records) else 0
            data, extension = records[start:start + size], ".mesh"
        else:
            data, extension = rng.randbytes(size), ".dds"
        path = os.path.join(folder, "level%02d" % (index % 40), "part%d" % (index % 7),
                            "file%05d%s" % (index, extension))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


main()
