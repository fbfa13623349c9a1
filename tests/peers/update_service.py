#!/usr/bin/python3
"""A stand-in update service on 127.0.0.1: a CURVE ROUTER with a key pair of its own whose
authenticator admits only the client certificates of a folder.

Usage: update_service.py ALLOWED_FOLDER MESSAGES SECONDS
Prints "PORT SERVER_PUBLIC_KEY" first, then "recv" and the hex of every part of each received
message, answering each hello with [peer][id][ready]; stops after MESSAGES messages or SECONDS
seconds and prints "done N".
"""
import struct
import sys
import time
import uuid

import zmq
import zmq.auth
from zmq.auth.thread import ThreadAuthenticator

SERVICE = uuid.UUID("e97f7dbf-4fe4-4146-8e5a-7e25d603e7e7").bytes_le
CHANNEL = uuid.UUID("c3d72bad-8087-410f-cccc-cccccccccccc").bytes_le


def main():
    allowed, limit, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    context = zmq.Context()
    auth = ThreadAuthenticator(context)
    auth.start()
    auth.allow("127.0.0.1")
    auth.configure_curve(domain="*", location=allowed)
    public, secret = zmq.curve_keypair()
    router = context.socket(zmq.ROUTER)
    router.curve_server = True
    router.curve_publickey = public
    router.curve_secretkey = secret
    router.linger = 1000
    port = router.bind_to_random_port("tcp://127.0.0.1")
    print(port, public.decode(), flush=True)
    count = 0
    end = time.monotonic() + seconds
    while count < limit and time.monotonic() < end:
        if not router.poll(100):
            continue
        parts = router.recv_multipart()
        count += 1
        print("recv", " ".join(p.hex() for p in parts), flush=True)
        if len(parts) >= 3 and parts[2][:1] == b"\x17":
            (code,) = struct.unpack("<I", parts[2][1:5])
            if code & 0xBFFFFFFF == 0xACE58000:
                router.send_multipart([parts[0], b"\x2a" + SERVICE, b"\x2a" + CHANNEL,
                                       b"\x17" + struct.pack("<I", 0xCC880000)])
    print("done", count, flush=True)
    router.close()
    auth.stop()
    context.term()


if __name__ == "__main__":
    main()
