#!/usr/bin/env python3
"""Drives the real vellumo executable through WebKitWebDriver.

  webdriver_e2e.py --app <vellumo> [--screenshot-dir <dir>] [--host-commands]

Run under Xvfb (xvfb-run). Every address used is on loopback; every wait is
bounded. The application's data directories are a fresh temporary directory,
so the test never touches the user's own local storage.
"""

import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ARGS = None
UPDATE_ENDPOINT = "https://127.0.0.1:9/api/updates/latest"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    def __init__(self, base):
        self.base = base
        self.session = None

    def call(self, method, path, body=None, timeout=60):
        url = self.base + path
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"null")["value"]
        except urllib.error.HTTPError as e:
            raise AssertionError(f"{method} {path}: {e.code} {e.read().decode(errors='replace')}") from None

    def s(self, method, path, body=None, timeout=60):
        return self.call(method, f"/session/{self.session}{path}", body, timeout=timeout)

    def run_async(self, script, *args):
        return self.s("POST", "/execute/async", {"script": script, "args": list(args)})

    def invoke(self, command, args=None):
        """The page's invoke: {'ok': value, 'keys': its keys in the page's order} or
        {'error': rejection, 'type': typeof rejection}. WebDriver's own JSON does not keep key order."""
        script = """
          const [command, args, done] = arguments;
          window.__VELLUMO_BRIDGE__.invoke(command, args).then(
            (value) => done({ ok: value === undefined ? null : value,
                              keys: value && typeof value === 'object' ? Object.keys(value) : null }),
            (error) => done({ error: typeof error === 'string' ? error : String(error), type: typeof error }));
        """
        return self.run_async(script, command, {} if args is None else args)

    def save_screenshot(self, directory, name):
        """The window as PNG into directory/name; nothing without a directory.
        With VELLUMO_X_SCREENSHOT (a tool that grabs the X display) the
        picture is the window's pixels on the display: WebDriver's own
        screenshot never answers for a view that draws without GL, and can
        leave out images the screen shows."""
        if not directory:
            return
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, name)
        grab = os.environ.get("VELLUMO_X_SCREENSHOT")
        if grab:
            rect = self.s("GET", "/window/rect")
            subprocess.run([grab, path, *(str(int(rect[k])) for k in ("x", "y", "width", "height"))],
                           check=True, timeout=30)
            return
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.s("GET", "/screenshot")))


def wait_for(predicate, what, seconds=30):
    """The predicate's first true answer, asked every 0.2 s for `seconds`."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            value = predicate()
            if value:
                return value
        except Exception as e:  # an element not there yet, a driver still starting
            last = e
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}: {last}")


def settled(read, what, seconds=60):
    """What `read` answers once two reads 0.3 s apart agree: a dialog's entrance, a
    scroll or a scroll bar coming or going has ended. On a busy machine that can take
    far longer than it does here; a fixed pause would measure it half way."""
    deadline = time.monotonic() + seconds
    last = None
    while time.monotonic() < deadline:
        try:
            value = read()
            if value and value == last:
                return value
            last = value
        except Exception:  # an element not there yet
            last = None
        time.sleep(0.3)
    raise AssertionError(f"timed out waiting for {what} to settle: {last}")


def isolated_env(home):
    """The environment with the application's data, cache and config under
    `home`, so a run never touches the user's own local storage."""
    env = dict(os.environ)
    for name, sub in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config")):
        env[name] = os.path.join(home, sub)
    env["HOME"] = home
    return env


def start_driver(env, *extra, log=None, seconds=20, cwd=None):
    """WebKitWebDriver on a free loopback port, once it answers /status; its
    output (and the output of the program it starts) goes to `log` when given.
    The program it starts works in `cwd` (where GTK's "Print to File" writes)."""
    port = free_port()
    out = open(log, "ab") if log else subprocess.DEVNULL
    try:
        process = subprocess.Popen(["/usr/bin/WebKitWebDriver", f"--port={port}", "--host=127.0.0.1", *extra],
                                   env=env, stdout=out, stderr=subprocess.STDOUT, cwd=cwd)
    finally:
        if log:
            out.close()
    driver = Driver(f"http://127.0.0.1:{port}")
    wait_for(lambda: driver.call("GET", "/status", timeout=2) is not None, "WebKitWebDriver", seconds=seconds)
    return process, driver


def new_session(driver, binary):
    """A session on a new window of `binary`; "--automation" is what lets the
    application accept it."""
    caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": binary,
                                                                           "args": ["--automation"]}}}}
    driver.session = driver.call("POST", "/session", caps)["sessionId"]
    return driver.session


def stop_process(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)


class Window:
    """Element helpers over one WebDriver session."""

    def __init__(self, driver, screenshot_dir=None):
        self.d = driver
        self.screenshot_dir = screenshot_dir

    def elements(self, xpath):
        return self.d.s("POST", "/elements", {"using": "xpath", "value": xpath})

    def present(self, xpath):
        return len(self.elements(xpath)) > 0

    def find(self, xpath):
        return self.d.s("POST", "/element", {"using": "xpath", "value": xpath})[ELEMENT]

    def click(self, xpath):
        self.d.s("POST", f"/element/{self.find(xpath)}/click", {})

    # The element a click at the centre of `element` would reach, when that is
    # not `element` itself or inside it: a description of what lies on top.
    _TOPMOST = """
      const el = arguments[0];
      const r = el.getBoundingClientRect();
      const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (top === el || el.contains(top)) return null;
      if (!top) return 'nothing';
      return top.tagName.toLowerCase() + (top.id ? '#' + top.id : '') +
             ' ' + JSON.stringify((top.getAttribute('data-testid') || top.getAttribute('data-slot') || '') +
             ' ' + (top.textContent || '').trim().slice(0, 60));
    """

    def press(self, xpath, seconds=5):
        """Clicks as a person would: the pointer moves onto the element first
        (a panel it leaves may close), and the click goes only once nothing
        else lies over the element's centre; if something stays on top, the
        test fails naming it instead of clicking it."""
        element = self.find(xpath)
        reference = {ELEMENT: element}
        self.d.s("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "origin": reference, "x": 0, "y": 0}]}]})
        self.d.s("DELETE", "/actions")
        deadline = time.monotonic() + seconds
        while True:
            covering = self.d.s("POST", "/execute/sync", {"script": self._TOPMOST, "args": [reference]})
            if covering is None:
                break
            if time.monotonic() > deadline:
                raise AssertionError(f"a click on {xpath} would land on {covering}")
            time.sleep(0.1)
        self.d.s("POST", f"/element/{element}/click", {})

    def text(self, xpath):
        return self.d.s("GET", f"/element/{self.find(xpath)}/text")

    def enabled(self, xpath):
        return self.d.s("GET", f"/element/{self.find(xpath)}/enabled")

    def shot(self, name):
        self.d.save_screenshot(self.screenshot_dir, name)

    def type_into(self, label, text):
        """Types into the input that follows the label with this text."""
        field = self.find(f"//label[normalize-space()='{label}']/following-sibling::input")
        self.d.s("POST", f"/element/{field}/value", {"text": text})

    def storage(self, key):
        return self.d.run_async("arguments[1](localStorage.getItem(arguments[0]))", key)

    def set_up_private_host(self, company="Harbour Lettings LLC", account="Amira Haddad", email="amira@harbour.example",
                            before_submit=None):
        """The welcome screen's first run: this computer becomes the office's Private host."""
        setup = "//button[contains(., \"Set up this computer as the office's Private host\")]"
        wait_for(lambda: self.present(setup), "the welcome screen")
        self.press(setup)
        self.type_into("Company name", company)
        self.type_into("Account name", account)
        self.type_into("E-mail", email)
        if before_submit:
            before_submit()
        self.press("//button[normalize-space()='Set up the Private host']")


class FreshApplication(unittest.TestCase):
    """A test class on one window of the application whose data directories are
    fresh, with the start-up update check kept on loopback; the embedded Private
    host is stopped at the end. The script sets `app` (and `screenshot_dir`)."""

    app = None
    screenshot_dir = None
    home_prefix = "vellumo-e2e-"
    # Further options a script takes ("--x-input" becomes the class attribute x_input).
    options = ()
    # The window paints a moment after the page has changed; a screenshot waits this long first.
    paint_seconds = 0.8

    @classmethod
    def setUpClass(cls):
        # The Private host's port is fixed; another suite's host holding it is not this flow's fault.
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", 3584)) == 0:
                raise unittest.SkipTest("port 3584 is in use by another process")
        cls.home = tempfile.mkdtemp(prefix=cls.home_prefix)
        env = isolated_env(cls.home)
        env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
        # The program's working directory, where GTK's "Print to File" writes its output.pdf.
        cls.work = os.path.join(cls.home, "work")
        os.makedirs(cls.work)
        cls.driver_process, cls.d = start_driver(env, seconds=30, cwd=cls.work)
        cls.w = Window(cls.d, cls.screenshot_dir)
        new_session(cls.d, cls.app)
        wait_for(lambda: cls.d.s("GET", "/title") == "VELLUMO", "the page title")

    def shot(self, name):
        time.sleep(self.paint_seconds)
        self.w.shot(name)

    def step(self, what, xpath, seconds=20):
        """Waits for `xpath` to show; when it does not, the screen is kept as <name>-failed.png,
        the name being the class's home prefix without "vellumo-"."""
        try:
            wait_for(lambda: self.w.present(xpath), what, seconds=seconds)
        except AssertionError:
            self.w.shot(self.home_prefix.removeprefix("vellumo-") + "failed.png")
            raise

    @classmethod
    def main(cls):
        """Runs the class's tests: `--app <vellumo> [--screenshot-dir <dir>]`, the class's
        own options and unittest's own arguments."""
        parser = argparse.ArgumentParser()
        parser.add_argument("--app", required=True)
        parser.add_argument("--screenshot-dir")
        for option in cls.options:
            parser.add_argument(option, required=True)
        args, rest = parser.parse_known_args()
        cls.app = os.path.abspath(args.app)
        cls.screenshot_dir = args.screenshot_dir
        for option in cls.options:
            name = option.lstrip("-").replace("-", "_")
            setattr(cls, name, getattr(args, name))
        unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.d.session:
                cls.d.invoke("stop_private_server")
                cls.d.call("DELETE", f"/session/{cls.d.session}", timeout=30)
        finally:
            stop_process(cls.driver_process)
            shutil.rmtree(cls.home, ignore_errors=True)


class ShellEndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.mkdtemp(prefix="vellumo-e2e-")
        env = isolated_env(cls.home)
        # The page checks for updates once per start; here the updater asks a
        # loopback port where nothing listens instead of resolving the update host.
        env["VELLUMO_UPDATER_ENDPOINT"] = UPDATE_ENDPOINT
        # What the program writes on its standard streams, read by the tests.
        cls.log = os.path.join(cls.home, "driver.log")
        cls.driver_process, cls.d = start_driver(env, log=cls.log)
        cls.open_session()

    @classmethod
    def open_session(cls):
        new_session(cls.d, ARGS.app)
        cls.wait_for(lambda: cls.d.s("GET", "/title") == "VELLUMO", "the page title")
        cls.wait_for(lambda: cls.d.run_async("arguments[0](!!window.__VELLUMO_BRIDGE__)"), "the bridge")

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.d.session:
                cls.d.call("DELETE", f"/session/{cls.d.session}", timeout=30)
        finally:
            stop_process(cls.driver_process)
            shutil.rmtree(cls.home, ignore_errors=True)

    @staticmethod
    def wait_for(predicate, what, seconds=20):
        return wait_for(predicate, what, seconds)

    def test_01_the_window_is_vellumo_at_1200_by_800(self):
        self.assertEqual(self.d.s("GET", "/title"), "VELLUMO")
        self.assertTrue(self.d.s("GET", "/url").startswith("velum://localhost/"))
        rect = self.d.s("GET", "/window/rect")
        self.assertEqual((rect["width"], rect["height"]), (1200, 800))
        if ARGS.screenshot_dir:
            # The picture is of the page once its root has rendered.
            self.wait_for(lambda: self.d.run_async(
                "arguments[0](document.getElementById('root').childElementCount > 0"
                " && [...document.images].every((i) => i.complete && i.naturalWidth > 0))"), "the page's first view")
            time.sleep(1.0)
            self.d.save_screenshot(ARGS.screenshot_dir, "vellumo-page.png")
            if ARGS.x_screenshot:
                subprocess.run([ARGS.x_screenshot, os.path.join(ARGS.screenshot_dir, "vellumo-screen.png")],
                               check=True, timeout=30)

    def test_01b_a_start_without_a_gpu_brings_up_no_gl_for_the_window(self):
        # Without a render node GL is Mesa's software rasteriser: the window
        # and its view draw without it, and the start must not set GL up to
        # find that out (WebKit then warns that GTK failed to initialize GL).
        render_nodes = [n for n in (os.listdir("/dev/dri") if os.path.isdir("/dev/dri") else [])
                        if n.startswith("renderD")]
        if render_nodes and os.environ.get("LIBGL_ALWAYS_SOFTWARE", "0") in ("", "0"):
            self.skipTest("this machine has a GPU")
        self.wait_for(lambda: self.d.run_async(
            "arguments[0](document.getElementById('root').childElementCount > 0)"), "the page's first view")
        with open(self.log, encoding="utf-8", errors="replace") as out:
            self.assertNotIn("failed to initialize GL", out.read())

    def test_01c_the_web_process_runs_the_extension_beside_the_executable(self):
        # Found in the build tree's web-extensions/ beside the executable; a
        # wrong directory would leave the web process without it, silently.
        def processes(ppid):
            out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(ppid)], capture_output=True, text=True).stdout
            return [(int(pid), name) for pid, name in (line.split(None, 1) for line in out.strip().splitlines())]
        app = [pid for pid, name in processes(self.driver_process.pid) if name.startswith("vellumo")]
        self.assertEqual(len(app), 1)
        web = [pid for pid, name in processes(app[0]) if name.startswith("WebKitWebProces")]
        self.assertEqual(len(web), 1)
        expected = os.path.join(os.path.dirname(os.path.realpath(ARGS.app)), "web-extensions",
                                "libvellumo-web-extension.so")
        with open(f"/proc/{web[0]}/maps") as maps:
            self.assertTrue(expected in maps.read(), f"the web process has not mapped {expected}")

    def test_02_the_window_cannot_be_made_smaller_than_1024_by_720(self):
        rect = self.d.s("POST", "/window/rect", {"width": 600, "height": 400})
        self.wait_for(lambda: self.d.s("GET", "/window/rect")["width"] >= 1024, "the minimum width")
        rect = self.d.s("GET", "/window/rect")
        self.assertGreaterEqual(rect["width"], 1024)
        self.assertGreaterEqual(rect["height"], 720)
        self.d.s("POST", "/window/rect", {"width": 1200, "height": 800})

    def test_03_the_bridge_answers_the_device_name(self):
        answer = self.d.invoke("get_device_name")
        self.assertIn("ok", answer, answer)
        self.assertIsInstance(answer["ok"], str)
        self.assertEqual(answer["ok"], answer["ok"].strip())
        self.assertNotEqual(answer["ok"], "")
        self.assertEqual(answer["ok"], socket.gethostname().strip())

    def test_04_an_unknown_command_rejects_with_the_not_found_string(self):
        for name in ["no_such_command", "get_device_name ", "Get_device_name"]:
            answer = self.d.invoke(name)
            self.assertEqual(answer, {"error": f"Command {name} not found", "type": "string"})

    def test_05_argument_errors_reject_with_the_exact_text(self):
        self.assertEqual(self.d.invoke("open_external_url", {}), {
            "error": "invalid args `url` for command `open_external_url`: "
                     "command open_external_url missing required key url",
            "type": "string"})
        self.assertEqual(self.d.invoke("open_external_url", {"url": 5})["error"],
                         "invalid args `url` for command `open_external_url`: invalid type: integer `5`, "
                         "expected a string")

    def test_06_built_in_commands_are_admitted_or_refused_by_the_table(self):
        self.assertEqual(self.d.invoke("plugin:window|set_title", {"value": "x"}),
                         {"error": "plugin:window|set_title not allowed: no permission grants it.", "type": "string"})
        self.assertEqual(self.d.invoke("plugin:log|log", {})["error"],
                         "plugin:log|log not allowed: no permission grants it.")
        self.assertEqual(self.d.invoke("plugin:window|title")["error"],
                         "Command plugin:window|title is not supported by this application.")

    def test_06b_the_updater_check_reaches_only_the_local_endpoint(self):
        reply = self.d.invoke("plugin:updater|check")
        self.assertEqual(reply["type"], "string")
        self.assertTrue(reply["error"].startswith(f"The download from {UPDATE_ENDPOINT} failed"), reply["error"])

    def test_07_local_storage_survives_a_reload(self):
        self.d.run_async("localStorage.setItem('tallyquiverpro.e2e', 'kept'); arguments[0](true)")
        self.d.s("POST", "/refresh", {})
        self.wait_for(lambda: self.d.run_async("arguments[0](!!window.__VELLUMO_BRIDGE__)"), "the bridge after reload")
        self.assertEqual(self.d.run_async("arguments[0](localStorage.getItem('tallyquiverpro.e2e'))"), "kept")
        data = os.path.join(self.home, "data", "com.vellumo.desktop")
        self.assertTrue(os.path.isdir(data), "local storage lives in the application's own data directory")

    def test_08_the_page_cannot_navigate_away(self):
        self.d.run_async("location.href = 'file:///etc/hostname'; arguments[0](true)")
        time.sleep(1.0)
        self.assertTrue(self.d.s("GET", "/url").startswith("velum://localhost/"))
        self.assertEqual(self.d.s("GET", "/title"), "VELLUMO")

    def test_09_unknown_paths_answer_the_index_page_with_content_types(self):
        answer = self.d.run_async("""
          const done = arguments[0];
          Promise.all(['/settings', '/brand/tq-logo-b.png', '/brand/tq-logo-app.png'].map((p) => fetch(p)))
            .then(async ([page, a, b]) => {
              const [x, y] = [new Uint8Array(await a.arrayBuffer()), new Uint8Array(await b.arrayBuffer())];
              done({ page: page.headers.get('content-type'), html: (await page.text()).includes('<div id="root">'),
                     png: a.headers.get('content-type'), same: x.length > 0 && x.length === y.length && x.every((v, i) => v === y[i]) });
            }, (e) => done({ error: String(e) }));
        """)
        self.assertEqual(answer, {"page": "text/html", "html": True, "png": "image/png", "same": True})

    def test_10_the_private_host_starts_reports_and_stops_through_the_bridge(self):
        stopped = {"running": False, "lanAccess": False, "bindAddress": None, "localUrl": None,
                   "lanUrl": None, "dataDirectory": None}
        order = ["running", "lanAccess", "bindAddress", "localUrl", "lanUrl", "dataDirectory"]
        self.assertEqual(self.d.invoke("private_server_status"), {"ok": stopped, "keys": order})
        started = self.d.invoke("start_private_server", {})
        self.assertIn("ok", started, started)
        status = started["ok"]
        self.assertEqual(started["keys"], order)
        self.assertEqual((status["running"], status["lanAccess"]), (True, False))
        self.assertEqual(status["bindAddress"], "127.0.0.1:3584")
        self.assertEqual(status["localUrl"], "http://127.0.0.1:3584")
        self.assertEqual(status["dataDirectory"],
                         os.path.join(self.home, "data", "com.vellumo.desktop", "private"))
        self.assertEqual(self.d.invoke("private_server_status")["ok"], status)
        self.assertEqual(self.d.invoke("start_private_server", {"lanAccess": "yes"})["error"],
                         "invalid args `lanAccess` for command `start_private_server`: invalid type: string \"yes\", "
                         "expected a boolean")
        self.assertEqual(self.d.invoke("stop_private_server"), {"ok": stopped, "keys": order})
        self.assertEqual(self.d.invoke("private_server_status")["ok"], stopped)


    def test_99_local_storage_persists_across_runs(self):
        self.d.run_async("localStorage.setItem('tallyquiverpro.e2e-run', 'first run'); arguments[0](true)")
        self.d.call("DELETE", f"/session/{self.d.session}", timeout=30)
        self.d.session = None
        self.open_session()
        self.assertEqual(self.d.run_async("arguments[0](localStorage.getItem('tallyquiverpro.e2e-run'))"),
                         "first run")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--screenshot-dir")
    parser.add_argument("--x-screenshot", help="a tool that saves the whole X screen as PNG")
    ARGS, rest = parser.parse_known_args()
    ARGS.app = os.path.abspath(ARGS.app)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
