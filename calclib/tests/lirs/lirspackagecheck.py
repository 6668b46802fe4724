#!/usr/bin/env python3
"""Checks a ЛИРС export package as its receiver reads it.

lirspackagecheck.py ARCHIVE [--password P] --member NAME[=EXPECTED] ... \
    [--record-size NAME=SIZE] [--record NAME=INDEX:HEX] [--record-count NAME=COUNT] \
    [--record-values NAME=INDEX:FORMAT:V,V,...] [--jpeg-size NAME=WIDTHxHEIGHT]

The archive's members must be the --member names in that order. A table (.csv) must decode as
CP1251, have no byte order mark, end every line with CR LF without a bare LF or CR, have the
header's field count on every line (";" and double quotes) and equal EXPECTED; an XML member must
parse and equal EXPECTED; any other member equals EXPECTED, or, given a record size, holds whole
records of that size (COUNT of them when given), the named records and the records that
struct.unpack(FORMAT) reads as the values; a JPEG member named by --jpeg-size has a frame header
of that size. With a password every member must be encrypted and
open with it; without one no member may be encrypted. Prints every fault and exits 1 on any.
"""

import argparse
import csv
import io
import struct
import sys
import xml.dom.minidom
import zipfile


def check_csv(name, data, faults):
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        faults.append(f"{name}: byte order mark")
    try:
        text = data.decode("cp1251")
    except UnicodeDecodeError as error:
        faults.append(f"{name}: not CP1251: {error}")
        return
    if not data.endswith(b"\r\n"):
        faults.append(f"{name}: the last line does not end with CR LF")
    lines = data.split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            faults.append(f"{name}: a bare line break in line {number}")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"'))
    if not rows:
        faults.append(f"{name}: no header line")
        return
    for number, row in enumerate(rows[1:], 2):
        if len(row) != len(rows[0]):
            faults.append(f"{name}: row {number} has {len(row)} fields, the header {len(rows[0])}")


def check_xml(name, data, faults):
    try:
        xml.dom.minidom.parseString(data)
    except Exception as error:  # any parse error is a fault of the member
        faults.append(f"{name}: does not parse: {error}")


def jpeg_size(data):
    """The width and height of the JPEG's first frame header, or None."""
    if not data.startswith(b"\xff\xd8"):
        return None
    position = 2
    while position + 4 <= len(data):
        if data[position] != 0xFF:
            return None
        marker = data[position + 1]
        if marker == 0xFF:
            position += 1
            continue
        length = struct.unpack(">H", data[position + 2:position + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", data[position + 5:position + 9])
            return width, height
        position += 2 + length
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("archive")
    parser.add_argument("--password")
    parser.add_argument("--member", action="append", default=[])
    parser.add_argument("--record-size", action="append", default=[])
    parser.add_argument("--record", action="append", default=[])
    parser.add_argument("--record-count", action="append", default=[])
    parser.add_argument("--record-values", action="append", default=[])
    parser.add_argument("--jpeg-size", action="append", default=[])
    arguments = parser.parse_args()

    members = []
    expected = {}
    for item in arguments.member:
        name, _, path = item.partition("=")
        members.append(name)
        if path:
            with open(path, "rb") as file:
                expected[name] = file.read()
    record_sizes = {}
    for item in arguments.record_size:
        name, _, size = item.partition("=")
        record_sizes[name] = int(size)
    records = {}
    for item in arguments.record:
        name, _, rest = item.partition("=")
        index, _, hexbytes = rest.partition(":")
        records.setdefault(name, []).append((int(index), bytes.fromhex(hexbytes)))

    record_counts = {}
    for item in arguments.record_count:
        name, _, count = item.partition("=")
        record_counts[name] = int(count)
    record_values = {}
    for item in arguments.record_values:
        name, _, rest = item.partition("=")
        index, form, values = rest.split(":", 2)
        record_values.setdefault(name, []).append((int(index), form, tuple(int(v) for v in values.split(","))))
    jpeg_sizes = {}
    for item in arguments.jpeg_size:
        name, _, size = item.partition("=")
        width, _, height = size.partition("x")
        jpeg_sizes[name] = (int(width), int(height))

    faults = []
    try:
        archive = zipfile.ZipFile(arguments.archive)
    except Exception as error:
        print(f"{arguments.archive}: not a ZIP archive: {error}", file=sys.stderr)
        return 1
    with archive:
        names = archive.namelist()
        if names != members:
            faults.append(f"members {names}, expected {members}")
        password = arguments.password.encode("ascii") if arguments.password else None
        for info in archive.infolist():
            encrypted = bool(info.flag_bits & 0x1)
            if encrypted != bool(password):
                faults.append(f"{info.filename}: encrypted {encrypted}")
            try:
                data = archive.read(info, pwd=password)
            except Exception as error:
                faults.append(f"{info.filename}: cannot be read: {error}")
                continue
            name = info.filename
            if name.lower().endswith(".csv"):
                check_csv(name, data, faults)
            elif name.lower().endswith(".xml"):
                check_xml(name, data, faults)
            size = record_sizes.get(name)
            if size:
                if len(data) % size:
                    faults.append(f"{name}: {len(data)} bytes are no whole records of {size}")
                for index, record in records.get(name, []):
                    got = data[index * size:(index + 1) * size]
                    if got != record:
                        faults.append(f"{name}: record {index} is {got.hex()}, expected {record.hex()}")
                if name in record_counts and len(data) != record_counts[name] * size:
                    faults.append(f"{name}: {len(data)} bytes, expected {record_counts[name]} records of {size}")
                for index, form, values in record_values.get(name, []):
                    got = data[index * size:(index + 1) * size]
                    if len(got) != struct.calcsize(form):
                        faults.append(f"{name}: record {index} is missing")
                    elif struct.unpack(form, got) != values:
                        faults.append(f"{name}: record {index} reads {struct.unpack(form, got)}, expected {values}")
            elif name in jpeg_sizes:
                if jpeg_size(data) != jpeg_sizes[name]:
                    faults.append(f"{name}: JPEG size {jpeg_size(data)}, expected {jpeg_sizes[name]}")
            elif name in expected and data != expected[name]:
                faults.append(f"{name}: differs from the expected member:\n{data!r}\nexpected\n{expected[name]!r}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
