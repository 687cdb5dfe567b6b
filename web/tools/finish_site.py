#!/usr/bin/env python3
"""Finishes the web build's site folder once its files are in place:

1. writes sw.js from its template with the list of files to keep offline and a version made
   from their contents, so every build that changes a file gives the players' browsers a new
   service worker and a fresh cache, and a build that changes nothing leaves them alone;
2. puts a gzip (.gz) and, when Python's brotli module is there, a brotli (.br) copy beside
   every file worth compressing, for servers that send precompressed files (serve.py does).

Run with --site DIR --worker web/sw.js."""
import argparse
import gzip
import hashlib
import json
import os
import sys

try:
    import brotli
except ImportError:
    brotli = None

COMPRESSED = (".gz", ".br")
# Pictures are compressed already.
KEEP_AS_IS = (".png", ".jpg", ".webp", ".ico")
WORKER = "sw.js"
VERSION_MARK = "@KESTRA_VERSION@"
FILES_MARK = "@KESTRA_FILES@"


def site_files(site):
    names = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isdir(path):
            for sub in sorted(os.listdir(path)):
                if os.path.isfile(os.path.join(path, sub)) and not sub.endswith(COMPRESSED):
                    names.append(f"{name}/{sub}")
        elif not name.endswith(COMPRESSED):
            names.append(name)
    return names


def write_worker(site, template, names):
    offline = [n for n in names if n != WORKER]
    digest = hashlib.sha256()
    for n in offline:
        digest.update(n.encode())
        with open(os.path.join(site, n), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if VERSION_MARK not in text or FILES_MARK not in text:
        sys.exit(f"finish_site: {template} lacks {VERSION_MARK} or {FILES_MARK}")
    version = digest.hexdigest()[:16]
    text = text.replace(VERSION_MARK, version).replace(FILES_MARK, json.dumps(offline))
    path = os.path.join(site, WORKER)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    # Left untouched when nothing changed, so its precompressed copies stay current too.
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return version


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def precompress(site, names):
    for n in names:
        path = os.path.join(site, n)
        stale = [path + suffix for suffix in COMPRESSED]
        if not n.endswith(KEEP_AS_IS):
            with open(path, "rb") as f:
                data = f.read()
            # mtime 0: the same input gives the same bytes.
            write_if_changed(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
            stale.remove(path + ".gz")
            if brotli is not None:
                write_if_changed(path + ".br", brotli.compress(data, quality=11))
                stale.remove(path + ".br")
        for s in stale:
            if os.path.exists(s):
                os.remove(s)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--worker", required=True)
    args = ap.parse_args()
    names = site_files(args.site)
    if WORKER not in names:
        names.append(WORKER)
    version = write_worker(args.site, args.worker, names)
    precompress(args.site, names)
    note = "" if brotli is not None else " (no brotli module: gzip only; apt-get install python3-brotli)"
    print(f"finish_site: offline version {version}, {len(names) - 1} files{note}")


if __name__ == "__main__":
    main()
