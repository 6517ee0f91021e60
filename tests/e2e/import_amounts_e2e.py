#!/usr/bin/env python3
"""Amounts as an office's workbooks hold them, through the real window: a
payment-details workbook whose amounts are formula results (=1.1*3 stores
3.3000000000000003, =0.1+0.2 stores 0.30000000000000004) imports into a
general cheque at 2 decimals, and on a 3-decimal template an amount with a
part below a hundredth (1.005) is refused as it is typed, with a message
that says why.

  import_amounts_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). The workbook is written here with the page's own
spreadsheet library; every address used is on loopback; every wait is bounded.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from print_dialog_e2e import TEMPLATE_GEOMETRY, PrintWalk  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402

UI = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "ui")

# Cells with their formula and the double a spreadsheet stores as its result.
WORKBOOK_SCRIPT = r"""
import { utils, write } from '@e965/xlsx';
const sheet = utils.aoa_to_sheet([['Doc No', 'Description', 'Amount'], ['INV-1', 'Three at 1.10', 0], ['INV-2', 'Tenth and fifth', 0]]);
sheet['C2'] = { t: 'n', v: 1.1 * 3, f: '1.1*3' };
sheet['C3'] = { t: 'n', v: 0.1 + 0.2, f: '0.1+0.2' };
const book = utils.book_new();
utils.book_append_sheet(book, sheet, 'Details');
process.stdout.write(Buffer.from(write(book, { type: 'array', bookType: 'xlsx' })).toString('base64'));
"""

# Hands a file to an input as the chooser would: arguments are the input's id, the bytes as base64 and the name.
CHOOSE_FILE = """
const [id, base64, name, done] = arguments;
const binary = atob(base64);
const bytes = new Uint8Array(binary.length);
for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name));
const input = document.getElementById(id);
input.files = transfer.files;
input.dispatchEvent(new Event('change', { bubbles: true }));
done(true);
"""


def formula_workbook():
    out = subprocess.run(["node", "--input-type=module", "-e", WORKBOOK_SCRIPT], cwd=UI, capture_output=True, text=True,
                         check=True, timeout=60)
    return out.stdout


class ImportedAndTypedAmounts(PrintWalk):
    home_prefix = "vellumo-import-amounts-"
    app_type = "GENERAL"
    options = ()

    @classmethod
    def set_up_walk(cls):
        office = cls.office
        three = {key: value for key, value in office.template.items() if key not in ("id", "createdAt", "updatedAt")}
        three.update({"name": "Harbour Trust Dinar Account", "decimalPlaces": 3})
        cls.three = office.request("POST", "/api/app/cheque-templates", three)["template"]
        for template, account in ((office.template, "0012-345678-001"), (cls.three, "0012-345678-003")):
            office.request("POST", "/api/app/chequebooks", {
                "bankId": office.bank["id"], "templateId": template["id"], "accountNumber": account,
                "startingChequeNumber": 100001, "endingChequeNumber": 100050, "chequeLeafCount": 50})
        cls.d.s("POST", "/refresh", {})

    def value(self, element_id=None, xpath=None):
        if xpath:
            script = ("arguments[1](document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null)"
                      ".singleNodeValue?.value ?? null)")
            return self.d.run_async(script, xpath)
        return self.d.run_async("arguments[1](document.getElementById(arguments[0])?.value ?? null)", element_id)

    def open_book(self, template_name):
        card = f"//article[@data-chequebook][@data-state='ready']//button[@aria-label='Open {template_name}']"
        wait_for(lambda: self.w.present(card), f"the chequebook card of {template_name}", seconds=40)
        self.w.click(card)
        wait_for(lambda: self.w.present("//input[@aria-label='Amount of row 1']"), "the entry")

    def test_1_formula_results_import_at_two_decimals(self):
        self.open_book("Harbour Trust Current Account")
        self.w.click("//header//button[normalize-space()='Excel Import']")
        wait_for(lambda: self.w.present("//*[@id='payment-details-import-file']"), "the import dialog")
        self.d.run_async(CHOOSE_FILE, "payment-details-import-file", formula_workbook(), "formula-results.xlsx")
        count = "//*[@data-slot='import-count'][contains(., '2 to import')]"
        wait_for(lambda: self.w.present(count) or self.w.present("//*[@data-slot='import-errors']"), "the file's outcome")
        self.shot("import-amounts-01-formula-results-checked.png")
        self.assertTrue(self.w.present(count), "the workbook of formula results is refused")
        self.w.click("//div[@role='dialog']//button[normalize-space()='Import']")
        wait_for(lambda: self.value(xpath="//input[@aria-label='Amount of row 2']") == "0.30", "the imported rows")
        self.assertEqual(self.value(xpath="//input[@aria-label='Amount of row 1']"), "3.30")
        self.assertEqual(self.value("general-cheque-amount"), "3.60")
        self.shot("import-amounts-02-formula-results-imported.png")
        self.w.click("//header//button[normalize-space()='Back']")

    def test_2_a_part_below_a_hundredth_is_refused_as_typed(self):
        self.open_book("Harbour Trust Dinar Account")
        box = "//input[@aria-label='Amount of row 1']"
        self.office.type_into(box, "1.005")
        message = "This amount has a fraction of a fil: use at most 2 decimal places."
        wait_for(lambda: self.w.present(f"//*[@data-sonner-toast]//*[normalize-space()='{message}']"), "the refusal")
        self.assertEqual(self.value(xpath=box), "1.00")
        self.shot("import-amounts-03-sub-hundredth-refused.png")
        # A whole number of hundredths goes in.
        self.office.type_into(box, "1.250")
        wait_for(lambda: self.value("general-cheque-amount") == "1.250", "the amount from the rows")
        time.sleep(0.2)
        self.shot("import-amounts-04-hundredths-accepted.png")


if __name__ == "__main__":
    ImportedAndTypedAmounts.main()
