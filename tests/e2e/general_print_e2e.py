#!/usr/bin/env python3
"""A general cheque printed through the real window: a GENERAL office opens
its chequebook, the entry suggests the book's first number, "Print" saves
the cheque and opens the GTK print dialog, and the dialog's "Print to File"
printer writes the PDF that is measured here: one sheet of the template's
size with every mark within 0.5 mm of where the template puts it.

  general_print_e2e.py --app <vellumo> --x-input <vellumo-x-input> --x-screenshot <vellumo-screenshot> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). The office is set up from the welcome screen; its
bank, template, payee and chequebook are made through the host's own routes.
Every address used is on loopback; every wait is bounded.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from job_print_e2e import PX_PER_MM, check_marks, read_pgm  # noqa: E402
from print_dialog_e2e import SHEET_MM, PrintWalk, print_to_file, sheet_sizes  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402


class GeneralChequePrint(PrintWalk):
    home_prefix = "vellumo-general-print-"
    app_type = "GENERAL"

    @classmethod
    def set_up_walk(cls):
        cls.office.request("POST", "/api/app/chequebooks", {
            "bankId": cls.office.bank["id"], "templateId": cls.office.template["id"], "accountNumber": "0012-345678-001",
            "startingChequeNumber": 100001, "endingChequeNumber": 100050, "chequeLeafCount": 50})
        cls.d.s("POST", "/refresh", {})

    def test_a_general_cheque_prints_one_sheet_of_the_template_with_its_marks_in_place(self):
        card = "//article[@data-chequebook][@data-state='ready']//button[starts-with(@aria-label, 'Open ')]"
        wait_for(lambda: self.w.present(card), "the chequebook card", seconds=40)
        self.shot("general-print-01-chequebooks.png")
        self.w.click(card)
        number = "arguments[0](document.getElementById('general-cheque-number')?.textContent ?? null)"
        wait_for(lambda: self.d.run_async(number) == "100001", "the suggested number")

        self.w.click("//*[@id='pay-to']")
        # The list is placed (and shown) on the frame after it opens.
        option = ("//*[@data-slot='payee-picker-panel'][@data-placed='true']"
                  "//button[@role='option'][contains(., 'Dubai Electricity')]")
        wait_for(lambda: self.w.present(option), "the payee list")
        self.w.click(option)
        self.w.click("//*[@id='general-cheque-crossing']")
        wait_for(lambda: self.w.present("//*[@role='option'][normalize-space()='A/C Payee']"), "the crossings")
        self.w.click("//*[@role='option'][normalize-space()='A/C Payee']")
        wait_for(lambda: not self.w.present("//*[@data-slot='select-content']"), "the crossing list to close")
        self.office.type_into("//input[@aria-label='Doc No of row 1']", "INV-1")
        self.office.type_into("//input[@aria-label='Amount of row 1']", "3000")
        wait_for(lambda: self.d.run_async("arguments[0](document.getElementById('general-cheque-amount').value)") == "3,000.00",
                 "the amount from the rows")
        self.shot("general-print-02-entry.png")

        pdf = print_to_file(self.x_input, self.work, lambda: self.w.click("//header//button[normalize-space()='Print']"),
                            before_keys=lambda: self.x_shot("general-print-03-print-dialog.png"))
        self.shot("general-print-04-after-print.png")
        if self.screenshot_dir:
            shutil.copy(pdf, os.path.join(self.screenshot_dir, "general-print-cheque.pdf"))

        sizes = sheet_sizes(pdf)
        self.assertEqual(len(sizes), 1, sizes)
        self.assertAlmostEqual(sizes[0][0], SHEET_MM[0], delta=0.2)
        self.assertAlmostEqual(sizes[0][1], SHEET_MM[1], delta=0.2)
        raster = os.path.join(self.work, "sheet")
        subprocess.run(["pdftoppm", "-r", str(int(PX_PER_MM * 25.4)), "-gray", "-singlefile", pdf, raster],
                       check=True, timeout=60)
        check_marks(self, read_pgm(raster + ".pgm"), "the cheque")

        # Printing saved the cheque first, under the suggested number.
        saved = self.office.request("GET", "/api/app/general-cheques?pageSize=50")["cheques"]
        self.assertEqual([(c["chequeNumber"], c["payee"], c["amount"], c["crossing"]) for c in saved],
                         [(100001, "Dubai Electricity & Water", "3,000.00", "A/C Payee")])


if __name__ == "__main__":
    GeneralChequePrint.main()
