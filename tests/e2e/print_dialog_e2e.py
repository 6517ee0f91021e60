"""Printing through the real window's GTK print dialog, which WebDriver cannot
reach: wait until the dialog is mapped, choose its "Print to File" printer and
press Print through XTest, then wait for the PDF it writes."""

import os
import re
import subprocess
import time

from webdriver_e2e import wait_for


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
