#!/usr/bin/env python3
"""The first run in the real window: the office's Private host is set up from
the welcome screen, the embedded host starts through the real bridge, the
shell opens with its sidebar, and Settings' Refresh and Logout work. Every
click goes through Window.press, which fails when anything else lies over the
element clicked.

  first_run_e2e.py --app <vellumo> [--screenshot-dir <dir>]

Run under Xvfb (xvfb-run) with the default page build, which names no cloud
service: no catalog copy starts and no catalog notice shows. Every address
used is on loopback; every wait is bounded.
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

    def no_catalog_notice(self):
        return not self.w.present("//*[@data-testid='catalog-sync-banner']")

    def test_a_new_office_sets_up_its_host_then_refreshes_and_logs_out_in_settings(self):
        setup = "//button[contains(., \"Set up this computer as the office's Private host\")]"
        wait_for(lambda: self.w.present(setup), "the welcome screen")
        time.sleep(0.5)
        self.w.shot("first-run-welcome.png")
        self.w.set_up_private_host(before_submit=lambda: self.w.shot("first-run-set-up.png"))

        try:
            wait_for(lambda: self.w.present("//*[@data-testid='app-shell']"), "the shell", seconds=40)
        except AssertionError:
            self.w.shot("first-run-failed.png")
            raise
        self.assertTrue(self.w.present("//nav[@aria-label='Main']//a[@aria-current='page'][contains(., 'Print Cheques')]"))
        # This build names no cloud service: the set-up started no catalog
        # copy (it would have announced itself before the shell showed).
        self.assertTrue(self.no_catalog_notice(), "a build without a cloud service shows no catalog notice")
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

        # Settings: the sidebar opens under the pointer on the way there and
        # must be out of the way again before the card's buttons are pressed.
        self.w.press("//nav[@aria-label='Main']//a[contains(., 'Settings')]")
        refresh = "//*[@data-slot='account-card']//button[contains(., 'Refresh')]"
        wait_for(lambda: self.w.present(refresh), "the Settings screen")
        self.assertTrue(self.no_catalog_notice())
        time.sleep(0.5)
        self.w.shot("first-run-settings.png")
        self.w.press(refresh)
        wait_for(lambda: self.w.present("//*[contains(text(), 'Banks and cheque templates refreshed.')]"), "the refresh toast")
        self.w.shot("first-run-refreshed.png")

        self.w.press("//*[@data-slot='account-card']//button[contains(., 'Logout')]")
        confirm = "//*[@role='alertdialog']//button[normalize-space()='Logout']"
        wait_for(lambda: self.w.present(confirm), "the logout dialog")
        time.sleep(0.3)
        self.w.shot("first-run-logout-dialog.png")
        self.w.press(confirm)
        wait_for(lambda: self.w.present(setup), "the welcome screen after logout")
        self.assertIsNone(self.w.storage("tallyquiverpro.registration"))
        wait_for(lambda: not self.d.invoke("private_server_status")["ok"]["running"], "the host to stop after logout")
        time.sleep(0.5)
        self.w.shot("first-run-logged-out.png")

if __name__ == "__main__":
    FirstRun.main()
