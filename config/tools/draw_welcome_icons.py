#!/usr/bin/env python3
"""Draws the welcome card's two choice icons (lucide's server and network, in
the page's accent shade 600) as PNGs at 20 and 40 px, by WebKit itself in the
real window: each icon is drawn over white and over black, and the pair of
pictures gives every pixel's coverage. The welcome card shows these images
instead of the inline icons, so that it draws no SVG at all (WebKit's SVG
code held 2.1 MiB of the web process at rest). Run it after changing an icon
or the accent colour; its outputs are committed:

  xvfb-run -a -s "-screen 0 1400x900x24" python3 config/tools/draw_welcome_icons.py --app build/src/app/vellumo

As root, with WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1. The pictures come
from the X display (VELLUMO_X_SCREENSHOT, build/tests/app/vellumo-screenshot).
"""

import os
import struct
import sys
import time
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from webdriver_e2e import FreshApplication, wait_for  # noqa: E402

# lucide-react's markup of the two icons, as the page rendered them.
SVG_HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" '
            'stroke-width="2" stroke-linecap="round" stroke-linejoin="round">')
ICONS = {
    "server": '<rect width="20" height="8" x="2" y="2" rx="2" ry="2"></rect>'
              '<rect width="20" height="8" x="2" y="14" rx="2" ry="2"></rect>'
              '<line x1="6" x2="6.01" y1="6" y2="6"></line><line x1="6" x2="6.01" y1="18" y2="18"></line>',
    "network": '<rect x="16" y="16" width="6" height="6" rx="1"></rect><rect x="2" y="16" width="6" height="6" rx="1"></rect>'
               '<rect x="9" y="2" width="6" height="6" rx="1"></rect>'
               '<path d="M5 16v-3a1 1 0 0 1 1-1h12a1 1 0 0 1 1 1v3"></path><path d="M12 12V8"></path>',
}
SIZES = (20, 40)
GAP = 10  # between the cells, so no cell's edge bleeds into another
ROW = 60  # the black row's top

# Each icon at each size in a cell of its own: the white row at the top, the
# black row under it, in the accent colour the card writes them in.
DRAW = """
  const [icons, sizes, gap, row] = arguments;
  const host = document.createElement('div');
  host.style.cssText = 'position:fixed;left:0;top:0;width:400px;height:200px;z-index:9999;background:#808080';
  [['#ffffff', 0], ['#000000', row]].forEach(([background, top]) => {
    let left = 0;
    for (const size of sizes) for (const markup of icons) {
      const cell = document.createElement('div');
      cell.className = 'text-theme-600';
      cell.style.cssText = `position:absolute;left:${left}px;top:${top}px;width:${size}px;height:${size}px;background:${background}`;
      cell.innerHTML = markup;
      cell.firstElementChild.style.cssText = `display:block;width:${size}px;height:${size}px`;
      host.append(cell);
      left += size + gap;
    }
  });
  document.body.append(host);
"""


def read_png(path):
    """An 8-bit RGB or RGBA picture as (width, rows of RGB triples)."""
    data = open(path, "rb").read()
    pos, chunks = 8, {}
    while pos < len(data):
        (length,), kind = struct.unpack(">I", data[pos:pos + 4]), data[pos + 4:pos + 8]
        chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA picture"
    step = 3 if colour == 2 else 4
    raw, stride, rows = zlib.decompress(b"".join(chunks[b"IDAT"])), width * step, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return width, rows


def write_png(path, size, pixels):
    """`pixels`: size × size RGBA tuples, row by row."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(v for p in pixels[y * size:(y + 1) * size] for v in p) for y in range(size))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class DrawIcons(FreshApplication):
    home_prefix = "vellumo-icons-"

    def test_draw(self):
        wait_for(lambda: self.w.present("//*[@data-testid='welcome-screen']"), "the welcome screen")
        self.d.s("POST", "/execute/sync", {"script": DRAW, "args": [[SVG_HEAD + body + "</svg>" for body in ICONS.values()],
                                                                     list(SIZES), GAP, ROW]})
        time.sleep(0.5)
        shots = os.path.join(self.home, "shots")
        self.d.save_screenshot(shots, "icons.png")
        _, rows = read_png(os.path.join(shots, "icons.png"))
        cells, left = [], 0
        for size in SIZES:
            for name in ICONS:
                cells.append((name, size, left))
                left += size + GAP
        # Over black a pixel is the colour times its coverage, over white it is
        # that plus white times the rest: where both agree the icon covers it whole.
        whole = {}
        for _, size, left in cells:
            for y in range(size):
                for x in range(left, left + size):
                    if rows[y][x] == rows[ROW + y][x]:
                        whole[rows[y][x]] = whole.get(rows[y][x], 0) + 1
        colour = max(whole, key=whole.get)
        out = os.path.join(root, "ui", "public", "icons")
        os.makedirs(out, exist_ok=True)
        for name, size, left in cells:
            pixels = []
            for y in range(size):
                for x in range(left, left + size):
                    white, black = rows[y][x], rows[ROW + y][x]
                    cover = round(255 - sum(w - b for w, b in zip(white, black)) / 3)
                    pixels.append((*colour, cover) if cover > 0 else (0, 0, 0, 0))
            write_png(os.path.join(out, f"{name}-{size}.png"), size, pixels)
        print(f"accent {colour}: {', '.join(f'{n}-{s}.png' for n, s, _ in cells)}")


if __name__ == "__main__":
    DrawIcons.main()
