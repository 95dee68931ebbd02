#!/usr/bin/env python3
"""Measures the committed Korean font against GNU Unifont and draws sheets to look at.

Every modern syllable is composed from config/fonts/korean_font.cpp exactly as the display
library composes it (Johab code from Python's codec, component indices, kind-0 banks, OR of the
component glyphs) and compared pixel by pixel with Unifont's own glyph of that syllable.

    tools/fontgen/compare.py [--check --min-identical 80 --max-mean 4.5]
                             [--worst worst.png] [--sheet sheet.png]
                             [--symbols symbols.png] [--english english.png]
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bitglyph  # noqa: E402
import johab_layout as L  # noqa: E402
import png_writer  # noqa: E402
import unifont_hex  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SKIP = 77  # the exit status ctest reads as a skipped test
HISTOGRAM_BINS = [(0, 0), (1, 1), (2, 2), (3, 3), (4, 4), (5, 9), (10, 19), (20, 39), (40, 256)]

SAMPLE_TEXT = [
    '가나다라마바사아자차카타파하 거너더러머버서어저처커터퍼허',
    '고노도로모보소오조초코토포호 구누두루무부수우주추쿠투푸후',
    '그느드르므브스으즈츠크트프흐 기니디리미비시이지치키티피히',
    '한글 사용자 환경설정 화면 색상 조정 도움말 저장하고끝내기 취소',
    '검정색 파란색 초록색 하늘색 빨간색 주황색 갈색 회색 진한회색',
    '밝은 연두색 노란색 흰색 바탕의 메인메뉴 창문 잘못됨 상자 확인',
    '타이틀 그래픽 문자 잡동사니 도움말 디렉토리 드라이브 경로 입력',
    '과자 관광 괜찮다 굉장히 권리 궤도 귀신 의사 원숭이 웬일 위치',
    '왕복 왜냐하면 외국 우리 워낙 웨이터 윗사람 흰색 희망 뷁 똠방각하',
    '꽃 꿩 뙤약볕 뛰어 쐐기 쒸 쬐다 쮸 좌석 줘 쥐 촬영 춰 취미 퀭 퓨',
    '닭 삶 읊다 값 넋 앉다 많다 밟다 핥다 훑다 싫다 없다 있다 했다',
    '대한민국 서울특별시 프로그램 베이직 키워드 변환 색깔 설정 저장',
    'Korean BASIC qm.cfg 0123456789 (C) 1991 [OK] {Esc}',
]


def read_array(path, name):
    """The bytes of `name[...] = { ... };` in a generated C++ file."""
    with open(path, encoding='utf-8') as f:
        text = re.sub(r'//[^\n]*', '', f.read())
    m = re.search(r'\b%s\s*\[[^\]]*\]\s*=\s*\{(.*?)\};' % re.escape(name), text, re.S)
    if not m:
        raise ValueError('%s not found in %s' % (name, path))
    return bytes(int(v, 16) for v in re.findall(r'0x([0-9a-fA-F]{2})', m.group(1)))


def composed_syllables(font):
    """(character, our glyph, as 256-bit integers) for every modern syllable."""
    for char, code in L.modern_syllables():
        yield char, bitglyph.from_bytes(L.compose(font, code))


def measure(font, unifont):
    results = []
    for char, ours in composed_syllables(font):
        theirs = bitglyph.from_bytes(unifont[ord(char)])
        results.append(((ours ^ theirs).bit_count(), char, theirs, ours))
    return results


def report(results):
    errors = [r[0] for r in results]
    n = len(errors)
    identical = 100.0 * errors.count(0) / n
    mean = sum(errors) / n
    print('syllables compared: %d' % n)
    print('pixel-identical:    %d (%.2f%%)' % (errors.count(0), identical))
    print('differing pixels:   mean %.3f, max %d' % (mean, max(errors)))
    print('histogram of differing pixels:')
    for lo, hi in HISTOGRAM_BINS:
        count = sum(1 for e in errors if lo <= e <= hi)
        label = str(lo) if lo == hi else '%d-%d' % (lo, hi) if hi < 256 else '%d+' % lo
        print('  %6s  %5d  %s' % (label, count, '#' * ((count * 60 + n - 1) // n)))
    return identical, mean


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray([255]) * (width * height)

    def glyph(self, x0, y0, rows, width):
        """Draws a glyph given as a list of row integers, bit width-1 leftmost."""
        for y, bits in enumerate(rows):
            for x in range(width):
                if bits >> (width - 1 - x) & 1:
                    self.pixels[(y0 + y) * self.width + x0 + x] = 0

    def wide(self, x0, y0, glyph):
        self.glyph(x0, y0, bitglyph.rows(glyph), 16)

    def fill(self, x0, y0, w, h, grey):
        for y in range(y0, y0 + h):
            self.pixels[y * self.width + x0:y * self.width + x0 + w] = bytes([grey]) * w

    def save(self, path, scale):
        rows = []
        for y in range(self.height):
            line = self.pixels[y * self.width:(y + 1) * self.width]
            row = bytes(p for p in line for _ in range(scale))
            rows.extend([row] * scale)
        png_writer.write_png(path, self.width * scale, self.height * scale, rows)


def draw_worst(results, path, count=20, per_row=5):
    worst = sorted(results, key=lambda r: (-r[0], r[1]))[:count]
    cell_w, cell_h = 2 * 18 + 6, 18
    rows = (len(worst) + per_row - 1) // per_row
    canvas = Canvas(per_row * cell_w, rows * cell_h)
    for n, (err, char, theirs, ours) in enumerate(worst):
        x, y = (n % per_row) * cell_w, (n // per_row) * cell_h
        canvas.fill(x + 1, y + 1, 16, 16, 230)
        canvas.wide(x + 1, y + 1, theirs)
        canvas.wide(x + 19, y + 1, ours)
        canvas.fill(x + cell_w - 3, y, 1, cell_h, 160)
    canvas.save(path, 4)
    print('worst %d (differing pixels): %s' % (
        len(worst), ' '.join('%s %d' % (r[1], r[0]) for r in worst)))


def text_cells(text, font, english, unifont_glyphs=None):
    """Yields (width, rows) for each character: 16-wide Hangul, 8-wide English."""
    for ch in text:
        if 0xac00 <= ord(ch) <= 0xd7a3:
            if unifont_glyphs is None:
                code = int.from_bytes(ch.encode('johab'), 'big')
                g = bitglyph.from_bytes(L.compose(font, code))
            else:
                g = bitglyph.from_bytes(unifont_glyphs[ord(ch)])
            yield 16, bitglyph.rows(g)
        else:
            c = ch.encode('cp437')[0]
            yield 8, list(english[16 * c:16 * c + 16])


def draw_sheet(font, english, unifont, path):
    width = max(sum(w for w, _ in text_cells(t, font, english)) for t in SAMPLE_TEXT) + 8
    canvas = Canvas(width, len(SAMPLE_TEXT) * 40 + 4)
    for n, text in enumerate(SAMPLE_TEXT):
        for line, source in ((0, None), (1, unifont)):
            x, y = 4, 4 + n * 40 + line * 18
            for w, rows in text_cells(text, font, english, source):
                canvas.glyph(x, y, rows, w)
                x += w
    canvas.save(path, 3)


def draw_symbols(symbols, english, path):
    canvas = Canvas(16 * 20 + 8, 8 * 20 + 8 + 4 * 16 + 8)
    for n in range(128):
        g = bitglyph.from_bytes(symbols[32 * n:32 * n + 32])
        canvas.wide(4 + (n % 16) * 20, 4 + (n // 16) * 20, g)
    # Frames of double-width box pieces (code page 437 code c is symbol glyph c - 0x80) must
    # join up like the English font's frame beside them.
    frames = [[0xda, 0xc4, 0xc2, 0xc4, 0xbf], [0xb3, 0x20, 0xb3, 0x20, 0xb3],
              [0xc3, 0xc4, 0xc5, 0xc4, 0xb4], [0xc0, 0xc4, 0xc1, 0xc4, 0xd9]]
    doubles = [[0xc9, 0xcd, 0xcb, 0xcd, 0xbb], [0xba, 0x20, 0xba, 0x20, 0xba],
               [0xcc, 0xcd, 0xce, 0xcd, 0xb9], [0xc8, 0xcd, 0xca, 0xcd, 0xbc]]
    for col, frame in enumerate((frames, doubles)):
        for r, line in enumerate(frame):
            for c, code in enumerate(line):
                if code == 0x20:
                    continue
                g = bitglyph.from_bytes(symbols[32 * (code - 0x80):32 * (code - 0x80) + 32])
                canvas.wide(4 + col * 100 + c * 16, 4 + 8 * 20 + 8 + r * 16, g)
    # The same frame in the English font beside it, 8 pixels a cell.
    for r, line in enumerate(frames):
        for c, code in enumerate(line):
            canvas.glyph(220 + c * 8, 4 + 8 * 20 + 8 + r * 16, list(english[16 * code:16 * code + 16]), 8)
    canvas.save(path, 3)


def draw_english(english, path):
    canvas = Canvas(16 * 10 + 8, 16 * 18 + 8)
    for code in range(256):
        canvas.glyph(4 + (code % 16) * 10, 4 + (code // 16) * 18, list(english[16 * code:16 * code + 16]), 8)
    canvas.save(path, 3)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--unifont', default=unifont_hex.DEFAULT_PATH)
    parser.add_argument('--root', default=ROOT, help='repository root holding the generated files')
    parser.add_argument('--check', action='store_true', help='fail when below the thresholds')
    parser.add_argument('--min-identical', type=float, default=80.0, help='percent')
    parser.add_argument('--max-mean', type=float, default=3.0, help='differing pixels')
    parser.add_argument('--worst', help='PNG of the worst 20 syllables (Unifont | ours)')
    parser.add_argument('--sheet', help='PNG of sample text (ours above Unifont)')
    parser.add_argument('--symbols', help='PNG of the symbol row and box-drawing frames')
    parser.add_argument('--english', help='PNG of the English font')
    args = parser.parse_args()

    if not os.path.exists(args.unifont):
        print('skipped: %s is not installed' % args.unifont)
        return SKIP
    font = read_array(os.path.join(args.root, 'config/fonts/korean_font.cpp'), 'korean_font_data')
    english = read_array(os.path.join(args.root, 'config/fonts/english_font.cpp'),
                         'english_font_data')
    symbols = read_array(os.path.join(args.root, 'hangul/symbolglyphs.cpp'), 'symbolglyphs')
    if (len(font), len(english), len(symbols)) != (L.FONT_BYTES, 4096, 4096):
        print('generated arrays have the wrong sizes', file=sys.stderr)
        return 1
    unifont = unifont_hex.read_hex(args.unifont)
    results = measure(font, unifont)
    identical, mean = report(results)
    if args.worst:
        draw_worst(results, args.worst)
    if args.sheet:
        draw_sheet(font, english, unifont, args.sheet)
    if args.symbols:
        draw_symbols(symbols, english, args.symbols)
    if args.english:
        draw_english(english, args.english)
    if args.check and (identical < args.min_identical or mean > args.max_mean):
        print('FAIL: need at least %.2f%% identical and a mean of at most %.3f' % (
            args.min_identical, args.max_mean), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
