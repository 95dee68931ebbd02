"""The library's row of 128 double-width symbols, by second byte 80h-FFh after lead byte D4h."""

import cp437

WEEKDAYS = '日月火水木金土'
# 0xa7-0xaf: ½ ¼, then signs code page 437 lacks (it has ± ÷ ° √ ² ■ already):
#   a9 ×  multiplication sign      ad ●  black circle
#   aa ※  reference mark           ae ◎  bullseye
#   ab ☆  white star               af ℃  degree Celsius
#   ac ★  black star
FURTHER = '½¼×※☆★●◎℃'


def code_points():
    """The code point each of the 128 glyphs is drawn from (None: blank), glyph 0 first."""
    out = [cp437.code_point(c) for c in range(0x00, 0x20)]
    out += [ord(c) for c in WEEKDAYS + FURTHER]
    out += [cp437.code_point(c) for c in range(0xb0, 0x100)]
    assert len(out) == 128
    return out


SHADES = (0x2591, 0x2592, 0x2593)


def double_width(glyph, cp=None):
    """A 32-byte 16x16 glyph: a 16-wide source glyph as it is, an 8-wide one pixel-doubled.

    The shades are textures, so their pattern is repeated instead: a double-width shade looks
    like two single-width ones side by side.
    """
    if len(glyph) == 32:
        return bytes(glyph)
    out = bytearray()
    for row in glyph:
        if cp in SHADES:
            wide = row << 8 | row
        else:
            wide = 0
            for x in range(8):
                if row >> (7 - x) & 1:
                    wide |= 3 << (14 - 2 * x)
        out += wide.to_bytes(2, 'big')
    return bytes(out)
