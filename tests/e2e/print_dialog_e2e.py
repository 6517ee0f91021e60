"""Printing through the real window's GTK print dialog, which WebDriver cannot
reach: wait until the dialog is mapped, choose its "Print to File" printer and
press Print through XTest, then wait for the PDF it writes. The print walks
share one office and one template, set up by `PrintWalk`."""

import os
import re
import subprocess
import time

from office_e2e import Office
from webdriver_e2e import FreshApplication, wait_for

# The walks' template: a 200 × 90 mm cheque from a 1600 × 720 image, at 8 mm / 12 mm on a 216 × 279 mm sheet.
SHEET_MM = (216, 279)
OFFSET_MM = (8, 12)
CHEQUE_MM = (200, 90)
IMAGE_PX = (1600, 720)
TEMPLATE_GEOMETRY = {"imageWidth": IMAGE_PX[0], "imageHeight": IMAGE_PX[1], "chequeWidthMm": CHEQUE_MM[0],
                     "chequeHeightMm": CHEQUE_MM[1], "pageWidthMm": SHEET_MM[0], "pageHeightMm": SHEET_MM[1],
                     "offsetLeftMm": OFFSET_MM[0], "offsetTopMm": OFFSET_MM[1]}


class PrintWalk(FreshApplication):
    """A fresh window whose office (of `app_type`) is set up from the welcome
    screen with the walks' template; `set_up_walk` adds what a walk needs."""

    options = ("--x-input", "--x-screenshot")
    app_type = "REAL_ESTATE"
    paint_seconds = 0.4

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.office = Office(cls.d, cls.w)
            cls.office.set_up(TEMPLATE_GEOMETRY, app_type=cls.app_type)
            cls.set_up_walk()
        except BaseException:
            # unittest runs no tearDownClass after a failed setUpClass: end the window here.
            cls.tearDownClass()
            raise

    @classmethod
    def set_up_walk(cls):
        """Records and the screen the walk starts from."""

    def x_shot(self, name):
        """The whole X screen: the GTK print dialog is no page WebDriver can picture."""
        if self.screenshot_dir:
            subprocess.run([self.x_screenshot, os.path.join(self.screenshot_dir, name)], check=True, timeout=30)


def print_dialog_shown():
    """True once GTK's print dialog (a toplevel named "Print") is mapped on the display."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    for window in re.findall(r'^\s+(0x[0-9a-f]+) "Print": ', tree, re.MULTILINE):
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
        if "Map State: IsViewable" in info:
            return True
    return False


def print_to_file(x_input, work, press, before_keys=None):
    """Presses the page's Print (`press`), prints to a file through the dialog, and answers the PDF's path:
    output.pdf in `work`, the program's working directory, removed first."""
    pdf = os.path.join(work, "output.pdf")
    if os.path.exists(pdf):
        os.remove(pdf)
    press()
    # The first dialog of a run takes seconds to map (GTK looks for its printers).
    wait_for(print_dialog_shown, "the print dialog", seconds=30)
    time.sleep(1.0)
    if before_keys:
        before_keys()
    # "Print to File" is the only printer under Xvfb: select it, then Print (Alt+P).
    subprocess.run([x_input, "key", "Down"], check=True, timeout=10)
    time.sleep(0.5)
    subprocess.run([x_input, "key", "alt+p"], check=True, timeout=10)

    def written():
        if not os.path.exists(pdf):
            return False
        size = os.path.getsize(pdf)
        time.sleep(0.5)
        return size > 0 and size == os.path.getsize(pdf)
    wait_for(written, "the printed PDF", seconds=30)
    return pdf


def sheet_sizes(pdf):
    """Every sheet of the PDF as (width, height) in millimetres."""
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "9999", pdf], capture_output=True, text=True, check=True).stdout
    return [(float(w) * 25.4 / 72, float(h) * 25.4 / 72)
            for w, h in re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts", info, re.MULTILINE)]
