#!/usr/bin/env python3
"""Checks a ЛИРС export package as its receiver reads it.

lirspackagecheck.py ARCHIVE [--password P] --member NAME[=EXPECTED] ... \
    [--record-size NAME=SIZE] [--record NAME=INDEX:HEX]

The archive's members must be the --member names in that order. A table (.csv) must decode as
CP1251, have no byte order mark, end every line with CR LF without a bare LF or CR, have the
header's field count on every line (";" and double quotes) and equal EXPECTED; an XML member must
parse and equal EXPECTED; any other member equals EXPECTED, or, given a record size, holds whole
records of that size and the named records. With a password every member must be encrypted and
open with it; without one no member may be encrypted. Prints every fault and exits 1 on any.
"""

import argparse
import csv
import io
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("archive")
    parser.add_argument("--password")
    parser.add_argument("--member", action="append", default=[])
    parser.add_argument("--record-size", action="append", default=[])
    parser.add_argument("--record", action="append", default=[])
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
            elif name in expected and data != expected[name]:
                faults.append(f"{name}: differs from the expected member:\n{data!r}\nexpected\n{expected[name]!r}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
