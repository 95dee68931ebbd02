"""16x16 glyphs as 256-bit integers, and per-pixel counting over many glyphs at once.

Bit 255 is the top-left pixel and bit 0 the bottom-right one, so the 32 glyph bytes read
big-endian give the integer and OR of integers is OR of glyphs.
"""

FULL = (1 << 256) - 1


def from_bytes(data):
    return int.from_bytes(data, 'big')


def to_bytes(glyph):
    return glyph.to_bytes(32, 'big')


def rows(glyph):
    """The glyph as 16 row integers, bit 15 the leftmost pixel."""
    return [(glyph >> (240 - 16 * r)) & 0xffff for r in range(16)]


def shift_down(glyph, n):
    """Moves the picture n rows down (negative: up); rows pushed out are lost."""
    return glyph >> (16 * n) if n >= 0 else (glyph << (-16 * n)) & FULL


class PixelCounter:
    """Counts, for each of the 256 pixels, how many of the added masks have it set.

    The counts are kept bit-sliced: planes[k] holds bit k of every pixel's count, so adding a
    mask is a ripple-carry addition of whole integers.
    """

    def __init__(self):
        self.planes = []

    def add(self, mask, weight=1):
        k = 0
        while weight:
            if weight & 1:
                self._add_at(mask, k)
            weight >>= 1
            k += 1

    def _add_at(self, mask, k):
        while mask:
            while k >= len(self.planes):
                self.planes.append(0)
            plane = self.planes[k]
            self.planes[k] = plane ^ mask
            mask &= plane
            k += 1

    def greater_than(self, other):
        """Mask of the pixels whose count here exceeds the count in other."""
        n = max(len(self.planes), len(other.planes))
        a = self.planes + [0] * (n - len(self.planes))
        b = other.planes + [0] * (n - len(other.planes))
        greater, equal = 0, FULL
        for k in range(n - 1, -1, -1):
            greater |= equal & a[k] & ~b[k]
            equal &= ~(a[k] ^ b[k])
        return greater

    def at_least(self, threshold):
        """Mask of the pixels whose count is at least threshold."""
        out = 0
        for p in range(256):
            count = 0
            for k, plane in enumerate(self.planes):
                count |= ((plane >> p) & 1) << k
            if count >= threshold:
                out |= 1 << p
        return out
