"""Serves a built page folder the way the game server will: the right MIME types, a
precompressed file when the browser takes it, long-lived caching for the hashed names, and the
game server's endpoints (/zelvo/..., /ranking...) passed on to a zelvoria-server, so that the
page and its server calls share one origin.

    serve.py DIR --port N [--server URL] [--mount /PREFIX/=DIR ...] [--isolated]
        (prints "serving http://127.0.0.1:N" when ready; a mount serves another folder under PREFIX)
"""

import argparse
import http.client
import http.server
import os
import re
import sys
import threading
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".jpg": "image/jpeg", ".mp3": "audio/mpeg", ".ttf": "font/ttf", ".plist": "application/xml",
         ".fnt": "text/plain", ".sim": "text/plain; charset=utf-8", ".txt": "text/plain; charset=utf-8"}
HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z0-9]+$")


def handler(root, server, counter, mounts, isolated):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        # Headers and body go out as two writes on a kept-alive connection: without this, Nagle's
        # rule holds the body for the client's delayed acknowledgement, 40 ms a request.
        disable_nagle_algorithm = True

        def log_message(self, *args):
            pass

        def forward(self, method):
            target = urllib.parse.urlsplit(server)
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else None
            try:
                connection = http.client.HTTPConnection(target.hostname, target.port, timeout=5)
                headers = {k: v for k, v in self.headers.items() if k.lower() in ("content-type", "content-length")}
                connection.request(method, self.path, body=body, headers=headers)
                answer = connection.getresponse()
                data = answer.read()
            except OSError:
                self.send_error(502)
                return
            self.send_response(answer.status)
            self.send_header("Content-Type", answer.getheader("Content-Type") or "text/plain")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(data)

        def control(self):
            # POST /.serve/offline and /.serve/online: the tests cut the game server off and back.
            if self.path in ("/.serve/offline", "/.serve/online"):
                counter.offline = self.path.endswith("offline")
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return True
            return False

        def do_bytes(self):
            # GET /.serve/bytes: the bytes of files served so far (the bench's transferred figure).
            data = str(counter.total).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(data)

        def is_server_path(self):
            return self.path.startswith("/zelvo/") or self.path.startswith("/ranking")

        def do_POST(self):
            if self.control():
                return
            if not self.is_server_path():
                self.send_error(404)
            elif server and not counter.offline:
                self.forward("POST")
            else:
                self.send_error(503)

        def do_GET(self):
            if self.path == "/.serve/bytes":
                self.do_bytes()
                return
            if self.is_server_path():
                if server and not counter.offline:
                    self.forward("GET")
                else:
                    self.send_error(503)
                return
            path = urllib.parse.urlsplit(self.path).path
            base = root
            for prefix, folder in mounts:
                if path.startswith(prefix):
                    base, path = folder, path[len(prefix) - 1:]
            relative = urllib.parse.unquote(path).lstrip("/") or "index.html"
            if relative.endswith("/"):
                relative += "index.html"
            file = os.path.realpath(os.path.join(base, relative))
            if not file.startswith(os.path.realpath(base) + os.sep) or not os.path.isfile(file):
                self.send_error(404)
                return
            encodings = self.headers.get("Accept-Encoding", "")
            sent = file
            encoding = None
            for name, suffix in (("br", ".br"), ("gzip", ".gz")):
                if name in encodings and os.path.isfile(file + suffix):
                    sent, encoding = file + suffix, name
                    break
            with open(sent, "rb") as f:
                data = f.read()
            counter.add(len(data))
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            immutable = HASHED.search(file) is not None or "/pack/" in file
            self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
            if isolated:
                # Cross-origin isolation: the page's clock then counts in 5 us steps, not 100 us.
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.end_headers()
            self.wfile.write(data)

    return Handler


class Counter:
    def __init__(self):
        self.lock = threading.Lock()
        self.total = 0
        self.offline = False  # the game server is cut off (503 for its paths)

    def add(self, n):
        with self.lock:
            self.total += n


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--server", default="")
    parser.add_argument("--mount", action="append", default=[])
    parser.add_argument("--isolated", action="store_true", help="send the cross-origin isolation headers")
    args = parser.parse_args(argv)
    counter = Counter()
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler(args.root, args.server, counter,
                                                                           [m.split("=", 1) for m in args.mount],
                                                                           args.isolated))
    print("serving http://127.0.0.1:%d" % httpd.server_address[1], flush=True)
    httpd.serve_forever()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
