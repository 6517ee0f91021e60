#!/usr/bin/env python3
"""A new office's first cheque in the real window, as a new user would go:
the empty office adds its first bank and makes its first template (the
studio walk), chooses that template to print, adds its first payee from
the job page, composes the cheque and prints it through the GTK print
dialog's "Print to File" printer.

  first_cheque_e2e.py --app <vellumo> --x-input <vellumo-x-input> --x-screenshot <vellumo-screenshot> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). Every address used is on loopback; every wait is
bounded. Each step leaves a screenshot.
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import studio_e2e  # noqa: E402  (the module, so that unittest does not run the studio walk on its own here)
from print_dialog_e2e import print_to_file, sheet_sizes  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402


class FirstCheque(studio_e2e.StudioInTheWindow):
    home_prefix = "vellumo-first-cheque-"
    options = ("--x-input", "--x-screenshot")
    # The studio walk is this walk's first half, run from the test below.
    test_an_empty_office_makes_its_first_bank_and_its_first_template = None

    paint_seconds = 0.5

    def content(self, xpath):
        """An element's text as the page holds it (WebDriver reads only what shows, and a cell may be cut)."""
        return self.d.run_async("arguments[1](document.evaluate(arguments[0], document, null, 9, null)"
                                ".singleNodeValue?.textContent ?? null)", xpath)

    def test_an_empty_office_prints_its_first_cheque(self):
        studio_e2e.StudioInTheWindow.test_an_empty_office_makes_its_first_bank_and_its_first_template(self)

        # The template the studio saved is the one to print with.
        self.w.click("//ul[@aria-label='Cheque templates']//li[@data-slot='template-card']/button")
        self.step("the job page", "//button[contains(., 'Templates')]")
        self.shot("first-cheque-1-job-page.png")

        # The office has no payees yet: the payee list leads to adding one.
        self.w.click("//*[@id='pay-to']")
        self.step("the payee list", "//*[@data-slot='payee-picker-panel'][@data-placed='true']"
                                     "//*[normalize-space()='No saved payees found.']")
        search = self.w.find("//input[@placeholder='Search payees...']")
        self.d.s("POST", f"/element/{search}/value", {"text": "Dubai Electricity & Water"})
        self.w.click("//*[@data-slot='payee-picker-panel']//button[normalize-space()='Add payee']")
        self.step("the add payee dialog", "//*[@role='dialog']//h2[normalize-space()='Add payee']")
        self.shot("first-cheque-2-add-payee.png")
        self.w.click("//*[@role='dialog']//button[normalize-space()='Save payee']")
        try:
            wait_for(lambda: self.content("//*[@id='pay-to']") == "Dubai Electricity & Water", "the new payee on the cheque")
        except AssertionError:
            self.shot("first-cheque-failed.png")
            raise

        amount = self.w.find("//*[@id='amount']")
        self.d.s("POST", f"/element/{amount}/value", {"text": "12500.5"})
        wait_for(lambda: self.d.s("GET", f"/element/{amount}/property/value") == "12,500.5", "the grouped amount")
        wait_for(lambda: self.content("//tr[@data-cheque-number='1']//*[@data-slot='amount-words']")
                 == "Twelve Thousand Five Hundred Dirhams and Fifty Fils Only", "the amount in words")
        # Crossed, so that the sheet shows the crossing's bars around its words.
        self.w.click("//*[@id='crossing']")
        wait_for(lambda: self.w.present("//*[@role='option'][normalize-space()='A/C Payee']"), "the crossings")
        self.w.click("//*[@role='option'][normalize-space()='A/C Payee']")
        wait_for(lambda: not self.w.present("//*[@data-slot='select-content']"), "the crossing list to close")
        self.shot("first-cheque-3-composed.png")

        dialog_shot = os.path.join(self.screenshot_dir or self.work, "first-cheque-4-print-dialog.png")
        pdf = print_to_file(self.x_input, self.work, lambda: self.w.click("//button[normalize-space()='Print All']"),
                            before_keys=lambda: subprocess.run([self.x_screenshot, dialog_shot], check=True, timeout=30))
        # "Print All" saved the job first.
        device_id = json.loads(self.w.storage("tallyquiverpro.registration"))["deviceId"]
        [saved] = studio_e2e.host("GET", "/api/app/cheque-jobs", device_id)["jobs"]
        self.assertEqual((saved["payee"], saved["amount"], len(saved["cheques"])), ("Dubai Electricity & Water", "12,500.5", 1))
        wait_for(lambda: self.content("//*[@id='pay-to']") == "Select payee", "the next, blank job")
        self.shot("first-cheque-5-printed.png")

        # One sheet, of the studio template's A4.
        [(width, height)] = sheet_sizes(pdf)
        self.assertAlmostEqual(width, 210, delta=0.2)
        self.assertAlmostEqual(height, 297, delta=0.2)
        page = subprocess.run(["pdftoppm", "-r", "50", "-gray", pdf], capture_output=True, check=True).stdout
        width_px, height_px = (int(v) for v in page.split(maxsplit=3)[1:3])
        self.assertTrue(any(value < 128 for value in page[-width_px * height_px:]), "the printed sheet has ink")
        self.check_crossing(pdf, device_id)

    def check_crossing(self, pdf, device_id):
        """On the printed sheet, no row of the crossing holds both a bar and the words' ink. The words print
        in #07152d, bluer than the bars' #111111, also where they would lie on a bar."""
        [bank] = studio_e2e.host("GET", "/api/app/banks", device_id)["banks"]
        [template] = studio_e2e.host("GET", f"/api/app/cheque-templates?bankId={bank['id']}", device_id)["templates"]
        [box] = [f for f in template["fields"] if f["key"] == "crossing"]
        mm_x, mm_y = template["chequeWidthMm"] / template["imageWidth"], template["chequeHeightMm"] / template["imageHeight"]
        # The box and 40 image pixels above it, below it as far as halfway to the payee's box (whose words
        # would count as the crossing's), at 10 pixels a millimetre; nothing stored turns the print.
        [payee] = [f for f in template["fields"] if f["key"] == "payee"]
        below = min(40, (payee["y"] - box["y"] - box["height"]) * template["imageHeight"] / 2)
        px = 10
        left = template["offsetLeftMm"] + box["x"] * template["chequeWidthMm"]
        top = template["offsetTopMm"] + (box["y"] * template["imageHeight"] - 40) * mm_y
        width_mm = box["width"] * template["chequeWidthMm"]
        height_mm = (box["height"] * template["imageHeight"] + 40 + below) * mm_y
        crop = subprocess.run(["pdftoppm", "-r", "254", "-f", "1", "-l", "1", "-x", str(int(left * px)), "-y", str(int(top * px)),
                               "-W", str(int(width_mm * px)), "-H", str(int(height_mm * px)), pdf],
                              capture_output=True, check=True).stdout
        magic, w, h, _, pixels = crop.split(maxsplit=4)
        self.assertEqual(magic, b"P6")
        w, h = int(w), int(h)
        pixels = pixels[-w * h * 3:]
        # Kept before it is judged, so a failure can be looked at.
        with open(os.path.join(self.screenshot_dir or self.work, "first-cheque-6-crossing.ppm"), "wb") as f:
            f.write(crop)
        bar_rows, ink_rows = [], []
        for y in range(h):
            row = pixels[y * w * 3:(y + 1) * w * 3]
            run = longest = 0
            ink = False
            for x in range(w):
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                dark = r < 140
                run = run + 1 if dark else 0
                longest = max(longest, run)
                ink = ink or (b - r >= 12 and r < 200)
            # A bar is a dark run over most of the words' width; no stroke of a letter is.
            if longest > 20 * px * mm_x:
                bar_rows.append(y)
            elif ink:
                ink_rows.append(y)
        self.assertTrue(ink_rows and bar_rows, f"no crossing printed: {len(ink_rows)} ink rows, {len(bar_rows)} bar rows")
        ink_top, ink_bottom = min(ink_rows), max(ink_rows)
        crossing = [y for y in bar_rows if ink_top <= y <= ink_bottom]
        self.assertEqual(crossing, [], f"bar rows {crossing} among the words' ink rows {ink_top}–{ink_bottom}")
        self.assertTrue(any(y < ink_top for y in bar_rows) and any(y > ink_bottom for y in bar_rows), bar_rows)


if __name__ == "__main__":
    FirstCheque.main()
