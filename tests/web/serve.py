#!/usr/bin/env python3
"""Serves a folder as a web host does: text, scripts and the wasm compressed
(brotli or gzip, as the browser accepts; brotli when python3-brotli is
installed), files whose names carry a hash of their contents cacheable for
good, every other file checked again at each use. For the browser tests,
the benchmark and make web-serve.

    serve.py FOLDER PORTFILE        # a free loopback port, written to PORTFILE
    serve.py FOLDER --port PORT     # that port
"""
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

    def send_head(self):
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
        path = super().translate_path(path)
        if os.path.isdir(path) and os.path.isfile(os.path.join(path, "index.html")) and self.path.split("?")[0].endswith("/"):
            return os.path.join(path, "index.html")
        return path

    def end_headers(self):
        name = self.path.split("?")[0].split("#")[0]
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that drops a request it no longer needs is no error.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    folder = sys.argv[1]
    handler = functools.partial(Handler, directory=folder)
    if sys.argv[2] == "--port":
        server = Server(("127.0.0.1", int(sys.argv[3])), handler)
        print(f"Serving {folder} on http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    else:
        server = Server(("127.0.0.1", 0), handler)
        with open(sys.argv[2], "w", encoding="ascii") as f:
            f.write(str(server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
