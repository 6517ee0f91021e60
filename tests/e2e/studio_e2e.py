#!/usr/bin/env python3
"""From the empty office to its first bank and its first cheque template in the
real window, as a new user goes: after the first run has made this computer
the office's Private host, printing finds no banks and offers to add one; the
bank is saved with its logo and its empty template list leads to the studio,
where a generated photograph of a cheque is chosen, its four corners are
dragged onto the cheque, and the template is saved; the host then lists it
with the corrected 2:1 image, and printing offers it under its bank.

  studio_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run) with a page built against a loopback cloud base on
which nothing listens. Every address used is on loopback; every wait is
bounded.
"""

import json
import os
import struct
import sys
import time
import unittest
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import FreshApplication, settled, wait_for  # noqa: E402

HOST = "http://127.0.0.1:3584"
PHOTO = (1600, 1200)
CHEQUE = (220, 330, 1160, 580)  # x, y, width, height: a 2:1 cheque in a 4:3 photo


def cheque_photo():
    """A dark desk with a cream cheque on it, a coloured mark in each cheque corner
    (red top left, green top right, blue bottom right, yellow bottom left)."""
    width, height = PHOTO
    cx, cy, cw, ch = CHEQUE
    mark = int(min(cw, ch) * 0.12)
    desk, paper, ink = bytes((38, 44, 58)), bytes((246, 240, 222)), bytes((30, 34, 60))
    marks = {"tl": bytes((220, 40, 40)), "tr": bytes((40, 170, 60)), "br": bytes((40, 70, 210)), "bl": bytes((230, 200, 30))}

    def cheque_row(v):
        top, bottom = v < mark, v >= ch - mark
        if top or bottom:
            left, right = marks["tl" if top else "bl"], marks["tr" if top else "br"]
            return left * mark + paper * (cw - 2 * mark) + right * mark
        if v < 4 or v >= ch - 4:
            return ink * cw
        return ink * 4 + paper * (cw - 8) + ink * 4

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        v = y - cy
        if 0 <= v < ch:
            raw += desk * cx + cheque_row(v) + desk * (width - cx - cw)
        else:
            raw += desk * width
    return png_file(width, height, bytes(raw))


def bank_logo():
    """A 160 × 90 navy logo."""
    return png_file(160, 90, (b"\x00" + bytes((10, 51, 87)) * 160) * 90)


def png_file(width, height, raw):
    """A truecolour PNG of rows that each start with their filter byte."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def host(method, path, device_id, body=None):
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(HOST + path, data=data, method=method,
                                     headers={"X-Device-Id": device_id, "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as response:
        return json.loads(response.read())


# Konva registers itself on the window and keeps its stages; the studio marks
# each stage's element with data-stage. Answers a node's stage position.
NODE_SCRIPT = """
  const [stageName, selector, done] = arguments;
  const element = document.querySelector(`[data-stage="${stageName}"]`);
  const stage = element && window.Konva && window.Konva.stages.find((s) => element.contains(s.container()));
  const node = stage && stage.findOne(selector);
  done(node ? { x: node.x(), y: node.y(), width: node.width(), height: node.height() } : null);
"""

# Scrolls the shell's main region so that a stage point is in the middle of
# the window, and answers where the stage is in the window once two frames
# have shown the scroll (the driver's mouse is hit-tested on what was shown).
CENTRE_SCRIPT = """
  const [stageName, x, y, done] = arguments;
  const canvas = document.querySelector(`[data-stage="${stageName}"] canvas`);
  let scroller = canvas.parentElement;
  while (scroller && !(scroller.scrollHeight > scroller.clientHeight && /(auto|scroll)/.test(getComputedStyle(scroller).overflowY))) {
    scroller = scroller.parentElement;
  }
  const before = canvas.getBoundingClientRect();
  (scroller || document.scrollingElement).scrollBy({ top: before.top + y - innerHeight / 2, behavior: 'instant' });
  requestAnimationFrame(() => requestAnimationFrame(() => {
    const box = canvas.getBoundingClientRect();
    done({ left: box.left, top: box.top });
  }));
"""


# Each sample text of the field step as the stage draws it: the lines Konva
# laid out, and its ink's box on the stage, measured in the cheque font
# with the baseline where the stage puts it.
SAMPLES_SCRIPT = """
  const [done] = arguments;
  const element = document.querySelector('[data-stage="align-fields"]');
  const stage = element && window.Konva && window.Konva.stages.find((s) => element.contains(s.container()));
  const context = document.createElement('canvas').getContext('2d');
  done(stage ? stage.find('.field-text').map((text) => {
    const at = text.getAbsolutePosition();
    const size = text.fontSize();
    context.font = `bold ${size}px "${text.fontFamily()}"`;
    const m = context.measureText(text.text());
    const baseline = at.y + (size + m.fontBoundingBoxAscent - m.fontBoundingBoxDescent) / 2;
    return { key: text.getParent().id(), text: text.text(), lines: text.textArr.map((line) => line.text),
             ink: [at.x - m.actualBoundingBoxLeft, baseline - m.actualBoundingBoxAscent,
                   at.x + m.actualBoundingBoxRight, baseline + m.actualBoundingBoxDescent] };
  }) : null);
"""


class StudioInTheWindow(FreshApplication):
    home_prefix = "vellumo-studio-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.photo_path = os.path.join(cls.home, "cheque-photo.png")
        with open(cls.photo_path, "wb") as f:
            f.write(cheque_photo())
        cls.logo_path = os.path.join(cls.home, "harbour-logo.png")
        with open(cls.logo_path, "wb") as f:
            f.write(bank_logo())

    def node(self, stage, selector):
        return self.d.run_async(NODE_SCRIPT, stage, selector)

    def drag(self, stage, start, end, steps=10):
        """A mouse drag between two stage points, in small moves, as a hand does."""
        middle = ((start[0] + end[0]) / 2, (start[1] + end[1]) / 2)
        box = self.d.run_async(CENTRE_SCRIPT, stage, middle[0], middle[1])
        point = lambda p: {"type": "pointerMove", "duration": 0, "origin": "viewport",  # noqa: E731
                           "x": round(box["left"] + p[0]), "y": round(box["top"] + p[1])}
        moves = [point((start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps))
                 for i in range(1, steps + 1)]
        actions = [point(start), {"type": "pointerDown", "button": 0}, *moves, {"type": "pause", "duration": 100},
                   {"type": "pointerUp", "button": 0}]
        self.d.s("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                                                   "actions": actions}]})
        self.d.s("DELETE", "/actions")

    def check_samples(self, points):
        """Every sample of the field step on one line, and no two samples' ink on each other."""
        samples = [sample for sample in settled(lambda: self.d.run_async(SAMPLES_SCRIPT), f"the samples at {points} pt")
                   if sample["text"].strip()]
        self.assertGreaterEqual(len(samples), 6, samples)
        for sample in samples:
            self.assertEqual(sample["lines"], [sample["text"]], f"{sample['key']} at {points} pt is wrapped")
        for i, a in enumerate(samples):
            for b in samples[i + 1:]:
                across = min(a["ink"][2], b["ink"][2]) - max(a["ink"][0], b["ink"][0])
                down = min(a["ink"][3], b["ink"][3]) - max(a["ink"][1], b["ink"][1])
                self.assertFalse(across > 0 and down > 0.5, f"at {points} pt {a['key']} overlaps {b['key']}: {a['ink']} {b['ink']}")
        # The default boxes hold their samples: the print shrinks none past reading.
        self.assertFalse(self.w.present("//ul[@aria-label='Printable fields']//p"), f"a fit warning at {points} pt")
        return samples

    def button(self, region, name):
        return f"//*[@role='region'][@aria-label='{region}']//button[normalize-space()='{name}']"

    def test_an_empty_office_makes_its_first_bank_and_its_first_template(self):
        self.w.set_up_private_host()
        wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
        device_id = json.loads(self.w.storage("tallyquiverpro.registration"))["deviceId"]

        # Printing is where a new user starts: no banks, and the way to add one.
        self.step("the empty bank picker", "//*[normalize-space()='No banks found.']")
        time.sleep(1.0)
        self.w.shot("studio-window-0-no-banks.png")
        self.w.click("//button[normalize-space()='Add bank']")
        self.step("the bank dialog", "//*[@role='dialog']//h2[normalize-space()='Add bank']")
        self.w.type_into("Bank name", "Harbour Bank")
        self.w.type_into("Logo", self.logo_path)  # the file chooser that follows the label
        self.step("the logo ready", "//*[@role='dialog']//*[normalize-space()='Logo ready']")
        time.sleep(1.0)  # the window paints a moment after the page has changed
        self.w.shot("studio-window-0-bank.png")
        self.w.click("//button[normalize-space()='Save bank']")
        # The saved bank is chosen at once; its empty template list leads on to the studio.
        self.step("the bank's empty template picker", "//*[normalize-space()='No cheque templates found for this bank.']")
        [bank] = host("GET", "/api/app/banks", device_id)["banks"]
        self.assertEqual((bank["name"], bank["source"], bank["isUserBank"]), ("Harbour Bank", "user", True))
        with urllib.request.urlopen(bank["logoUrl"], timeout=10) as response:
            self.assertEqual(response.read(), bank_logo())
        self.w.click("//button[normalize-space()='Add cheque template']")
        self.step("the template editor", "//h1[normalize-space()='Create cheque template']")
        chooser = self.w.find("//input[@aria-label='Cheque image file']")
        self.d.s("POST", f"/element/{chooser}/value", {"text": self.photo_path})
        width_input = "//label[normalize-space()='Cheque width (mm)']/following-sibling::input"
        wait_for(lambda: self.w.present(width_input), "the corrected image", seconds=30)
        # The first export brings the size inputs and the page preview below the editor, and with them
        # a scroll bar that narrows the stage: the corners are placed once the preview has drawn.
        wait_for(lambda: self.node("a4-page-preview", ".cheque-image"), "the page preview", seconds=30)
        # The shell settles its layout meanwhile (the stage grew from 876 to 944 px in one run): a corner
        # dragged while the stage still grows lands elsewhere on the cheque.
        seen = []
        wait_for(lambda: seen.append(self.node("quad-editor", ".working-image")) or seen[-3:] == [seen[-1]] * 3,
                 "the editor's stage to keep its size", seconds=20)

        cx, cy, cw, ch = CHEQUE
        for corner, (u, v) in {"tl": (0, 0), "tr": (1, 0), "br": (1, 1), "bl": (0, 1)}.items():
            bounds = self.node("quad-editor", ".working-image")
            target = (bounds["x"] + (cx + u * cw) / PHOTO[0] * bounds["width"],
                      bounds["y"] + (cy + v * ch) / PHOTO[1] * bounds["height"])
            handle = self.node("quad-editor", f".corner-{corner}")
            self.drag("quad-editor", (handle["x"], handle["y"]), target)
            placed = self.node("quad-editor", f".corner-{corner}")
            self.assertLessEqual(max(abs(placed["x"] - target[0]), abs(placed["y"] - target[1])), 1.5, corner)
        # The cheque's 1160 × 580 source pixels at 96 dpi, once the last export has arrived.
        width_field, height_field = self.w.find(width_input), self.w.find(width_input.replace("width", "height"))
        value = lambda field: float(self.d.s("GET", f"/element/{field}/property/value") or 0)  # noqa: E731
        # The mouse reaches whole window pixels, each 1.65 source pixels here, and the stage narrows by a
        # scroll bar while the corners are placed: the size may be a few source pixels (2 mm) off.
        try:
            wait_for(lambda: abs(value(width_field) - 306.92) < 2 and abs(value(height_field) - 153.46) < 2,
                     "the size of the cheque the corners enclose", seconds=20)
        except AssertionError:
            raise AssertionError(f"derived size {value(width_field)} × {value(height_field)} mm, corners "
                                 f"{[self.node('quad-editor', f'.corner-{c}') for c in ('tl', 'tr', 'br', 'bl')]}") from None
        self.d.run_async("document.querySelector('[data-stage=\"quad-editor\"]').scrollIntoView({ block: 'start' });"
                         " requestAnimationFrame(() => arguments[0](true))")
        self.w.shot("studio-window-1-corners.png")

        self.w.click(self.button("Prepare cheque layout", "Continue"))
        wait_for(lambda: self.node("align-fields", "#field-payee"), "the field alignment stage", seconds=20)
        self.d.run_async("document.querySelector('[data-stage=\"align-fields\"]').scrollIntoView({ block: 'start' });"
                         " requestAnimationFrame(() => arguments[0](true))")
        # The samples as the print lays them out, at the default 18 pt and at 12 pt: one line each, none on another.
        self.check_samples(18)
        self.w.shot("studio-window-2-fields.png")
        for _ in range(6):
            self.w.click("//button[@aria-label='Decrease font size']")
        wait_for(lambda: self.w.present("//*[@data-testid='font-size'][normalize-space()='12 pt']"), "12 pt")
        self.check_samples(12)
        self.w.shot("studio-window-2-fields-12pt.png")
        for _ in range(6):
            self.w.click("//button[@aria-label='Increase font size']")
        wait_for(lambda: self.w.present("//*[@data-testid='font-size'][normalize-space()='18 pt']"), "18 pt")
        # The words follow the currency chosen beside the boxes.
        words = lambda: " ".join(s["text"] for s in self.d.run_async(SAMPLES_SCRIPT) if s["key"].startswith("field-amount_words"))  # noqa: E731
        self.assertIn("Dirhams", words())
        for code, unit in (("USD", "Dollars"), ("AED", "Dirhams")):
            self.w.click("//*[@id='align-currency']")
            wait_for(lambda: self.w.present(f"//*[@role='option'][normalize-space()='{code}']"), "the currencies")
            self.w.click(f"//*[@role='option'][normalize-space()='{code}']")
            wait_for(lambda: unit in words(), f"the words in {unit}")
            time.sleep(0.5)
            self.w.shot(f"studio-window-2-fields-{code.lower()}.png")
        # A field is picked by its row: its box is drawn above every other.
        self.w.click("//ul[@aria-label='Printable fields']//button[normalize-space()='Memo']")
        wait_for(lambda: self.w.present("//ul[@aria-label='Printable fields']//button[normalize-space()='Memo'][@aria-pressed='true']"),
                 "the memo picked")
        self.w.click(self.button("Align printable texts", "Continue"))
        name = self.w.find("//input[@id='template-name']")
        self.d.s("POST", f"/element/{name}/value", {"text": "Harbour current account"})
        self.w.shot("studio-window-3-save.png")
        self.w.click(self.button("Save template", "Save template"))
        self.step("the saved template in its bank's list",
                  "//ul[@aria-label='Cheque templates']//*[normalize-space()='Harbour current account']", seconds=30)
        time.sleep(1.0)
        self.w.shot("studio-window-4-saved.png")

        templates = host("GET", f"/api/app/cheque-templates?bankId={bank['id']}", device_id)["templates"]
        self.assertEqual([t["name"] for t in templates], ["Harbour current account"])
        template = templates[0]
        # 560 px wide and the cheque's 2:1 shape, to the pixel the corners allow.
        self.assertEqual(template["imageWidth"], 560)
        self.assertLessEqual(abs(template["imageHeight"] - 280), 2)
        self.assertEqual((template["originalImageWidth"], template["originalImageHeight"]), PHOTO)
        self.assertEqual((template["pageWidthMm"], template["pageHeightMm"]), (210, 297))
        with urllib.request.urlopen(template["imageUrl"], timeout=10) as response:
            png = response.read()
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", png[16:24]), (560, template["imageHeight"]))
        with urllib.request.urlopen(template["originalImageUrl"], timeout=10) as response:
            self.assertEqual(response.read(), cheque_photo())

        # Back to printing: the bank is still chosen and offers its template.
        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Print Cheques')]")
        self.step("the template under its bank", "//ul[@aria-label='Cheque templates']//img[@alt='Harbour current account']")
        time.sleep(1.0)
        self.w.shot("studio-window-5-print.png")


if __name__ == "__main__":
    StudioInTheWindow.main()
