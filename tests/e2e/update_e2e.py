#!/usr/bin/env python3
"""An update through the real window: the page's prompt offers a newer
version, "Install now" shows the download's progress, the program file is
replaced by the signed package, and the application restarts into it.

  update_e2e.py --current <exe> --next <exe> --current-config <app.conf.json>
                --next-config <app.conf.json> --secret-key <minisign key>
                --minisign <minisign> [--release-app <vellumo>] [--screenshot-dir <dir>]

The two executables are test builds (their updater accepts http on loopback)
that differ only in their version and trust the throw-away key. The manifest
and the package are served by this script on a loopback port; the package
is held halfway until the page has shown a partial percentage, so progress is
observed, not raced. After the restart the program is the same process (the
restart re-executes it), so a second WebKitWebDriver attaches to the
inspector address it inherited and asks the new version's updater again.
Run under Xvfb (xvfb-run). Every address used is on loopback; every wait is
bounded.
"""

import argparse
import base64
import hashlib
import http.server
import json
import os
import platform
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import Window, isolated_env, new_session, start_driver, stop_process, wait_for  # noqa: E402

ARGS = None
PROMPT = "//*[@data-slot='update-prompt']"
PROGRESS = "//*[@data-slot='update-progress']"
# A mode no build step gives a file by default, so keeping it is observed.
INSTALL_MODE = 0o750


def version_of(conf_path):
    with open(conf_path, encoding="utf-8") as f:
        return json.load(f)["version"]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def platform_key():
    return {"x86_64": "linux-x86_64", "aarch64": "linux-aarch64"}.get(platform.machine(), "linux-unknown")


class UpdateServer:
    """The update service on loopback: one manifest, one package held at its
    halfway point until `release` is set."""

    def __init__(self, version, package, signature):
        self.requests = []
        self.lock = threading.Lock()
        self.halfway = threading.Event()
        self.release = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                with server.lock:
                    server.requests.append(self.path)
                if self.path == "/api/updates/latest":
                    body = json.dumps(server.manifest).encode()
                    self.send_response(200)
                    self.send_header("Content-Type", "application/json")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                elif self.path == "/packages/vellumo":
                    half = len(package) // 2
                    self.send_response(200)
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(package)))
                    self.end_headers()
                    self.wfile.write(package[:half])
                    self.wfile.flush()
                    server.halfway.set()
                    # Bounded: a test that never releases still ends the transfer.
                    server.release.wait(60)
                    self.wfile.write(package[half:])
                else:
                    self.send_error(404)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        port = self.httpd.server_address[1]
        self.endpoint = f"http://127.0.0.1:{port}/api/updates/latest"
        self.manifest = {
            "version": version,
            "notes": "Faster cheque printing.",
            "pub_date": "2026-12-01T09:00:00Z",
            "platforms": {platform_key(): {"url": f"http://127.0.0.1:{port}/packages/vellumo",
                                           "signature": base64.b64encode(signature).decode()}},
        }
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def count(self, path):
        with self.lock:
            return self.requests.count(path)

    def close(self):
        self.release.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def pid_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(") ")[-1][0] != "Z"
    except OSError:
        return False


def end_pid(pid):
    """Ends a process this test started but whose parent is the driver."""
    for sig, seconds in ((signal.SIGTERM, 10), (signal.SIGKILL, 10)):
        if not pid_alive(pid):
            return
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + seconds
        while pid_alive(pid) and time.monotonic() < deadline:
            time.sleep(0.1)


def app_pid(executable):
    """The process running `executable` (the driver's child)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == executable:
                    return int(entry)
            except OSError:
                pass
    return None


def inspector_address(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        for item in f.read().split(b"\0"):
            if item.startswith(b"WEBKIT_INSPECTOR_SERVER="):
                return item.split(b"=", 1)[1].decode()
    raise AssertionError("the application was started without an inspector address")


class UpdateThroughTheWindow(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="vellumo-update-e2e-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)
        self.current_version = version_of(ARGS.current_config)
        self.next_version = version_of(ARGS.next_config)
        # The install location: a copy of the current program in a directory of its own.
        self.install_dir = os.path.join(self.home, "opt")
        os.mkdir(self.install_dir)
        self.installed = os.path.join(self.install_dir, "vellumo")
        shutil.copyfile(ARGS.current, self.installed)
        os.chmod(self.installed, INSTALL_MODE)
        self.current_sha = sha256(self.installed)
        self.next_sha = sha256(ARGS.next)
        self.assertNotEqual(self.current_sha, self.next_sha)

        signature = os.path.join(self.home, "vellumo.minisig")
        subprocess.run([ARGS.minisign, "-S", "-s", ARGS.secret_key, "-m", ARGS.next, "-x", signature,
                        "-t", f"VELLUMO {self.next_version}"],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=60)
        with open(ARGS.next, "rb") as f:
            package = f.read()
        with open(signature, "rb") as f:
            self.server = UpdateServer(self.next_version, package, f.read())
        self.addCleanup(self.server.close)

        self.env = isolated_env(self.home)
        self.env["VELLUMO_UPDATER_ENDPOINT"] = self.server.endpoint
        self.log = os.path.join(self.home, "drivers.log")
        # Cleanups run last-in first-out: the drivers end after the application.
        self.drivers = []
        self.addCleanup(lambda: [stop_process(p) for p in self.drivers])
        self.pid = None
        self.addCleanup(lambda: self.pid and end_pid(self.pid))

    def show_log(self):
        """What the drivers and the program printed, for a failed run."""
        if os.path.exists(self.log):
            with open(self.log, errors="replace") as f:
                sys.stderr.write("---- WebKitWebDriver and application output ----\n" + f.read()[-20000:] + "\n----\n")

    def open_first_session(self):
        process, driver = start_driver(self.env, log=self.log)
        self.drivers.append(process)
        new_session(driver, self.installed)
        wait_for(lambda: driver.s("GET", "/title") == "VELLUMO", "the page title")
        self.pid = wait_for(lambda: app_pid(self.installed), "the application's process")
        return Window(driver, ARGS.screenshot_dir)

    def attach_to_restarted_app(self, address):
        """A new driver on the inspector the re-executed program opened at the same address."""
        process, driver = start_driver(self.env, f"--target={address}", log=self.log)
        self.drivers.append(process)

        def session():
            driver.session = driver.call("POST", "/session", {"capabilities": {}})["sessionId"]
            return True

        wait_for(session, "a session with the restarted application")
        wait_for(lambda: driver.s("GET", "/title") == "VELLUMO", "the restarted page's title")
        wait_for(lambda: driver.run_async("arguments[0](!!window.__VELLUMO_BRIDGE__)"), "the restarted bridge")
        return Window(driver, ARGS.screenshot_dir)

    def progress_percent(self, window):
        match = re.fullmatch(r"(\d+)% downloaded", window.text(PROGRESS).strip())
        self.assertIsNotNone(match, window.text(PROGRESS))
        return int(match.group(1))

    def test_the_prompt_installs_the_signed_package_and_the_app_restarts_into_it(self):
        try:
            self.install_and_restart()
        except BaseException:
            self.show_log()
            raise

    def install_and_restart(self):
        window = self.open_first_session()
        address = inspector_address(self.pid)

        # The prompt shows on the welcome screen, once the start-up check has answered.
        # Its text reads once the dialog's opening animation has made it visible.
        wait_for(lambda: "Update available" in window.text(PROMPT), "the update prompt")
        self.assertIn(f"Version {self.next_version} is ready to install. Faster cheque printing.", window.text(PROMPT))
        self.assertEqual(self.server.count("/api/updates/latest"), 1, "one check per start")
        window.shot("update-offered.png")

        install = window.find(PROMPT + "//button[normalize-space()='Install now']")
        window.d.s("POST", f"/element/{install}/click", {})
        self.assertTrue(self.server.halfway.wait(30), "the package download did not start")
        # Half the package has arrived and the rest is held: the page shows a partial percentage.
        wait_for(lambda: self.progress_percent(window) == 50, "the halfway percentage")
        installing = PROMPT + "//button[contains(normalize-space(), 'Installing update')]"
        self.assertTrue(window.present(installing))
        self.assertFalse(window.enabled(installing))
        self.assertFalse(window.enabled(PROMPT + "//button[normalize-space()='Later']"))
        time.sleep(0.5)  # the picture only: painting trails the page by a frame or two
        window.shot("update-downloading.png")
        # Nothing is written to the install location before the whole package is verified.
        self.assertEqual(sha256(self.installed), self.current_sha)
        self.assertEqual(os.listdir(self.install_dir), ["vellumo"])

        self.server.release.set()
        wait_for(lambda: sha256(self.installed) == self.next_sha, "the program file to hold the new version", seconds=60)
        self.assertEqual(os.stat(self.installed).st_mode & 0o7777, INSTALL_MODE)
        self.assertEqual(os.listdir(self.install_dir), ["vellumo"], "no temporary file is left next to the program")
        # The same process now runs the new file: the old one was renamed over,
        # so before the restart its image is a deleted file.
        wait_for(lambda: os.stat(f"/proc/{self.pid}/exe").st_ino == os.stat(self.installed).st_ino,
                 "the process to re-execute the new program", seconds=60)
        self.assertEqual(os.readlink(f"/proc/{self.pid}/exe"), self.installed)
        with open(f"/proc/{self.pid}/cmdline", "rb") as f:
            self.assertEqual(f.read().split(b"\0")[:2], [self.installed.encode(), b"--automation"])

        restarted = self.attach_to_restarted_app(address)
        # The new version checks once at its own start, and the same offer is
        # no longer newer than what runs.
        wait_for(lambda: self.server.count("/api/updates/latest") == 2, "the restarted page's update check")
        self.assertEqual(restarted.d.invoke("plugin:updater|check"), {"ok": None, "keys": None})
        self.assertFalse(restarted.present(PROMPT))
        restarted.shot("update-restarted.png")
        self.assertEqual(self.server.count("/packages/vellumo"), 1)


class ReleaseBuildRefusesPlainHttp(unittest.TestCase):
    def test_the_release_program_refuses_a_plain_http_update_endpoint(self):
        if not ARGS.release_app:
            self.skipTest("no release program given (--release-app)")
        home = tempfile.mkdtemp(prefix="vellumo-update-release-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        server = UpdateServer("99.0.0", b"not a program", b"not a signature")
        self.addCleanup(server.close)
        env = isolated_env(home)
        env["VELLUMO_UPDATER_ENDPOINT"] = server.endpoint
        process, driver = start_driver(env)
        self.addCleanup(stop_process, process)
        new_session(driver, ARGS.release_app)
        self.addCleanup(lambda: driver.call("DELETE", f"/session/{driver.session}", timeout=30))
        wait_for(lambda: driver.run_async("arguments[0](!!window.__VELLUMO_BRIDGE__)"), "the bridge")
        self.assertEqual(driver.invoke("plugin:updater|check"),
                         {"error": f"Updates are downloaded over HTTPS only: {server.endpoint}", "type": "string"})
        self.assertEqual(server.requests, [])


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for name in ("--current", "--next", "--current-config", "--next-config", "--secret-key", "--minisign"):
        parser.add_argument(name, required=True)
    parser.add_argument("--release-app")
    parser.add_argument("--screenshot-dir")
    ARGS, rest = parser.parse_known_args()
    for name in ("current", "next", "secret_key"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    if ARGS.release_app:
        ARGS.release_app = os.path.abspath(ARGS.release_app)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
