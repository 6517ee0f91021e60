#!/usr/bin/env python3
"""The first run in the real window: the office's Private host is set up from
the welcome screen, the embedded host starts through the real bridge, and the
shell opens with its sidebar.

  first_run_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run) with a page built against a loopback cloud base on
which nothing listens, so the catalog copy pauses instead of reaching out.
Every address used is on loopback; every wait is bounded.
"""

import argparse
import json
import os
import shutil
import socket
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import (UPDATE_ENDPOINT, Window, isolated_env, new_session, start_driver,  # noqa: E402
                           stop_process, wait_for)

ARGS = None


class FirstRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The Private host's port is fixed; another suite's host holding it is not this flow's fault.
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", 3584)) == 0:
                raise unittest.SkipTest("port 3584 is in use by another process")
        cls.home = tempfile.mkdtemp(prefix="vellumo-first-run-")
        env = isolated_env(cls.home)
        env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT  # the start-up update check stays on loopback
        cls.driver_process, cls.d = start_driver(env, seconds=30)
        cls.w = Window(cls.d, ARGS.screenshot_dir)
        new_session(cls.d, ARGS.app)
        wait_for(lambda: cls.d.s("GET", "/title") == "VELLUMO", "the page title")

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.d.session:
                cls.d.invoke("stop_private_server")
                cls.d.call("DELETE", f"/session/{cls.d.session}", timeout=30)
        finally:
            stop_process(cls.driver_process)
            shutil.rmtree(cls.home, ignore_errors=True)

    def test_the_office_sets_up_its_private_host_from_the_welcome_screen(self):
        setup = "//button[contains(., \"Set up this computer as the office's Private host\")]"
        wait_for(lambda: self.w.present(setup), "the welcome screen")
        time.sleep(0.5)
        self.w.shot("first-run-welcome.png")
        self.w.set_up_private_host()

        try:
            wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
        except AssertionError:
            self.w.shot("first-run-failed.png")
            raise
        banner = "//*[@data-testid='catalog-sync-banner'][contains(., 'Catalog download paused')]"
        wait_for(lambda: self.w.present(banner), "the paused catalog banner", seconds=40)
        self.assertTrue(self.w.present("//nav[@aria-label='Main']//a[@aria-current='page'][contains(., 'Print Cheques')]"))
        time.sleep(0.5)
        self.w.shot("first-run-shell.png")

        status = self.d.invoke("private_server_status")["ok"]
        self.assertEqual((status["running"], status["lanAccess"], status["localUrl"]), (True, False, "http://127.0.0.1:3584"))
        config = json.loads(self.w.storage("tallyquiverpro.runtimeConfig"))
        self.assertEqual(config, {"mode": "private", "apiBaseUrl": "http://127.0.0.1:3584/", "lanSharing": False})
        record = json.loads(self.w.storage("tallyquiverpro.registration"))
        self.assertEqual((record["deploymentMode"], record["companyName"]), ("private", "Harbour Lettings LLC"))
        # The host holds the account: its own workstation passes the guard.
        request = urllib.request.Request("http://127.0.0.1:3584/api/app/validate", headers={"X-Device-Id": record["deviceId"]})
        with urllib.request.urlopen(request, timeout=10) as response:
            answer = json.loads(response.read())
        self.assertEqual(answer["registration"]["companyName"], "Harbour Lettings LLC")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--screenshot-dir")
    ARGS, rest = parser.parse_known_args()
    ARGS.app = os.path.abspath(ARGS.app)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
