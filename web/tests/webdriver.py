"""A small WebDriver client for chromedriver: a session, scripts, screenshots, touches through the
browser's own input pipeline (DevTools Input.dispatchTouchEvent)."""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_chromium():
    for name in (os.environ.get("PROWL_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise SystemExit("browser test: no chromium on PATH (set PROWL_CHROMIUM)")


class Driver:
    def __init__(self, width, height, pixel_ratio=1.0, mobile=True):
        driver = shutil.which(os.environ.get("PROWL_CHROMEDRIVER", "chromedriver"))
        if not driver:
            raise SystemExit("browser test: no chromedriver on PATH (set PROWL_CHROMEDRIVER)")
        self.port = free_port()
        self.log = tempfile.NamedTemporaryFile(prefix="prowl-chromedriver-", suffix=".log", delete=False)
        self.proc = subprocess.Popen([driver, "--port=%d" % self.port], stdout=self.log, stderr=self.log)
        self.base = "http://127.0.0.1:%d" % self.port
        self.profile_dir = tempfile.mkdtemp(prefix="prowl-browser-")
        deadline = time.time() + 20
        while True:
            try:
                self._call("GET", "/status")
                break
            except (urllib.error.URLError, ConnectionError):
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        args = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                "--ignore-gpu-blocklist", "--autoplay-policy=user-gesture-required",
                "--enable-precise-memory-info",
                "--user-data-dir=" + self.profile_dir, "--window-size=%d,%d" % (width, height)]
        # The browser's sandbox needs an unprivileged user; root (CI, containers) runs without.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        opts = {"binary": find_chromium(), "args": args}
        if mobile:
            opts["mobileEmulation"] = {"deviceMetrics": {"width": width, "height": height,
                                                         "pixelRatio": pixel_ratio, "touch": True}}
        caps = {"capabilities": {"alwaysMatch": {"goog:chromeOptions": opts,
                                                 "goog:loggingPrefs": {"browser": "ALL"}}}}
        self.session = self._call("POST", "/session", caps)["value"]["sessionId"]

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return json.loads(r.read().decode())
        except urllib.error.HTTPError as e:
            raise RuntimeError("webdriver %s %s: %s" % (method, path, e.read().decode()[:2000]))

    def cmd(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)["value"]

    def open(self, url):
        self.cmd("POST", "/url", {"url": url})

    def run(self, script, *args):
        return self.cmd("POST", "/execute/sync", {"script": script, "args": list(args)})

    def cdp(self, command, params):
        return self.cmd("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    def screenshot(self, path):
        png = base64.b64decode(self.cmd("GET", "/screenshot"))
        with open(path, "wb") as f:
            f.write(png)

    def console(self):
        try:
            return [e["message"] for e in self.cmd("POST", "/se/log", {"type": "browser"})]
        except RuntimeError:
            return []

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)] in CSS pixels, the fingers
        down after the event (for touchEnd, those still down)."""
        self.cdp("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                            for (i, x, y) in points]})

    def new_tab(self):
        """Opens a tab of the same browser (same storage, same site's locks) and returns its handle."""
        return self.cmd("POST", "/window/new", {"type": "tab"})["handle"]

    def tab(self):
        return self.cmd("GET", "/window")

    def switch_to(self, handle):
        self.cmd("POST", "/window", {"handle": handle})

    def close_tab(self):
        self.cmd("DELETE", "/window")

    def close(self):
        try:
            self._call("DELETE", "/session/" + self.session)
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.profile_dir, ignore_errors=True)
