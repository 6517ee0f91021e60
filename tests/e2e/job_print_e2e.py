#!/usr/bin/env python3
"""A cheque job printed through the real window: the page composes a job of
three cheques, "Print All" saves it and opens the GTK print dialog, and the
dialog's "Print to File" printer writes the PDF that is measured here.

  job_print_e2e.py --app <vellumo> --x-input <vellumo-x-input> --x-screenshot <vellumo-screenshot> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). The office is set up from the welcome screen; its
bank, template and payee are made through the host's own routes. Every
address used is on loopback; every wait is bounded.
"""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office_e2e import FIELDS  # noqa: E402
from print_dialog_e2e import CHEQUE_MM, IMAGE_PX, OFFSET_MM, SHEET_MM, PrintWalk, print_to_file  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402

PX_PER_MM = 10  # the PDF is rasterised at 254 dpi



def image_mm(x_px, y_px):
    """A point of the template image on the sheet, in millimetres."""
    return (OFFSET_MM[0] + x_px / IMAGE_PX[0] * CHEQUE_MM[0], OFFSET_MM[1] + y_px / IMAGE_PX[1] * CHEQUE_MM[1])


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P5", parts[0]
    width, height = int(parts[1]), int(parts[2])
    return width, height, parts[4][-width * height:]


def first_ink(page, box_mm):
    """The leftmost and topmost dark pixel inside a box of the sheet, in millimetres, or None."""
    width, height, pixels = page
    x0, y0, x1, y1 = (int(round(v * PX_PER_MM)) for v in box_mm)
    left = top = None
    for y in range(max(0, y0), min(height, y1)):
        row = pixels[y * width:(y + 1) * width]
        for x in range(max(0, x0), min(width, x1)):
            if row[x] < 128:
                left = x if left is None else min(left, x)
                top = y if top is None else top
                break
    return None if left is None else (left / PX_PER_MM, top / PX_PER_MM)


def check_marks(test, page, sheet):
    """A printed sheet of the template: each text mark's first ink, the crossing's upper bar, within 0.5 mm of
    where the template's boxes put them, and nothing above the cheque."""
    # Where the template puts each mark's first ink, in millimetres of the sheet.
    boxes = {key: (f["x"] * IMAGE_PX[0], f["y"] * IMAGE_PX[1], f["width"] * IMAGE_PX[0], f["height"] * IMAGE_PX[1])
             for key, f in ((f["key"], f) for f in FIELDS)}
    for key in ("payee", "amount_numbers", "date", "amount_words_line_1"):
        x, y, w, h = boxes[key]
        (bx0, by0), (bx1, by1) = image_mm(x, y), image_mm(x + w, y + h)
        ink = first_ink(page, (bx0 - 3, by0, bx1, by1))
        test.assertIsNotNone(ink, f"{sheet}: no {key}")
        # A text starts 10 image pixels inside its box.
        left_mm = image_mm(x + 10, 0)[0]
        test.assertAlmostEqual(ink[0], left_mm, delta=0.5, msg=f"{sheet}: {key} starts at {ink[0]} mm")
    # The crossing's upper bar starts at its box's top edge, 4 image pixels in.
    x, y, w, h = boxes["crossing"]
    (cx0, cy0), (cx1, cy1) = image_mm(x, y), image_mm(x + w, y + h)
    bar = first_ink(page, (cx0 - 3, cy0 - 3, cx1, cy1))
    test.assertIsNotNone(bar, f"{sheet}: no crossing")
    test.assertAlmostEqual(bar[0], image_mm(x + 4, 0)[0], delta=0.5, msg=f"{sheet}: crossing left")
    test.assertAlmostEqual(bar[1], cy0, delta=0.5, msg=f"{sheet}: crossing top")
    # Nothing else prints: the sheet is blank above the cheque.
    test.assertIsNone(first_ink(page, (0, 0, SHEET_MM[0], OFFSET_MM[1] - 0.5)), f"{sheet}: above the cheque")


class JobPrint(PrintWalk):
    home_prefix = "vellumo-job-print-"

    def type_into(self, xpath, text):
        self.office.type_into(xpath, text)

    def test_a_three_cheque_job_prints_three_sheets_with_its_marks_in_place(self):
        self.office.save_job(voucherNo="V-3")
        self.office.open_saved_job("V-3")
        self.shot("job-print-02-job-page.png")

        self.w.click("//*[@id='pay-to']")
        # The list is placed (and shown) on the frame after it opens.
        wait_for(lambda: self.w.present("//*[@data-slot='payee-picker-panel'][@data-placed='true']"
                                        "//button[@role='option'][contains(., 'Dubai Electricity')]"), "the payee list")
        self.w.click("//button[@role='option'][contains(., 'Dubai Electricity')]")
        self.type_into("//*[@id='amount']", "3000")
        self.w.click("//*[@id='crossing']")
        wait_for(lambda: self.w.present("//*[@role='option'][normalize-space()='A/C Payee']"), "the crossings")
        self.w.click("//*[@role='option'][normalize-space()='A/C Payee']")
        wait_for(lambda: not self.w.present("//*[@data-slot='select-content']"), "the crossing list to close")
        self.w.click("//button[@role='radio'][normalize-space()='Split']")
        self.type_into("//*[@id='cheque-count']", "3")
        self.w.click("//*[@id='voucher-no']")
        wait_for(lambda: len(self.w.elements("//tr[@data-cheque-row]")) == 3, "three cheques")
        # Its cell may lie outside the table's scrolled box, where WebDriver reads no text.
        words = self.d.run_async("arguments[0](document.querySelector(\"tr[data-cheque-number='3'] [data-slot='amount-words']\").textContent)")
        self.assertEqual(words, "One Thousand Only")
        self.shot("job-print-03-composed.png")

        self.d.run_async("""
          window.__deckSettledAt = null;
          const started = performance.now();
          new MutationObserver((_, observer) => {
            if (document.querySelector('.print-deck[data-print-deck-root="true"][data-print-deck-settled="true"]')) {
              window.__deckSettledAt = performance.now() - started;
              observer.disconnect();
            }
          }).observe(document.body, { subtree: true, childList: true, attributes: true });
          arguments[0](true);""")
        measured = {}

        def print_all():
            self.w.click("//button[normalize-space()='Print All']")
            # Read before the dialog opens: the page's script waits while it is up.
            measured["settled"] = wait_for(lambda: self.d.run_async("arguments[0](window.__deckSettledAt)"), "the settled deck", seconds=20)
            # The cheque deck's pages: the voucher dialog keeps a deck of its own.
            pages = self.d.run_async("arguments[0](document.querySelectorAll('.print-deck[data-print-deck-root=\"true\"] .print-page').length)")
            self.assertEqual(pages, 3)

        pdf = print_to_file(self.x_input, self.work, print_all,
                            before_keys=lambda: self.x_shot("job-print-04-print-dialog.png"))
        settled = measured["settled"]
        # After printing the page holds a new, blank job.
        wait_for(lambda: len(self.w.elements("//tr[@data-cheque-row]")) == 1, "the new job")
        self.shot("job-print-06-after-print-all.png")
        print(f"deck settled {settled:.0f} ms after Print All", file=sys.stderr)

        if self.screenshot_dir:
            shutil.copy(pdf, os.path.join(self.screenshot_dir, "job-print-three-cheques.pdf"))
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        self.assertRegex(info, r"Pages:\s+3\n")
        sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", "3", pdf], capture_output=True, text=True, check=True).stdout
        points = re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", sizes, re.MULTILINE)
        self.assertEqual(len(points), 3, sizes)
        for width, height in points:
            self.assertAlmostEqual(float(width), SHEET_MM[0] / 25.4 * 72, delta=0.5)
            self.assertAlmostEqual(float(height), SHEET_MM[1] / 25.4 * 72, delta=0.5)

        raster = os.path.join(self.work, "sheet")
        subprocess.run(["pdftoppm", "-r", str(int(PX_PER_MM * 25.4)), "-gray", pdf, raster], check=True, timeout=60)
        sheets = sorted(name for name in os.listdir(self.work) if name.startswith("sheet") and name.endswith(".pgm"))
        self.assertEqual(len(sheets), 3)
        for index, name in enumerate(sheets):
            check_marks(self, read_pgm(os.path.join(self.work, name)), f"sheet {index + 1}")

        saved = self.office.request("GET", "/api/app/cheque-jobs?search=V-3")["jobs"]
        self.assertEqual(len(saved), 1)
        self.assertEqual((saved[0]["mode"], saved[0]["chequeCount"], saved[0]["amount"]), ("split", 3, "3,000"))


if __name__ == "__main__":
    JobPrint.main()
