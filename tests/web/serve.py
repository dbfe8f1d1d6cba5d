#!/usr/bin/env python3
"""Serves a folder on a free loopback port, for the browser tests and the
benchmark: writes the port to PORTFILE once it listens.

    serve.py FOLDER PORTFILE
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The module and the wasm by their types, whatever the system's mime.types says.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".mjs": "text/javascript",
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        # Every request reaches the server: the tests decide what is cached.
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
    folder, portfile = sys.argv[1], sys.argv[2]
    server = Server(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    with open(portfile, "w", encoding="ascii") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
