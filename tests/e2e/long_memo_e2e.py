#!/usr/bin/env python3
"""A memo too long for its box, through the real window: typed into a job's
composer (300 characters), the composer and the job table say under it that
it would print past its box, and "Print All" and "Print" refuse the cheque,
naming it, with no print dialog and nothing saved or changed. Shortened, the
memo's note goes and "Print All" prints the job through the GTK print dialog;
the PDF's memo ink lies wholly inside the memo's box.

  long_memo_e2e.py --app <vellumo> --x-input <vellumo-x-input> --x-screenshot <vellumo-screenshot> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). The office is set up from the welcome screen; its
bank, template, payee and the saved job are made through the host's own
routes. Every address used is on loopback; every wait is bounded.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from job_print_e2e import PX_PER_MM, image_mm, read_pgm  # noqa: E402
from office_e2e import FIELDS  # noqa: E402
from print_dialog_e2e import IMAGE_PX, SHEET_MM, PrintWalk, print_to_file, sheet_sizes  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402

NOTE = "Too long for its box: it would print past it on paper."
REFUSED = "Cheque 1 cannot be printed: its memo is too long for its box and would print past it on paper."
LONG_MEMO = ("Rent for the flat at Marina Heights, unit 1204, for April 2026, with the parking bay and the service "
             "charge for the quarter, as agreed in the tenancy contract signed on 1 March 2026 by both parties; a late "
             "payment adds a fee of one hundred dirhams a week, and the deposit is held until the keys are returned.")[:300]
SHORT_MEMO = "Rent April 2026, unit 1204"


def ink_extent(page, box_mm):
    """The left, top, right and bottom of the dark pixels inside a box of the sheet, in millimetres, or None."""
    width, height, pixels = page
    x0, y0, x1, y1 = (int(round(v * PX_PER_MM)) for v in box_mm)
    found = None
    for y in range(max(0, y0), min(height, y1)):
        row = pixels[y * width:(y + 1) * width]
        xs = [x for x in range(max(0, x0), min(width, x1)) if row[x] < 128]
        if xs:
            left, right = xs[0], xs[-1]
            found = (left, y, right, y) if found is None else (min(found[0], left), found[1], max(found[2], right), y)
    return None if found is None else tuple(v / PX_PER_MM for v in found)


class LongMemo(PrintWalk):
    home_prefix = "vellumo-long-memo-"

    def note_of_composer(self):
        return self.w.present(f"//*[@id='memo-past-box'][normalize-space()='{NOTE}']")

    def note_of_row(self):
        return self.w.present(f"//tr[@data-cheque-number='1']//*[@data-slot='past-box-note'][normalize-space()='{NOTE}']")

    def refusal_shown(self):
        return self.w.present(f"//*[@data-sonner-toast][contains(., '{REFUSED}')]")

    def memo_value(self):
        return self.d.run_async("arguments[0](document.getElementById('memo').value)")

    def test_a_memo_past_its_box_is_said_at_the_field_refused_at_print_and_prints_inside_it_once_shortened(self):
        self.office.save_job(voucherNo="V-MEMO", payee="Dubai Electricity & Water", amount="1,000", crossing="A/C Payee")
        self.office.open_saved_job("V-MEMO")
        wait_for(lambda: len(self.w.elements("//tr[@data-cheque-row]")) == 1, "the job's cheque")

        self.office.type_into("//*[@id='memo']", LONG_MEMO)
        wait_for(self.note_of_composer, "the composer's note under the memo")
        wait_for(self.note_of_row, "the table's note under cheque 1's memo")
        self.assertEqual(self.memo_value(), LONG_MEMO)
        # The table's memo cell, scrolled into its box, shows its note too.
        self.d.run_async("document.querySelector(\"tr[data-cheque-number='1'] input[aria-label='Memo of cheque 1']\")"
                         ".scrollIntoView({block: 'center', inline: 'center'}); arguments[0](true)")
        self.shot("long-memo-01-notes.png")

        self.w.press("//button[normalize-space()='Print All']")
        wait_for(self.refusal_shown, "Print All's refusal")
        self.shot("long-memo-02-print-all-refused.png")
        # No deck was laid out for the print, nothing was saved, nothing typed changed.
        self.assertEqual(self.d.run_async("arguments[0](document.querySelectorAll('.print-deck[data-print-deck-root=\"true\"] .print-page').length)"), 0)
        saved = self.office.request("GET", "/api/app/cheque-jobs?search=V-MEMO")["jobs"]
        self.assertEqual([job["memo"] for job in saved], [""])
        self.assertEqual(self.memo_value(), LONG_MEMO)
        # The toast goes by itself; the next refusal is then a toast of its own.
        wait_for(lambda: not self.refusal_shown(), "the refusal's toast to go")

        self.w.press("//tr[@data-cheque-number='1']//button[@aria-label='Print cheque 1']")
        wait_for(self.refusal_shown, "Print's refusal")
        self.assertEqual(self.d.run_async("arguments[0](document.querySelectorAll('.print-deck[data-print-deck-root=\"true\"] .print-page').length)"), 0)

        self.office.type_into("//*[@id='memo']", SHORT_MEMO)
        wait_for(lambda: not self.note_of_composer() and not self.note_of_row(), "the notes to go")
        # The toast goes by itself; the next refusal is then a toast of its own.
        wait_for(lambda: not self.refusal_shown(), "the refusal's toast to go")
        self.shot("long-memo-03-shortened.png")

        pdf = print_to_file(self.x_input, self.work, lambda: self.w.press("//button[normalize-space()='Print All']"),
                            before_keys=lambda: self.x_shot("long-memo-04-print-dialog.png"))
        wait_for(lambda: self.memo_value() == "", "the new job after Print All")
        self.assertFalse(self.refusal_shown())
        if self.screenshot_dir:
            shutil.copy(pdf, os.path.join(self.screenshot_dir, "long-memo-printed.pdf"))
        self.assertEqual(len(sheet_sizes(pdf)), 1)
        for (width, height), (want_w, want_h) in zip(sheet_sizes(pdf), [SHEET_MM]):
            self.assertAlmostEqual(width, want_w, delta=0.2)
            self.assertAlmostEqual(height, want_h, delta=0.2)

        raster = os.path.join(self.work, "memo-sheet")
        subprocess.run(["pdftoppm", "-r", str(int(PX_PER_MM * 25.4)), "-gray", "-singlefile", pdf, raster], check=True, timeout=60)
        if self.screenshot_dir:
            subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", pdf, os.path.join(self.screenshot_dir, "long-memo-05-printed")],
                           check=True, timeout=60)
        page = read_pgm(raster + ".pgm")
        memo = next(f for f in FIELDS if f["key"] == "memo")
        (left, top) = image_mm(memo["x"] * IMAGE_PX[0], memo["y"] * IMAGE_PX[1])
        (right, bottom) = image_mm((memo["x"] + memo["width"]) * IMAGE_PX[0], (memo["y"] + memo["height"]) * IMAGE_PX[1])
        # Across the whole sheet at the memo box's height: the only ink is the memo's, inside its box.
        ink = ink_extent(page, (0, top, SHEET_MM[0], bottom))
        self.assertIsNotNone(ink, "no memo printed")
        print(f"memo box {left:.1f}-{right:.1f} mm, its ink {ink[0]:.1f}-{ink[2]:.1f} mm", file=sys.stderr)
        self.assertGreaterEqual(ink[0], left)
        self.assertLessEqual(ink[2], right)
        saved = self.office.request("GET", "/api/app/cheque-jobs?search=V-MEMO")["jobs"]
        self.assertEqual([job["memo"] for job in saved], [SHORT_MEMO])


if __name__ == "__main__":
    LongMemo.main()
