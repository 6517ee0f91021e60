#!/usr/bin/env python3
"""An office's own data in the real window, under Debian's default locale
(LANG=C.UTF-8, whose collation tells letter cases apart): a payee differing
from a saved one only in letter case is refused by the page and by the host,
a rename refusal shows at the card and goes with Cancel, a US dollar
voucher's words line names dollars with its dates on one line, the saved
jobs' date filter opens its calendar on first use and takes a day, and in a
GENERAL office the general cheque entry says it saved and the Cheques
Directory shows each cheque's number and finds it by the number and by its
amount typed without the comma.

  office_data_e2e.py --app <vellumo> --x-input <vellumo-x-input> --x-screenshot <vellumo-screenshot> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). Each office is set up from the welcome screen; its
bank, template, payee, chequebook and saved records are made through the
host's own routes. Every address used is on loopback; every wait is bounded.
"""

import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from print_dialog_e2e import PrintWalk  # noqa: E402
from webdriver_e2e import wait_for  # noqa: E402

# The locale of a Debian machine nobody configured; the window inherits it.
for name in ("LANG", "LC_ALL", "LC_COLLATE"):
    os.environ[name] = "C.UTF-8"

SAVED = "Coastal Logistics FZE"
OTHER_CASE = "coastal LOGISTICS fze"
DAY_FIRST = re.compile(r"^\d{2} [A-Z][a-z]{2} \d{4}$")


class OfficeDataWalk(PrintWalk):
    """Both walks' helpers; it has no test of its own."""

    def open_view(self, label, ready):
        self.w.press(f"//nav[@aria-label='Main']//a[contains(., '{label}')]")
        wait_for(lambda: self.w.present(ready), label)
        # The sidebar opened under the pointer on the way: out of the way again.
        self.d.s("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "origin": "viewport", "x": 1150, "y": 780}]}]})
        self.d.s("DELETE", "/actions")
        time.sleep(0.5)

    def js(self, script, *args):
        return self.d.run_async(script, *args)


class RealEstateOfficeData(OfficeDataWalk):
    home_prefix = "vellumo-office-data-"

    def test_1_a_payee_in_other_letter_case_is_refused_on_the_page_and_on_the_host(self):
        # The window's own default collator is the faulty one: it tells the two apart.
        told_apart = self.js("const [a, b, done] = arguments;"
                             "done(new Intl.Collator(undefined, {sensitivity: 'accent'}).compare(a, b) !== 0)", SAVED, OTHER_CASE)
        locale = self.js("arguments[0](new Intl.Collator().resolvedOptions().locale)")
        print(f"the window's default collation: {locale}; tells the two names apart: {told_apart}", file=sys.stderr)
        self.assertEqual(locale, "en-US-u-va-posix", "the window runs under the POSIX collation")

        self.open_view("Payees Directory", "//input[@id='payee-name']")
        self.office.type_into("//input[@id='payee-name']", SAVED)
        self.w.press("//button[contains(., 'Save payee')]")
        card = f"//ul[@aria-label='Payees']//li[.//span[normalize-space()='{SAVED}']]"
        wait_for(lambda: self.w.present(card), "the new payee's card")
        added = self.w.text(f"{card}//span[starts-with(normalize-space(), 'Added')]")
        self.assertRegex(added.removeprefix("Added ").strip(), DAY_FIRST)

        self.office.type_into("//input[@id='payee-name']", OTHER_CASE)
        wait_for(lambda: self.w.present("//*[normalize-space()='This payee already exists in your saved list.']"), "the duplicate note")
        self.assertFalse(self.w.enabled("//button[contains(., 'Save payee')]"))
        self.shot("office-data-01-payee-other-case.png")

        # The host refuses it too, as it refuses such a rename.
        answer = self.office.request("POST", "/api/app/payees", {"name": OTHER_CASE, "phone": None, "address": None})
        self.assertEqual(answer, {"payee": None})
        names = [p["name"] for p in self.office.request("GET", "/api/app/payees")["payees"]]
        self.assertEqual(sorted(names), sorted([SAVED, "Dubai Electricity & Water"]))
        field = self.w.find("//input[@id='payee-name']")
        self.d.s("POST", f"/element/{field}/clear", {})

    def test_2_a_rename_refusal_shows_at_its_card_and_goes_with_cancel(self):
        card = "//ul[@aria-label='Payees']//li[.//span[normalize-space()='Dubai Electricity & Water']]"
        self.w.press(f"{card}//button[normalize-space()='Edit']")
        editing = "//ul[@aria-label='Payees']//li[.//input[@placeholder='Payee name']]"
        wait_for(lambda: self.w.present(editing), "the edit form")
        self.office.type_into(f"{editing}//input[@placeholder='Payee name']", OTHER_CASE)
        self.w.press(f"{editing}//button[normalize-space()='Save']")
        refusal = f"{editing}//*[@role='alert'][normalize-space()='Another payee already uses that name.']"
        wait_for(lambda: self.w.present(refusal), "the refusal at the card")
        self.assertFalse(self.w.present("//form[.//input[@id='payee-name']]//*[@role='alert']"), "nothing under the add form")
        self.shot("office-data-02-rename-refused.png")
        self.w.press(f"{editing}//button[normalize-space()='Cancel']")
        wait_for(lambda: self.w.present(card), "the card again")
        self.assertFalse(self.w.present("//*[@role='alert'][normalize-space()='Another payee already uses that name.']"))

    def test_3_a_us_dollar_voucher_names_dollars_and_keeps_each_date_on_one_line(self):
        self.office.save_job(voucherNo="PV-USD", customer="Marina Tower Owners", payee="Dubai Electricity & Water",
                             amount="1,250.50", chequeCount=3, currencyCode="USD", memo="Service charge",
                             startDate="01/12/2026")
        self.office.open_saved_job("PV-USD")
        self.w.press("//button[normalize-space()='Payment Voucher']")
        sheet = "//*[@role='dialog']//*[@data-slot='voucher-sheet']"
        wait_for(lambda: self.w.present(sheet), "the voucher sheet")
        lines = self.js("arguments[0]([...document.querySelectorAll('[role=dialog] [data-slot=voucher-label-line]')]"
                        ".map((line) => line.firstElementChild.textContent))")
        self.assertEqual(lines, ["Paid To", "Sum of US Dollars", "Being"])
        words = self.w.text(f"{sheet}//*[@data-slot='voucher-label-line'][2]//*[@data-slot='voucher-label-value']")
        self.assertIn("Dollars and Fifty Cents Only", words)
        # Every date cell of the table holds its date on one line: as tall as the cheque number beside it.
        heights = self.js("""
          const rows = [...document.querySelectorAll('[role=dialog] [data-slot=voucher-cheques] tbody tr')];
          arguments[0](rows.map((row) => { const [number, date] = row.querySelectorAll('td');
            const one = (cell) => { const r = document.createRange(); r.selectNodeContents(cell); return r.getClientRects().length; };
            return [date.textContent, one(date), one(number)]; }));""")
        self.assertEqual([h[0] for h in heights], ["01 Dec 2026", "01 Jan 2027", "01 Feb 2027"])
        for text, date_lines, number_lines in heights:
            self.assertEqual(date_lines, number_lines, text)
        time.sleep(1.0)
        self.shot("office-data-03-usd-voucher.png")
        self.w.press("//*[@role='dialog']//button[normalize-space()='Close'][@data-variant='outline']")
        wait_for(lambda: not self.w.present("//*[@role='dialog']"), "the voucher dialog to close")

    def test_4_the_saved_jobs_date_filter_opens_its_calendar_on_first_use_and_takes_a_day(self):
        # The calendar's script comes with the filter's first use, not with the list.
        search = "//input[@aria-label='Search saved cheque jobs']"
        self.open_view("Saved Cheque Jobs", search)
        self.w.press("//button[normalize-space()='Search by date']")
        days = "//*[@data-slot='popover-content']//button[@data-day]"
        wait_for(lambda: len(self.w.elements(days)) >= 56, "the two-month calendar")
        self.shot("office-data-08-date-filter.png")
        today = self.js("arguments[0](new Date().toLocaleDateString('en-US'))")
        label = self.js("arguments[0](new Date().toLocaleDateString('en-US', {month: 'short', day: '2-digit', year: 'numeric'}))")
        self.w.press(f"({days}[@data-day='{today}'])[1]")
        self.d.s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": [
            {"type": "keyDown", "value": "\ue00c"}, {"type": "keyUp", "value": "\ue00c"}]}]})
        wait_for(lambda: not self.w.present(days), "the calendar to close")
        wait_for(lambda: self.w.present(f"//button[starts-with(normalize-space(), '{label}')]"), "today as the range")
        wait_for(lambda: self.w.present("//article[@data-saved-job][contains(., 'PV-USD')]"), "today's saved job")


class GeneralOfficeData(OfficeDataWalk):
    home_prefix = "vellumo-office-data-general-"
    app_type = "GENERAL"

    @classmethod
    def set_up_walk(cls):
        office = cls.office
        office.request("POST", "/api/app/chequebooks", {
            "bankId": office.bank["id"], "templateId": office.template["id"], "accountNumber": "0012-345678-001",
            "startingChequeNumber": 200001, "endingChequeNumber": 200050, "chequeLeafCount": 50})
        details = [{"id": "d1", "docNo": "INV-2026-0917", "date": "30/11/2026", "refNo": "PO-4471",
                    "description": "Freight, November", "amount": "2,234.10"}]
        for number, amount, payee, rows in ((200002, "2,234.10", "Coastal Logistics FZE", details),
                                            (200003, "500.00", "Harbour Works", [])):
            office.request("POST", "/api/app/general-cheques", {
                "chequebookId": "elsewhere", "chequeNumber": number, "voucherNo": "", "bank": office.bank,
                "template": office.template, "payeeId": None, "payee": payee, "payeeName": payee,
                "crossing": "no_crossing", "amount": amount, "memo": "", "issueDate": "16/12/2026",
                "chequeDate": "16/12/2026", "status": "Issued", "paymentDetails": rows})
        cls.d.s("POST", "/refresh", {})

    def test_1_save_on_the_general_cheque_entry_says_so(self):
        card = "//article[@data-chequebook][@data-state='ready']//button[starts-with(@aria-label, 'Open ')]"
        wait_for(lambda: self.w.present(card), "the chequebook card", seconds=40)
        self.w.click(card)
        number = "arguments[0](document.getElementById('general-cheque-number')?.textContent ?? null)"
        wait_for(lambda: self.d.run_async(number) == "200001", "the suggested number")
        self.office.type_into("//input[@id='general-cheque-payee-name']", "Dubai Electricity & Water")
        self.office.type_into("//input[@aria-label='Amount of row 1']", "750")
        self.w.press("//header//button[normalize-space()='Save']")
        wait_for(lambda: self.w.present("//*[@data-sonner-toast]//*[normalize-space()='Cheque saved.']"), "the saved toast")
        self.shot("office-data-04-general-cheque-saved.png")

    def test_2_the_directory_shows_numbers_and_finds_one_by_number_and_by_ungrouped_amount(self):
        self.open_view("Cheques Directory", "//article[@data-cheque]")
        wait_for(lambda: len(self.w.elements("//article[@data-cheque]")) == 3, "the three cheques")
        numbers = self.js("arguments[0]([...document.querySelectorAll('article[data-cheque] [data-slot=cheque-number]')]"
                          ".map((n) => n.textContent))")
        self.assertEqual(sorted(numbers), ["Cheque No 200001", "Cheque No 200002", "Cheque No 200003"])
        self.shot("office-data-05-directory.png")
        for query in ("2234.10", "200002", "2,234.10"):
            self.office.type_into("//input[@aria-label='Search cheques']", query)
            wait_for(lambda: self.js("arguments[0]([...document.querySelectorAll('article[data-cheque] [data-slot=cheque-number]')]"
                                     ".map((n) => n.textContent))") == ["Cheque No 200002"], f"the search {query}")
            if query == "2234.10":
                self.shot("office-data-06-directory-search.png")
        stored = self.office.request("GET", "/api/app/general-cheques?search=2234.10")["cheques"]
        self.assertEqual([c["chequeNumber"] for c in stored], [200002])

    def test_3_a_general_voucher_keeps_its_dates_on_one_line(self):
        self.w.press("//article[@data-cheque][.//*[normalize-space()='Cheque No 200002']]//button[normalize-space()='View']")
        wait_for(lambda: self.w.present("//header//button[normalize-space()='Payment Voucher']"), "the reopened cheque")
        self.w.press("//header//button[normalize-space()='Payment Voucher']")
        sheet = "//*[@role='dialog']//*[@data-slot='voucher-sheet']"
        wait_for(lambda: self.w.present(sheet), "the voucher sheet")
        label = self.js("arguments[0](document.querySelectorAll('[role=dialog] [data-slot=voucher-label-line]')[1]"
                        ".firstElementChild.textContent)")
        self.assertEqual(label, "Sum of Dhs.")
        lines = self.js("""
          const cells = [...document.querySelectorAll('[role=dialog] [data-slot=voucher-details] tbody td')];
          const r = document.createRange(); r.selectNodeContents(cells[1]);
          arguments[0]([cells[1].textContent, r.getClientRects().length]);""")
        self.assertEqual(lines, ["30 Nov 2026", 1])
        time.sleep(1.0)
        self.shot("office-data-07-general-voucher.png")


if __name__ == "__main__":
    OfficeDataWalk.main()
