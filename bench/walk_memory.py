#!/usr/bin/env python3
"""Memory of the app's process tree after a first-time user's walk, next to
a bare WebKitGTK browser (Debian's MiniBrowser) at rest on the same display,
in the same run.

Workload (fixed): fresh data directories; the welcome card, the Private host
set-up, every view of the sidebar in order, Settings, LAN sharing switched on
and off again, and back to the first view. Then REST seconds without input
(default 15) and the tree's RSS and PSS (vellumo-tree-memory). The baseline
is MiniBrowser started with fresh directories on PAGE (default about:blank),
drawing as the app draws on this machine kind (compositing and GDK's GL off),
and left alone for the same REST seconds. WALKS walks and as many baselines
(default 1); the figures are their medians.

  walk_memory.py --app <vellumo> --tree-memory <vellumo-tree-memory> [--rest S] [--walks N] [--page FILE]
                 [--steps SETTLE]

--steps cuts the first walk into its steps: SETTLE seconds after each, the
web process's RSS and what changed since the step before, by kind of mapping
(anonymous, [heap], libwebkit2gtk, libjavascriptcoregtk, other files by
name), changes of 0.3 MiB or more.

Run under Xvfb (xvfb-run), as the real-window tests are.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from webdriver_e2e import Window, isolated_env, new_session, start_driver, stop_process, wait_for  # noqa: E402

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def children(pid):
    out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    return [(int(p), name) for p, name in (line.split(None, 1) for line in out.strip().splitlines())]


def tree(tree_memory, pid, label):
    return subprocess.run([tree_memory, str(pid), label], capture_output=True, text=True, check=True).stdout


def total_rss(report):
    return float(re.search(r"total\s+RSS\s+([\d.]+) MiB", report).group(1))


def web_rss(report):
    """The web process's RSS; its name is cut to 15 characters in /proc."""
    return float(re.search(r"WebKitWebProces\S*\s+pid\s+\d+\s+RSS\s+([\d.]+) MiB", report).group(1))


def median(values):
    ordered = sorted(values)
    return ordered[(len(ordered) - 1) // 2]


def minibrowser_at_rest(tree_memory, rest, url):
    home = tempfile.mkdtemp(prefix="vellumo-bench-minibrowser-")
    env = isolated_env(home)
    env.update(WEBKIT_DISABLE_COMPOSITING_MODE="1", GDK_GL="disable")
    process = subprocess.Popen([MINIBROWSER, url], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: len(children(process.pid)) >= 2, "MiniBrowser's web and network processes")
        time.sleep(rest)
        return tree(tree_memory, process.pid, "MiniBrowser")
    finally:
        stop_process(process)
        shutil.rmtree(home, ignore_errors=True)


def mapping_kinds(pid):
    """Resident KiB of a process by kind of mapping."""
    kinds, kind = {}, None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", fields[0]):
                path = fields[5] if len(fields) > 5 else ""
                if not path:
                    kind = "anonymous"
                elif "libwebkit2gtk" in path:
                    kind = "libwebkit2gtk"
                elif "libjavascriptcoregtk" in path:
                    kind = "libjavascriptcoregtk"
                else:
                    kind = path if path.startswith("[") else os.path.basename(path)
            elif fields[0] == "Rss:":
                kinds[kind] = kinds.get(kind, 0) + int(fields[1])
    return kinds


class Steps:
    """Prints the web process's memory after each step of a walk (settle > 0)."""

    def __init__(self, driver_pid, settle):
        self.driver_pid, self.settle, self.before = driver_pid, settle, {}

    def __call__(self, name):
        if self.settle <= 0:
            return
        time.sleep(self.settle)
        app = [pid for pid, comm in children(self.driver_pid) if comm.startswith("vellumo")][0]
        web = [pid for pid, comm in children(app) if comm.startswith("WebKitWebProces")][0]
        kinds = mapping_kinds(web)
        changes = sorted(((kib - self.before.get(kind, 0)) / 1024, kind) for kind, kib in kinds.items())
        self.before = kinds
        shown = " ".join(f"{kind} {mib:+.1f}" for mib, kind in changes if abs(mib) >= 0.3)
        print(f"  {name:<22} RSS {sum(kinds.values()) / 1024:6.1f} MiB  {shown}", file=sys.stderr, flush=True)


def walk(w, step=lambda name: None):
    setup = "//button[contains(., \"Set up this computer as the office's Private host\")]"
    wait_for(lambda: w.present(setup), "the welcome screen")
    step("the welcome card")
    w.press(setup)
    step("the set-up form")
    for label, text in (("Company name", "Harbour Lettings LLC"), ("Account name", "Amira Haddad"),
                        ("E-mail", "amira@harbour.example")):
        w.type_into(label, text)
        step(label + " typed")
    w.press("//button[normalize-space()='Set up the Private host']")
    wait_for(lambda: w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
    step("the shell")
    for index in range(len(w.elements("//nav[@aria-label='Main']//a"))):
        w.press(f"(//nav[@aria-label='Main']//a)[{index + 1}]")
        time.sleep(0.5)
        step(f"view {index + 1}")
    switch = "//button[@aria-label='Share this Private host with other workstations']"
    wait_for(lambda: w.present(switch), "the Private host panel")
    for state in ("true", "false"):
        w.press(switch)
        wait_for(lambda: w.d.s("GET", f"/element/{w.find(switch)}/attribute/aria-checked") == state,
                 f"sharing {state}", seconds=30)
        step(f"sharing {'on' if state == 'true' else 'off'}")
    w.press("(//nav[@aria-label='Main']//a)[1]")
    step("back to the first view")


def vellumo_after_walk(app, tree_memory, rest, settle=0):
    home = tempfile.mkdtemp(prefix="vellumo-bench-walk-")
    driver_process, d = start_driver(isolated_env(home))
    try:
        new_session(d, app)
        walk(Window(d), Steps(driver_process.pid, settle))
        time.sleep(rest)
        apps = [pid for pid, name in children(driver_process.pid) if name.startswith("vellumo")]
        return tree(tree_memory, apps[0], "vellumo")
    finally:
        try:
            if d.session:
                d.invoke("stop_private_server")
                d.call("DELETE", f"/session/{d.session}", timeout=30)
        finally:
            stop_process(driver_process)
            shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tree-memory", required=True)
    parser.add_argument("--rest", type=float, default=15)
    parser.add_argument("--walks", type=int, default=1)
    parser.add_argument("--page", help="the file MiniBrowser shows (default about:blank)")
    parser.add_argument("--steps", type=float, default=0, metavar="SETTLE",
                        help="the first walk's memory after each step, SETTLE seconds after it (to stderr)")
    args = parser.parse_args()
    url = "file://" + os.path.abspath(args.page) if args.page else "about:blank"
    baselines, walks = [], []
    for index in range(args.walks):
        baselines.append(minibrowser_at_rest(args.tree_memory, args.rest, url))
        walks.append(vellumo_after_walk(os.path.abspath(args.app), args.tree_memory, args.rest,
                                        args.steps if index == 0 else 0))
    print(f"MiniBrowser on {url}, compositing off, {args.rest:.0f} s at rest:")
    print("".join(baselines), end="")
    print(f"vellumo after the walk, {args.rest:.0f} s at rest:")
    print("".join(walks), end="")
    base_tree, walk_tree = median(map(total_rss, baselines)), median(map(total_rss, walks))
    base_web, walk_web = median(map(web_rss, baselines)), median(map(web_rss, walks))
    print(f"median of {args.walks}: web process after the walk {walk_web:.1f} MiB ÷ MiniBrowser's at rest "
          f"{base_web:.1f} MiB = {walk_web / base_web:.2f} (goal at most 1.30); "
          f"tree RSS {walk_tree:.1f} ÷ {base_tree:.1f} MiB = {walk_tree / base_tree:.2f}")


if __name__ == "__main__":
    main()
