#!/usr/bin/python3
"""Runs a program with its standard error on a pseudo-terminal and checks the
progress bar drawn there: the seed line first, then only lines drawn in place
(each begins with a carriage return and an erase to the end of the line) and
whole lines of warnings, and at the end the bar erased. Standard output goes
to /dev/null. Prints the bar texts seen, one per line.

Usage: check_progress_bar.py PROGRAM ARGS...
"""
import os
import pty
import re
import subprocess
import sys

ERASE = "\r\x1b[K"


def main():
    master, slave = pty.openpty()
    child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=slave)
    os.close(slave)
    data = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the other end closed: the program is done
            break
        if not chunk:
            break
        data += chunk
    status = child.wait()
    text = data.decode("utf-8", "replace").replace("\r\n", "\n")
    if status != 0:
        sys.exit("status %d:\n%r" % (status, text))
    if not re.match(r"Seed = \d+\n", text):
        sys.exit("no seed line first: %r" % text[:200])
    rest = text[text.index("\n") + 1:]
    if not rest.endswith(ERASE):
        sys.exit("the bar is not erased at the end: %r" % rest[-200:])
    bars = []
    for piece in rest.split(ERASE):
        # A piece is a bar's text, or a message after it was erased.
        if piece == "" or "\n" in piece:
            if "run:" in piece or "Initialization" in piece:
                sys.exit("a progress listing on the terminal: %r" % piece)
            continue
        if not re.fullmatch(r"runs \d+/\d+( \[[#.]+\] \d+:\d\d left)?", piece):
            sys.exit("not a bar: %r" % piece)
        bars.append(piece)
    if not bars:
        sys.exit("no bar drawn: %r" % rest)
    print("\n".join(bars))


main()
