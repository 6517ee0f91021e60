#!/usr/bin/env python3
"""From an empty office to its first bank in the real window, as a new user
goes: the Private host is set up from the welcome screen, printing shows no
banks and offers to add one, the bank is saved with its logo, and its empty
template list leads on to making its first cheque template.

  first_bank_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run) with a page built against a loopback cloud base on
which nothing listens: this system has no cloud catalog, so the office starts
with no banks at all. Every address used is on loopback; every wait is bounded.
"""

import json
import os
import struct
import sys
import time
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import FreshApplication, wait_for  # noqa: E402


def png(width, height, rgb):
    """A one-colour PNG file's bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b"")


class FirstBank(FreshApplication):
    home_prefix = "vellumo-first-bank-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.logo = os.path.join(cls.home, "harbour-logo.png")
        with open(cls.logo, "wb") as f:
            f.write(png(160, 90, (10, 51, 87)))

    def button(self, name):
        return f"//button[normalize-space()='{name}']"

    def step(self, what, xpath, seconds=20):
        try:
            wait_for(lambda: self.w.present(xpath), what, seconds=seconds)
        except AssertionError:
            self.w.shot("first-bank-failed.png")
            raise

    def host_banks(self):
        record = json.loads(self.w.storage("tallyquiverpro.registration"))
        request = urllib.request.Request("http://127.0.0.1:3584/api/app/banks", headers={"X-Device-Id": record["deviceId"]})
        with urllib.request.urlopen(request, timeout=10) as response:
            return json.loads(response.read())["banks"]

    def test_an_empty_office_reaches_its_first_bank_and_the_way_to_its_first_template(self):
        self.w.set_up_private_host()
        self.step("the shell", "//*[@data-testid='app-shell']", seconds=40)

        # Printing is where a new user starts: no banks, and the way to add one.
        self.step("the empty bank picker", "//*[normalize-space()='No banks found.']")
        time.sleep(0.5)
        self.w.shot("first-bank-no-banks.png")
        self.w.click(self.button("Add bank"))
        self.step("the bank dialog", "//*[@role='dialog']//h2[normalize-space()='Add bank']")
        self.w.type_into("Bank name", "Harbour Trust Bank")
        self.w.type_into("Logo", self.logo)  # the file chooser that follows the label
        self.step("the uploaded logo", "//*[@role='dialog']//img[@alt='Bank logo preview']")
        self.step("the logo ready", "//*[@role='dialog']//*[normalize-space()='Logo ready']")
        time.sleep(1.0)  # the window paints a moment after the page has changed
        self.w.shot("first-bank-dialog.png")
        self.w.click(self.button("Save bank"))

        # The saved bank is chosen at once; its empty template list leads on.
        self.step("the bank's template picker", "//h1[normalize-space()='Harbour Trust Bank']")
        self.step("no templates yet", "//*[normalize-space()='No cheque templates found for this bank.']")
        time.sleep(0.5)
        self.w.shot("first-bank-no-templates.png")
        banks = self.host_banks()
        self.assertEqual([(b["name"], b["source"], b["isUserBank"]) for b in banks], [("Harbour Trust Bank", "user", True)])
        self.assertTrue(banks[0]["logoUrl"], banks[0])
        with urllib.request.urlopen(banks[0]["logoUrl"], timeout=10) as response:
            self.assertEqual(response.read()[1:4], b"PNG")

        self.w.click(self.button("Add cheque template"))
        self.step("the template editor for the bank", "//h1[normalize-space()='Create cheque template']")
        self.assertTrue(self.w.present("//nav[@aria-label='Main']//a[@aria-current='page'][contains(., 'Templates & Banks')]"))
        time.sleep(0.5)
        self.w.shot("first-bank-template-editor.png")
        self.w.click(self.button("Back"))
        self.step("the bank's templates", "//button[normalize-space()='Banks']")
        self.assertTrue(self.w.present("//h1[normalize-space()='Harbour Trust Bank']"))


if __name__ == "__main__":
    FirstBank.main()
