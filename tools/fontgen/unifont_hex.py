"""Reading glyphs from a Unifont .hex file (one `CODEPOINT:HEXBITS` line per glyph)."""

DEFAULT_PATH = '/usr/share/unifont/unifont.hex'  # where Debian's unifont package puts it


def read_hex(path):
    """Map code point -> glyph bytes (16 bytes for 8x16, 32 bytes for 16x16)."""
    glyphs = {}
    with open(path, encoding='ascii') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            cp, bits = line.split(':')
            glyphs[int(cp, 16)] = bytes.fromhex(bits)
    return glyphs
