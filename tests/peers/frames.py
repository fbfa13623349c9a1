#!/usr/bin/python3
"""Typed frames built with struct and uuid, independently of the program's code.

A ROUTER on 127.0.0.1: prints its port, receives four messages from one DEALER and checks each
against its own encoding, then sends the same four back. Prints one line per check and exits 0
when every received message matched.
"""
import struct
import sys
import uuid

import zmq

EMPTY = 0xC0000000


def frame(code, payload=b"", tag=EMPTY):
    if tag & 0x3FFFFFFF == 0:
        return bytes([code]) + payload
    return bytes([code | 0x40]) + struct.pack("<I", tag) + payload


def uid(text):
    return frame(42, uuid.UUID(text).bytes_le)


def command(code):
    return frame(23, struct.pack("<I", code))


def integer(value, tag=EMPTY):
    if value == 0:
        return frame(16, b"", tag)
    bits = value & 0xFFFFFFFFFFFFFFFF
    if bits >> 32:
        code, size = 39, 8
    elif bits >> 16:
        code, size = 30, 4
    elif bits >> 8:
        code, size = 22, 2
    else:
        code, size = 19, 1
    return frame(code, bits.to_bytes(8, "little")[:size], tag)


def wide(text, tag=EMPTY):
    data = text.encode("utf-16-le")
    return frame(57 if len(data) >= 0x10000 else 48, data, tag)


SERVICE_CHANNEL = "c3d72bad-8087-410f-cccc-cccccccccccc"
UPDATE_SERVICE = "e97f7dbf-4fe4-4146-8e5a-7e25d603e7e7"
PROGRAM_FILE = "e5dfab76-b6e7-4380-872d-e7804cbdf58e"
TRANSFER = "0a0b0c0d-0e0f-1011-1213-141516171819"
CHUNK = bytes((i * 7) & 0xFF for i in range(4464))

MESSAGES = {
    "hello": [uid(SERVICE_CHANNEL), command(0xECE58000)],
    "version query": [uid(UPDATE_SERVICE), command(0xECEDAAE0), uid(PROGRAM_FILE)],
    "file header": [uid(UPDATE_SERVICE), uid(UPDATE_SERVICE), command(0xB584A960), uid(TRANSFER),
                    uid(PROGRAM_FILE), wide("marloupdate", 0x96E8A800), integer(0),
                    integer(2, 0xA7A956F9), integer(70000, 0xA2A98000)],
    "file chunk": [uid(UPDATE_SERVICE), uid(UPDATE_SERVICE), command(0xB58A9AF9), uid(TRANSFER),
                   integer(1, 0xAB7CCF52), integer(65536, 0xA8B5E159),
                   integer(len(CHUNK), 0xA2A98000), integer(0x89ABCDEF, 0x91740000),
                   frame(47, CHUNK)],
}


def main():
    context = zmq.Context()
    router = context.socket(zmq.ROUTER)
    router.setsockopt(zmq.LINGER, 2000)
    router.setsockopt(zmq.RCVTIMEO, 20000)
    port = router.bind_to_random_port("tcp://127.0.0.1")
    print(port, flush=True)
    good = True
    identity = None
    for name, parts in MESSAGES.items():
        received = router.recv_multipart()
        identity = received[0]
        same = received[1:] == parts
        good = good and same and len(identity) == 17 and identity[0] == 42
        print(("match " if same else "mismatch ") + name, flush=True)
    for parts in MESSAGES.values():
        router.send_multipart([identity] + parts)
    router.close()
    context.term()
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
