#!/usr/bin/env python3
"""Puts the fonts of the web package in one folder: DejaVu Sans as Debian ships it, and Droid
Sans Fallback cut down to the characters the game's texts and code contain (the full CJK font
would be two thirds of the download). Without pyftsubset the full font is copied."""
import argparse
import os
import shutil
import subprocess
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
TEXT_SUFFIXES = (".json", ".txt", ".cpp", ".h")


def used_characters(roots):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Latin-1, the usual typographic marks and the replacement mark for broken text.
    chars.update(chr(c) for c in range(0xA0, 0x100))
    chars.update("\u2013\u2014\u2018\u2019\u201c\u201d\u2026\u2022\u00b7\ufffd")
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0x80)
    return "".join(sorted(c for c in chars if c.isprintable() or c == "\u3000"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--pyftsubset", default="")
    ap.add_argument("--texts", nargs="+", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    for name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        src = os.path.join(DEJAVU, name)
        if not os.path.exists(src):
            sys.exit(f"package_fonts: {src} is missing (apt-get install fonts-dejavu-core)")
        shutil.copyfile(src, os.path.join(args.out, name))

    if not os.path.exists(DROID):
        sys.exit(f"package_fonts: {DROID} is missing (apt-get install fonts-droid-fallback)")
    target = os.path.join(args.out, os.path.basename(DROID))
    if args.pyftsubset:
        text_file = os.path.join(args.out, "glyphs.txt")
        glyphs = used_characters(args.texts)
        with open(text_file, "w", encoding="utf-8") as f:
            f.write(glyphs)
        subprocess.run([args.pyftsubset, DROID, f"--text-file={text_file}",
                        f"--output-file={target}", "--layout-features=*", "--no-hinting",
                        "--notdef-outline"], check=True)
        os.remove(text_file)
        what = f"cut to {len(glyphs)} characters"
    else:
        shutil.copyfile(DROID, target)
        what = "full font (no pyftsubset)"
    print(f"package_fonts: {os.path.basename(DROID)} {os.path.getsize(target) / 1e6:.2f} MB, {what}")


if __name__ == "__main__":
    main()
