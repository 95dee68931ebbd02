"""Johab decomposition, the kind-0 bank tables and glyph composition as the display library does it."""

# Component index by 5-bit field value; 0 means the component is absent.
INITIAL_INDEX = [0, 0] + list(range(1, 20)) + [0] * 11
MEDIAL_INDEX = ([0, 0, 0] + list(range(1, 6)) + [0, 0] + list(range(6, 12)) + [0, 0] +
                list(range(12, 18)) + [0, 0] + list(range(18, 22)) + [0, 0])
FINAL_INDEX = [0, 0] + list(range(1, 17)) + [0] + list(range(17, 28)) + [0, 0]
assert len(INITIAL_INDEX) == len(MEDIAL_INDEX) == len(FINAL_INDEX) == 32

GLYPH_BYTES = 32
INITIAL_SLOTS, MEDIAL_SLOTS, FINAL_SLOTS = 20, 22, 28
INITIAL_BANKS, MEDIAL_BANKS, FINAL_BANKS = 8, 4, 4
INITIAL_BANK_SIZE = INITIAL_SLOTS * GLYPH_BYTES
MEDIAL_BANK_SIZE = MEDIAL_SLOTS * GLYPH_BYTES
FINAL_BANK_SIZE = FINAL_SLOTS * GLYPH_BYTES
INITIAL_BASE = 0
MEDIAL_BASE = INITIAL_BASE + INITIAL_BANKS * INITIAL_BANK_SIZE
FINAL_BASE = MEDIAL_BASE + MEDIAL_BANKS * MEDIAL_BANK_SIZE
FONT_BYTES = FINAL_BASE + FINAL_BANKS * FINAL_BANK_SIZE
assert FONT_BYTES == 11520

# Kind 0, by medial index 0-21: bank of the final consonant.
FINAL_BANK = [0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1]
# Kind 0, by initial index 0-19: bank of the medial vowel (without final, with final).
MEDIAL_BANK = [(0, 2) if i in (1, 16) else (1, 3) for i in range(20)]
# Kind 0, by medial index 0-21: bank of the initial consonant (without final, with final).
_VERTICAL = (1, 2, 3, 4, 5, 6, 7, 8, 21)
_HORIZONTAL_UP = (9, 13, 19)
_HORIZONTAL_DOWN = (14, 18)
_COMPOUND_UP = (10, 11, 12, 20)
_COMPOUND_DOWN = (15, 16, 17)


def _initial_bank(m):
    if m in _VERTICAL:
        return (0, 5)
    if m in _HORIZONTAL_UP:
        return (1, 6)
    if m in _HORIZONTAL_DOWN:
        return (2, 6)
    if m in _COMPOUND_UP:
        return (3, 7)
    if m in _COMPOUND_DOWN:
        return (4, 7)
    return (0, 0)


INITIAL_BANK = [_initial_bank(m) for m in range(22)]

SYLLABLE_COUNT = 11172
FIRST_SYLLABLE = 0xAC00


def syllable(i, m, f):
    """Code point of the syllable with initial 1-19, medial 1-21 and final 0-27."""
    return FIRST_SYLLABLE + ((i - 1) * 21 + (m - 1)) * 28 + f


def decompose(code):
    """Component indices (initial, medial, final) of a two-byte Johab code."""
    return (INITIAL_INDEX[(code >> 10) & 31], MEDIAL_INDEX[(code >> 5) & 31], FINAL_INDEX[code & 31])


def banks(i, m, f):
    """Banks (initial, medial, final) that kind 0 selects for a syllable's indices."""
    h = 1 if f else 0
    return (INITIAL_BANK[m][h] if m else 0, MEDIAL_BANK[i][h], FINAL_BANK[m] if m else 0)


def component_offsets(i, m, f):
    """Byte offsets in the font block of the glyphs a syllable is composed of, in drawing order."""
    bi, bm, bf = banks(i, m, f)
    out = []
    if i:
        out.append(INITIAL_BASE + bi * INITIAL_BANK_SIZE + i * GLYPH_BYTES)
    if m:
        out.append(MEDIAL_BASE + bm * MEDIAL_BANK_SIZE + m * GLYPH_BYTES)
    if f:
        out.append(FINAL_BASE + bf * FINAL_BANK_SIZE + f * GLYPH_BYTES)
    return out


def compose(font, code):
    """32-byte glyph of a two-byte code composed from a kind-0 font block (no symbol row)."""
    out = bytearray(GLYPH_BYTES)
    for off in component_offsets(*decompose(code)):
        for k in range(GLYPH_BYTES):
            out[k] |= font[off + k]
    return bytes(out)


def modern_syllables():
    """(character, Johab code) for every modern syllable, Johab code from Python's codec."""
    for n in range(SYLLABLE_COUNT):
        ch = chr(FIRST_SYLLABLE + n)
        yield ch, int.from_bytes(ch.encode('johab'), 'big')
