#!/usr/bin/env python3
"""Serves the web build's site folder on 127.0.0.1 as a host of the game should: the
precompressed copy (.br, else .gz) to a browser that accepts it, with Content-Encoding and
Vary, the right types for WebAssembly and the manifest, and every file revalidated (ETag) so a
new build reaches the players.

    serve.py --site DIR [--port N]      (port 0 picks a free one; the URL is printed)"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
}


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if coding and q > 0:
            out.add(coding)
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."

    def log_message(self, fmt, *args):
        sys.stderr.write("serve: " + (fmt % args) + "\n")

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.site, path.lstrip("/")))
        if not full.startswith(self.site + os.sep) or not os.path.isfile(full):
            return None
        return full

    def not_modified(self, etag, mtime):
        """Whether the browser's copy is current: its ETag matches, or, without one, it is not
        older than the file (Last-Modified has whole seconds)."""
        match = self.headers.get("If-None-Match")
        if match is not None:
            return etag in [m.strip() for m in match.split(",")] or match.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    def do_HEAD(self):
        self.respond(with_body=False)

    def do_GET(self):
        self.respond(with_body=True)

    def respond(self, with_body):
        full = self.resolve()
        if full is None:
            self.send_error(404, "not found")
            return
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        body, coding = full, None
        for suffix, c in ((".br", "br"), (".gz", "gzip")):
            if c in accepted and os.path.isfile(full + suffix):
                body, coding = full + suffix, c
                break
        stat = os.stat(body)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        etag = f'"{int(stat.st_mtime_ns):x}-{stat.st_size:x}-{coding or "identity"}"'
        if self.not_modified(etag, stat.st_mtime):
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        # The file names stay the same from build to build: the browser asks each time whether
        # its copy is current (a 304 costs a few bytes), and the service worker does the same.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if with_body:
            with open(body, "rb") as f:
                self.wfile.write(f.read())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--port", type=int, default=8080)
    args = ap.parse_args()
    Handler.site = os.path.realpath(args.site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print(f"serving {args.site} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
