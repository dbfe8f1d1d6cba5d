#!/usr/bin/env bash
# Regenerates the artwork under resources/ from Noto Emoji.
#
#   bash resources/make-artwork.sh
#
# Needs npm (reaches the npm registry), python3 and rsvg-convert (Debian:
# librsvg2-bin). The outputs are committed: the build only packs them, it never
# runs this script. Qt's SVG renderer ignores <clipPath>, which some of the emoji
# use, so nothing here is left for Qt to render.
#
# Writes, relative to resources/:
#   artwork/svg/...                  the composed SVG that each picture is rendered from
#   artwork/tiers/*.png (+@2x)       54 x 54 framed portraits
#   artwork/goods/*.png (+@2x)       46 x 46 on the grey ground
#   artwork/materials/*.bmp          46 x 46, 24-bit BI_RGB, on the grey ground
#   artwork/materials/*@2x.png       their 92 x 92 renders for high-density screens
#   icons/hicolor/NxN/apps/velmora.png, icons/hicolor/scalable/apps/velmora.svg
#   velmora.ico                      the Windows program icon (the PNGs above)
#
# The package version is pinned and every file is written by the code below
# (no timestamps, fixed zlib level), so a re-run changes nothing unless the
# pin, this script or the renderer changes. After a pin change, update
# artwork/CREDITS.md.
set -euo pipefail

NOTO_PACKAGE="@iconify-json/noto"
NOTO_VERSION="1.2.9"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

npm install --prefix "$work" --no-audit --no-fund --no-save --loglevel=error \
    "${NOTO_PACKAGE}@${NOTO_VERSION}" >/dev/null

python3 - "$work/node_modules/$NOTO_PACKAGE/icons.json" "$here" "$work/render" <<'PY'
import json
import os
import struct
import subprocess
import sys
import zlib

icons_path, out_root, tmp = sys.argv[1:4]
os.makedirs(tmp, exist_ok=True)

# Windows' classic 3D face colour: a clear tile on the Fusion window ground
# (#EFEFEF) without looking like a hole. Goods and materials share it.
GROUND = "#D4D0C8"

TIERS = [  # file, emoji, portrait ground
    ("pioniere", "farmer", "#C9DDAE"),
    ("siedler", "construction-worker", "#E6D3A8"),
    ("buerger", "person", "#B9D3E8"),
    ("kaufleute", "person-in-tuxedo", "#E4C0BC"),
    ("aristokraten", "person-with-crown", "#CDBBE3"),
]
GOODS = [
    ("nahrung", "bread"),
    ("stoffe", "thread"),
    ("alkohol", "beer-mug"),
    ("tabak", "fallen-leaf"),
    ("lampenoel", "diya-lamp"),
    ("pralinen", "chocolate-bar"),
    ("parfum", "lotion-bottle"),
    ("schmuck", "ring"),
    ("kolonial", "hot-beverage"),
]
MATERIALS = [
    ("holz", "wood"),
    ("werkzeug", "hammer-and-wrench"),
    ("ziegel", "brick"),
    ("marmor", "rock"),
]
APP_EMOJI = "abacus"
APP_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# Below 32 px the abacus' beads blur into a red-brown grid; the house keeps its
# shape and suits a settlement calculator.
APP_SMALL_EMOJI = "house"
APP_SMALL_SIZES = {16, 22, 24}

with open(icons_path, encoding="utf-8") as f:
    icon_set = json.load(f)


def emoji(name):
    """Body and view box of one icon, following a plain alias if needed."""
    icons = icon_set["icons"]
    aliases = icon_set.get("aliases", {})
    if name not in icons:
        alias = aliases.get(name)
        if alias is None or set(alias) != {"parent"}:
            sys.exit(f"make-artwork: no usable icon '{name}' in the package")
        name = alias["parent"]
    icon = icons[name]
    if icon.get("rotate") or icon.get("hFlip") or icon.get("vFlip"):
        sys.exit(f"make-artwork: '{name}' needs a transform this script does not do")
    box = (icon.get("left", icon_set.get("left", 0)),
           icon.get("top", icon_set.get("top", 0)),
           icon.get("width", icon_set.get("width", 16)),
           icon.get("height", icon_set.get("height", 16)))
    return icon["body"], box


def svg_doc(width, height, content):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">'
            f'{content}</svg>\n')


def nested(body, view, x, y, w, h):
    vx, vy, vw, vh = (fmt(v) for v in view)
    return (f'<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="{vx} {vy} {vw} {vh}">{body}</svg>')


def fmt(v):
    return f"{v:.3f}".rstrip("0").rstrip(".")


# ---- PNG and BMP, by hand: no imaging library on the build machines ----

def read_png(path):
    """8-bit RGB or RGBA, non-interlaced, as rsvg-convert writes it; returns RGBA rows."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, path
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 0xFF
            elif ftype == 2:
                line[x] = (line[x] + b) & 0xFF
            elif ftype == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
        prev = line
        if bpp == 3:
            line = b"".join(line[k:k + 3] + b"\xff" for k in range(0, stride, 3))
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, height, rows, alpha):
    """Rows are RGBA; drops alpha when the picture is opaque by design."""
    bpp = 4 if alpha else 3
    lines = [r if alpha else bytes(b for k, b in enumerate(r) if k % 4 != 3) for r in rows]
    out, prev = bytearray(), bytes(width * bpp)
    for line in lines:
        best = None
        for ftype in range(5):
            f = bytearray(len(line))
            for x in range(len(line)):
                a = line[x - bpp] if x >= bpp else 0
                b = prev[x]
                c = prev[x - bpp] if x >= bpp else 0
                if ftype == 0:
                    pred = 0
                elif ftype == 1:
                    pred = a
                elif ftype == 2:
                    pred = b
                elif ftype == 3:
                    pred = (a + b) >> 1
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                f[x] = (line[x] - pred) & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in f)
            if best is None or cost < best[0]:
                best = (cost, ftype, f)
        out += bytes([best[1]]) + best[2]
        prev = line

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                + chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b""))


def write_bmp(path, width, height, rows):
    """BMP3: BITMAPINFOHEADER, 24 bits, BI_RGB, bottom-up, rows padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for r in reversed(rows):
        for x in range(width):
            red, green, blue, a = r[4 * x:4 * x + 4]
            assert a == 255, f"{path}: not flattened"
            pixels += bytes((blue, green, red))
        pixels += bytes(stride - width * 3)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0,
                         len(pixels), 3780, 3780, 0, 0)  # 3780 px/m = 96 dpi
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 14 + 40))
        f.write(header + pixels)


def render(svg_text, size):
    src = os.path.join(tmp, "in.svg")
    dst = os.path.join(tmp, "out.png")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", dst, src], check=True)
    return read_png(dst)


def content_box(name):
    """Bounding box of the drawn pixels, in the icon's own units."""
    body, (vx, vy, vw, vh) = emoji(name)
    size = 256
    _, _, rows = render(svg_doc(vw, vh, nested(body, (vx, vy, vw, vh), 0, 0, vw, vh)), size)
    xs, ys = [], []
    for y, r in enumerate(rows):
        for x in range(size):
            if r[4 * x + 3] > 16:
                xs.append(x)
                ys.append(y)
    scale = vw / size
    return (vx + min(xs) * scale, vy + min(ys) * scale,
            vx + (max(xs) + 1) * scale, vy + (max(ys) + 1) * scale)


def square_around(box, pad=0.0):
    x0, y0, x1, y1 = box
    side = max(x1 - x0, y1 - y0) * (1 + 2 * pad)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return (cx - side / 2, cy - side / 2, side, side)


def save_svg(rel, text):
    path = os.path.join(out_root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return text


def save_png(rel, svg_text, size, alpha):
    path = os.path.join(out_root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    width, height, rows = render(svg_text, size)
    write_png(path, width, height, rows, alpha)


# ---- Tier portraits: the figure on a plain ground in a thin gilt frame ----

def portrait_svg(name, ground):
    body, _ = emoji(name)
    x0, y0, x1, y1 = content_box(name)
    # The figures are busts standing on the bottom edge: keep the head near the
    # top, cut at the shoulders, crop the sides rather than shrink the face.
    side = (y1 - y0) * 1.04
    cx = (x0 + x1) / 2
    view = (cx - side / 2, y1 - side, side, side)
    outer, light, dark = "#3B2A17", "#E8C77E", "#8C6A2E"
    frame = (f'<rect width="54" height="54" fill="{outer}"/>'
             f'<polygon points="1,1 53,1 51,3 3,3 3,51 1,53" fill="{light}"/>'
             f'<polygon points="53,1 53,53 1,53 3,51 51,51 51,3" fill="{dark}"/>'
             f'<rect x="3" y="3" width="48" height="48" fill="{ground}"/>')
    return svg_doc(54, 54, frame + nested(body, view, 3, 3, 48, 48))


# ---- Goods and materials: the emoji on the grey tile, 3 px margin ----

def tile_svg(name):
    body, _ = emoji(name)
    view = square_around(content_box(name))
    return svg_doc(46, 46, f'<rect width="46" height="46" fill="{GROUND}"/>'
                   + nested(body, view, 3, 3, 40, 40))


for file, name, ground in TIERS:
    svg = save_svg(f"artwork/svg/tiers/{file}.svg", portrait_svg(name, ground))
    save_png(f"artwork/tiers/{file}.png", svg, 54, alpha=False)
    save_png(f"artwork/tiers/{file}@2x.png", svg, 108, alpha=False)

for file, name in GOODS:
    svg = save_svg(f"artwork/svg/goods/{file}.svg", tile_svg(name))
    save_png(f"artwork/goods/{file}.png", svg, 46, alpha=False)
    save_png(f"artwork/goods/{file}@2x.png", svg, 92, alpha=False)

for file, name in MATERIALS:
    svg = save_svg(f"artwork/svg/materials/{file}.svg", tile_svg(name))
    path = os.path.join(out_root, f"artwork/materials/{file}.bmp")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_bmp(path, *render(svg, 46))
    save_png(f"artwork/materials/{file}@2x.png", svg, 92, alpha=False)

# ---- Application icon: transparent, small margin ----

def app_svg(name):
    body, _ = emoji(name)
    view = square_around(content_box(name), pad=0.02)
    return svg_doc(128, 128, nested(body, view, 0, 0, 128, 128))


large = save_svg("icons/hicolor/scalable/apps/velmora.svg", app_svg(APP_EMOJI))
small = save_svg("artwork/svg/app/velmora-small.svg", app_svg(APP_SMALL_EMOJI))
for size in APP_SIZES:
    svg = small if size in APP_SMALL_SIZES else large
    save_png(f"icons/hicolor/{size}x{size}/apps/velmora.png", svg, size, alpha=True)


# ---- The Windows icon: the same bitmaps as PNG entries of one .ico ----

def write_ico(rel, sizes):
    images = []
    for size in sizes:
        with open(os.path.join(out_root, f"icons/hicolor/{size}x{size}/apps/velmora.png"), "rb") as f:
            images.append((size, f.read()))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        # 0 stands for 256 in the one-byte width and height.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
        data += png
    with open(os.path.join(out_root, rel), "wb") as f:
        f.write(header + entries + data)


write_ico("velmora.ico", [16, 24, 32, 48, 64, 128, 256])
PY

echo "make-artwork: done (${NOTO_PACKAGE}@${NOTO_VERSION})"
