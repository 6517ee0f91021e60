#!/usr/bin/env python3
"""The first run in the real window: the office's Private host is set up from
the welcome screen, the embedded host starts through the real bridge, and the
shell opens with its sidebar.

  first_run_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run) with a page built against a loopback cloud base on
which nothing listens, so the catalog copy pauses instead of reaching out.
Every address used is on loopback; every wait is bounded.
"""

import json
import os
import sys
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import FreshApplication, wait_for  # noqa: E402



class FirstRun(FreshApplication):
    home_prefix = "vellumo-first-run-"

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


if __name__ == "__main__":
    FirstRun.main()
