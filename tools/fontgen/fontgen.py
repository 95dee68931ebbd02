#!/usr/bin/env python3
"""Writes the built-in fonts of qmcfg and the display library's symbol row from GNU Unifont.

    tools/fontgen/fontgen.py [--unifont /usr/share/unifont/unifont.hex] [--root REPO]

Writes, under the repository root:
  config/fonts/fonts.h, korean_font.cpp  the 16x16 Korean component font of kind 0 (11,520 bytes)
  config/fonts/english_font.cpp          256 glyphs of 8x16 in code page 437 order
  hangul/symbolglyphs.h, .cpp            the 128 double-width glyphs of the symbol row
"""

import argparse
import hashlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bitglyph  # noqa: E402
import component_fit  # noqa: E402
import cp437  # noqa: E402
import cpp_writer  # noqa: E402
import johab_layout as L  # noqa: E402
import symbol_row  # noqa: E402
import unifont_hex  # noqa: E402

IDENTIFICATION = b'QM Korean 16x16 font, kind 0'
INITIAL_NAMES = 'ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ'
MEDIAL_NAMES = 'ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ'
FINAL_NAMES = 'ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ'

# (key letter, bank count, slots per bank, component name, jamo names)
AREAS = [
    ('i', L.INITIAL_BANKS, L.INITIAL_SLOTS, 'initial', INITIAL_NAMES),
    ('m', L.MEDIAL_BANKS, L.MEDIAL_SLOTS, 'medial', MEDIAL_NAMES),
    ('f', L.FINAL_BANKS, L.FINAL_SLOTS, 'final', FINAL_NAMES),
]

FONTS_H = cpp_writer.NOTICE + '''#pragma once
// The fonts qmcfg carries and installs at start-up.
#include <cstddef>
#include <cstdint>

// Korean component font of kind 0: 8 initial banks of 20 slots, then 4 medial banks of 22
// slots, then 4 final banks of 28 slots, 32 bytes a slot. Slot 0 of initial bank 0 holds the
// font's identification text; every other slot 0 is zero.
inline constexpr std::size_t korean_font_initials = 0;
inline constexpr std::size_t korean_font_medials = %d;
inline constexpr std::size_t korean_font_finals = %d;
extern const uint8_t korean_font_data[%d];

// English font: 256 glyphs of 8x16 in code page 437 order, 16 bytes each.
extern const uint8_t english_font_data[4096];
''' % (L.MEDIAL_BASE, L.FINAL_BASE, L.FONT_BYTES)

SYMBOLGLYPHS_H = cpp_writer.NOTICE + '''#pragma once
// The library's own 128 double-width glyphs, drawn for lead byte D4h: second byte s (80h..FFh)
// shows glyph s - 80h, 32 bytes each. 80h-9Fh: the code page 437 pictures of 00h-1Fh (80h
// blank); A0h-A6h: the weekday hanja 日月火水木金土; A7h-AFh: ½ ¼ × ※ ☆ ★ ● ◎ ℃;
// B0h-FFh: code page 437's B0h-FFh (shades, box drawing, blocks, Greek and maths signs).
#include <cstdint>

extern const uint8_t symbolglyphs[128 * 32];
'''


def korean_entries(comp):
    entries = []
    for letter, banks, slots, name, jamo in AREAS:
        for bank in range(banks):
            for slot in range(slots):
                label = '%s bank %d, %d' % (name, bank, slot)
                if slot == 0:
                    if letter == 'i' and bank == 0:
                        data = IDENTIFICATION.ljust(L.GLYPH_BYTES, b'\0')
                        label += ': identification'
                    else:
                        data = bytes(L.GLYPH_BYTES)
                        label += ': unused'
                else:
                    data = bitglyph.to_bytes(comp.get((letter, bank, slot), 0))
                    label += ' ' + jamo[slot - 1]
                entries.append((label, data))
    assert sum(len(d) for _, d in entries) == L.FONT_BYTES
    return entries


def english_entries(glyphs):
    entries = []
    for code in range(256):
        cp = cp437.code_point(code)
        data = bytes(16) if cp is None else glyphs[cp]
        if len(data) != 16:
            raise ValueError('no 8x16 glyph for code page 437 code %02x' % code)
        entries.append(('%02x %s' % (code, cpp_writer.char_name(cp)), data))
    return entries


def symbol_entries(glyphs):
    entries = []
    for n, cp in enumerate(symbol_row.code_points()):
        data = bytes(32) if cp is None else symbol_row.double_width(glyphs[cp], cp)
        entries.append(('%02x %s' % (0x80 + n, cpp_writer.char_name(cp)), data))
    return entries


def source_digest(unifont_path):
    with open(unifont_path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def generate(unifont_path):
    """Returns {path relative to the repository root: file text}."""
    digest = source_digest(unifont_path)
    glyphs = unifont_hex.read_hex(unifont_path)
    syllables = component_fit.load_syllables(lambda cp: bitglyph.from_bytes(glyphs[cp]))
    comp, _ = component_fit.fit_components(syllables)
    return {
        'config/fonts/fonts.h': FONTS_H,
        'config/fonts/korean_font.cpp': cpp_writer.array_source(
            'config/fonts/fonts.h', 'const uint8_t korean_font_data[%d]' % L.FONT_BYTES,
            korean_entries(comp), digest),
        'config/fonts/english_font.cpp': cpp_writer.array_source(
            'config/fonts/fonts.h', 'const uint8_t english_font_data[4096]',
            english_entries(glyphs), digest),
        'hangul/symbolglyphs.h': SYMBOLGLYPHS_H,
        'hangul/symbolglyphs.cpp': cpp_writer.array_source(
            'hangul/symbolglyphs.h', 'const uint8_t symbolglyphs[128 * 32]',
            symbol_entries(glyphs), digest),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--unifont', default=unifont_hex.DEFAULT_PATH, help='path of unifont.hex')
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(here)),
                        help='repository root to write into')
    args = parser.parse_args()
    for rel, text in generate(args.unifont).items():
        path = os.path.join(args.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
        print('wrote', rel)


if __name__ == '__main__':
    main()
