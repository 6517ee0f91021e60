#!/usr/bin/env python3
"""Three things a user is told in the real window at its default 1200 x 800,
in a GENERAL office with a saved cheque job and a chequebook on one template
whose crossing box is barely taller than a 12 pt text:

1. a minus typed into an amount is left out, and the field says so;
2. the general cheque's Cheque Preview draws "A/C Payee" whole, its "y"
   reaching below the crossing box as it does on paper;
3. deleting the template, and then the bank, first says how many saved
   cheque jobs and chequebooks use it and what becomes of them; after the
   template's delete the job is still on the host and the chequebook is
   marked "Template missing".

  preview_amount_delete_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). Every address used is on loopback; every wait is
bounded.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office_e2e import Office  # noqa: E402
from webdriver_e2e import FreshApplication, wait_for  # noqa: E402

# A 560 x 238 image of a 200 x 85 mm cheque: its crossing box (0.08 of the
# height) is 19 image pixels, a 12 pt text 16 with its descenders below that.
GEOMETRY = {"imageWidth": 560, "imageHeight": 238, "chequeWidthMm": 200, "chequeHeightMm": 85, "pageWidthMm": 210,
            "pageHeightMm": 297, "offsetLeftMm": 5, "offsetTopMm": 106}

MINUS_NOTE = "Amounts are positive: the minus sign was left out."
TEMPLATE_USES = ('1 saved cheque job uses it: it keeps its own copy of the template and still opens and prints as saved. '
                 '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another '
                 'template for it.')
BANK_USES = ('1 saved cheque job uses it: it keeps its own copy of the bank and the template and still opens and prints as saved. '
             '1 chequebook uses it: it stays, marked "Template missing", and writes no cheques until you choose another '
             'bank and template for it.')

# Where the crossing's text lies against its box in the preview, in screen pixels.
CROSSING = """
  const done = arguments[0];
  const box = document.querySelector("[role='dialog'] [data-field-key='crossing']");
  const text = box.querySelector('[data-field-text]');
  const range = document.createRange();
  range.selectNodeContents(text);
  const b = box.getBoundingClientRect();
  const t = range.getBoundingClientRect();
  done({ text: text.textContent, overflow: getComputedStyle(box).overflow, boxTop: b.top, boxBottom: b.bottom,
         textTop: t.top, textBottom: t.bottom });
"""


class PreviewAmountDelete(FreshApplication):
    home_prefix = "vellumo-preview-amount-delete-"

    def uses(self):
        """The confirmation's words on what uses the record, once counted."""
        xpath = "//*[@role='alertdialog']//*[@data-slot='delete-uses']"
        self.step("the confirmation", xpath)
        wait_for(lambda: not self.w.text(xpath).startswith("Checking"), "the count of what uses it")
        return self.w.text(xpath)

    def test_the_window_says_what_happens_to_a_minus_shows_the_whole_crossing_and_counts_what_a_delete_leaves(self):
        office = Office(self.d, self.w)
        office.set_up(GEOMETRY, app_type="GENERAL")
        size = self.d.s("GET", "/window/rect")
        self.assertEqual((size["width"], size["height"]), (1200, 800))
        office.save_job(voucherNo="PV-7", payee="Dubai Electricity & Water", amount="1,250.00")
        office.request("POST", "/api/app/chequebooks", {
            "bankId": office.bank["id"], "templateId": office.template["id"], "accountNumber": "0012-345678-001",
            "startingChequeNumber": 100001, "endingChequeNumber": 100050, "chequeLeafCount": 50})
        self.d.s("POST", "/refresh", {})

        # 1. A minus in an amount.
        card = "//article[@data-chequebook][@data-state='ready']//button[starts-with(@aria-label, 'Open ')]"
        self.step("the chequebook card", card, seconds=40)
        self.w.click(card)
        self.step("the entry", "//header//button[normalize-space()='View']")
        self.w.click("//*[@id='general-cheque-crossing']")
        self.step("the crossings", "//*[@role='option'][normalize-space()='A/C Payee']")
        self.w.click("//*[@role='option'][normalize-space()='A/C Payee']")
        wait_for(lambda: not self.w.present("//*[@data-slot='select-content']"), "the crossing list to close")
        amount = "//input[@aria-label='Amount of row 1']"
        office.type_into(amount, "-5")
        self.step("the minus note", f"//*[@data-slot='amount-sign-note'][normalize-space()='{MINUS_NOTE}']")
        self.assertEqual(self.d.s("GET", f"/element/{self.w.find(amount)}/property/value"), "5")
        described = self.d.s("GET", f"/element/{self.w.find(amount)}/attribute/aria-describedby")
        note = self.w.find("//*[@data-slot='amount-sign-note']")
        self.assertEqual(described, self.d.s("GET", f"/element/{note}/attribute/id"))
        wait_for(lambda: self.d.run_async("arguments[0](document.getElementById('general-cheque-amount').value)") == "5.00",
                 "the amount from the rows")
        self.shot("view-1-minus-note.png")
        # The note stays once the box is left; a change of the amount on a later visit takes it away.
        self.w.click("//input[@aria-label='Doc No of row 1']")
        self.assertTrue(self.w.present("//*[@data-slot='amount-sign-note']"))
        office.type_into(amount, "0", clear=False)
        wait_for(lambda: not self.w.present("//*[@data-slot='amount-sign-note']"), "the note to go")
        self.assertEqual(self.d.s("GET", f"/element/{self.w.find(amount)}/property/value"), "50")

        # 2. The Cheque Preview at 12 pt: "A/C Payee" whole.
        self.w.press("//header//button[normalize-space()='View']")
        self.step("the cheque preview", "//*[@role='dialog']//h2[normalize-space()='Cheque Preview']")
        time.sleep(0.5)
        crossing = self.d.run_async(CROSSING)
        print(f"crossing in the preview: box {crossing['boxTop']:.1f}-{crossing['boxBottom']:.1f} px, "
              f"text {crossing['textTop']:.1f}-{crossing['textBottom']:.1f} px, overflow {crossing['overflow']}")
        self.assertEqual(crossing["text"], "A/C Payee")
        self.assertEqual(crossing["overflow"], "visible")
        # The glyphs reach below the box, as the print draws them: nothing cuts them.
        self.assertGreater(crossing["textBottom"], crossing["boxBottom"])
        self.shot("view-2-cheque-preview.png")
        self.w.press("//*[@role='dialog']//button[normalize-space()='Close']")
        wait_for(lambda: not self.w.present("//*[@role='dialog']"), "the preview to close")

        # 3. Deleting the template, then asking to delete the bank.
        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Templates & Banks')]")
        bank_card = "//button[contains(., 'Harbour Trust Bank')][not(@aria-label)]"
        self.step("the bank list", bank_card)
        self.w.click(bank_card)
        self.step("the bank's templates", "//button[normalize-space()='Delete template']")
        self.w.press("//button[normalize-space()='Delete template']")
        self.assertEqual(self.uses(), TEMPLATE_USES)
        self.assertFalse(self.w.present("//*[@role='alertdialog']//input[@type='password']"))
        self.shot("view-3-delete-template.png")
        self.w.press("//*[@role='alertdialog']//button[normalize-space()='Delete']")
        wait_for(lambda: not self.w.present("//*[@role='alertdialog']"), "the template's delete")
        # What the words said: the job is still there, the chequebook is marked.
        self.assertEqual(office.request("GET", "/api/app/cheque-jobs?pageSize=1")["pagination"]["total"], 1)
        self.assertEqual(office.request("GET", "/api/app/cheque-templates?bankId=" + office.bank["id"])["templates"], [])
        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Print Cheques')]")
        self.step("the marked chequebook", "//article[@data-chequebook][@data-state='missing'][contains(., 'Template missing')]",
                  seconds=40)
        self.shot("view-4-chequebook-after-delete.png")

        self.w.click("//nav[@aria-label='Main']//a[contains(., 'Templates & Banks')]")
        self.step("the bank list", "//button[@aria-label='Delete Harbour Trust Bank']")
        self.w.press("//button[@aria-label='Delete Harbour Trust Bank']")
        self.assertEqual(self.uses(), BANK_USES)
        self.shot("view-5-delete-bank.png")
        self.w.press("//*[@role='alertdialog']//button[normalize-space()='Cancel']")
        wait_for(lambda: not self.w.present("//*[@role='alertdialog']"), "the confirmation to close")


if __name__ == "__main__":
    PreviewAmountDelete.main()
