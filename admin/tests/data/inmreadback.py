#!/usr/bin/python3
# Reads an INM file with struct, independently of the program that wrote it: the file's length,
# then per 512-byte record the fields a table conversion fills, each as repr gives its value
# (a 32-bit real widened exactly), and the count of the record's other bytes that are not zero.
import struct
import sys

RECORD = 512
FIELDS = [
    ("absCoord", 0, "d"), ("width", 8, "f"), ("level", 12, "f"), ("grad", 24, "f"),
    ("pitLeft", 28, "f"), ("pitRight", 32, "f"), ("widthBack", 40, "f"), ("richLeft", 48, "f"),
    ("richRight", 52, "f"), ("curv", 56, "f"), ("buttons", 60, "B"), ("speed", 61, "f"),
    ("kurs", 65, "f"), ("widthFront", 69, "f"), ("wayPassed", 128, "d"), ("wayStep", 136, "f"),
    ("gyrKren", 236, "f"), ("gyrTangage", 240, "f"), ("gyrKurs", 244, "f"), ("gyrLat", 248, "f"),
    ("gyrLong", 252, "f"), ("gyrSpeed", 256, "f"), ("gpsLat", 402, "d"), ("gpsLong", 410, "d"),
    ("gpsAlt", 418, "d"), ("pprWidth", 454, "f"),
]

with open(sys.argv[1], "rb") as f:
    data = f.read()
print("length %d" % len(data))
for start in range(0, len(data) - len(data) % RECORD, RECORD):
    record = data[start:start + RECORD]
    covered = set()
    parts = []
    for name, offset, code in FIELDS:
        (value,) = struct.unpack_from("<" + code, record, offset)
        covered.update(range(offset, offset + struct.calcsize("<" + code)))
        parts.append("%s=%r" % (name, value))
    other = sum(1 for i in range(RECORD) if i not in covered and record[i] != 0)
    parts.append("other=%d" % other)
    print(";".join(parts))
