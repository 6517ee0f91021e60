#!/usr/bin/env python3
"""Cheque import benchmark in the real window: the workloads of
ui/bench/cheque-import.bench.ts (a 2-row CSV baseline, a 500-row XLSX of good
rows, a 500-row XLSX whose every amount is refused, a CSV of exactly 5 MiB),
each handed to the "Import Cheques" dialog of a job page in the vellumo
window under Xvfb, timed in the page from the file's change to the next frame
after its outcome shows. A warm-up pass over all of them, then the median of five, and the
ratio to the baseline. Then the same files chosen from disk (WebDriver sends
their paths to the input, as the chooser gives a file), timed from the
input's change: a file the page builds from bytes is first copied to the
network process, which a chosen file never is. Figures only.

  xvfb-run -a -s "-screen 0 1400x900x24" python3 bench/cheque_import_webkit.py --app build/src/app/vellumo

It starts the Private host on port 3584: run it in a network namespace of
its own (unshare -n) when others use the machine.
"""

import argparse
import base64
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from office_e2e import Office  # noqa: E402
from webdriver_e2e import UPDATE_ENDPOINT, Window, isolated_env, new_session, start_driver, stop_process, wait_for  # noqa: E402

RUNS = 5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    args = parser.parse_args()
    home = tempfile.mkdtemp(prefix="vellumo-import-bench-")
    workloads_dir = os.path.join(home, "workloads")
    os.makedirs(workloads_dir)
    subprocess.run(["node", os.path.join(ROOT, "ui", "bench", "importWorkloads.mjs"), workloads_dir], check=True)
    with open(os.path.join(workloads_dir, "workloads.json")) as f:
        workloads = json.load(f)
    with open(os.path.join(ROOT, "ui", "bench", "importProbe.js")) as f:
        probe = f.read()

    env = isolated_env(home)
    env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
    driver_process, d = start_driver(env, seconds=30)
    try:
        w = Window(d)
        new_session(d, os.path.abspath(args.app))
        wait_for(lambda: d.s("GET", "/title") == "VELLUMO", "the page title")
        office = Office(d, w)
        office.set_up({"imageWidth": 1600, "imageHeight": 720, "chequeWidthMm": 200, "chequeHeightMm": 90,
                       "pageWidthMm": 210, "pageHeightMm": 297, "offsetLeftMm": 5, "offsetTopMm": 10})
        office.save_job(voucherNo="BENCH-IMPORT")
        office.open_saved_job("BENCH-IMPORT")
        w.click("//button[normalize-space()='Import']")
        wait_for(lambda: w.present("//*[@id='cheque-import-file']"), "the import dialog")

        lines = [f"cheque import, real window (WebKitGTK), from the file's change to the outcome on screen, median of {RUNS}:"]
        baseline = None
        runs = iter(range(1_000_000))

        def read(workload, data):
            result = d.run_async(probe, data, f"{next(runs)}-{workload['file']}")
            if result["outcome"] != workload["expect"]:
                raise AssertionError(f"{workload['name']}: {result}")
            return result

        encoded = {}
        for workload in workloads:
            with open(os.path.join(workloads_dir, workload["file"]), "rb") as f:
                encoded[workload["file"]] = base64.b64encode(f.read()).decode()
        # A warm-up pass over every workload: WebKit's first reads are JIT-cold (2 s for 2 rows).
        for workload in workloads:
            for _ in range(2):
                read(workload, encoded[workload["file"]])
        for workload in workloads:
            data = encoded[workload["file"]]
            results = [read(workload, data) for _ in range(RUNS)]
            shown = results[-1]["text"]
            ms = statistics.median(result["ms"] for result in results)
            baseline = baseline or ms
            size = len(base64.b64decode(data))
            lines.append(f"  {workload['name']:<32} {size / 1024:6.0f} KiB {ms:6.0f} ms  ×{ms / baseline:6.1f}  ({shown})")
        # The same files chosen from disk, as the file chooser hands them over (a
        # file the page made from bytes is first copied to the network process).
        with open(os.path.join(ROOT, "ui", "bench", "importProbeChosen.js")) as f:
            chosen_probe = f.read()
        chosen_input = w.find("//*[@id='cheque-import-file']")

        def choose(workload):
            copy = os.path.join(workloads_dir, f"{next(runs)}-{workload['file']}")
            shutil.copyfile(os.path.join(workloads_dir, workload["file"]), copy)
            d.s("POST", "/execute/sync", {"script": chosen_probe, "args": [os.path.basename(copy)]})
            d.s("POST", f"/element/{chosen_input}/value", {"text": copy})
            result = None
            for _ in range(600):
                result = d.s("POST", "/execute/sync", {"script": "return window.__importChosen", "args": []})
                if result:
                    break
                time.sleep(0.02)
            if not result or result["outcome"] != workload["expect"]:
                raise AssertionError(f"{workload['name']} (chosen): {result}")
            return result

        lines.append(f"the same files chosen from disk, median of {RUNS}:")
        chosen_baseline = None
        for workload in workloads:
            for _ in range(2):
                choose(workload)
            results = [choose(workload) for _ in range(RUNS)]
            ms = statistics.median(result["ms"] for result in results)
            chosen_baseline = chosen_baseline or ms
            lines.append(f"  {workload['name']:<32} {ms:6.0f} ms  ×{ms / chosen_baseline:6.1f}  ({results[-1]['text']})")
        print("\n".join(lines))
        d.invoke("stop_private_server")
    finally:
        try:
            if d.session:
                d.call("DELETE", f"/session/{d.session}", timeout=30)
        finally:
            stop_process(driver_process)
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
