#!/usr/bin/env python3
"""Puts the fonts of the web package in one folder: DejaVu Sans regular and bold and Droid Sans
Fallback, each cut down to the characters the game can show. Whole, the Latin fonts alone are
1.5 MB of the download; cut, the three together are a few dozen kB.

What the game can show: every text of its data (JSON strings are decoded, so escaped characters
count too), every character of its code (the texts it draws itself), and a safety set that keeps
a translation or a name typed by a player from turning into boxes: printable ASCII, Latin-1,
Latin Extended-A, the whole Vietnamese alphabet with its tone marks (precomposed and combining),
the dong sign and the usual typographic marks. Without pyftsubset the full fonts are copied."""
import argparse
import json
import os
import shutil
import subprocess
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
FONTS = (os.path.join(DEJAVU, "DejaVuSans.ttf"), os.path.join(DEJAVU, "DejaVuSans-Bold.ttf"), DROID)
CODE_SUFFIXES = (".txt", ".cpp", ".h")

# Vietnamese letters outside Latin-1 and Latin Extended-A (ơ, ư and their capitals), every
# precomposed toned letter, and the combining tone marks for text that arrives decomposed.
VIETNAMESE = (
    [0x01A0, 0x01A1, 0x01AF, 0x01B0]
    + list(range(0x1EA0, 0x1EFA))
    + [0x0300, 0x0301, 0x0303, 0x0309, 0x0323]
)
TYPOGRAPHY = "\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2026\u2022\u00b7\u2190\u2192" \
             "\u20ab\u20ac\u2122\u00d7\u2715\u2713\ufffd\u3000\u3001\u3002\uff01\uff0c\uff1a\uff1f"


def safety_set():
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0xA0, 0x180))
    chars.update(chr(c) for c in VIETNAMESE)
    chars.update(TYPOGRAPHY)
    return chars


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def file_characters(path):
    with open(path, encoding="utf-8", errors="ignore") as f:
        text = f.read()
    if path.endswith(".json"):
        try:
            text = "".join(json_strings(json.loads(text)))
        except ValueError:
            # A broken data file stops the game's own loader with a clear message; its raw
            # characters still count here.
            pass
    return set(text)


def used_characters(roots):
    chars = safety_set()
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if name.endswith(CODE_SUFFIXES + (".json",)):
                    chars.update(file_characters(os.path.join(folder, name)))
    combining = set(chr(c) for c in VIETNAMESE if 0x0300 <= c < 0x0370)
    return "".join(sorted(c for c in chars if c.isprintable() or c == "\u3000" or c in combining))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--pyftsubset", default="")
    ap.add_argument("--texts", nargs="+", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    for src in FONTS:
        if not os.path.exists(src):
            sys.exit(f"package_fonts: {src} is missing "
                     "(apt-get install fonts-dejavu-core fonts-droid-fallback)")
    glyphs = used_characters(args.texts)
    text_file = os.path.join(args.out, "glyphs.txt")
    if args.pyftsubset:
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(glyphs)
    try:
        for src in FONTS:
            target = os.path.join(args.out, os.path.basename(src))
            if args.pyftsubset:
                # stb_truetype reads the outlines, the metrics and the kerning pairs (GPOS),
                # nothing else: hinting, the other layout features and the maths table go;
                # the box for a missing glyph stays.
                subprocess.run([args.pyftsubset, src, f"--text-file={text_file}",
                                f"--output-file={target}", "--layout-features=kern", "--no-hinting",
                                "--notdef-outline", "--drop-tables+=MATH,FFTM"], check=True)
                what = f"cut to {len(glyphs)} characters"
            else:
                shutil.copyfile(src, target)
                what = "whole (no pyftsubset)"
            print(f"package_fonts: {os.path.basename(src)} {os.path.getsize(target) / 1e3:.0f} kB, {what}")
    finally:
        if os.path.exists(text_file):
            os.remove(text_file)


if __name__ == "__main__":
    main()
