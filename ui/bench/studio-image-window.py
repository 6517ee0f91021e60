#!/usr/bin/env python3
"""Runs the cheque image benchmark page (bench/studio-image) inside the real
window: the program's own web view, not Chromium. The window only loads its
embedded page, so the benchmark's script is served here on loopback and added
to that page, in place of the application's root, through WebKitWebDriver.
Prints the page's own report. Figures only; nothing fails on a time.

  cd ui && npx vite build -c bench/studio-image/vite.config.ts --outDir /tmp/studio-bench
  xvfb-run -a -s "-screen 0 1400x900x24" python3 bench/studio-image-window.py \\
      --app ../build/src/app/vellumo --page /tmp/studio-bench

(As root, WebKit's sandbox cannot start: WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1.)
"""

import argparse
import functools
import http.server
import os
import re
import shutil
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from webdriver_e2e import UPDATE_ENDPOINT, isolated_env, new_session, start_driver, stop_process, wait_for  # noqa: E402


class CorsHandler(http.server.SimpleHTTPRequestHandler):
    """The benchmark's files, readable from the window's own origin."""

    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def log_message(self, *_):
        pass


INJECT = """
  const [src, done] = arguments;
  // The benchmark renders into #root and reports into #results; the application's root steps aside.
  document.getElementById('root').id = 'application-root';
  document.getElementById('application-root').style.display = 'none';
  const results = document.createElement('pre');
  results.id = 'results';
  const root = document.createElement('div');
  root.id = 'root';
  root.style.width = '1100px';
  document.body.append(results, root);
  const script = document.createElement('script');
  script.type = 'module';
  script.src = src;
  script.onload = () => done('loaded');
  script.onerror = () => done('failed');
  document.head.append(script);
"""

RUN = """
  const done = arguments[0];
  window.__studioBench.runAll().then(
    (results) => done(window.__studioBench.report(results)),
    (error) => done('failed: ' + String(error)));
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--page", required=True, help="the built benchmark page")
    args = parser.parse_args()
    with open(os.path.join(args.page, "index.html"), encoding="utf-8") as f:
        script = re.search(r'src="\./([^"]+\.js)"', f.read()).group(1)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(CorsHandler, directory=args.page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    home = tempfile.mkdtemp(prefix="vellumo-studio-bench-")
    env = isolated_env(home)
    env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
    process, driver = start_driver(env, seconds=30)
    try:
        new_session(driver, os.path.abspath(args.app))
        wait_for(lambda: driver.s("GET", "/title") == "VELLUMO", "the page title")
        loaded = driver.run_async(INJECT, f"http://127.0.0.1:{server.server_port}/{script}")
        if loaded != "loaded":
            raise SystemExit(f"the benchmark script did not load: {loaded}")
        wait_for(lambda: driver.run_async("arguments[0](!!window.__studioBench)"), "the benchmark")
        driver.s("POST", "/timeouts", {"script": 600_000})
        print(driver.call("POST", f"/session/{driver.session}/execute/async", {"script": RUN, "args": []}, timeout=660))
    finally:
        if driver.session:
            driver.call("DELETE", f"/session/{driver.session}", timeout=30)
        stop_process(process)
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
