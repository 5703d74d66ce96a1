#!/usr/bin/env python3
"""Serves the built page as a phone should get it: each file's brotli or gzip copy when the
browser takes that encoding (the build writes them beside the files), with its own type, the
encoding, Vary: Accept-Encoding, and a cache rule per file: names that carry a hash of their
contents are kept for a year, the rest are asked again each visit (a 304 when unchanged).

    python3 web/serve.py FOLDER [PORT]      (scripts/web.sh serve runs it)

The browser test serves through the same handler, at a phone's pace when it asks.
"""

import email.utils
import http.server
import os
import re
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/png",  # the page's favicon.ico is its small PNG icon
}
# The encodings the build writes, best first: file suffix and Content-Encoding.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]
# A name with a hash of its contents in it (level.3f9a1c22.data) never changes under that name.
HASHED = re.compile(r"\.[0-9a-f]{8,}\.[a-z]+$")


def accepted(header):
    """The encodings an Accept-Encoding header takes (those with a q of 0 left out)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        m = re.search(r"q\s*=\s*([0-9.]+)", params)
        if m:
            try:
                q = float(m.group(1))
            except ValueError:
                q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


def handler(folder, bytes_per_second=0, log=False):
    """A request handler class for the page in `folder`; with bytes_per_second every body comes
    down at that pace, as over a phone's slow link."""
    root = os.path.realpath(folder)
    # One link for every connection: a browser fetching files side by side shares its pace.
    link = {"free": 0.0, "lock": threading.Lock()}

    def paced(n):
        with link["lock"]:
            start = max(time.monotonic(), link["free"])
            link["free"] = start + n / bytes_per_second
            until = link["free"]
        time.sleep(max(0.0, until - time.monotonic()))

    class Page(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if log:
                sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

        def do_HEAD(self):
            self.answer(body=False)

        def do_GET(self):
            self.answer(body=True)

        def resolve(self):
            path = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
            path = re.sub(r"/+", "/", path)
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            # Nothing outside the page's folder, and the compressed copies only by negotiation.
            if not (full == root or full.startswith(root + os.sep)) or full.endswith((".br", ".gz")):
                return None
            return full if os.path.isfile(full) else None

        def answer(self, body):
            full = self.resolve()
            if full is None:
                self.fail(404, "not found")
                return
            ext = os.path.splitext(full)[1]
            send, encoding = full, None
            takes = accepted(self.headers.get("Accept-Encoding"))
            for name, suffix in ENCODINGS:
                # A copy older than its file (to the second: tools keep the time that coarsely)
                # is left from an earlier build.
                if name in takes and os.path.isfile(full + suffix) and \
                        int(os.path.getmtime(full + suffix)) >= int(os.path.getmtime(full)):
                    send, encoding = full + suffix, name
                    break
            st = os.stat(send)
            etag = '"%x-%x%s"' % (int(st.st_mtime), st.st_size, "-" + encoding if encoding else "")
            cache = ("public, max-age=31536000, immutable" if HASHED.search(full)
                     else "no-cache")
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", cache)
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", cache)
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
            self.send_header("Content-Length", str(st.st_size))
            self.end_headers()
            if not body:
                return
            with open(send, "rb") as src:
                while True:
                    block = src.read(16384)
                    if not block:
                        break
                    try:
                        self.wfile.write(block)
                    except (BrokenPipeError, ConnectionResetError):
                        return
                    if bytes_per_second:
                        paced(len(block))

        def fail(self, code, why):
            data = (why + "\n").encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)

    return Page


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is no fault of the page's.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def start(folder, port=0, bytes_per_second=0, log=False):
    """The page on a server in a thread of its own; returns the server and its address."""
    httpd = Server(("127.0.0.1", port), handler(folder, bytes_per_second, log))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, "http://127.0.0.1:%d/" % httpd.server_address[1]


def main():
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.stderr.write("usage: serve.py FOLDER [PORT]\n")
        return 2
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8017
    httpd = Server(("127.0.0.1", port), handler(sys.argv[1], log=True))
    print("Prowl: open http://127.0.0.1:%d/ (Ctrl-C stops)" % port, flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
