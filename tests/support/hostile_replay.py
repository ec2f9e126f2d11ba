#!/usr/bin/env python3
"""A kept game made hostile as a player could make it: its start key changed and its check
sum made right again, so that the file reads as whole.

    hostile_replay.py GAME KEY OUT
"""
import sys
import zlib

MAGIC = b"ORCHARD-REPLAY"


def varint(data, at):
    """The number at `at` and where the next field begins."""
    value, shift = 0, 0
    while True:
        byte = data[at]
        value |= (byte & 0x7F) << shift
        at += 1
        if not byte & 0x80:
            return value, at
        shift += 7


def main():
    game, key, out = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
    data = bytearray(open(game, "rb").read())
    assert data.startswith(MAGIC), "not a replay file"
    _, at = varint(data, len(MAGIC) + 1)  # past the version and the body's length
    at += 1  # the key table
    for _ in range(5):  # played at, the time of day, the clocks' two reads, how many keys
        _, at = varint(data, at)
    _, at = varint(data, at)  # the start key's moment
    data[at] = key[0]  # its character; its scan code stays
    data[-4:] = zlib.crc32(bytes(data[:-4])).to_bytes(4, "little")
    open(out, "wb").write(bytes(data))


main()
