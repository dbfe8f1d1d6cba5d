#!/usr/bin/env python3
"""Serves a folder as a web host does: text, scripts and the wasm compressed
(brotli or gzip, as the browser accepts; brotli when python3-brotli is
installed), files whose names carry a hash of their contents cacheable for
good, every other file checked again at each use. For the browser tests,
the benchmark and make web-serve.

    serve.py FOLDER PORTFILE [HOST...]      # a free loopback port, written to PORTFILE
    serve.py FOLDER --port PORT [HOST...]   # that port

HOST plays what some hosts do (the browser tests' table of hosts):
    --base /velmora/     the site under that path (other paths: 404)
    --pretty             /index.html redirected to its folder's address
    --max-age SECONDS    every file without a hash in its name cacheable
                         that long (the page and sw.js among them)
    --wasm-type TYPE     the wasm served under that type
    --headers            the headers of the site's _headers file, which
                         must give each file its Cache-Control exactly once
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import re
import sys

try:
    import brotli
except ImportError:
    brotli = None

COMPRESSED = {".html", ".js", ".mjs", ".css", ".wasm", ".json", ".svg", ".webmanifest", ".txt", ".md", ".bmp", ".ico"}
# app-0123456789ab.js, velmora-0123456789ab.wasm: a new build gives them new names.
HASHED = re.compile(r"-[0-9a-f]{12}\.[a-z]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open between requests, as every host keeps them: a
    # new connection for each of a page's two dozen files would be measured
    # as the page's own cost.
    protocol_version = "HTTP/1.1"
    # The module and the wasm by their types, whatever the system's mime.types says.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".mjs": "text/javascript",
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
    }
    # (path, size, mtime, encoding) -> bytes
    compressed = {}
    rules = []
    _status = None
    host = argparse.Namespace(base="/", pretty=False, max_age=None, wasm_type=None, headers=False)

    def site_path(self):
        """The request's path below the site's base, or None outside it."""
        path = self.path.split("?")[0].split("#")[0]
        return "/" + path[len(self.host.base):] if path.startswith(self.host.base) else None

    def send_head(self):
        inside = self.site_path()
        if inside is None:
            if self.path.split("?")[0] + "/" == self.host.base:
                return self.redirect(self.host.base)
            self.send_error(404)
            return None
        if self.host.pretty and (inside == "/index.html" or inside.endswith("/index.html")):
            return self.redirect(self.path.split("?")[0][:-len("index.html")])
        self.rules = []
        if self.host.headers:
            self.rules = self.rule_headers(inside)
            if self.rules is None:
                self.send_error(500, f"{inside}: not given its Cache-Control once by _headers")
                return None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            return super().send_head()  # its index.html comes back here through a redirect or below
        encoding = self.encoding_for(path)
        if not encoding:
            return super().send_head()
        try:
            st = os.stat(path)
            key = (path, st.st_size, st.st_mtime_ns, encoding)
            body = self.compressed.get(key)
            if body is None:
                with open(path, "rb") as f:
                    raw = f.read()
                body = brotli.compress(raw) if encoding == "br" else gzip.compress(raw, 9, mtime=0)
                self.compressed[key] = body
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def redirect(self, location):
        self.send_response(301)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()
        return None

    def guess_type(self, path):
        if self.host.wasm_type and path.endswith(".wasm"):
            return self.host.wasm_type
        return super().guess_type(path)

    def encoding_for(self, path):
        if os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return None
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        if brotli and "br" in accepted:
            return "br"
        if "gzip" in accepted:
            return "gzip"
        return None

    def translate_path(self, path):
        path = super().translate_path(self.site_path() or "/")
        if os.path.isdir(path) and os.path.isfile(os.path.join(path, "index.html")) and self.path.split("?")[0].endswith("/"):
            return os.path.join(path, "index.html")
        return path

    def end_headers(self):
        name = self.site_path() or ""
        if self.host.headers:
            for key, value in self.rules if self._status == 200 else []:
                self.send_header(key, value)
        elif HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        elif self.host.max_age is not None:
            self.send_header("Cache-Control", f"max-age={self.host.max_age}")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def rule_headers(self, name):
        """The headers that the site's _headers gives this path: its rules
        are exact paths or end in /*. A host merges every rule that matches,
        so a path matched by none or by two is a fault of the file (None)."""
        found = []
        rules = 0
        with open(os.path.join(self.directory, "_headers"), encoding="utf-8") as f:
            matches = False
            for line in f:
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                if not line[0].isspace():
                    rule = line.strip()
                    matches = rule == name or (rule.endswith("/*") and name.startswith(rule[:-1]))
                    rules += matches
                elif matches:
                    key, value = line.strip().split(":", 1)
                    found.append((key.strip(), value.strip()))
        if rules != 1 or [key for key, _ in found].count("Cache-Control") != 1:
            sys.stderr.write(f"serve.py: {name} matches {rules} rules of _headers\n")
            return None
        return found

    def send_response(self, code, message=None):
        self._status = code
        super().send_response(code, message)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a request it no longer needs is no error.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("portfile", nargs="?")
    parser.add_argument("--port", type=int)
    parser.add_argument("--base", default="/")
    parser.add_argument("--pretty", action="store_true")
    parser.add_argument("--max-age", type=int)
    parser.add_argument("--wasm-type")
    parser.add_argument("--headers", action="store_true")
    args = parser.parse_args()
    host = argparse.Namespace(base=args.base, pretty=args.pretty, max_age=args.max_age,
                              wasm_type=args.wasm_type, headers=args.headers)
    handler = functools.partial(type("HostHandler", (Handler,), {"host": host}), directory=args.folder)
    if args.port is not None:
        server = Server(("127.0.0.1", args.port), handler)
        print(f"Serving {args.folder} on http://127.0.0.1:{server.server_address[1]}{args.base} (Ctrl-C stops)", flush=True)
    else:
        server = Server(("127.0.0.1", 0), handler)
        with open(args.portfile, "w", encoding="ascii") as f:
            f.write(str(server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
