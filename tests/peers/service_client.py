#!/usr/bin/python3
"""A CURVE client of the stand-in update service: sends a hello with the certificate pair of
a secret file and prints the hex of every part of the answer.

Usage: service_client.py PORT SERVER_PUBLIC_KEY CERTIFICATE_SECRET_FILE
"""
import struct
import sys
import uuid

import zmq
import zmq.auth

port, server_key, secret_file = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
public, secret = zmq.auth.load_certificate(secret_file)
context = zmq.Context()
dealer = context.socket(zmq.DEALER)
dealer.curve_publickey = public
dealer.curve_secretkey = secret
dealer.curve_serverkey = server_key
dealer.routing_id = b"\x2a" + uuid.uuid4().bytes_le
dealer.linger = 0
dealer.rcvtimeo = 20000
dealer.connect("tcp://127.0.0.1:%s" % port)
dealer.send_multipart([b"\x2a" + uuid.UUID("c3d72bad-8087-410f-cccc-cccccccccccc").bytes_le,
                       b"\x17" + struct.pack("<I", 0xECE58000)])
print(" ".join(p.hex() for p in dealer.recv_multipart()))
dealer.close()
context.term()
