#!/usr/bin/python3
"""A stand-in update service on 127.0.0.1: a CURVE ROUTER with a key pair of its own whose
authenticator admits only the client certificates of a folder.

Usage: update_service.py ALLOWED_FOLDER MESSAGES SECONDS [FILE [CHUNK [VERSION]]]
Prints "PORT SERVER_PUBLIC_KEY" first, then "recv" and the hex of every part of each received
message, answering each hello with [peer][id][ready]; with FILE a file request is answered with
its transfer: a header, its chunks of CHUNK bytes (65536 unless given) in order and the end, the
CRC-32s from zlib; with VERSION a version query is answered with that version of the program's
file. Stops after MESSAGES messages or SECONDS seconds and prints "done N".
"""
import os
import struct
import sys
import time
import uuid
import zlib

import zmq
import zmq.auth
from zmq.auth.thread import ThreadAuthenticator

SERVICE = uuid.UUID("e97f7dbf-4fe4-4146-8e5a-7e25d603e7e7").bytes_le
CHANNEL = uuid.UUID("c3d72bad-8087-410f-cccc-cccccccccccc").bytes_le
TRANSFER = uuid.uuid4().bytes_le
EMPTY = 0xC0000000


def frame(code, payload=b"", tag=EMPTY):
    if tag & 0x3FFFFFFF == 0:
        return bytes([code]) + payload
    return bytes([code | 0x40]) + struct.pack("<I", tag) + payload


def integer(value, tag=EMPTY):
    if value == 0:
        return frame(16, b"", tag)
    bits = value & 0xFFFFFFFFFFFFFFFF
    code, size = (39, 8) if bits >> 32 else (30, 4) if bits >> 16 else (22, 2) if bits >> 8 else (19, 1)
    return frame(code, bits.to_bytes(8, "little")[:size], tag)


def command(code):
    return frame(23, struct.pack("<I", code))


def transfer(file_id, path, chunk):
    data = open(path, "rb").read()
    count = (len(data) + chunk - 1) // chunk
    head = [b"\x2a" + SERVICE, b"\x2a" + SERVICE]
    yield head + [command(0xB584A960), b"\x2a" + TRANSFER, file_id,
                  frame(48, os.path.basename(path).encode("utf-16-le"), 0x96E8A800), integer(0),
                  integer(count, 0xA7A956F9), integer(len(data), 0xA2A98000)]
    for index in range(count):
        piece = data[index * chunk:(index + 1) * chunk]
        yield head + [command(0xB58A9AF9), b"\x2a" + TRANSFER, integer(index, 0xAB7CCF52),
                      integer(index * chunk, 0xA8B5E159), integer(len(piece), 0xA2A98000),
                      integer(zlib.crc32(piece), 0x91740000), frame(47, piece)]
    yield head + [command(0xB5844AB1), b"\x2a" + TRANSFER, integer(zlib.crc32(data), 0x91740000)]


def main():
    allowed, limit, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    served = sys.argv[4] if len(sys.argv) > 4 else None
    chunk = int(sys.argv[5]) if len(sys.argv) > 5 else 65536
    version = int(sys.argv[6]) if len(sys.argv) > 6 else None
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
            elif code & 0xBFFFFFFF == 0xACEDAAE0 and version is not None and len(parts) >= 4:
                router.send_multipart([parts[0], b"\x2a" + SERVICE, b"\x2a" + SERVICE,
                                       command(0x9D9DAAE0), parts[3], integer(version)])
            elif code & 0xBFFFFFFF == 0xACECAA40 and served and len(parts) >= 4:
                for message in transfer(parts[3], served, chunk):
                    router.send_multipart([parts[0]] + message)
    print("done", count, flush=True)
    router.close()
    auth.stop()
    context.term()


if __name__ == "__main__":
    main()
