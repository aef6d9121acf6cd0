#!/usr/bin/python3
"""Serves the web build's folder on http://127.0.0.1:PORT/ until Ctrl-C.

usage: web-serve.py [--port PORT] [--root DIR]
"""
import argparse
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Static files, with the types browsers insist on and no caching (a rebuilt game is
    picked up on reload)."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".data": "application/octet-stream"})

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def serve(root, port, handler=SiteHandler):
    """A server on 127.0.0.1:`port` (0 for any free port) for the folder `root`."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                           functools.partial(handler, directory=root))


def main():
    parser = argparse.ArgumentParser(description="Serve the web build.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..",
                                                       "build", "web", "site"))
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        sys.exit("web-serve: no index.html in %s (build with: cmake --build --preset web)" % args.root)
    try:
        server = serve(os.path.abspath(args.root), args.port)
    except OSError as error:
        sys.exit("web-serve: cannot listen on 127.0.0.1:%d: %s" % (args.port, error.strerror))
    print("Carrot Field is served at http://127.0.0.1:%d/ (Ctrl-C stops)" % server.server_address[1],
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        print("\nweb-serve: stopped")
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
