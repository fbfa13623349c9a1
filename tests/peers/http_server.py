#!/usr/bin/python3
"""HTTPS test server on 127.0.0.1 serving one folder, for the download tests.

The first part of the request path names the mode, the rest the file in the folder:
  /normal/NAME    the file with its Content-Length
  /nolength/NAME  the file without Content-Length, ended by closing the connection (HTTP/1.0)
  /short/NAME     the Content-Length of the file, but only its first half, then close
  /long/NAME      no Content-Length, the file and 64 KiB more, then close
  /slow/NAME      the file with its Content-Length, 4 KiB every 50 ms (at most 30 s in all)
  /missing/NAME   404 with a small page
  /echo/NAME      200 with the request line and headers as the body
Every request line is appended to requests.log in the state folder. The test authority and the
server's certificate are made with openssl in the state folder when they are missing. Once
listening, the port number is written to port.txt in the state folder. The server ends when the
program that started it has ended.

Usage: http_server.py FOLDER STATE_FOLDER
"""

import http.server
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse


def make_certificates(state):
    ca_key = os.path.join(state, "ca.key")
    ca = os.path.join(state, "ca.pem")
    key = os.path.join(state, "server.key")
    cert = os.path.join(state, "server.pem")
    if os.path.exists(ca) and os.path.exists(cert):
        return cert, key
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2"]
    subprocess.run(["openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca,
                    "-subj", "/CN=Velmora Test Authority",
                    "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "req", "-x509", *ec, "-keyout", key, "-out", cert,
                    "-subj", "/CN=127.0.0.1", "-CA", ca, "-CAkey", ca_key,
                    "-addext", "subjectAltName=IP:127.0.0.1",
                    "-addext", "basicConstraints=CA:FALSE"],
                   check=True, capture_output=True)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    folder = "."
    log_path = "requests.log"
    log_lock = threading.Lock()

    def log_message(self, format, *args):
        pass

    def record(self):
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as log:
            log.write(self.requestline + "\n")

    def body_of(self, name):
        path = os.path.join(self.folder, urllib.parse.unquote(name))
        if os.path.sep in os.path.relpath(path, self.folder) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def do_GET(self):
        self.record()
        parts = self.path.lstrip("/").split("/", 1)
        mode, name = parts[0], parts[1] if len(parts) > 1 else ""
        try:
            self.answer(mode, name)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def answer(self, mode, name):
        if mode == "echo":
            text = (self.requestline + "\n" + str(self.headers)).encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
            return
        body = self.body_of(name) if mode != "missing" else None
        if body is None:
            page = b"<html><body>Not found</body></html>"
            self.send_response(404)
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)
            return
        self.send_response(200)
        if mode == "nolength":
            self.end_headers()
            self.wfile.write(body)
        elif mode == "short":
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
        elif mode == "long":
            self.end_headers()
            self.wfile.write(body + b"\0" * 65536)
        elif mode == "slow":
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            start = time.monotonic()
            for at in range(0, len(body), 4096):
                if time.monotonic() - start > 30:
                    break
                self.wfile.write(body[at: at + 4096])
                self.wfile.flush()
                time.sleep(0.05)
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)


def end_with_parent():
    """Ends the server once the test program that started it is gone, so that a test that
    crashed leaves no server behind holding its output open."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def main():
    end_with_parent()
    folder, state = sys.argv[1], sys.argv[2]
    os.makedirs(state, exist_ok=True)
    cert, key = make_certificates(state)
    Handler.folder = os.path.abspath(folder)
    Handler.log_path = os.path.join(state, "requests.log")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    port_file = os.path.join(state, "port.txt")
    with open(port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
