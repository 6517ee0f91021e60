#!/usr/bin/env python3
"""What the screen shows is where the paper gets it, in the real window at its
default 1200 × 800: a new GENERAL office finds its way from no banks to the
studio; the studio's photo stage keeps "Continue" and the photo's four
corners in the window; the A4 preview and Settings' Print Alignment place the
cheque where the print does with nothing stored (the template's centring);
the general cheque's Cheque Preview fits the window with its actions.

  screen_truth_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run). Every address used is on loopback; every wait is
bounded.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from office_e2e import FIELDS, Office, cream_png  # noqa: E402
from studio_e2e import cheque_photo  # noqa: E402
from webdriver_e2e import FreshApplication, settled, wait_for  # noqa: E402

RECT = """
  const [selector, done] = arguments;
  const element = document.querySelector(selector);
  if (!element) return done(null);
  const r = element.getBoundingClientRect();
  done({ left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
         clientLeft: element.clientLeft, clientTop: element.clientTop, clientWidth: element.clientWidth,
         innerWidth: innerWidth, innerHeight: innerHeight });
"""

SCROLL_TO = """
  const [selector, done] = arguments;
  document.querySelector(selector).scrollIntoView({ block: 'start' });
  requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
"""


class ScreenTruth(FreshApplication):
    home_prefix = "vellumo-screen-truth-"

    def rect(self, selector):
        return self.d.run_async(RECT, selector)

    def in_window(self, rect, what):
        self.assertGreaterEqual(rect["top"], -0.5, what)
        self.assertGreaterEqual(rect["left"], -0.5, what)
        self.assertLessEqual(rect["bottom"], rect["innerHeight"] + 0.5, what)
        self.assertLessEqual(rect["right"], rect["innerWidth"] + 0.5, what)

    def test_the_screens_tell_where_the_paper_gets_it(self):
        office = Office(self.d, self.w)
        self.w.set_up_private_host(before_submit=lambda: self.w.press("//input[@type='radio'][@value='GENERAL']"))
        wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
        office.device_id = json.loads(self.w.storage("tallyquiverpro.registration"))["deviceId"]
        size = self.d.s("GET", "/window/rect")
        self.assertEqual((size["width"], size["height"]), (1200, 800))

        # 1. The first screen of a GENERAL office: no banks, and a way on.
        self.step("the first chequebook", "//h1[normalize-space()='Add Chequebook']")
        self.step("the empty bank list", "//*[normalize-space()='No banks found.']")
        waits = "//*[@data-slot='chequebook-save-waits']"
        self.assertEqual(self.w.text(waits), "Still needed: a bank, an account number and a cheque template picked above.")
        self.assertFalse(self.w.enabled("//button[normalize-space()='Create chequebook']"))
        self.shot("truth-1-no-banks.png")
        self.w.press("//button[normalize-space()='Add bank']")
        self.step("the bank dialog", "//*[@role='dialog']//h2[normalize-space()='Add bank']")
        self.w.type_into("Bank name", "Harbour Bank")
        self.w.press("//button[normalize-space()='Save bank']")
        self.step("the bank's empty template list", "//*[normalize-space()='No cheque templates found for this bank.']")
        self.assertIn("Harbour Bank", self.d.run_async("arguments[0](document.querySelector(\"button[aria-label='Bank']\").textContent)"))
        self.shot("truth-2-no-templates.png")
        self.w.press("//button[normalize-space()='Add template']")
        # Straight into the studio, for that bank.
        self.step("the studio", "//h1[normalize-space()='Create cheque template']")
        self.assertTrue(self.w.present("//*[normalize-space()='Harbour Bank']"))

        # 2. The photo stage at 1200 × 800: scrolled to its toolbar, the whole stage is in the window.
        photo = os.path.join(self.home, "cheque-photo.png")
        with open(photo, "wb") as f:
            f.write(cheque_photo())
        chooser = self.w.find("//input[@aria-label='Cheque image file']")
        self.d.s("POST", f"/element/{chooser}/value", {"text": photo})
        wait_for(lambda: self.rect("[data-stage='quad-editor'] canvas"), "the photo stage", seconds=30)
        self.d.run_async(SCROLL_TO, "[data-slot='quad-editor']")
        stage, cont = settled(lambda: (self.rect("[data-stage='quad-editor'] canvas"),
                                       self.rect("[data-slot='quad-editor'] button:last-of-type")), "the photo stage")
        print(f"photo stage {stage['width']:.0f} x {stage['height']:.0f} px, top {stage['top']:.0f}, bottom {stage['bottom']:.0f}")
        self.in_window(stage, "the photo stage")
        self.in_window(cont, "Continue")
        self.shot("truth-3-photo-stage.png")

        # 3. The A4 preview with nothing stored: the cheque centred, as the saved template prints.
        self.d.run_async(SCROLL_TO, "[data-slot='a4-page-preview']")
        width_input = "//label[normalize-space()='Cheque width (mm)']/following-sibling::input"
        value = lambda xpath: float(self.d.s("GET", f"/element/{self.w.find(xpath)}/property/value") or 0)  # noqa: E731
        wait_for(lambda: value(width_input) > 0, "the cheque's size")
        # The cheque's own size, as the user types it from a ruler.
        office.type_into(width_input, "200")
        office.type_into(width_input.replace("width", "height"), "90")
        wait_for(lambda: value(width_input) == 200 and value(width_input.replace("width", "height")) == 90, "the typed size")
        width_mm, height_mm = value(width_input), value(width_input.replace("width", "height"))
        page, cheque = settled(lambda: (self.rect("[data-slot='a4-page']"), self.rect("[data-slot='a4-cheque']")),
                               "the A4 preview")
        mm = page["width"] / 210
        shown = ((cheque["left"] - page["left"]) / mm, (cheque["top"] - page["top"]) / mm)
        expected = (max((210 - width_mm) / 2, 0), max((297 - height_mm) / 2, 0))
        print(f"A4 preview: {width_mm} x {height_mm} mm at {shown[0]:.2f}, {shown[1]:.2f} mm (print: {expected[0]:.2f}, {expected[1]:.2f})")
        self.assertAlmostEqual(shown[0], expected[0], delta=0.5)
        self.assertAlmostEqual(shown[1], expected[1], delta=0.5)
        self.shot("truth-4-a4-preview.png")

        # 4. Settings with nothing stored: says so, and draws the centred, lying cheque the print gives.
        self.w.press("(//*[self::a or self::button][normalize-space()='Settings'])[1]")
        self.step("the alignment panel", "//*[@data-slot='print-alignment-unset']")
        self.d.run_async(SCROLL_TO, "[data-slot='print-alignment-panel']")
        sheet = self.rect("[data-slot='print-alignment-sheet']")
        box = self.rect("[data-slot='print-alignment-box']")
        mm = sheet["clientWidth"] / 210
        placed = [(box["left"] - sheet["left"] - sheet["clientLeft"]) / mm, (box["top"] - sheet["top"] - sheet["clientTop"]) / mm,
                  box["width"] / mm, box["height"] / mm]
        print(f"Print Alignment sheet: box at {placed[0]:.1f}, {placed[1]:.1f} mm, {placed[2]:.1f} x {placed[3]:.1f} mm")
        for got, want in zip(placed, (5, 103.5, 200, 90)):
            self.assertAlmostEqual(got, want, delta=1)
        self.assertEqual(self.d.run_async("arguments[0](document.getElementById('print-orientation').textContent)"), "Select orientation")
        self.shot("truth-5-settings.png")

        # 5. The Cheque Preview of a general cheque at 1200 × 800.
        [bank] = office.request("GET", "/api/app/banks")["banks"]
        upload = office.request("POST", "/api/app/uploads/image", form={
            "file": ("cheque.png", cream_png(1600, 720), "image/png"), "assetType": (None, b"cheque-template", None)})["upload"]
        template = office.request("POST", "/api/app/cheque-templates", {
            "bankId": bank["id"], "bankLabel": bank["name"], "name": "Harbour Current Account", "currency": "AED",
            "decimalPlaces": 2, "imageUrl": upload["url"], "imageKey": upload["key"], "fontSize": 12, "fields": FIELDS,
            "imageWidth": 1600, "imageHeight": 720, "chequeWidthMm": 200, "chequeHeightMm": 90, "pageWidthMm": 210,
            "pageHeightMm": 297, "offsetLeftMm": 5, "offsetTopMm": 103.5})["template"]
        office.request("POST", "/api/app/chequebooks", {
            "bankId": bank["id"], "templateId": template["id"], "accountNumber": "0012-345678-001",
            "startingChequeNumber": 100001, "endingChequeNumber": 100050, "chequeLeafCount": 50})
        self.d.s("POST", "/refresh", {})
        card = "//article[@data-chequebook][@data-state='ready']//button[starts-with(@aria-label, 'Open ')]"
        wait_for(lambda: self.w.present(card), "the chequebook card", seconds=40)
        self.w.click(card)
        self.step("the entry", "//header//button[normalize-space()='View']")
        office.type_into("//input[@aria-label='Amount of row 1']", "1250.5")
        self.w.press("//header//button[normalize-space()='View']")
        self.step("the cheque preview", "//*[@role='dialog']//h2[normalize-space()='Cheque Preview']")
        dialog, preview = settled(lambda: (self.rect("[role='dialog']"),
                                           self.rect("[role='dialog'] [data-slot='scaled-cheque-stage']")),
                                  "the Cheque Preview dialog")
        self.in_window(dialog, "the Cheque Preview dialog")
        self.in_window(preview, "the previewed cheque")
        self.assertGreaterEqual(preview["left"], dialog["left"])
        self.assertLessEqual(preview["right"], dialog["right"])
        self.in_window(self.rect("[role='dialog'] [data-slot='dialog-footer'] button:last-child"), "Print")
        print(f"Cheque Preview: dialog {dialog['width']:.0f} x {dialog['height']:.0f}, cheque {preview['width']:.0f} x {preview['height']:.0f}")
        figures = self.d.run_async("arguments[0](document.querySelector(\"[role='dialog'] [data-field-key='amount_numbers']\").textContent)")
        self.assertEqual(figures, "1,250.50")
        self.shot("truth-6-cheque-preview.png")
        self.w.press("//*[@role='dialog']//button[normalize-space()='Close']")
        wait_for(lambda: not self.w.present("//*[@role='dialog']"), "the preview to close")

        # 6. The entry's other dialogs at 1200 × 800: each within the window, its last action in view.
        dialogs = {"Payment Voucher": "Print", "Edit Template": "Apply", "Excel Import": "Import"}
        for index, (name, action) in enumerate(dialogs.items(), start=7):
            self.w.press(f"//header//button[normalize-space()='{name}']")
            wait_for(lambda: self.rect("[role='dialog']"), f"the {name} dialog")
            dialog = settled(lambda: self.rect("[role='dialog']"), f"the {name} dialog")
            print(f"{name}: dialog {dialog['width']:.0f} x {dialog['height']:.0f} at {dialog['left']:.0f}, {dialog['top']:.0f}")
            self.in_window(dialog, f"the {name} dialog")
            button = self.d.run_async("""
              const [name, done] = arguments;
              const found = [...document.querySelectorAll("[role='dialog'] button")].find((b) => b.textContent.trim() === name);
              const r = found.getBoundingClientRect();
              done({ top: r.top, left: r.left, bottom: r.bottom, right: r.right, innerWidth, innerHeight });
            """, action)
            self.in_window(button, f"the {name} dialog's {action}")
            self.shot(f"truth-{index}-{name.lower().replace(' ', '-')}.png")
            self.d.s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": [
                {"type": "keyDown", "value": "\uE00C"}, {"type": "keyUp", "value": "\uE00C"}]}]})
            wait_for(lambda: not self.rect("[role='dialog']"), f"the {name} dialog to close")


if __name__ == "__main__":
    ScreenTruth.main()
