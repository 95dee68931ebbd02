"""Unit tests of the font tools: python3 -m unittest discover -s tools/fontgen -p '*_test.py'"""

import os
import random
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bitglyph  # noqa: E402
import compare  # noqa: E402
import component_fit  # noqa: E402
import cpp_writer  # noqa: E402
import johab_layout as L  # noqa: E402
import png_writer  # noqa: E402
import symbol_row  # noqa: E402


class JohabLayoutTest(unittest.TestCase):
    def test_every_syllable_decomposes_to_its_place_in_the_standard_order(self):
        for n in range(L.SYLLABLE_COUNT):
            code = int.from_bytes(chr(0xac00 + n).encode('johab'), 'big')
            i, m, f = L.decompose(code)
            self.assertEqual((i, m, f), (n // 588 + 1, n // 28 % 21 + 1, n % 28), hex(code))

    def test_component_offsets_of_the_documented_examples(self):
        cases = [
            (0x8441, []),                                   # all three fields fill
            (0x8861, [0 + 32, 5120 + 32]),                  # 가: initial 0, medial 0
            (0x8862, [5 * 640 + 32, 5120 + 2 * 704 + 32, 7936 + 32]),  # 각: 5, 2, 0
            (0xc681, [2 * 640 + 16 * 32, 5120 + 14 * 32]),  # 쿠: ㅋ bank 2, ㅜ bank 0
            (0xa6ca, [7 * 640 + 8 * 32, 5120 + 3 * 704 + 16 * 32,
                      7936 + 2 * 896 + 9 * 32]),            # 뷁: 7, 3, 2
            (0x8841, [32]),                                 # lone ㄱ: initial bank 0
            (0x8444, [7936 + 3 * 32]),                      # lone ㄳ: final bank 0
            (0x8461, [5120 + 704 + 32]),                    # lone ㅏ: medial bank 1
        ]
        for code, offsets in cases:
            self.assertEqual(L.component_offsets(*L.decompose(code)), offsets, hex(code))

    def test_compose_ors_the_component_glyphs(self):
        rng = random.Random(1)
        font = bytes(rng.randrange(256) for _ in range(L.FONT_BYTES))
        parts = [font[o:o + 32] for o in (5 * 640 + 32, 5120 + 2 * 704 + 32, 7936 + 32)]
        expected = bytes(a | b | c for a, b, c in zip(*parts))
        self.assertEqual(L.compose(font, 0x8862), expected)
        self.assertEqual(L.compose(font, 0x8441), bytes(32))


class PixelCounterTest(unittest.TestCase):
    def test_comparisons_match_plain_counting(self):
        rng = random.Random(2)
        a, b = bitglyph.PixelCounter(), bitglyph.PixelCounter()
        counts_a, counts_b = [0] * 256, [0] * 256
        for _ in range(40):
            for counter, counts in ((a, counts_a), (b, counts_b)):
                mask, weight = rng.getrandbits(256), rng.randrange(1, 6)
                counter.add(mask, weight)
                for p in range(256):
                    counts[p] += weight * (mask >> p & 1)
        greater = a.greater_than(b)
        at_least = a.at_least(60)
        for p in range(256):
            self.assertEqual(greater >> p & 1, int(counts_a[p] > counts_b[p]), p)
            self.assertEqual(at_least >> p & 1, int(counts_a[p] >= 60), p)


class SolidBlocksTest(unittest.TestCase):
    @staticmethod
    def glyph(pixels):
        return sum(1 << (255 - (16 * r + c)) for r, c in pixels)

    def test_finds_filled_squares_only(self):
        cases = [
            ([(3, 4), (3, 5), (4, 4), (4, 5)], [(3, 4)]),
            ([(3, 4), (3, 5), (3, 6), (4, 4), (4, 5), (4, 6)], [(3, 4), (3, 5)]),
            ([(3, 4), (3, 5), (4, 5), (4, 6)], []),           # staggered, as in a diagonal
            ([(3, 15), (4, 0), (4, 15), (5, 0)], []),          # across the right edge
            ([(3, 4), (3, 5), (4, 4)], []),
        ]
        for pixels, tops in cases:
            self.assertEqual(component_fit.solid_blocks(self.glyph(pixels)), self.glyph(tops),
                             pixels)


class SymbolRowTest(unittest.TestCase):
    def test_narrow_glyphs_are_doubled_and_wide_ones_kept(self):
        narrow = bytes([0x81, 0x40] + [0] * 14)
        wide = symbol_row.double_width(narrow)
        self.assertEqual(wide[:4], bytes([0xc0, 0x03, 0x30, 0x00]))
        self.assertEqual(wide[4:], bytes(28))
        full = bytes(range(32))
        self.assertEqual(symbol_row.double_width(full), full)

    def test_code_points_by_second_byte(self):
        cps = symbol_row.code_points()
        cases = [(0x80, None), (0x81, 0x263a), (0x9f, 0x25bc), (0xa0, ord('日')),
                 (0xa6, ord('土')), (0xa7, ord('½')), (0xa8, ord('¼')), (0xb0, 0x2591),
                 (0xc9, 0x2554), (0xe0, 0x03b1), (0xfe, 0x25a0)]
        for second, cp in cases:
            self.assertEqual(cps[second - 0x80], cp, hex(second))


class GeneratedSourceTest(unittest.TestCase):
    def test_written_arrays_read_back(self):
        data = [bytes(range(16)), bytes(range(100, 132))]
        text = cpp_writer.array_source('x.h', 'const uint8_t t[48]',
                                       [('0x99 in a comment', data[0]), ('second', data[1])],
                                       '0' * 64)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, 't.cpp')
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
            self.assertEqual(compare.read_array(path, 't'), data[0] + data[1])
        self.assertTrue(all(len(line) <= 100 for line in text.splitlines()))


class PngWriterTest(unittest.TestCase):
    def test_chunks_and_pixels(self):
        rows = [bytes([0, 255, 128]), bytes([1, 2, 3])]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, 'a.png')
            png_writer.write_png(path, 3, 2, rows)
            with open(path, 'rb') as f:
                data = f.read()
        self.assertEqual(data[:8], b'\x89PNG\r\n\x1a\n')
        chunks, pos = {}, 8
        while pos < len(data):
            length, tag = struct.unpack('>I4s', data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
            self.assertEqual(crc, zlib.crc32(tag + body))
            chunks[tag] = body
            pos += 12 + length
        self.assertEqual(struct.unpack('>IIBB', chunks[b'IHDR'][:10]), (3, 2, 8, 0))
        self.assertEqual(zlib.decompress(chunks[b'IDAT']), b'\0' + rows[0] + b'\0' + rows[1])
        self.assertIn(b'IEND', chunks)


if __name__ == '__main__':
    unittest.main()
