#!/usr/bin/env python3
"""The real program ends cleanly while its Private host is serving requests.

  exit_in_flight_e2e.py --app <vellumo> [--rounds N]

Under Xvfb: the page starts the Private host, clients keep requests going on
several connections (one of them a request whose head never finishes), and
the page asks the application to exit. The program must end with status 0:
a crash while the host's threads still run shows as a signal status. The
program runs under a small wrapper that writes its exit status to a file,
because WebKitWebDriver, which starts it, never reports one.
"""

import argparse
import os
import shutil
import signal
import socket
import stat
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver_e2e import (UPDATE_ENDPOINT, isolated_env, new_session, start_driver,  # noqa: E402
                           stop_process, wait_for)

ARGS = None
HOST = ("127.0.0.1", 3584)


class Load:
    """Connections sending requests back to back, and one holding a request
    whose head is still on its way, until stopped. Half the connections ask
    for an asset the host fails to read (a socket under an asset's name), so
    the host's threads write an error record for each: the log is in use
    while the program ends."""

    def __init__(self, assets_dir, connections=4):
        self.answered = 0
        self.statuses = {}  # path → the status line of its first answer
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.unreadable = socket.socket(socket.AF_UNIX)
        self.unreadable.bind(os.path.join(assets_dir, "unreadable.png"))
        paths = ["/api/private/health", "/assets/unreadable.png"]
        self.threads = [threading.Thread(target=self.keep_asking, args=(paths[i % 2],), daemon=True)
                        for i in range(connections)]
        self.held = socket.create_connection(HOST, timeout=5)
        self.held.sendall(b"GET /api/private/health HTTP/1.1\r\nHost: 127.0.0.1:3584\r\n")
        for thread in self.threads:
            thread.start()

    def keep_asking(self, path):
        request = f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:3584\r\n\r\n".encode()
        while not self.stopping.is_set():
            try:
                with socket.create_connection(HOST, timeout=5) as connection:
                    while not self.stopping.is_set():
                        connection.sendall(request)
                        reply = connection.recv(65536)
                        if not reply:
                            break
                        with self.lock:
                            self.answered += 1
                            self.statuses.setdefault(path, reply.split(b"\r\n", 1)[0].decode(errors="replace"))
            except OSError:
                time.sleep(0.01)  # the host is gone or going

    def stop(self):
        self.stopping.set()
        for thread in self.threads:
            thread.join(timeout=10)
        self.held.close()
        self.unreadable.close()


def end_program(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        return
    wait_for(lambda: not os.path.exists(f"/proc/{pid}"), "the program to end", seconds=10)


class ExitWithRequestsInFlight(unittest.TestCase):
    def test_the_program_exits_0_while_its_host_serves_requests(self):
        for round_number in range(ARGS.rounds):
            with self.subTest(round=round_number):
                self.assertEqual(self.one_round(), "0")

    def one_round(self):
        home = tempfile.mkdtemp(prefix="vellumo-exit-e2e-")
        status_file = os.path.join(home, "exit-status")
        pid_file = os.path.join(home, "pid")
        wrapper = os.path.join(home, "vellumo-wrapper")
        with open(wrapper, "w") as f:
            f.write(f'#!/bin/sh\n"{ARGS.app}" "$@" &\necho $! > "{pid_file}"\nwait $!\necho $? > "{status_file}"\n')
        os.chmod(wrapper, os.stat(wrapper).st_mode | stat.S_IXUSR)
        env = isolated_env(home)
        env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
        driver_process, d = start_driver(env, seconds=30)
        load = None
        try:
            new_session(d, wrapper)
            wait_for(lambda: d.s("GET", "/title") == "VELLUMO", "the page title")
            started = d.invoke("start_private_server", {})
            self.assertTrue(started.get("ok", {}).get("running"), started)
            assets_dir = os.path.join(home, "data", "com.vellumo.desktop", "private", "assets")
            os.makedirs(assets_dir, exist_ok=True)
            load = Load(assets_dir)
            wait_for(lambda: load.answered >= 50 and len(load.statuses) == 2, "the host answering the clients")
            self.assertEqual(load.statuses, {"/api/private/health": "HTTP/1.1 200 OK",
                                             "/assets/unreadable.png": "HTTP/1.1 500 Internal Server Error"})
            # The exit runs after the script has answered: the program ends
            # before it could answer the exit itself.
            d.run_async("""
              setTimeout(() => window.__VELLUMO_BRIDGE__.invoke('plugin:process|exit', { code: 0 }), 100);
              arguments[0](true);
            """)
            wait_for(lambda: os.path.exists(status_file) and os.path.getsize(status_file) > 0,
                     "the program's exit status")
            with open(status_file) as f:
                return f.read().strip()
        finally:
            if load:
                load.stop()
            stop_process(driver_process)
            # A round that failed before the exit leaves the program running
            # (WebKitWebDriver does not end it), and with it the host's port.
            if os.path.exists(pid_file) and not os.path.exists(status_file):
                end_program(int(open(pid_file).read()))
            shutil.rmtree(home, ignore_errors=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--screenshot-dir", help="taken for the window tests' common arguments; nothing is drawn")
    ARGS, rest = parser.parse_known_args()
    ARGS.app = os.path.abspath(ARGS.app)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
