#!/usr/bin/env python3
"""Fails when regenerating the fonts from Unifont would change a committed file.

Exits 77 (skipped) when the Unifont .hex file is not installed, or is not the file the committed
fonts were made from (another Unifont release), since then a difference says nothing about
the generator.
"""

import argparse
import difflib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cpp_writer  # noqa: E402
import fontgen  # noqa: E402
import unifont_hex  # noqa: E402

SKIP = 77


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--unifont', default=unifont_hex.DEFAULT_PATH)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(here)))
    args = parser.parse_args()
    if not os.path.exists(args.unifont):
        print('skipped: %s is not installed' % args.unifont)
        return SKIP
    line = cpp_writer.source_line(fontgen.source_digest(args.unifont))
    with open(os.path.join(args.root, 'config/fonts/korean_font.cpp'), encoding='utf-8') as f:
        if line not in f.read():
            print('skipped: %s is not the file the committed fonts were made from' % args.unifont)
            return SKIP
    stale = 0
    for rel, text in fontgen.generate(args.unifont).items():
        path = os.path.join(args.root, rel)
        try:
            with open(path, encoding='utf-8') as f:
                committed = f.read()
        except FileNotFoundError:
            committed = ''
        if committed != text:
            stale += 1
            print('%s differs from what tools/fontgen/fontgen.py writes:' % rel)
            diff = difflib.unified_diff(committed.splitlines(), text.splitlines(), 'committed',
                                        'regenerated', lineterm='', n=1)
            for n, line in enumerate(diff):
                if n == 40:
                    print('...')
                    break
                print(line)
    if stale:
        print('run python3 tools/fontgen/fontgen.py and commit the result')
        return 1
    print('all generated files match')
    return 0


if __name__ == '__main__':
    sys.exit(main())
