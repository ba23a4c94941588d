#!/usr/bin/env python3
"""Generates src/machine/Font8x16.cpp, the embedded 8 x 16 code page 437 font.

The glyphs come from Uni2-VGA16.psf.gz of Debian's console-setup-linux package (see
tools/FONT.md for its licence), looked up by the Unicode value of each code page 437
character in the font's Unicode table. The characters the font lacks, and those its table
only maps onto another character's glyph, are drawn by hand in tools/font_extra_glyphs.txt.
Codes 0, 32 and 255 are blank.

Usage: tools/generate_font.py [--font PATH] [--extra PATH] [--output PATH] [--check]
  --check  generate in memory and fail if the output file differs (for CI).

Python 3 standard library only.
"""

import argparse
import collections
import gzip
import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_FONT = Path("/usr/share/consolefonts/Uni2-VGA16.psf.gz")
DEFAULT_EXTRA = ROOT / "tools" / "font_extra_glyphs.txt"
DEFAULT_OUTPUT = ROOT / "src" / "machine" / "Font8x16.cpp"
CP437_HEADER = ROOT / "src" / "machine" / "Cp437.h"

# The Unicode character of every code page 437 code, read from CP437_HEADER by main().
CP437_TO_UNICODE = []

GLYPH_HEIGHT = 16
BLANK_CODES = (0, 32, 255)

class FontError(Exception):
    pass


def read_code_page(header: Path):
    """The Unicode character of every code page 437 code: cp437ToUnicode of the program's own
    header, so that the font and the program's text agree on every code."""
    if not header.exists():
        raise FontError(f"{header} not found: the code page 437 table is read from it")
    text = header.read_text(encoding="utf-8")
    match = re.search(r"cp437ToUnicode\{(.*?)\};", text, re.S)
    if not match:
        raise FontError(f"{header}: cp437ToUnicode not found")
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", match.group(1))]
    if len(values) != 256:
        raise FontError(f"{header}: cp437ToUnicode has {len(values)} values, not 256")
    return values


def read_psf(path: Path):
    """Returns (glyphs, mapping, listed) of an 8 x 16 PSF1 or PSF2 font with a Unicode table:
    mapping gives the glyph of a Unicode value, listed its place in that glyph's table entry."""
    data = gzip.decompress(path.read_bytes()) if path.suffix == ".gz" else path.read_bytes()
    mapping, listed = {}, {}
    order = collections.Counter()
    if data[:2] == b"\x36\x04":  # PSF1
        mode, char_size = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        if not mode & 0x02:
            raise FontError(f"{path}: no Unicode table")
        width, height, header_size = 8, char_size, 4
        glyphs = [data[header_size + i * char_size:header_size + (i + 1) * char_size] for i in range(count)]
        pos = header_size + count * char_size
        for index in range(count):
            in_sequence = False  # after 0xFFFE come combining sequences, which are not single characters
            while True:
                (value,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    mapping.setdefault(value, index)
                    listed.setdefault(value, order[index])
                    order[index] += 1
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
        _, _, header_size, flags, count, char_size, height, width = struct.unpack_from("<8I", data, 0)
        if not flags & 0x01:
            raise FontError(f"{path}: no Unicode table")
        glyphs = [data[header_size + i * char_size:header_size + (i + 1) * char_size] for i in range(count)]
        pos = header_size + count * char_size
        for index in range(count):
            end = data.index(b"\xff", pos)
            singles = data[pos:end].split(b"\xfe")[0].decode("utf-8")
            pos = end + 1
            for character in singles:
                mapping.setdefault(ord(character), index)
                listed.setdefault(ord(character), order[index])
                order[index] += 1
    else:
        raise FontError(f"{path}: not a PSF font")
    if (width, height) != (8, GLYPH_HEIGHT):
        raise FontError(f"{path}: glyphs are {width} x {height}, not 8 x {GLYPH_HEIGHT}")
    return [tuple(g) for g in glyphs], mapping, listed


def read_extra_glyphs(path: Path):
    """Returns {code: (rows, name)} from the text-art file."""
    extra = {}
    lines = path.read_text(encoding="utf-8").splitlines()
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        i += 1
        if not line or line.startswith("#"):
            continue
        match = re.fullmatch(r"== (\d+) (\S) (.+)", line)
        if not match:
            raise FontError(f"{path}:{i}: expected '== <code> <character> <name>', found {line!r}")
        code, character, name = int(match.group(1)), match.group(2), match.group(3)
        if not 0 <= code <= 255 or CP437_TO_UNICODE[code] != ord(character):
            raise FontError(f"{path}:{i}: {character!r} is not code page 437 code {code}")
        if code in extra:
            raise FontError(f"{path}:{i}: code {code} drawn twice")
        rows = []
        while len(rows) < GLYPH_HEIGHT:
            if i >= len(lines):
                raise FontError(f"{path}: glyph {code} has only {len(rows)} rows")
            row = lines[i].rstrip()
            i += 1
            if not re.fullmatch(r"[#.]{8}", row):
                raise FontError(f"{path}:{i}: glyph {code}: a row is 8 of '#' and '.', found {row!r}")
            rows.append(sum(1 << (7 - x) for x, c in enumerate(row) if c == "#"))
        extra[code] = (tuple(rows), name)
    return extra


def build_font(font_path: Path, extra_path: Path):
    """Returns (glyphs, origins, missing, approximated): 256 glyphs and each one's origin."""
    font_glyphs, mapping, listed = read_psf(font_path)
    extra = read_extra_glyphs(extra_path)
    blank = (0,) * GLYPH_HEIGHT

    # What the font offers per code. A glyph that several code page 437 characters point at is
    # the real glyph of only the one its Unicode table entry lists first; for the others it is
    # a look-alike substitute (Uni2-VGA16 shows ═ as ─ and ▲ as ↑).
    missing, approximated = [], []
    by_glyph = collections.defaultdict(list)
    for code in range(256):
        if code in BLANK_CODES:
            continue
        index = mapping.get(CP437_TO_UNICODE[code])
        if index is None:
            missing.append(code)
        else:
            by_glyph[index].append(code)
    for codes in by_glyph.values():
        codes.sort(key=lambda code: listed[CP437_TO_UNICODE[code]])
        approximated.extend(codes[1:])
    approximated.sort()

    needed = set(missing) | set(approximated)
    if needed - extra.keys():
        raise FontError("not drawn in " + str(extra_path) + ": " + describe(sorted(needed - extra.keys())))
    if extra.keys() - needed:
        raise FontError("drawn although the font has them: " + describe(sorted(extra.keys() - needed)))

    glyphs, origins = [], []
    for code in range(256):
        if code in BLANK_CODES:
            glyphs.append(blank)
            origins.append("blank")
        elif code in extra:
            glyphs.append(extra[code][0])
            origins.append("drawn")
        else:
            glyphs.append(font_glyphs[mapping[CP437_TO_UNICODE[code]]])
            origins.append("")

    # Every non-blank glyph is set somewhere and differs from every other one, so that the
    # screen reader of the tests tells each character from the pixels alone.
    seen = {}
    for code, glyph in enumerate(glyphs):
        if code in BLANK_CODES:
            continue
        if glyph == blank:
            raise FontError(f"glyph {code} is blank")
        if glyph in seen:
            raise FontError(f"glyphs {seen[glyph]} and {code} are the same")
        seen[glyph] = code
    return glyphs, origins, missing, approximated


def describe(codes):
    return " ".join(f"{code}:{chr(CP437_TO_UNICODE[code])}" for code in codes)


def shown(code: int) -> str:
    """The character as it can appear in a C++ comment."""
    unicode = CP437_TO_UNICODE[code]
    if code == 0:
        return "NUL"
    if unicode == 0x20:
        return "space"
    if unicode == 0xA0:
        return "no-break space"
    if unicode == 0x5C:
        return "backslash"  # a backslash ending a // comment would continue it onto the next line
    return chr(unicode)


def render(glyphs, origins, font_path: Path, missing, approximated) -> str:
    out = []
    out.append("// Generated by tools/generate_font.py; do not edit. Regenerate with:")
    out.append("//     python3 tools/generate_font.py")
    out.append(f"// Source: {font_path.name} of Debian's console-setup-linux package (public domain, see")
    out.append("// tools/FONT.md), looked up by each code page 437 character's Unicode value. Drawn by hand in")
    out.append("// tools/font_extra_glyphs.txt: the characters the font lacks,")
    out.append("//     " + " ".join(chr(CP437_TO_UNICODE[c]) for c in missing) + ",")
    out.append("// and those its Unicode table only maps onto another character's glyph,")
    out.append("//     " + " ".join(chr(CP437_TO_UNICODE[c]) for c in approximated) + ".")
    out.append("// Codes 0, 32 and 255 are blank.")
    out.append("//")
    out.append("// One glyph per line: 16 rows from the top, the most significant bit the leftmost pixel.")
    out.append("")
    out.append('#include "machine/Font8x16.h"')
    out.append("")
    out.append("namespace crossnumber {")
    out.append("")
    out.append("// clang-format off")
    out.append("const std::array<Glyph, 256> font8x16{{")
    for code, glyph in enumerate(glyphs):
        values = ", ".join(f"0x{row:02X}" for row in glyph)
        comment = f"{code:3d} U+{CP437_TO_UNICODE[code]:04X} {shown(code)}"
        if origins[code]:
            comment += f", {origins[code]}"
        out.append(f"    {{{values}}},  // {comment}")
    out.append("}};")
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace crossnumber")
    out.append("")
    return "\n".join(out)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", type=Path, default=DEFAULT_FONT)
    parser.add_argument("--extra", type=Path, default=DEFAULT_EXTRA)
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", action="store_true", help="fail if the output file is not up to date")
    args = parser.parse_args()
    global CP437_TO_UNICODE
    try:
        CP437_TO_UNICODE = read_code_page(CP437_HEADER)
        if not args.font.exists():
            raise FontError(f"{args.font} not found; install Debian's console-setup-linux package")
        glyphs, origins, missing, approximated = build_font(args.font, args.extra)
    except FontError as error:
        print(f"generate_font.py: {error}", file=sys.stderr)
        return 1
    text = render(glyphs, origins, args.font, missing, approximated)
    if args.check:
        if not args.output.exists():
            print(f"generate_font.py: {args.output} not found", file=sys.stderr)
            return 1
        if args.output.read_text(encoding="utf-8") != text:
            print(f"generate_font.py: {args.output} is not up to date", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    print(f"wrote {args.output}: {len(missing)} glyphs missing in the font and "
          f"{len(approximated)} approximated by it drawn by hand")
    return 0


if __name__ == "__main__":
    sys.exit(main())
