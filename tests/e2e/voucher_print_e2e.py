#!/usr/bin/env python3
"""A payment voucher and a cheque backside printed through the real window:
a saved job of 13 cheques opens on the job page, its voucher prints through
the GTK print dialog's "Print to File" printer as two A4 sheets, and its
backside, for three cheques, as three sheets of the template's own size that
carry the backside's text and nothing of its editor.

  voucher_print_e2e.py --app <vellumo> --x-input <vellumo-x-input> [--x-screenshot <tool>] [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). The office is set up from the welcome screen; its
bank, template and payee are made through the host's own routes. Every
address used is on loopback; every wait is bounded.
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from job_print_e2e import PX_PER_MM, read_pgm  # noqa: E402
from print_dialog_e2e import CHEQUE_MM, OFFSET_MM, SHEET_MM, PrintWalk, print_to_file, sheet_sizes  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402

A4_MM = (210, 297)


def marks_box(page, below):
    """The box, in millimetres, that the pixels darker than `below` span, or None."""
    width, height, pixels = page
    left = top = right = bottom = None
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        xs = [x for x in range(width) if row[x] < below] if min(row) < below else []
        if not xs:
            continue
        left = xs[0] if left is None else min(left, xs[0])
        right = xs[-1] + 1 if right is None else max(right, xs[-1] + 1)
        top = y if top is None else top
        bottom = y + 1
    if left is None:
        return None
    return tuple(v / PX_PER_MM for v in (left, top, right, bottom))


class VoucherAndBacksidePrint(PrintWalk):
    home_prefix = "vellumo-voucher-print-"

    @classmethod
    def set_up_walk(cls):
        cls.office.save_job(voucherNo="PV-13", customer="Thirteen Tenants", payee="Dubai Electricity & Water",
                            amount="1,000.00", chequeCount=13, propertyRef="Marina Tower", unit="A-102")
        cls.office.open_saved_job("PV-13")

    def open_job(self, voucher_no):
        """A job saved on the host after the list was read: searching for it fetches the list again."""
        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Saved Cheque Jobs')]")
        self.office.type_into("//input[@aria-label='Search saved cheque jobs']", voucher_no)
        view = f"//article[@data-saved-job][contains(., '{voucher_no}')]//button[normalize-space()='View']"
        wait_for(lambda: self.w.present(view), f"the saved job {voucher_no}")
        self.w.click(view)
        wait_for(lambda: self.w.present("//button[contains(., 'Saved Jobs')]"), "the job page")

    def wait_for_dialog(self):
        """The dialog open and still: a click during its opening animation lands beside the moving
        button, on the overlay, which closes the dialog."""
        wait_for(lambda: self.d.run_async(
            "const c = document.querySelector('[data-slot=dialog-content]');"
            "arguments[0](!!c && c.getAnimations().length === 0 && getComputedStyle(c).opacity === '1')"), "the open dialog")

    def print_to_file(self, press, name):
        """Prints through the dialog's file printer and answers the PDF, kept as `name`.pdf."""
        pdf = print_to_file(self.x_input, self.work, press, before_keys=lambda: self.x_shot(f"{name}-dialog.png"))
        kept = os.path.join(self.work, name + ".pdf")
        shutil.move(pdf, kept)
        if self.screenshot_dir:
            shutil.copy(kept, os.path.join(self.screenshot_dir, name + ".pdf"))
        return kept

    def test_1_a_13_cheque_voucher_prints_as_two_a4_sheets(self):
        self.w.click("//button[normalize-space()='Payment Voucher']")
        dialog = "//*[@role='dialog']"
        wait_for(lambda: len(self.w.elements(f"{dialog}//*[@data-slot='voucher-sheet']")) == 2, "the two voucher sheets")
        self.wait_for_dialog()
        self.shot("voucher-print-01-dialog.png")
        pdf = self.print_to_file(lambda: self.w.click(f"{dialog}//button[normalize-space()='Print']"), "voucher-print-13-cheques")
        sizes = sheet_sizes(pdf)
        self.assertEqual(len(sizes), 2, sizes)
        for width, height in sizes:
            self.assertAlmostEqual(width, A4_MM[0], delta=0.2)
            self.assertAlmostEqual(height, A4_MM[1], delta=0.2)
        # The deck is inactive again once printing has ended.
        wait_for(lambda: self.d.run_async(
            "arguments[0](document.querySelector('.print-deck[data-print-deck-root=\"payment-voucher\"]')"
            ".dataset.printActive === 'false')"), "the voucher deck to be inactive")
        raster = os.path.join(self.work, "voucher")
        subprocess.run(["pdftoppm", "-r", str(int(PX_PER_MM * 25.4)), "-gray", pdf, raster], check=True, timeout=60)
        second = read_pgm(os.path.join(self.work, "voucher-2.pgm"))
        # The second sheet carries the signature lines low on its page, and nothing spills past it.
        box = marks_box(second, 128)
        self.assertIsNotNone(box)
        self.assertLess(box[3], A4_MM[1] - 12 + 0.5)
        self.w.click(f"{dialog}//button[normalize-space()='Close'][not(.//span[@class='sr-only'])]")
        wait_for(lambda: not self.w.present(dialog), "the dialog to close")

    def fill(self, xpath, text):
        """Types `text` over the field's value until the field holds it: on a busy machine React can
        render the old value back between WebDriver's clear and its keys, and the keys then add to it."""
        held = lambda: self.d.s("GET", f"/element/{self.w.find(xpath)}/property/value")  # noqa: E731
        for _ in range(3):
            self.office.type_into(xpath, text)
            if held() == text:
                return
        self.fail(f"{xpath} holds {held()!r}, not {text!r}")

    def test_3_each_voucher_sheet_prints_on_one_a4_sheet(self):
        for count, sheets in ((12, 1), (32, 3), (33, 3), (52, 4)):
            with self.subTest(cheques=count):
                self.office.save_job(voucherNo=f"PAGES-{count}", customer="Marina Tower Owners", payee="Dubai Electricity & Water",
                                     amount="1,000.00", chequeCount=count, propertyRef="Marina Tower", unit="A-102")
                self.open_job(f"PAGES-{count}")
                self.w.click("//button[normalize-space()='Payment Voucher']")
                dialog = "//*[@role='dialog']"
                wait_for(lambda: len(self.w.elements(f"{dialog}//*[@data-slot='voucher-sheet']")) == sheets, "the sheets")
                self.wait_for_dialog()
                pdf = self.print_to_file(lambda: self.w.click(f"{dialog}//button[normalize-space()='Print']"),
                                         f"voucher-print-{count}-cheques")
                self.assertEqual(len(sheet_sizes(pdf)), sheets)
                self.w.click(f"{dialog}//button[normalize-space()='Close'][not(.//span[@class='sr-only'])]")
                wait_for(lambda: not self.w.present(dialog), "the dialog to close")

    def test_2_the_backside_prints_three_sheets_of_the_template_size_with_only_its_text(self):
        self.w.click("//button[normalize-space()='Print Backside']")
        wait_for(lambda: self.w.present("//h1[normalize-space()='Print Backside']"), "the backside screen")
        self.fill("//*[@id='backside-count']", "3")
        self.fill("//*[@id='backside-text']", "Marina Tower A-102")
        wait_for(lambda: self.w.present("//*[normalize-space()='3 backside pages will be sent to print.']"), "the note")
        wait_for(lambda: self.w.enabled("//button[normalize-space()='Print']"), "the print image")
        # The image is made once typing has settled.
        time.sleep(1.0)
        self.shot("backside-print-01-screen.png")
        self.x_shot("backside-print-01-screen-x.png")
        pdf = self.print_to_file(lambda: self.w.click("//button[normalize-space()='Print']"), "backside-print-three")
        sizes = sheet_sizes(pdf)
        self.assertEqual(len(sizes), 3, sizes)
        for width, height in sizes:
            self.assertAlmostEqual(width, SHEET_MM[0], delta=0.2)
            self.assertAlmostEqual(height, SHEET_MM[1], delta=0.2)

        raster = os.path.join(self.work, "backside")
        subprocess.run(["pdftoppm", "-r", str(int(PX_PER_MM * 25.4)), "-gray", pdf, raster], check=True, timeout=60)
        # The text sits in the box at 12 % / 34 % of the cheque, 76 % × 22 % of it, and a further 8 % of
        # the box's width in from each side; the frame, the box's outline, its fill and handles would
        # all show outside that.
        inner = (OFFSET_MM[0] + CHEQUE_MM[0] * (0.12 + 0.76 * 0.08), OFFSET_MM[1] + CHEQUE_MM[1] * 0.34,
                 OFFSET_MM[0] + CHEQUE_MM[0] * (0.88 - 0.76 * 0.08), OFFSET_MM[1] + CHEQUE_MM[1] * 0.56)
        for n in (1, 2, 3):
            page = read_pgm(os.path.join(self.work, f"backside-{n}.pgm"))
            marks = marks_box(page, 250)
            self.assertIsNotNone(marks, f"sheet {n}: blank")
            self.assertGreaterEqual(marks[0], inner[0] - 0.5, f"sheet {n}: {marks}")
            self.assertGreaterEqual(marks[1], inner[1] - 0.5, f"sheet {n}: {marks}")
            self.assertLessEqual(marks[2], inner[2] + 0.5, f"sheet {n}: {marks}")
            self.assertLessEqual(marks[3], inner[3] + 0.5, f"sheet {n}: {marks}")
            self.assertIsNotNone(marks_box(page, 160), f"sheet {n}: no dark text")
        self.w.click("//button[normalize-space()='Back']")
        wait_for(lambda: self.w.present("//button[normalize-space()='Print Backside']"), "the job page")


if __name__ == "__main__":
    VoucherAndBacksidePrint.main()
