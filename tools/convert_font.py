#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Converts freely licensed console/X bitmap fonts into the PC's code page 437 glyph tables.

Reads PSF1/PSF2 (.psf, .psf.gz) and PCF (.pcf, .pcf.gz) fonts, looks each of the 256 code
points up by Unicode, and writes C++ array initialiser text (src/pc/video/fonts/font_8xN.inc).
Standard library only; run it by hand when a font changes, the output is committed.
"""

import argparse
import gzip
import struct
import sys
from dataclasses import dataclass, field
from pathlib import Path

# Code page 437 puts pictures, not controls, at 0x01-0x1F and 0x7F; Python's codec does not.
CP437_LOW = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437_DEL = "⌂"


def cp437_char(code):
    if code < 0x20:
        return CP437_LOW[code]
    if code == 0x7F:
        return CP437_DEL
    return bytes([code]).decode("cp437")


@dataclass
class BitmapFont:
    """Glyphs as rows of ints, bit (width-1) being the leftmost pixel, all glyphs one cell."""
    name: str
    width: int
    height: int
    glyphs: list = field(default_factory=list)   # list of lists of row ints
    by_char: dict = field(default_factory=dict)  # unicode code point -> glyph index


class FontError(Exception):
    pass


def read_bytes(path):
    data = Path(path).read_bytes()
    return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data


# --- PSF ------------------------------------------------------------------------------

def rows_from_bytes(chunk, width, height):
    stride = (width + 7) // 8
    rows = []
    for y in range(height):
        value = int.from_bytes(chunk[y * stride:(y + 1) * stride], "big")
        rows.append(value >> (stride * 8 - width))
    return rows


def read_psf(path):
    data = read_bytes(path)
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, header, has_table, psf2 = 8, 4, bool(mode & 0x06), False
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, charsize, height, width = struct.unpack_from("<7I", data, 4)
        if charsize != height * ((width + 7) // 8):
            raise FontError(f"{path}: glyph size {charsize} does not match {width}x{height}")
        has_table, psf2 = bool(flags & 1), True
    else:
        raise FontError(f"{path}: not a PSF font")
    stride = height * ((width + 7) // 8)
    end = header + count * stride
    if len(data) < end:
        raise FontError(f"{path}: truncated glyph data")
    font = BitmapFont(Path(path).name, width, height)
    font.glyphs = [rows_from_bytes(data[header + i * stride:header + (i + 1) * stride], width, height)
                   for i in range(count)]
    if not has_table:
        raise FontError(f"{path}: no Unicode table, cannot map code page 437")
    table = data[end:]
    if psf2:
        parse_psf2_table(table, count, font.by_char)
    else:
        parse_psf1_table(table, count, font.by_char)
    return font


def parse_psf1_table(table, count, by_char):
    pos = 0
    for index in range(count):
        in_sequence = False
        while pos + 2 <= len(table):
            (value,) = struct.unpack_from("<H", table, pos)
            pos += 2
            if value == 0xFFFF:
                break
            if value == 0xFFFE:
                in_sequence = True  # combining sequences follow: not single characters
            elif not in_sequence:
                by_char.setdefault(value, index)


def parse_psf2_table(table, count, by_char):
    entries = table.split(b"\xff")
    for index, entry in enumerate(entries[:count]):
        single = entry.split(b"\xfe")[0]
        for ch in single.decode("utf-8", errors="replace"):
            by_char.setdefault(ord(ch), index)


# --- PCF ------------------------------------------------------------------------------

PCF_PROPERTIES, PCF_ACCELERATORS, PCF_METRICS, PCF_BITMAPS = 0x01, 0x02, 0x04, 0x08
PCF_BDF_ENCODINGS, PCF_BDF_ACCELERATORS = 0x20, 0x100


def pcf_tables(data, path):
    if data[:4] != b"\x01fcp":
        raise FontError(f"{path}: not a PCF font")
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<4I", data, 8 + 16 * i)
        tables[kind] = (fmt, offset, size)
    return tables


def pcf_order(fmt):
    return ">" if fmt & 0x04 else "<"


def pcf_properties(data, tables):
    if PCF_PROPERTIES not in tables:
        return {}
    _, offset, _ = tables[PCF_PROPERTIES]
    (fmt,) = struct.unpack_from("<I", data, offset)
    order = pcf_order(fmt)
    (count,) = struct.unpack_from(order + "I", data, offset + 4)
    entries = [struct.unpack_from(order + "IBI", data, offset + 8 + 9 * i) for i in range(count)]
    strings_at = offset + 8 + 9 * count + (4 - count % 4) % 4 + 4

    def text(at):
        end = data.index(b"\0", strings_at + at)
        return data[strings_at + at:end].decode("latin-1")

    return {text(name): text(value) if is_string else value for name, is_string, value in entries}


# Encodings whose code points are Unicode's, so the font's own index serves as the map.
UNICODE_REGISTRIES = {"ISO10646-1", "ISO8859-1", "ISO646.1991-IRV"}


def read_pcf(path):
    data = read_bytes(path)
    tables = pcf_tables(data, path)
    properties = pcf_properties(data, tables)
    registry = f"{properties.get('CHARSET_REGISTRY', '?')}-{properties.get('CHARSET_ENCODING', '?')}"
    if registry not in UNICODE_REGISTRIES:
        raise FontError(f"{path}: encoding {registry} is not Unicode-compatible")
    for needed in (PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS):
        if needed not in tables:
            raise FontError(f"{path}: PCF table {needed:#x} missing")

    accel = tables.get(PCF_BDF_ACCELERATORS) or tables.get(PCF_ACCELERATORS)
    if accel is None:
        raise FontError(f"{path}: no accelerator table, font ascent unknown")
    _, offset, _ = accel
    (fmt,) = struct.unpack_from("<I", data, offset)
    ascent, descent = struct.unpack_from(pcf_order(fmt) + "ii", data, offset + 4 + 8)

    _, offset, _ = tables[PCF_METRICS]
    (fmt,) = struct.unpack_from("<I", data, offset)
    order = pcf_order(fmt)
    metrics = []
    if fmt & 0x100:  # compressed: bytes biased by 0x80
        (count,) = struct.unpack_from(order + "H", data, offset + 4)
        for i in range(count):
            values = data[offset + 6 + 5 * i:offset + 11 + 5 * i]
            metrics.append(tuple(v - 0x80 for v in values))
    else:
        (count,) = struct.unpack_from(order + "I", data, offset + 4)
        for i in range(count):
            metrics.append(struct.unpack_from(order + "5h", data, offset + 8 + 12 * i))

    _, offset, _ = tables[PCF_BITMAPS]
    (fmt,) = struct.unpack_from("<I", data, offset)
    order = pcf_order(fmt)
    pad = 1 << (fmt & 3)
    unit = 1 << ((fmt >> 4) & 3)
    msb_bits = bool(fmt & 0x08)
    msb_bytes = bool(fmt & 0x04)
    (count,) = struct.unpack_from(order + "I", data, offset + 4)
    offsets = struct.unpack_from(order + f"{count}I", data, offset + 8)
    sizes = struct.unpack_from(order + "4I", data, offset + 8 + 4 * count)
    bitmap_base = offset + 8 + 4 * count + 16
    bitmap = data[bitmap_base:bitmap_base + sizes[fmt & 3]]
    if msb_bytes != msb_bits and unit > 1:
        bitmap = b"".join(bitmap[i:i + unit][::-1] for i in range(0, len(bitmap), unit))
    if not msb_bits:
        bitmap = bytes(int(f"{b:08b}"[::-1], 2) for b in bitmap)

    cell_width = max(m[2] for m in metrics)
    height = ascent + descent
    font = BitmapFont(Path(path).name, cell_width, height)
    for i, (left, right, _, glyph_ascent, glyph_descent) in enumerate(metrics[:count]):
        ink_width = right - left
        stride = ((ink_width + 7) // 8 + pad - 1) // pad * pad
        rows = [0] * height
        for y in range(glyph_ascent + glyph_descent):
            line = bitmap[offsets[i] + y * stride:offsets[i] + (y + 1) * stride]
            value = int.from_bytes(line, "big") >> (len(line) * 8 - ink_width) if ink_width else 0
            shift = cell_width - left - ink_width
            cell_y = ascent - glyph_ascent + y
            if 0 <= cell_y < height:
                rows[cell_y] = (value << shift if shift >= 0 else value >> -shift) & ((1 << cell_width) - 1)
        font.glyphs.append(rows)

    _, offset, _ = tables[PCF_BDF_ENCODINGS]
    (fmt,) = struct.unpack_from("<I", data, offset)
    order = pcf_order(fmt)
    min2, max2, min1, max1, _ = struct.unpack_from(order + "5h", data, offset + 4)
    span2 = max2 - min2 + 1
    total = span2 * (max1 - min1 + 1)
    indices = struct.unpack_from(order + f"{total}H", data, offset + 14)
    for n, index in enumerate(indices):
        if index != 0xFFFF and index < len(font.glyphs):
            code = ((min1 + n // span2) << 8) | (min2 + n % span2)
            font.by_char.setdefault(code, index)
    return font


def read_font(path):
    name = str(path)
    if ".pcf" in name:
        return read_pcf(path)
    return read_psf(path)


# --- Box drawing and blocks, drawn from their geometry --------------------------------
# A small font (here 8x8) may lack these; the lines must meet the cell edges to join up.

# (up, down, left, right) weight per line: 0 none, 1 single, 2 double.
BOX_LINES = {
    "─": (0, 0, 1, 1), "│": (1, 1, 0, 0), "┌": (0, 1, 0, 1), "┐": (0, 1, 1, 0),
    "└": (1, 0, 0, 1), "┘": (1, 0, 1, 0), "├": (1, 1, 0, 1), "┤": (1, 1, 1, 0),
    "┬": (0, 1, 1, 1), "┴": (1, 0, 1, 1), "┼": (1, 1, 1, 1),
    "═": (0, 0, 2, 2), "║": (2, 2, 0, 0), "╒": (0, 1, 0, 2), "╓": (0, 2, 0, 1),
    "╔": (0, 2, 0, 2), "╕": (0, 1, 2, 0), "╖": (0, 2, 1, 0), "╗": (0, 2, 2, 0),
    "╘": (1, 0, 0, 2), "╙": (2, 0, 0, 1), "╚": (2, 0, 0, 2), "╛": (1, 0, 2, 0),
    "╜": (2, 0, 1, 0), "╝": (2, 0, 2, 0), "╞": (1, 1, 0, 2), "╟": (2, 2, 0, 1),
    "╠": (2, 2, 0, 2), "╡": (1, 1, 2, 0), "╢": (2, 2, 1, 0), "╣": (2, 2, 2, 0),
    "╤": (0, 1, 2, 2), "╥": (0, 2, 1, 1), "╦": (0, 2, 2, 2), "╧": (1, 0, 2, 2),
    "╨": (2, 0, 1, 1), "╩": (2, 0, 2, 2), "╪": (1, 1, 2, 2), "╫": (2, 2, 1, 1),
    "╬": (2, 2, 2, 2),
}


def horizontal_arms(lines, width, height, cx, cy):
    """Pixels of the left and right arms; the up/down arms come from the same code transposed."""
    up, down, left, right = lines
    across = max(up, down)
    grid = [[0] * width for _ in range(height)]
    crossing = (cx,) if across == 1 else (cx - 1, cx + 1)
    for weight, from_left, opposite in ((left, True, right), (right, False, left)):
        if not weight:
            continue
        rows = (cy,) if weight == 1 else (cy - 1, cy + 1)
        near, far = (min(crossing), max(crossing)) if from_left else (max(crossing), min(crossing))
        for y in rows:
            if across == 0 or across == 1:
                end = cx
            elif weight == 1:
                # A single line reaching a double one stops at the near line if the double line
                # runs straight through, else it spans both (a corner or a tee).
                end = near if up and down and not opposite else far
            else:
                # Double meets double: each line turns into the nearest perpendicular line on its side.
                side_has_arm = up if y < cy else down
                end = near if side_has_arm else far
            xs = range(0, end + 1) if from_left else range(end, width)
            for x in xs:
                grid[y][x] = 1
    return grid


def draw_box(lines, width, height):
    up, down, left, right = lines
    cx, cy = width // 2 - 1, height // 2 - 1
    across = horizontal_arms(lines, width, height, cx, cy)
    along = horizontal_arms((left, right, up, down), height, width, cy, cx)
    rows = []
    for y in range(height):
        bits = "".join("1" if across[y][x] or along[x][y] else "0" for x in range(width))
        rows.append(int(bits, 2))
    return rows


def draw_block(ch, width, height):
    full = (1 << width) - 1
    if ch == "█":
        return [full] * height
    if ch == "▄":
        return [0] * (height // 2) + [full] * (height - height // 2)
    if ch == "▀":
        return [full] * (height // 2) + [0] * (height - height // 2)
    if ch == "▌":
        return [full ^ ((1 << (width - width // 2)) - 1)] * height
    if ch == "▐":
        return [(1 << (width - width // 2)) - 1] * height
    if ch == "■":
        side = width // 2
        top = (height - side) // 2
        mask = ((1 << side) - 1) << ((width - side) // 2)
        return [mask if top <= y < top + side else 0 for y in range(height)]
    shades = {"░": (0x88, 0x22), "▒": (0xAA, 0x55), "▓": (0xDD, 0x77)}
    if ch in shades:
        a, b = shades[ch]
        return [(a if y % 2 == 0 else b) >> (8 - width) for y in range(height)]
    return None


def synthesised(ch, width, height):
    if ch in BOX_LINES:
        return draw_box(BOX_LINES[ch], width, height)
    return draw_block(ch, width, height)


# --- Conversion -----------------------------------------------------------------------

def fit_rows(rows, target_height, top):
    """Crops `top` rows off (negative pads) and cuts or pads the bottom to the target height."""
    if top >= 0:
        rows = rows[top:]
    else:
        rows = [0] * -top + rows
    rows = rows[:target_height]
    return rows + [0] * (target_height - len(rows))


def fit_width(rows, source_width, target_width):
    """Centres a narrower glyph, leaning left; a wider one loses its right columns."""
    if source_width <= target_width:
        shift = target_width - source_width - (target_width - source_width) // 2
        return [r << shift for r in rows]
    return [r >> (source_width - target_width) for r in rows]


def missing_box(width, height):
    # A hollow box stands out on screen, so a missing glyph is noticed, not mistaken for a space.
    full = (1 << width) - 1
    inner = full ^ (1 | (1 << (width - 1)))
    return [0] + [full] + [full ^ inner] * (height - 4) + [full] + [0]


@dataclass
class Source:
    font: BitmapFont
    top: int  # rows cropped from the top of this font's cell (negative: padded)


def convert(sources, width, height, synthesise):
    glyphs, report = [], []
    for code in range(256):
        ch = cp437_char(code)
        rows = None
        origin = None
        if code == 0:
            rows, origin = [0] * height, "blank"
        for source in sources:
            if rows is not None:
                break
            index = source.font.by_char.get(ord(ch))
            if index is not None:
                rows = fit_rows(source.font.glyphs[index], height, source.top)
                rows = fit_width(rows, source.font.width, width)
                origin = source.font.name
            elif synthesise and source is sources[0]:
                rows = synthesised(ch, width, height)
                origin = "drawn" if rows is not None else None
        if rows is None:
            rows, origin = missing_box(width, height), "missing"
        glyphs.append(rows)
        report.append((code, ch, origin))
    return glyphs, report


def write_inc(path, glyphs, width, height, header_lines):
    out = [f"// {line}".rstrip() for line in header_lines]
    out.append(f"// {len(glyphs)} glyphs of {height} rows, {width} pixels wide, leftmost pixel in bit 7.")
    for code, rows in enumerate(glyphs):
        values = ", ".join(f"0x{r:02X}" for r in rows)
        out.append(f"{values},  // {code:02X}")
    Path(path).write_text("\n".join(out) + "\n", encoding="utf-8")


MISC = "/usr/share/fonts/X11/misc/"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out-dir", default="src/pc/video/fonts", help="where the .inc files go")
    parser.add_argument("--terminus14", default=MISC + "ter-u14n_unicode.pcf.gz", help="(xfonts-terminus)")
    parser.add_argument("--terminus16", default=MISC + "ter-u16n_unicode.pcf.gz", help="(xfonts-terminus)")
    parser.add_argument("--clean8", default=MISC + "clB8x8.pcf.gz", help="Schumacher Clean 8x8 (xfonts-base)")
    parser.add_argument("--fixed8", default=MISC + "5x8.pcf.gz", help="misc-fixed 5x8 (xfonts-base)")
    args = parser.parse_args(argv)

    try:
        terminus14 = read_font(args.terminus14)
        terminus16 = read_font(args.terminus16)
        clean8 = read_font(args.clean8)
        fixed8 = read_font(args.fixed8)
    except (OSError, ValueError, FontError, struct.error) as error:
        print(f"convert_font: {error}", file=sys.stderr)
        return 1

    terminus_note = [
        "Derived from Terminus Font 4.48 by Dimitar Toshkov Zhekov, Debian package xfonts-terminus;",
        "SIL Open Font License 1.1, see LICENSE-terminus.txt.",
    ]
    jobs = [
        ("font_8x14.inc", 14, [Source(terminus14, 0)], False,
         [f"8x14 glyphs converted from {terminus14.name} by tools/convert_font.py."] + terminus_note),
        ("font_8x16.inc", 16, [Source(terminus16, 0)], False,
         [f"8x16 glyphs converted from {terminus16.name} by tools/convert_font.py."] + terminus_note),
        ("font_8x8.inc", 8, [Source(clean8, 0), Source(fixed8, 0)], True,
         [f"8x8 glyphs converted from {clean8.name} (ASCII) and {fixed8.name} (the rest, centred)",
          "by tools/convert_font.py; box drawing, blocks and shades are drawn by the script.",
          "Schumacher Clean (c) 1989 Dale Schumacher, see LICENSE-schumacher-clean.txt;",
          "misc-fixed 5x8 is public domain, see LICENSE-misc-fixed.txt. Debian package xfonts-base."]),
    ]
    out_dir = Path(args.out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, height, sources, synthesise, header in jobs:
        for source in sources:
            if source.font.width > 8:
                print(f"convert_font: {source.font.name} is {source.font.width} wide, right columns dropped",
                      file=sys.stderr)
        glyphs, report = convert(sources, 8, height, synthesise)
        write_inc(out_dir / name, glyphs, 8, height, header)
        borrowed = [f"{c:02X}" for c, _, o in report if o not in (sources[0].font.name, "blank")]
        missing = [f"{c:02X} {ch}" for c, ch, o in report if o == "missing"]
        drawn = [f"{c:02X}" for c, _, o in report if o == "drawn"]
        print(f"{name}: {256 - len(borrowed)} from {sources[0].font.name}", end="")
        for source in sources[1:]:
            used = [f"{c:02X}" for c, _, o in report if o == source.font.name]
            print(f", {len(used)} from {source.font.name} ({' '.join(used)})", end="")
        if drawn:
            print(f", {len(drawn)} drawn ({' '.join(drawn)})", end="")
        print(f"; missing (shown as a box): {', '.join(missing) if missing else 'none'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
