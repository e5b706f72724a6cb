#!/usr/bin/env python3
"""Builds a language file (UTF-16LE with byte-order mark, CRLF lines) from its UTF-8 source.

usage: make-lang.py SOURCE.txt OUTPUT.ini   (default: data/lang/en.txt -> data/Lang0409.ini)
Comment lines (';') of the source are left out; everything else is copied as it stands.

"""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
source = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "data/lang/en.txt"
output = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "data/Lang0409.ini"

lines = [l for l in source.read_text(encoding="utf-8").splitlines() if not l.startswith(";")]
output.write_bytes("\r\n".join(lines + [""]).encode("utf-16-le").join([b"\xff\xfe", b""]))
