"""Derives the component glyphs of a kind-0 Korean font from a font of ready-made syllables.

Each syllable is drawn as the OR of its initial, medial and final glyphs, taken from the banks
that kind 0 selects. Every component glyph is fitted to the syllables that use it:

1. Some glyphs are cut out of the syllables directly, because they are seen on their own or
   serve two shapes:
   - initial bank 0 is what a lone consonant shows, so it holds only the consonant as drawn
     before the vertical vowels, without the vowel strokes all those syllables share;
   - initial bank 7 serves both ㅘㅙㅚㅢ and ㅝㅞㅟ with a final, and the source draws the
     consonant lower above ㅗ than above the higher ㅜ bar. A consonant keeps its ㅘ-group shape
     when that shape, drawn with the ㅝ-group vowels, touches their strokes in at most a few
     pixels more than its own ㅝ-group shape does and nowhere thickens them (a foot that ends
     on the ㅜ bar, as the source draws ㄱ there); otherwise it takes its ㅝ-group shape, which
     clears the ㅜ bar and still reads well above ㅗ. The
     syllables whose consonant was drawn for the other group are measured but have no say in
     the other glyphs, so no vowel picks up stray strokes to make up for them.
2. The other glyphs start as the intersection of their syllables and are refitted one at a
   time, each given the current state of the others: a pixel is set when more syllables need
   it than are spoiled by it, among those where nothing else covers that pixel. Sweeps repeat
   until no glyph changes; every change lowers the number of wrong pixels.
3. Where the fit makes two glyphs stack into a stroke two pixels thick that the source does not
   have (a final repeating the vowel's bar one row lower, where the source moves the vowel for
   that final), the final's pixels there are forbidden and the fit is repeated.
4. Pixels that two components both draw in every syllable are left to the one they belong to
   (vowel strokes to the medial, consonant strokes to the initial), which changes no syllable
   but keeps lone components clean. A ㄱ/ㅋ medial that no syllable had a say in takes the
   vowel as drawn after the other consonants.
"""

import johab_layout as L
from bitglyph import FULL, PixelCounter, shift_down

GIYEOK, KIEUK = 1, 16
GENERAL_INITIALS = [i for i in range(1, 20) if i not in (GIYEOK, KIEUK)]
VERTICAL_VOWELS = (1, 2, 3, 4, 5, 6, 7, 8, 21)
UP_GROUP = (10, 11, 12, 20)
DOWN_GROUP = (15, 16, 17)
SHARED_BANK = 7
# Pixels a ㅘ-group consonant may have on or directly above the ㅝ-group vowel strokes beyond
# those its own ㅝ-group shape has.
MAX_FEET = 4
# Share of a group's syllables that must have a pixel for it to count as the vowel's.
VOWEL_SHARE = 0.9


class Syllable:
    def __init__(self, char, code, target):
        self.char = char
        self.code = code
        self.i, self.m, self.f = L.decompose(code)
        bi, bm, bf = L.banks(self.i, self.m, self.f)
        self.keys = [('i', bi, self.i), ('m', bm, self.m)]
        if self.f:
            self.keys.append(('f', bf, self.f))
        self.target = target
        self.votes = True


def load_syllables(glyph_of):
    """All modern syllables in the standard order; glyph_of(code point) gives the source glyph."""
    out = []
    for char, code in L.modern_syllables():
        s = Syllable(char, code, glyph_of(ord(char)))
        if L.syllable(s.i, s.m, s.f) != ord(char):
            raise ValueError('Johab decomposition of %s is not its place in the order' % char)
        out.append(s)
    return out


def _and(glyphs):
    out = FULL
    for g in glyphs:
        out &= g
    return out


def _or(glyphs):
    out = 0
    for g in glyphs:
        out |= g
    return out


class Source:
    """Indexed access to the source syllables."""

    def __init__(self, syllables):
        self.syllables = syllables
        self.by_index = {(s.i, s.m, s.f): s for s in syllables}

    def target(self, i, m, f):
        return self.by_index[(i, m, f)].target

    def common(self, initials, medials, finals):
        return _and(self.target(i, m, f) for i in initials for m in medials for f in finals)

    def share(self, initials, medials, finals, fraction):
        counter = PixelCounter()
        n = 0
        for i in initials:
            for m in medials:
                for f in finals:
                    counter.add(self.target(i, m, f))
                    n += 1
        return counter.at_least(int(fraction * n + 0.999999))


def lone_initials(src):
    """Initial bank 0: each consonant as drawn before the vertical vowels, vowel strokes removed."""
    vowel_part = src.common(GENERAL_INITIALS, VERTICAL_VOWELS, [0])
    return {i: src.common([i], VERTICAL_VOWELS, [0]) & ~vowel_part for i in range(1, 20)}


def group_consonant(src, i, group):
    finals = range(1, 28)
    return src.common([i], group, finals) & ~src.common(GENERAL_INITIALS, group, finals)


def contact(shape, vowel):
    """Pixels of shape lying on the vowel's strokes or directly above them."""
    return (shape & vowel).bit_count() + (shape & shift_down(vowel, -1)).bit_count()


def _stacks(a, b):
    """Whether a and b drawn together fill a 2x2 square that neither fills alone."""
    return bool(solid_blocks(a | b) & ~solid_blocks(a) & ~solid_blocks(b))


def shared_bank_shapes(src):
    """Initial bank 7 of every consonant, and the vowel group whose shape it takes."""
    down_vowels = [src.share(GENERAL_INITIALS, [m], range(1, 28), VOWEL_SHARE) for m in DOWN_GROUP]
    shapes, groups = {}, {}
    for i in range(1, 20):
        up = group_consonant(src, i, UP_GROUP)
        down = group_consonant(src, i, DOWN_GROUP)
        extra = max(contact(up, v) - contact(down, v) for v in down_vowels)
        if extra <= MAX_FEET and not any(_stacks(up, v) for v in down_vowels):
            shapes[i], groups[i] = up, UP_GROUP
        else:
            shapes[i], groups[i] = down, DOWN_GROUP
    return shapes, groups


def _rest(comp, s, skip, allowed=None):
    return _or(comp[k] for k in s.keys if k != skip and (allowed is None or allowed(k)))


def _voters(syllables):
    users = {}
    for s in syllables:
        if s.votes:
            for k in s.keys:
                users.setdefault(k, []).append(s)
    return users


def refit(comp, syllables, frozen, forbidden, max_sweeps=100):
    """Fits every glyph that is not frozen; pixels in forbidden[key] stay clear."""
    users = _voters(syllables)
    for k, us in users.items():
        if k not in frozen:
            comp[k] = _and(s.target for s in us) & ~forbidden.get(k, 0)
    order = sorted(k for k in users if k not in frozen)
    for _ in range(max_sweeps):
        changed = False
        for k in order:
            need, spoil = PixelCounter(), PixelCounter()
            for s in users[k]:
                free = ~_rest(comp, s, k) & FULL
                need.add(s.target & free)
                spoil.add(~s.target & free)
            new = (comp[k] | need.greater_than(spoil)) & ~spoil.greater_than(need)
            new &= ~forbidden.get(k, 0)
            if new != comp[k]:
                comp[k] = new
                changed = True
        if not changed:
            return
    raise RuntimeError('component fit did not settle')


def solid_blocks(glyph):
    """Top-left pixels of the 2x2 squares that are fully set."""
    pairs = glyph & (glyph << 1) & _NOT_LAST_COLUMN
    return pairs & (pairs << 16) & FULL


_NOT_LAST_COLUMN = FULL & ~sum(1 << b for b in range(0, 256, 16))


def thick_strokes(comp, syllables, frozen):
    """Pixels to forbid where two glyphs stack into a stroke twice as thick as the source draws.

    Strokes are one pixel wide, so a filled 2x2 square that the source syllable lacks and that
    no single component draws by itself comes from two components drawing neighbouring
    strokes (a final repeating a vowel's bar one row lower, say). The final gives up its pixels
    of the square before the initial, and the initial before the medial.
    """
    forbid = {}
    for s in syllables:
        if not s.votes:
            continue
        ours = _or(comp[k] for k in s.keys)
        fresh = solid_blocks(ours) & ~solid_blocks(s.target)
        while fresh:
            top = fresh.bit_length() - 1
            fresh &= ~(1 << top)
            square = (1 << top) | (1 << (top - 1)) | (1 << (top - 16)) | (1 << (top - 17))
            if any(comp[k] & square == square for k in s.keys):
                continue
            owners = [k for k in s.keys if k not in frozen and comp[k] & square]
            if owners:
                k = min(owners, key=lambda k: _YIELD_ORDER.index(k[0]))
                forbid[k] = forbid.get(k, 0) | (comp[k] & square)
    return forbid


_YIELD_ORDER = 'fim'


def _drop_shared(comp, syllables, yielding, owner, voters_only, within=lambda s: FULL):
    users = {}
    for s in syllables:
        if s.votes or not voters_only:
            for k in s.keys:
                users.setdefault(k, []).append(s)
    for k in sorted(users):
        if yielding(k):
            covered = _and(_rest(comp, s, k, owner) & within(s) for s in users[k])
            comp[k] &= ~covered


def tidy(comp, syllables, frozen):
    def kind(*kinds):
        return lambda k: k[0] in kinds

    def giyeok_medial(k):
        return k[0] == 'm' and k[1] in (0, 2)

    def general_vowel(s):
        return comp[('m', 3 if s.f else 1, s.m)]

    _drop_shared(comp, syllables, lambda k: k[0] == 'f', kind('m'), False)
    _drop_shared(comp, syllables, lambda k: k[0] == 'i' and k[2] in (GIYEOK, KIEUK) and
                 k not in frozen, giyeok_medial, False, general_vowel)
    _drop_shared(comp, syllables, giyeok_medial, kind('i'), False)
    _drop_shared(comp, syllables, lambda k: k[0] == 'i' and k not in frozen, kind('m', 'f'), False)
    _drop_shared(comp, syllables, lambda k: k[0] == 'm' and not giyeok_medial(k),
                 lambda k: k in frozen, True)


def fit_components(syllables):
    """Component glyphs keyed ('i'|'m'|'f', bank, index), and the bank-7 group of each consonant."""
    src = Source(syllables)
    comp = {}
    for i, g in lone_initials(src).items():
        comp[('i', 0, i)] = g
    shapes, groups = shared_bank_shapes(src)
    for i, g in shapes.items():
        comp[('i', SHARED_BANK, i)] = g
    frozen = set(comp)
    for s in syllables:
        if s.keys[0][1] == SHARED_BANK:
            s.votes = s.m in groups[s.i]
    forbidden = {}
    for _ in range(20):
        refit(comp, syllables, frozen, forbidden)
        more = thick_strokes(comp, syllables, frozen)
        if all(forbidden.get(k, 0) | v == forbidden.get(k, 0) for k, v in more.items()):
            break
        for k, v in more.items():
            forbidden[k] = forbidden.get(k, 0) | v
    borrowed = _borrow_unvoted_medials(comp)
    tidy(comp, syllables, frozen | borrowed)
    _borrow_unvoted_medials(comp, borrowed)
    return comp, groups


def _borrow_unvoted_medials(comp, keys=None):
    """A ㄱ/ㅋ medial that no syllable had a say in takes the vowel as drawn after the others.

    Returns the keys it filled; given keys, refreshes those.
    """
    filled = set()
    for m in range(1, 22):
        for own, general in ((0, 1), (2, 3)):
            k = ('m', own, m)
            if (k not in comp) if keys is None else (k in keys):
                comp[k] = comp[('m', general, m)]
                filled.add(k)
    return filled
