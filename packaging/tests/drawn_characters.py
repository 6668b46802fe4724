#!/usr/bin/env python3
"""The characters the programs may draw that lie outside ASCII and Cyrillic, one a line as
"U+XXXX <character> <where first found>": those of the string and character literals of the
libraries' and programs' sources (not their tests, fuzz targets or benchmarks, nor comments), with
their \\u and \\U escapes, those of the files the programs ship (share/), and the marks that the
lists and boxes show whatever the sources say today.

    drawn_characters.py <source folder>
"""
import os
import re
import sys

FOLDERS = ["baselib", "t6flib", "dblib", "calclib", "grlib", "uilib", "admin", "report", "live", "keeper"]
LEFT_OUT = {"tests", "fuzz", "benchmarks"}
# The check mark of the lists' "База" and "Файл" columns and the signs of the boxes and forms.
ALWAYS = "✓№«»—°±"

# A comment, a raw string, a string or a character literal, whichever starts first.
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|[LuU])?R"(?P<delimiter>[^(\s]*)\((?P<raw>.*?)\)(?P=delimiter)"'
    r'|(?:u8|[LuU])?"(?P<text>(?:[^"\\\n]|\\.)*)"'
    r"|(?:u8|[LuU])?'(?P<character>(?:[^'\\\n]|\\.)*)'",
    re.S)
ESCAPE = re.compile(r'\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})|\\.', re.S)


def literal_text(text):
    """The literal's characters, its universal character names decoded, other escapes left out."""
    def decode(match):
        code = match.group(1) or match.group(2)
        return chr(int(code, 16)) if code else ""
    return ESCAPE.sub(decode, text)


def drawable(character):
    code = ord(character)
    # The byte-order mark a produced file begins with is never drawn.
    return code >= 0x80 and not 0x400 <= code <= 0x52F and character != "\ufeff"


def main():
    source = sys.argv[1]
    found = {}

    def note(text, where):
        for character in text:
            if drawable(character):
                found.setdefault(character, where)

    for folder in FOLDERS:
        for root, folders, files in os.walk(os.path.join(source, folder)):
            folders[:] = sorted(f for f in folders if f not in LEFT_OUT)
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as file:
                    code = file.read()
                for token in TOKEN.finditer(code):
                    for group in ("raw", "text", "character"):
                        if token.group(group) is not None:
                            text = token.group(group) if group == "raw" else literal_text(token.group(group))
                            note(text, os.path.relpath(path, source))
    for root, folders, files in os.walk(os.path.join(source, "share")):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as file:
                note(file.read(), os.path.relpath(path, source))
    for character in ALWAYS:
        found.setdefault(character, "the marks of the lists and boxes")
    for character in sorted(found):
        print("U+%04X %s %s" % (ord(character), character, found[character]))


main()
