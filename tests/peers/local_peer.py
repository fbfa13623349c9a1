#!/usr/bin/python3
"""A peer of the local link with frames from its own struct encoder.

  local_peer.py --as updater PORT CHANNEL_HEX
      a DEALER connected to 127.0.0.1:PORT (PLAIN: the user "marloupdate", the channel's hex
      digits as the password): sends hello [channel][hello], prints the hex of
      every part of each answer, answers a hello-ack with [channel][confirm][integer 1], and
      stops after the ready or 20 s.
  local_peer.py --as updater -p PORT -ip ADDRESS
      the same as a started updater: the channel from VELMORA_LOCAL_CHANNEL; the lines go to the
      file VELMORA_UPDATER_LOG (appended, first the line "argv ..." of the arguments) when set;
      VELMORA_UPDATER_MODE "hold" never confirms (it waits up to 20 s), "quit" ends after the
      hello-ack.
  local_peer.py --as main CHANNEL_HEX
      a ROUTER on 127.0.0.1 that admits only that updater, prints its port, answers one hello with
      [peer][peer][channel][hello-ack], prints the hex of the parts it received and stops.
  local_peer.py --as main CHANNEL_HEX TARGET_PATH
      the same, then the rest of the main program's part: a confirm gets the ready, a job
      request the start-download of the program file into TARGET_PATH; prints every message
      and stops after a bye or 60 s.
  local_peer.py --as stranger PORT PARTS BYTES [PASSWORD]
      a local process that is not the updater: a DEALER (PLAIN with PASSWORD when given, else
      NULL) that sends one message of PARTS frames of BYTES bytes to 127.0.0.1:PORT and waits
      up to 20 s for the connection to be refused; prints "refused" (exit 0) or "taken" (1).
CHANNEL_HEX is the 16 bytes of the channel id as 32 hex digits (in storage order).
"""
import os
import struct
import sys
import uuid

import zmq
import zmq.auth.thread

HELLO, HELLO_ACK, CONFIRM, READY = 0xECE58000, 0xEDB55C00, 0xF6AB8000, 0xCC880000
JOB_REQUEST, START_DOWNLOAD, BYE = 0xEEA327C0, 0xD8AC8000, 0xCFE50000
PROGRAM_FILE = uuid.UUID("e5dfab76-b6e7-4380-872d-e7804cbdf58e").bytes_le
TAG_TARGET_PATH = 0xEA6CB400


def uid(raw):
    return b"\x2a" + raw


def command(code):
    return b"\x17" + struct.pack("<I", code)


def code_of(frame):
    return struct.unpack("<I", frame[1:5])[0] & 0xBFFFFFFF if len(frame) == 5 else None


def emit(line):
    path = os.environ.get("VELMORA_UPDATER_LOG")
    if path:
        with open(path, "a") as log:
            log.write(line + "\n")
    else:
        print(line, flush=True)


# The local link admits the updater by PLAIN: its user and the channel's hex digits.
USER, DOMAIN = b"marloupdate", b"velmora-local"


def guarded_router(context, channel):
    """A ROUTER that, like the main program's, admits only the updater of `channel`."""
    auth = zmq.auth.thread.ThreadAuthenticator(context)
    auth.start()
    auth.configure_plain(domain=DOMAIN.decode(), passwords={USER.decode(): channel.hex()})
    router = context.socket(zmq.ROUTER)
    router.plain_server = True
    router.zap_domain = DOMAIN
    return auth, router


def as_updater(port, channel, mode="confirm"):
    context = zmq.Context()
    dealer = context.socket(zmq.DEALER)
    dealer.plain_username = USER
    dealer.plain_password = channel.hex().encode()
    dealer.linger = 1000
    dealer.rcvtimeo = 20000
    dealer.routing_id = uid(uuid.uuid4().bytes_le)
    dealer.connect("tcp://127.0.0.1:%d" % port)
    dealer.send_multipart([uid(channel), command(HELLO)])
    while True:
        try:
            parts = dealer.recv_multipart()
        except zmq.Again:
            break
        emit(" ".join(p.hex() for p in parts))
        code = code_of(parts[2]) if len(parts) > 2 else None
        if code == HELLO_ACK & 0xBFFFFFFF and mode == "quit":
            break
        if code == HELLO_ACK & 0xBFFFFFFF and mode != "hold":
            dealer.send_multipart([uid(channel), command(CONFIRM), b"\x13\x01"])
        elif code == READY & 0xBFFFFFFF:
            break
    dealer.close()
    context.term()


def wide(text, tag):
    return b"\x70" + struct.pack("<I", tag) + text.encode("utf-16-le")


def as_main_download(channel, target):
    context = zmq.Context()
    auth, router = guarded_router(context, channel)
    router.linger = 1000
    router.rcvtimeo = 60000
    router.routing_id = uid(channel)
    port = router.bind_to_random_port("tcp://127.0.0.1")
    print(port, flush=True)
    answers = {HELLO: [command(HELLO_ACK)], CONFIRM: [command(READY)],
               JOB_REQUEST: [command(START_DOWNLOAD), uid(PROGRAM_FILE),
                             wide(target, TAG_TARGET_PATH)]}
    while True:
        try:
            parts = router.recv_multipart()
        except zmq.Again:
            break
        print(" ".join(p.hex() for p in parts), flush=True)
        if len(parts) < 3 or parts[1] != uid(channel):
            continue
        code = code_of(parts[2])
        if code == BYE & 0xBFFFFFFF:
            break
        for sent, answer in answers.items():
            if code == sent & 0xBFFFFFFF:
                router.send_multipart([parts[0], parts[0], uid(channel)] + answer)
    router.close()
    auth.stop()
    context.term()


def as_main(channel):
    context = zmq.Context()
    auth, router = guarded_router(context, channel)
    router.linger = 1000
    router.rcvtimeo = 20000
    router.routing_id = uid(channel)
    port = router.bind_to_random_port("tcp://127.0.0.1")
    print(port, flush=True)
    parts = router.recv_multipart()
    print(" ".join(p.hex() for p in parts), flush=True)
    if len(parts) >= 3 and parts[1] == uid(channel) and code_of(parts[2]) == HELLO & 0xBFFFFFFF:
        router.send_multipart([parts[0], parts[0], uid(channel), command(HELLO_ACK)])
    router.close()
    auth.stop()
    context.term()


def as_stranger(port, parts, size, password=None):
    context = zmq.Context()
    dealer = context.socket(zmq.DEALER)
    dealer.linger = 0
    if password is not None:
        dealer.plain_username = USER
        dealer.plain_password = password.encode()
    monitor = dealer.get_monitor_socket(
        zmq.EVENT_DISCONNECTED | zmq.EVENT_HANDSHAKE_FAILED_AUTH
        | zmq.EVENT_HANDSHAKE_FAILED_PROTOCOL | zmq.EVENT_HANDSHAKE_FAILED_NO_DETAIL)
    dealer.connect("tcp://127.0.0.1:%d" % port)
    frame = b"\x55" * size
    dealer.send_multipart([frame] * parts)
    refused = monitor.poll(20000) != 0
    print("refused" if refused else "taken", flush=True)
    dealer.disable_monitor()
    monitor.close()
    dealer.close()
    context.term()
    return 0 if refused else 1


if __name__ == "__main__":
    if sys.argv[1:3] == ["--as", "updater"] and sys.argv[3:4] == ["-p"]:
        emit("argv " + " ".join(sys.argv[3:]))
        as_updater(int(sys.argv[4]), bytes.fromhex(os.environ["VELMORA_LOCAL_CHANNEL"]),
                   os.environ.get("VELMORA_UPDATER_MODE", "confirm"))
    elif sys.argv[1:3] == ["--as", "updater"]:
        as_updater(int(sys.argv[3]), bytes.fromhex(sys.argv[4]))
    elif sys.argv[1:3] == ["--as", "main"] and len(sys.argv) == 5:
        as_main_download(bytes.fromhex(sys.argv[3]), sys.argv[4])
    elif sys.argv[1:3] == ["--as", "main"]:
        as_main(bytes.fromhex(sys.argv[3]))
    elif sys.argv[1:3] == ["--as", "stranger"]:
        sys.exit(as_stranger(int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]),
                             sys.argv[6] if len(sys.argv) > 6 else None))
    else:
        sys.exit(__doc__)
