#!/usr/bin/python3
"""Draws every cockpit picture into the program folder: artgen.py --out <program folder>."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kivoart  # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="program folder that receives the pictures")
    args = parser.parse_args(argv)
    for pic in kivoart.PICTURES:
        pic.write(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
