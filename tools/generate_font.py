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
DEFAULT_OUTPUT = ROOT / "src" / "display" / "Font8x16.cpp"
CP437_HEADER = ROOT / "src" / "display" / "Cp437.h"

GLYPH_HEIGHT = 16
BLANK_CODES = (0, 32, 255)

# The Unicode character of every code page 437 code, identical to cp437ToUnicode in
# src/machine/Cp437.h (checked whenever that header is present).
CP437_TO_UNICODE = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]


class FontError(Exception):
    pass


def check_table_against_header(header: Path) -> None:
    if not header.exists():
        return
    text = header.read_text(encoding="utf-8")
    match = re.search(r"cp437ToUnicode\{(.*?)\};", text, re.S)
    if not match:
        raise FontError(f"{header}: cp437ToUnicode not found")
    values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]+)", match.group(1))]
    if values != CP437_TO_UNICODE:
        raise FontError(f"the script's code page 437 table differs from cp437ToUnicode in {header}")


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
    try:
        check_table_against_header(CP437_HEADER)
        if not args.font.exists():
            raise FontError(f"{args.font} not found; install Debian's console-setup-linux package")
        glyphs, origins, missing, approximated = build_font(args.font, args.extra)
    except FontError as error:
        print(f"generate_font.py: {error}", file=sys.stderr)
        return 1
    text = render(glyphs, origins, args.font, missing, approximated)
    if args.check:
        current = args.output.read_text(encoding="utf-8") if args.output.exists() else ""
        if current != text:
            print(f"generate_font.py: {args.output} is not up to date", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text, encoding="utf-8")
    print(f"wrote {args.output}: {len(missing)} glyphs missing in the font and "
          f"{len(approximated)} approximated by it drawn by hand")
    return 0


if __name__ == "__main__":
    sys.exit(main())
