#!/usr/bin/env python3
"""Print deck and job table benchmark in WebKitGTK (not a test: it prints figures).

  print_deck_webkit.py --app <vellumo> --x-input <vellumo-x-input> [--runs 3]

Run under Xvfb as root in a network namespace of its own (it binds port
3584). Jobs of 50 and 500 cheques on a 1600 × 720 template as a 200 × 90 mm
cheque, median of --runs after a warm-up:

1. Print All, in pairs: WebKitGTK's MiniBrowser on the engine's deck fixture
   (ui/tests/engine/fixture) and the real window (the vellumo executable
   driven by WebKitWebDriver: a saved job opened from Saved Jobs, "Print
   All" clicked, the GTK print dialog cancelled once the deck has settled)
   take turns, one run each, so that a change in the machine's load falls
   on both; the figures are each one's median and the median of the pairs'
   ratios. Settled is the deck's own report that every page's PNG is in
   (`data-print-deck-settled`); each run checks that no page still shows
   its HTML form then, and says when the print call came. The web process's
   peak resident memory after each size.
2. MiniBrowser only, unless --pieces-only: the whole-picture deck the
   pieces replaced, beside the pieces, in the same browser.
3. The real window only: for a job of 500 cheques (12 as the baseline) the
   time from "View" to the table's first rows and of one keystroke in a
   row's amount until its words and the next frame are drawn.
"""

import argparse
import contextlib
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
    """The middle value; of an even count, the mean of the two middle ones."""
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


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


class MiniBrowserDeck:
    """MiniBrowser on the deck fixture, one "Print All" at a time."""

    def __init__(self):
        self.site = tempfile.mkdtemp(prefix="vellumo-deck-site-")
        self.server = self.process = None
        self.runs = 0

    def __enter__(self):
        ui = os.path.join(root, "ui")
        subprocess.run(["npx", "vite", "build", "-c", "tests/engine/fixture/vite.config.ts", "--outDir", self.site],
                       cwd=ui, check=True, stdout=subprocess.DEVNULL)
        self.server = serve(self.site)
        self.process, self.d = start_driver(dict(os.environ))
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}}
        self.d.session = self.d.call("POST", "/session", caps)["sessionId"]
        # The app's window is 1200 × 800; the deck lays out its pages in a viewport of the same size here.
        self.d.s("POST", "/window/rect", {"width": 1200, "height": 800})
        # The baseline deck of 500 takes most of a minute per run.
        self.d.s("POST", "/timeouts", {"script": 600_000})
        self.d.s("POST", "/url", {"url": f"http://127.0.0.1:{self.server.server_address[1]}/"})
        wait_for(lambda: self.d.run_async("arguments[0](!!window.__deck)"), "the deck fixture")
        self.d.run_async("window.__deckReady.then(() => arguments[0](true))")
        return self

    def print_all(self, count, whole=False):
        """{settled, printCall, htmlPages} in ms from the click, and the pages still in HTML at settled."""
        self.runs += 1
        result = self.d.call("POST", f"/session/{self.d.session}/execute/async",
                             {"script": deck_scene_script(count, whole), "args": [self.runs]}, timeout=600)
        if "error" in result:
            raise AssertionError(f"MiniBrowser deck of {count}: {result['error']}")
        return {"settled": result["settledMs"], "printCall": result["dialogMs"], "htmlPages": result["htmlPagesAtSettled"]}

    def __exit__(self, *exc):
        try:
            if self.d.session:
                self.d.call("DELETE", f"/session/{self.d.session}", timeout=30)
        finally:
            if self.process:
                stop_process(self.process)
            if self.server:
                self.server.shutdown()
            shutil.rmtree(self.site, ignore_errors=True)


def web_process_peak_kib(root_pid):
    """The largest peak resident size (VmHWM) of the web processes below
    `root_pid`: the WebKitWebDriver this bench started, whose app they serve
    (whatever else runs on the machine, and however the app was launched)."""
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
        while ancestor not in ("0", "1", str(root_pid)):
            try:
                with open(f"/proc/{ancestor}/status") as f:
                    ancestor = next(line.split()[1] for line in f if line.startswith("PPid:"))
            except (OSError, StopIteration):
                break
        if ancestor == str(root_pid):
            peak = max(peak, int(status.get("VmHWM", "0 kB").split()[0]))
    return peak


OBSERVE_DECK = """
  const deckSelector = '.print-deck[data-print-deck-root="true"][data-print-active="true"]';
  window.__bench = { clicked: null, shown: null, settled: null, printCall: null, pages: null, htmlPages: null };
  document.addEventListener('click', () => { if (window.__bench.clicked === null) window.__bench.clicked = performance.now(); }, true);
  // The moment the print call leaves for the shell (the bridge looks its handler's method up at each call).
  const handler = window.webkit.messageHandlers.vellumo;
  if (!handler.__benchPost) {
    handler.__benchPost = handler.postMessage;
    handler.postMessage = function (message) {
      if (message && message.cmd === 'print_current_webview' && window.__bench && window.__bench.printCall === null)
        window.__bench.printCall = performance.now();
      return handler.__benchPost.call(this, message);
    };
  }
  new MutationObserver((_, observer) => {
    const deck = document.querySelector(deckSelector);
    if (deck && window.__bench.shown === null) window.__bench.shown = performance.now();
    if (deck && deck.getAttribute('data-print-deck-settled') === 'true') {
      window.__bench.settled = performance.now();
      window.__bench.pages = deck.querySelectorAll('.print-page').length;
      window.__bench.htmlPages = deck.querySelectorAll('[data-print-fallback]').length;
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


class AppWindow:
    """The real window with an office set up, its saved jobs printed with "Print All"."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="vellumo-bench-")
        self.process = None

    def __enter__(self):
        env = isolated_env(self.home)
        env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
        self.process, self.d = start_driver(env, seconds=30, cwd=self.home)
        self.w = Window(self.d)
        new_session(self.d, ARGS.app)
        wait_for(lambda: self.d.s("GET", "/title") == "VELLUMO", "the page title")
        self.office = Office(self.d, self.w)
        self.office.set_up(GEOMETRY)
        return self

    def peak_mib(self):
        return web_process_peak_kib(self.process.pid) / 1024

    def save_print_job(self, count):
        voucher = f"BENCH-{count}"
        self.office.save_job(voucherNo=voucher, payee="Sample Long Payee Name Trading LLC", amount="1,250,000.50",
                             mode="split", chequeCount=count, crossing="A/C Payee", memo="Invoice 1024")
        return voucher

    def print_all(self, voucher):
        """{settled, shown, printCall, htmlPages} in ms from the click; the dialog then cancelled."""
        d, w = self.d, self.w
        self.office.open_saved_job(voucher)
        d.run_async(OBSERVE_DECK)
        w.click("//button[normalize-space()='Print All']")
        bench = wait_for(lambda: (lambda b: b if b["settled"] else None)(d.run_async("arguments[0](window.__bench)")),
                         "the settled deck", seconds=120)
        # The print dialog is open by now, or opens once the settle wait ends: cancel it.
        bench = wait_for(lambda: (lambda b: b if b["printCall"] else None)(d.run_async("arguments[0](window.__bench)")),
                         "the print call", seconds=30)
        time.sleep(0.5)
        wait_for(lambda: subprocess.run([ARGS.x_input, "key", "Escape"], timeout=10).returncode == 0 and
                 len(w.elements("//tr[@data-cheque-row]")) == 1, "the cancelled dialog", seconds=30)
        return {"settled": bench["settled"] - bench["clicked"], "shown": bench["settled"] - bench["shown"],
                "printCall": bench["printCall"] - bench["clicked"], "htmlPages": bench["htmlPages"]}

    def table(self, runs):
        d, w, office = self.d, self.w, self.office
        lines = [f"Real window (vellumo), job table, median of {runs}:"]
        for count in (12, 500):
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
        return lines

    def __exit__(self, *exc):
        try:
            self.d.invoke("stop_private_server")
            self.d.call("DELETE", f"/session/{self.d.session}", timeout=30)
        finally:
            if self.process:
                stop_process(self.process)
            shutil.rmtree(self.home, ignore_errors=True)


def html_note(results):
    """The runs whose deck read settled with pages still in HTML (there should be none)."""
    late = [r["htmlPages"] for r in results if r["htmlPages"]]
    return f"; {len(late)} run(s) settled with pages in HTML ({max(late)} at most)" if late else ""


def print_pairs(runs, minibrowser, app):
    """Print All in MiniBrowser and in the real window by turns, one run each."""
    lines = [f"Print All, MiniBrowser (deck fixture) and the real window (vellumo) by turns, median of {runs} pairs"
             f" ({runs_for(500, runs)} at 500):",
             f"  web process peak before printing {app.peak_mib():.0f} MiB"]
    for count in (50, 500):
        voucher = app.save_print_job(count)
        # A warm-up run each: the first deck of a size loads and compiles what later ones reuse.
        minibrowser.print_all(count)
        app.print_all(voucher)
        mb, window = [], []
        for _ in range(runs_for(count, runs)):
            mb.append(minibrowser.print_all(count))
            window.append(app.print_all(voucher))
        ratios = [a["settled"] / m["settled"] for m, a in zip(mb, window)]
        lines.append(f"  {count} cheques: MiniBrowser click to settled {median([r['settled'] for r in mb]):.0f} ms "
                     f"(print call at {median([r['printCall'] for r in mb]):.0f} ms){html_note(mb)}")
        lines.append(f"               real window click to settled {median([r['settled'] for r in window]):.0f} ms "
                     f"(deck shown to settled {median([r['shown'] for r in window]):.0f} ms, "
                     f"print call at {median([r['printCall'] for r in window]):.0f} ms){html_note(window)}; "
                     f"web process peak {app.peak_mib():.0f} MiB")
        lines.append(f"               ratio of medians {median([r['settled'] for r in window]) / median([r['settled'] for r in mb]):.2f}; "
                     f"median of the pairs' ratios {median(ratios):.2f} ({' '.join(f'{r:.2f}' for r in ratios)})")
    return lines


def whole_pictures(runs, minibrowser):
    """The whole-picture deck beside the pieces, in MiniBrowser."""
    lines = [f"MiniBrowser, whole-picture deck beside the pieces, median of {runs}:"]
    for count in (50, 500):
        figures = {}
        for whole in (False, True):
            results = [minibrowser.print_all(count, whole) for _ in range(runs_for(count, runs) + 1)][1:]
            figures[whole] = (median([r["settled"] for r in results]), median([r["printCall"] for r in results]))
        (ps, pd), (ws, wd) = figures[False], figures[True]
        lines.append(f"  {count} cheques: pieces settled {ps:.0f} ms (print call at {pd:.0f} ms); whole pictures settled "
                     f"{ws:.0f} ms (print call at {wd:.0f} ms); ratio whole / pieces {ws / ps:.2f}")
    return lines


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--x-input", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--part", choices=["all", "print", "minibrowser", "table"], default="all",
                        help="print: Print All by turns (and the whole-picture deck unless --pieces-only); "
                             "minibrowser: the whole-picture deck only; table: the real window's job table only")
    parser.add_argument("--runs-500", type=int, default=0, help="runs of the 500-cheque decks (default: --runs)")
    parser.add_argument("--pieces-only", action="store_true", help="leave out the whole-picture deck in MiniBrowser")
    ARGS = parser.parse_args()
    ARGS.app = os.path.abspath(ARGS.app)
    lines = []
    with contextlib.ExitStack() as stack:
        minibrowser = stack.enter_context(MiniBrowserDeck()) if ARGS.part != "table" else None
        app = stack.enter_context(AppWindow()) if ARGS.part != "minibrowser" else None
        if ARGS.part in ("all", "print"):
            lines += print_pairs(ARGS.runs, minibrowser, app)
        if ARGS.part in ("all", "print", "minibrowser") and not ARGS.pieces_only:
            lines += whole_pictures(ARGS.runs, minibrowser)
        if ARGS.part in ("all", "table"):
            lines += app.table(ARGS.runs)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
