#!/usr/bin/python3
"""A stand-in update service on 127.0.0.1: a CURVE ROUTER with a key pair of its own whose
authenticator admits only the client certificates of a folder.

Usage: update_service.py ALLOWED_FOLDER MESSAGES SECONDS
Prints "PORT SERVER_PUBLIC_KEY" first, then "recv" and the hex of every part of each received
message, answering each hello with [peer][id][ready]; stops after MESSAGES messages or SECONDS
seconds and prints "done N".

Usage: update_service.py --serve ALLOWED_FOLDER STATE_FOLDER FILE VERSION SECONDS
The same service, which also answers a version query of the program's file with VERSION and a
file request with FILE, served as "velmora" in chunks of 100 bytes in forward order with its
zlib CRC-32. Writes its public key to STATE_FOLDER/key.txt and then its port to
STATE_FOLDER/port.txt instead of printing them, and runs for SECONDS seconds.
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


def transfer(data):
    """Header, chunks and end of one transfer of `data`, each without the peer part."""
    import frames
    service, chunk_size = frames.uid(frames.UPDATE_SERVICE), 100
    head = [service, service]
    count = (len(data) + chunk_size - 1) // chunk_size
    messages = [head + [frames.command(0xB584A960), frames.uid(frames.TRANSFER),
                        frames.uid(frames.PROGRAM_FILE), frames.wide("velmora", 0x96E8A800),
                        frames.integer(0), frames.integer(count, 0xA7A956F9),
                        frames.integer(len(data), 0xA2A98000)]]
    for index in range(count):
        piece = data[index * chunk_size:(index + 1) * chunk_size]
        messages.append(head + [frames.command(0xB58A9AF9), frames.uid(frames.TRANSFER),
                                frames.integer(index, 0xAB7CCF52),
                                frames.integer(index * chunk_size, 0xA8B5E159),
                                frames.integer(len(piece), 0xA2A98000),
                                frames.integer(zlib.crc32(piece), 0x91740000),
                                frames.frame(47, piece)])
    messages.append(head + [frames.command(0xB5844AB1), frames.uid(frames.TRANSFER),
                            frames.integer(zlib.crc32(data), 0x91740000)])
    return messages


def answers(parts, serving):
    """The service's answers to a message other than a hello, when it serves a file."""
    import frames
    if not serving or len(parts) < 3 or parts[2][:1] != b"\x17":
        return []
    (code,) = struct.unpack("<I", parts[2][1:5])
    code &= 0xBFFFFFFF
    service = frames.uid(frames.UPDATE_SERVICE)
    if code == 0xECEDAAE0 & 0xBFFFFFFF:
        return [[service, service, frames.command(0x9D9DAAE0), frames.uid(frames.PROGRAM_FILE),
                 frames.integer(serving["version"])]]
    if code == 0xECECAA40 & 0xBFFFFFFF:
        return transfer(serving["data"])
    return []


def write_atomically(path, text):
    with open(path + ".new", "w") as out:
        out.write(text)
    os.rename(path + ".new", path)


def main():
    serving = None
    if sys.argv[1] == "--serve":
        allowed, state, served, version, seconds = sys.argv[2:7]
        with open(served, "rb") as source:
            serving = {"data": source.read(), "version": int(version)}
        limit, seconds = 1 << 30, float(seconds)
    else:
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
    if serving:
        write_atomically(os.path.join(state, "key.txt"), public.decode())
        write_atomically(os.path.join(state, "port.txt"), str(port))
    else:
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
                continue
        for answer in answers(parts, serving):
            router.send_multipart([parts[0]] + answer)
    print("done", count, flush=True)
    router.close()
    auth.stop()
    context.term()


if __name__ == "__main__":
    main()
