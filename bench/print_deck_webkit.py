#!/usr/bin/env python3
"""Print deck and job table benchmark in WebKitGTK (not a test: it prints figures).

  print_deck_webkit.py --app <vellumo> --x-input <vellumo-x-input> [--runs 3]

Run under Xvfb as root in a network namespace of its own (it binds port
3584). Two parts, median of --runs after a warm-up:

1. WebKitGTK's MiniBrowser on the engine's deck fixture (ui/tests/engine/fixture),
   jobs of 50 and 500 cheques on a 1600 × 720 template as a 200 × 90 mm
   cheque: the print deck (pieces) side by side with the whole-picture deck
   it replaced, in the same browser. Figures: click to settled, click to the
   print call.
2. The real window (the vellumo executable driven by WebKitWebDriver): a
   saved job of 50 and of 500 cheques opened from Saved Jobs, "Print All"
   clicked, the deck's settle time measured in the page, the GTK print
   dialog then cancelled; the web process's peak resident memory; and for a
   job of 500 cheques (12 as the baseline) the time from "View" to the
   table's first rows and of one keystroke in a row's amount until its words
   and the next frame are drawn.
"""

import argparse
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "e2e"))
from office_e2e import Office  # noqa: E402
from webdriver_e2e import (UPDATE_ENDPOINT, Window, isolated_env, new_session, start_driver,  # noqa: E402
                           stop_process, wait_for)

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
GEOMETRY = {"imageWidth": 1600, "imageHeight": 720, "chequeWidthMm": 200, "chequeHeightMm": 90,
            "pageWidthMm": 210, "pageHeightMm": 297}


def runs_for(count, runs):
    """Fewer runs of the 500-cheque deck where --runs-500 asks for them."""
    return ARGS.runs_500 if count == 500 and ARGS.runs_500 else runs


def median(values):
    return sorted(values)[len(values) // 2]


def deck_scene_script(count, whole):
    """A deck fixture "Print All" of `count` cheques; `run` varies the amounts so no run reuses another's images."""
    return """
      const [run, done] = arguments;
      const field = (key, x, y, width, height, visible = true) => ({ key, label: key, x, y, width, height, visible });
      const fields = [field('payee', 0.18, 0.28, 0.55, 0.1), field('payee_line_2', 0.1, 0.35, 0.63, 0.08, false),
        field('amount_words_line_1', 0.1, 0.42, 0.72, 0.1), field('amount_words_line_2', 0.1, 0.5, 0.72, 0.1),
        field('amount_numbers', 0.78, 0.28, 0.18, 0.1), field('date', 0.72, 0.14, 0.24, 0.1),
        field('crossing', 0.08, 0.08, 0.28, 0.08), field('memo', 0.1, 0.58, 0.35, 0.08)];
      const template = { id: 'bench-mm', name: 'Bench Bank', imageWidth: 1600, imageHeight: 720, fontSize: 12, fields,
                         chequeWidthMm: 200, chequeHeightMm: 90 };
      const cheques = Array.from({ length: %d }, (_, j) => ({ id: `split-${j}`, number: j + 1, date: '05/03/2026',
        amount: `${run + 1},${String(j).padStart(3, '0')}.50`, amountWordsLine1: 'One Thousand Two Hundred Fifty Dirhams and',
        amountWordsLine2: 'Fifty Fils Only', payee: 'Sample Long Payee Name Trading LLC', crossing: 'A/C Payee',
        memo: `Invoice ${1000 + j}` }));
      window.__deck.printAll({ template, cheques, printPreferences: null, wholePictures: %s }).then(done, (e) => done({ error: String(e) }));
    """ % (count, "true" if whole else "false")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    handler = lambda *a, **k: QuietHandler(*a, directory=directory, **k)  # noqa: E731
    server = socketserver.TCPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def minibrowser_part(runs):
    site = tempfile.mkdtemp(prefix="vellumo-deck-site-")
    ui = os.path.join(root, "ui")
    subprocess.run(["npx", "vite", "build", "-c", "tests/engine/fixture/vite.config.ts", "--outDir", site],
                   cwd=ui, check=True, stdout=subprocess.DEVNULL)
    server = serve(site)
    process, d = start_driver(dict(os.environ))
    try:
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}}
        d.session = d.call("POST", "/session", caps)["sessionId"]
        # The baseline deck of 500 takes most of a minute per run.
        d.s("POST", "/timeouts", {"script": 600_000})
        d.s("POST", "/url", {"url": f"http://127.0.0.1:{server.server_address[1]}/"})
        wait_for(lambda: d.run_async("arguments[0](!!window.__deck)"), "the deck fixture")
        d.run_async("window.__deckReady.then(() => arguments[0](true))")
        lines = [f"WebKitGTK MiniBrowser, deck fixture, median of {runs}:"]
        for count in (50, 500):
            figures = {}
            for whole in (False,) if ARGS.pieces_only else (False, True):
                script = deck_scene_script(count, whole)
                results = [d.call("POST", f"/session/{d.session}/execute/async", {"script": script, "args": [run]}, timeout=600)
                           for run in range(runs_for(count, runs) + 1)][1:]
                figures[whole] = (median([r["settledMs"] for r in results]), median([r["dialogMs"] for r in results]))
            ps, pd = figures[False]
            line = f"  {count} cheques: pieces settled {ps:.0f} ms (print call at {pd:.0f} ms)"
            if True in figures:
                ws, wd = figures[True]
                line += f"; whole pictures settled {ws:.0f} ms (print call at {wd:.0f} ms); ratio whole / pieces {ws / ps:.2f}"
            lines.append(line)
        d.call("DELETE", f"/session/{d.session}", timeout=30)
        return lines
    finally:
        stop_process(process)
        server.shutdown()
        shutil.rmtree(site, ignore_errors=True)


def web_process_peak_kib(app_pid):
    """The largest peak resident size (VmHWM) of the app's web processes."""
    peak = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        if status.get("Name", "").strip() != "WebKitWebProces":
            continue
        ancestor = pid
        while ancestor not in ("0", "1", str(app_pid)):
            try:
                with open(f"/proc/{ancestor}/status") as f:
                    ancestor = next(line.split()[1] for line in f if line.startswith("PPid:"))
            except (OSError, StopIteration):
                break
        if ancestor == str(app_pid):
            peak = max(peak, int(status.get("VmHWM", "0 kB").split()[0]))
    return peak


def app_pid():
    """The vellumo process WebKitWebDriver started (the only one under this namespace's Xvfb)."""
    out = subprocess.run(["pgrep", "-n", "-f", ARGS.app], capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else 0


OBSERVE_DECK = """
  window.__bench = { clicked: null, shown: null, settled: null };
  document.addEventListener('click', () => { if (window.__bench.clicked === null) window.__bench.clicked = performance.now(); }, true);
  new MutationObserver((_, observer) => {
    const deck = document.querySelector('.print-deck[data-print-deck-root="true"]');
    if (deck && window.__bench.shown === null) window.__bench.shown = performance.now();
    if (deck && deck.getAttribute('data-print-deck-settled') === 'true') {
      window.__bench.settled = performance.now();
      observer.disconnect();
    }
  }).observe(document.body, { subtree: true, childList: true, attributes: true });
  arguments[0](true);
"""

OBSERVE_TABLE = """
  window.__bench = { clicked: null, rows: null, frame: null };
  document.addEventListener('click', () => { if (window.__bench.clicked === null) window.__bench.clicked = performance.now(); }, true);
  new MutationObserver((_, observer) => {
    if (document.querySelector('tr[data-cheque-number="1"]')) {
      observer.disconnect();
      window.__bench.rows = performance.now();
      requestAnimationFrame(() => { window.__bench.frame = performance.now(); });
    }
  }).observe(document.body, { subtree: true, childList: true });
  arguments[0](true);
"""

OBSERVE_KEY = """
  const cell = document.querySelector('tr[data-cheque-number="1"] [data-slot="amount-words"]');
  window.__bench = { key: null, words: null, frame: null };
  document.addEventListener('keydown', () => { if (window.__bench.key === null) window.__bench.key = performance.now(); }, true);
  new MutationObserver((_, observer) => {
    observer.disconnect();
    window.__bench.words = performance.now();
    requestAnimationFrame(() => { window.__bench.frame = performance.now(); });
  }).observe(cell, { subtree: true, childList: true, characterData: true });
  arguments[0](true);
"""


def real_window_part(runs):
    home = tempfile.mkdtemp(prefix="vellumo-bench-")
    env = isolated_env(home)
    env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
    process, d = start_driver(env, seconds=30, cwd=home)
    w = Window(d)
    lines = [f"Real window (vellumo), median of {runs}:"]
    try:
        new_session(d, ARGS.app)
        wait_for(lambda: d.s("GET", "/title") == "VELLUMO", "the page title")
        office = Office(d, w)
        office.set_up(GEOMETRY)
        pid = app_pid()
        lines.append(f"  web process peak before printing {web_process_peak_kib(pid) / 1024:.0f} MiB")
        for count in (50, 500) if ARGS.part != "table" else ():
            voucher = f"BENCH-{count}"
            office.save_job(voucherNo=voucher, payee="Sample Long Payee Name Trading LLC", amount="1,250,000.50",
                            mode="split", chequeCount=count, crossing="A/C Payee", memo="Invoice 1024")
            settled, shown = [], []
            for run in range(runs_for(count, runs) + 1):
                office.open_saved_job(voucher)
                d.run_async(OBSERVE_DECK)
                w.click("//button[normalize-space()='Print All']")
                bench = wait_for(lambda: (lambda b: b if b["settled"] else None)(d.run_async("arguments[0](window.__bench)")),
                                 "the settled deck", seconds=120)
                if run > 0:
                    settled.append(bench["settled"] - bench["clicked"])
                    shown.append(bench["settled"] - bench["shown"])
                # The print dialog is open by now, or opens once the settle wait ends: cancel it.
                time.sleep(1.0)
                wait_for(lambda: subprocess.run([ARGS.x_input, "key", "Escape"], timeout=10).returncode == 0 and
                         len(w.elements("//tr[@data-cheque-row]")) == 1, "the cancelled dialog", seconds=30)
            lines.append(f"  Print All of {count}: click to settled {median(settled):.0f} ms "
                         f"(deck shown to settled {median(shown):.0f} ms); web process peak {web_process_peak_kib(pid) / 1024:.0f} MiB")
        for count in (12, 500) if ARGS.part != "print" else ():
            voucher = f"TABLE-{count}"
            office.save_job(voucherNo=voucher, payee="Sample Long Payee Name Trading LLC", amount="1,000.00", chequeCount=count)
            opened, drawn, keyed, framed = [], [], [], []
            for run in range(runs + 1):
                office.open_saved_job(voucher, before_view=lambda: d.run_async(OBSERVE_TABLE))
                bench = wait_for(lambda: (lambda b: b if b["frame"] else None)(d.run_async("arguments[0](window.__bench)")), "the rows")
                amount = w.find("//tr[@data-cheque-number='1']//input[@aria-label='Amount of cheque 1']")
                d.s("POST", f"/element/{amount}/clear", {})
                time.sleep(0.3)
                d.run_async(OBSERVE_KEY)
                d.s("POST", f"/element/{amount}/value", {"text": str(run % 9 + 1)})
                key = wait_for(lambda: (lambda b: b if b["frame"] else None)(d.run_async("arguments[0](window.__bench)")), "the keystroke")
                if run > 0:
                    opened.append(bench["rows"] - bench["clicked"])
                    drawn.append(bench["frame"] - bench["clicked"])
                    keyed.append(key["words"] - key["key"])
                    framed.append(key["frame"] - key["key"])
            lines.append(f"  job of {count} cheques: View to the table's rows in the page {median(opened):.0f} ms "
                         f"(to the next frame {median(drawn):.0f} ms); keystroke in a row's "
                         f"amount to its words {median(keyed):.1f} ms, to the next frame {median(framed):.1f} ms")
        d.invoke("stop_private_server")
        d.call("DELETE", f"/session/{d.session}", timeout=30)
        return lines
    finally:
        stop_process(process)
        shutil.rmtree(home, ignore_errors=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--x-input", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--part", choices=["all", "minibrowser", "window", "print", "table"], default="all",
                        help="print: the MiniBrowser deck and the real window's Print All, without the job table")
    parser.add_argument("--runs-500", type=int, default=0, help="runs of the 500-cheque decks (default: --runs)")
    parser.add_argument("--pieces-only", action="store_true", help="leave out the whole-picture deck in MiniBrowser")
    ARGS = parser.parse_args()
    ARGS.app = os.path.abspath(ARGS.app)
    lines = []
    if ARGS.part in ("all", "minibrowser", "print"):
        lines += minibrowser_part(ARGS.runs)
    if ARGS.part in ("all", "window", "print", "table"):
        lines += real_window_part(ARGS.runs)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
