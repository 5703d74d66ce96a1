#!/usr/bin/env python3
"""The page in headless Chromium, played as a phone player would: by touch alone.

It opens the page on a fresh browser profile, taps through the first run (the welcome dialog,
Play, the tutorial), plays level 1 to its completion by dragging the joystick with one finger
(and pauses with a second finger while the first still holds the stick), reloads the page and
finds the progress kept in the browser's storage; a second tab on the same profile says the game
is open elsewhere and waits unstarted. Screenshots of the menu and of level 1's
opening are compared with the native build's offscreen renders of the same moments.

The page tells where its buttons are drawn and what stands where (prowl_state, prowl_rect), as a
player sees it; every input is a touch event through the browser's own input pipeline.
"""

import argparse
import json
import re
import math
import os
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Driver  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import serve as page_server  # noqa: E402

UI = "/Canvas/GameplayUI"
STICK = UI + "/GameplayButtons/JoystickArea"
ANIMALS = {"Rabbits", "Fox", "Deer", "Ibex", "Sheep", "Bear", "Moose", "Pig", "Scorpio"}
# Screens match when their 32x18 block averages differ by at most this much on average (of 255
# per channel) and no block differs by more than the second figure: a different frame, layout,
# font or colour shows far above these, the two GL implementations' edges and a grazing rabbit
# that moved stay below. The house-ad banner strip on top (90 of 1080 canvas rows) is left out:
# the native offscreen render draws no ad overlay.
MEAN_TOLERANCE = 6.0
BLOCK_TOLERANCE = 48.0

# A fresh profile opens with the story animation; a player skips it as soon as Skip shows.
SKIP_OPENING = """wait 1
click /Canvas/AnimItems/Skip
"""

FIRST_RUN_TO_STORY = SKIP_OPENING + """wait 5
click /Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later
click /Canvas/MainMenuItems/PlayBtn
frames 2
click /Canvas/TutorialUI/Step1
frames 1
click /Canvas/TutorialUI/Step2
frames 1
click /Canvas/TutorialUI/Step3
frames 1
click /Canvas/TutorialUI/Step4
frames 1
click /Canvas/TutorialUI/Step5
"""


class Failures:
    def __init__(self):
        self.passed, self.failed = 0, []

    def check(self, ok, what):
        if ok:
            self.passed += 1
            print("ok: " + what, flush=True)
        else:
            self.failed.append(what)
            print("FAILED: " + what, flush=True)
        return ok


def serve(folder, bytes_per_second=0):
    """The page on a server of its own, as web/serve.py serves it (compressed copies by
    negotiation); with bytes_per_second, every file comes down at that pace, as over a phone's
    slow link."""
    return page_server.start(folder, bytes_per_second=bytes_per_second)


def native_shot(prowl, script, out, profile_dir):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(script + "screenshot %s\n" % out)
    env = dict(os.environ, XDG_DATA_HOME=profile_dir)
    subprocess.run([prowl, "run", "--headless", "--script", f.name, "--frame-time", "0.0166667",
                    "--profile", os.path.join(profile_dir, "p%d.db" % len(os.listdir(profile_dir)))],
                   check=True, stdout=subprocess.DEVNULL, env=env, timeout=300)
    os.unlink(f.name)


def compare(a_path, b_path):
    """Mean and largest difference of 32x18 block averages below the banner, on 0..255."""
    a = Image.open(a_path).convert("RGB").resize((1280, 720)).crop((0, 60, 1280, 720))
    b = Image.open(b_path).convert("RGB").resize((1280, 720)).crop((0, 60, 1280, 720))
    diff = ImageChops.difference(a.resize((32, 18), Image.BOX), b.resize((32, 18), Image.BOX))
    mean = sum(ImageStat.Stat(diff).mean) / 3
    worst = max(max(px) for px in diff.getdata())
    return mean, worst


class Page:
    def __init__(self, driver):
        self.d = driver

    def state(self):
        s = self.d.run("return (typeof Module !== 'undefined' && Module.calledRun) ?"
                       " Module.ccall('prowl_state', 'string', [], []) : null")
        return json.loads(s) if s else None

    def rect(self, path):
        r = self.d.run("return Module.ccall('prowl_rect', 'string', ['string'], [arguments[0]])", path)
        return [float(v) for v in r.split()] if r else None

    def wait(self, what, ready, seconds):
        until = time.time() + seconds
        while time.time() < until:
            v = ready()
            if v:
                return v
            time.sleep(0.1)
        raise TimeoutError("waited %.0f s for %s" % (seconds, what))

    def touch_at(self, r, finger=1):
        x, y = r[0] + r[2] / 2, r[1] + r[3] / 2
        self.d.touch("touchStart", [(finger, x, y)])
        self.d.touch("touchEnd", [])

    def close_ad(self):
        """An ad overlay takes every touch: a player waits for its close button and taps it."""
        if self.state()["ad"] == "none":
            return False
        # It shows after 3 s of frames; a loaded machine draws few.
        button = self.wait("the ad's close button", lambda: self.state()["ad_button"], 40)
        self.touch_at([float(v) for v in button.split()])
        self.wait("the ad to close", lambda: self.state()["ad"] == "none", 5)
        return True

    def tap(self, path, finger=1):
        self.close_ad()
        r = self.rect(path)
        if not r:
            return False
        self.touch_at(r, finger)
        return True


def play_level(page, seconds):
    """Hunts by the joystick until the level's reward shows: strike, spring back, strike again."""
    stick = page.wait("the joystick", lambda: page.rect(STICK), 10)
    cx, cy = stick[0] + stick[2] / 2, stick[1] + stick[3] / 2
    # 75 canvas units is just inside the stick's range; the canvas is 1080 units high.
    reach = 75 * page.state()["height"] / 1080 / page.state()["dpr"]
    down, target, retreat = False, None, False
    until = time.time() + seconds
    while time.time() < until:
        if page.rect(UI + "/CompleteDialog"):
            break
        if page.close_ad():
            down = False
            continue
        st = page.state()
        me = next((t for t in st["things"] if t["tag"] == "Player"), None)
        prey = [t for t in st["things"] if t["tag"] in ANIMALS and not t["dead"]]
        if not me or not prey or not page.rect(UI + "/GameplayButtons"):
            if down:
                page.d.touch("touchEnd", [])
                down = False
            time.sleep(0.1)
            continue
        a = min(prey, key=lambda t: math.hypot(t["x"] - me["x"], t["z"] - me["z"]))
        dist = math.hypot(a["x"] - me["x"], a["z"] - me["z"])
        if (a["x"], a["z"]) != target and not retreat:
            target = None
        if not retreat and dist < 0.8:
            retreat = True
        elif retreat and dist > 3.5:
            retreat = False
        dx, dz = a["x"] - me["x"], a["z"] - me["z"]
        if retreat:
            dx, dz = -dx, -dz
        # The stick is read in the camera's frame: its up is the camera's heading on the ground,
        # its right that turned a quarter clockwise; the page's y grows downwards.
        fx, fz = st.get("stick_up", [0, 1])
        up, right = dx * fx + dz * fz, dx * fz - dz * fx
        n = math.hypot(up, right) or 1
        at = (cx + right / n * reach, cy - up / n * reach)
        if not down:
            page.d.touch("touchStart", [(1, cx, cy)])
            down = True
        page.d.touch("touchMove", [(1, at[0], at[1])])
        time.sleep(0.05)
    if down:
        page.d.touch("touchEnd", [])
    return page.rect(UI + "/CompleteDialog") is not None


# Counts the bytes of every texture the page gives WebGL (level 0 as uploaded, a third more for
# mipmaps), less those it deletes: what the GPU holds for the game, beside the canvas's buffers;
# and the sound the page has the browser decode whole.
COUNT_TEXTURES = """
(function () {
  var P = WebGLRenderingContext.prototype, bytes = new Map(), bound = null;
  var bind = P.bindTexture, upload = P.texImage2D, mip = P.generateMipmap, drop = P.deleteTexture;
  P.bindTexture = function (target, t) { if (target === this.TEXTURE_2D) bound = t; return bind.apply(this, arguments); };
  P.texImage2D = function () {
    var a = arguments, w, h, format;
    if (a.length >= 8) { w = a[3]; h = a[4]; format = a[6]; } else { w = a[5].width; h = a[5].height; format = a[3]; }
    var per = format === this.RGBA ? 4 : format === this.RGB ? 3 : format === this.LUMINANCE_ALPHA ? 2 : 1;
    if (bound && a[1] === 0) bytes.set(bound, w * h * per);
    return upload.apply(this, a);
  };
  P.generateMipmap = function () { if (bound && bytes.has(bound)) bytes.set(bound, Math.round(bytes.get(bound) * 4 / 3)); return mip.apply(this, arguments); };
  P.deleteTexture = function (t) { bytes.delete(t); return drop.apply(this, arguments); };
  // Vertex and index buffers the same way, by the buffer bound where the data goes.
  var buffers = new Map(), at = {}, bindBuf = P.bindBuffer, data = P.bufferData, dropBuf = P.deleteBuffer;
  P.bindBuffer = function (target, b) { at[target] = b; return bindBuf.apply(this, arguments); };
  P.bufferData = function (target, what) {
    var n = typeof what === 'number' ? what : (what && what.byteLength) || 0;
    if (at[target]) buffers.set(at[target], n);
    return data.apply(this, arguments);
  };
  P.deleteBuffer = function (b) { buffers.delete(b); return dropBuf.apply(this, arguments); };
  window.prowlBufferBytes = function () { var n = 0; buffers.forEach(function (v) { n += v; }); return n; };
  window.prowlTextureBytes = function () { var n = 0; bytes.forEach(function (v) { n += v; }); return n; };
  // Sound decoded whole: every buffer the page has the browser decode.
  var A = (window.BaseAudioContext || window.AudioContext).prototype, decode = A.decodeAudioData;
  window.prowlDecodedBytes = 0;
  A.decodeAudioData = function () {
    return decode.apply(this, arguments).then(function (b) {
      window.prowlDecodedBytes += 4 * b.length * b.numberOfChannels;
      return b;
    });
  };
})();
"""


def process_pss_mb(root_pid, kind):
    """The proportional set size, in MB, of the browser processes of one type (--type=renderer,
    --type=gpu-process) under the driver started as root_pid."""
    children = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open("/proc/%s/stat" % pid) as st:
                    ppid = int(st.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(pid))
            except (OSError, IndexError, ValueError):
                pass
    total, todo = 0, [root_pid]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as c:
                if ("--type=" + kind).encode() not in c.read():
                    continue
            with open("/proc/%d/smaps_rollup" % pid) as r:
                for line in r:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total / 1048576


def page_memory(d):
    """The page's memory in MB: the wasm heap, the script heap, sound decoded whole, the textures
    and vertex buffers it gave WebGL, the canvas, and the browser's renderer and GPU processes."""
    m = d.run("return {wasm: Module.HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0,"
              " sound: window.prowlDecodedBytes || 0,"
              " textures: window.prowlTextureBytes ? prowlTextureBytes() : 0,"
              " buffers: window.prowlBufferBytes ? prowlBufferBytes() : 0,"
              " canvas: Module.canvas.width * Module.canvas.height,"
              " used: JSON.parse(Module.ccall('prowl_state', 'string', [], [])).heap_used}")
    mb = {k: (v or 0) / 1048576 for k, v in m.items() if k != "canvas"}
    # The canvas: a drawing buffer, a depth buffer and the shown copy, 4 bytes a pixel each.
    mb["canvas"] = m["canvas"] * 12 / 1048576
    mb["game"] = (mb["wasm"] + mb["js"] + mb["sound"] + mb["textures"] + mb["buffers"] +
                  mb["canvas"])
    mb["renderer"] = process_pss_mb(d.proc.pid, "renderer")
    mb["gpu"] = process_pss_mb(d.proc.pid, "gpu-process")
    return mb


def say_memory(where, mb):
    print("figures: memory %s: %.1f MB (wasm heap %.1f of which in use %.1f, script heap %.1f,"
          " sound decoded whole %.1f, textures %.1f, vertex buffers %.1f, canvas %.1f); the"
          " renderer process %.0f MB, the GPU process %.0f MB"
          % (where, mb["game"], mb["wasm"], mb["used"], mb["js"], mb["sound"], mb["textures"],
             mb["buffers"], mb["canvas"], mb["renderer"], mb["gpu"]), flush=True)


# As a browser that keeps no data for the page answers (blocked site data, some private windows):
# every IndexedDB open is refused.
REFUSE_STORAGE = """
IDBFactory.prototype.open = function () {
  throw new DOMException('The user denied permission to access the database.', 'SecurityError');
};
"""


def storage_refused(url, out, f):
    """With its storage refused the page still plays, and says across the top that progress is
    not being saved, as the desktop window does when its profile cannot be written."""
    d = Driver(1280, 720, pixel_ratio=1, mobile=False)
    page = Page(d)
    try:
        d.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": REFUSE_STORAGE})
        d.open(url)
        page.wait("the game to start with storage refused", page.state, 60)
        shown = page.wait("the save notice", lambda: page.state()["save_notice"], 30)
        d.screenshot(os.path.join(out, "storage-refused.png"))
        f.check("progress is not being saved" in shown and page.state()["scene"] != "",
                "with storage refused the game plays and says so: %s" % shown)
    except Exception as e:  # a timeout or a driver error is a failure with its reason
        f.check(False, "storage refused: %s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()


# A browser without IndexedDB at all (some private windows).
NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});"

# A phone's slow link: 1.6 Mbit/s down.
SLOW_LINK_BYTES_S = 1.6e6 / 8


def get(d, path):
    """Status and body of a file of the page, fetched by the page."""
    return d.run("var x = new XMLHttpRequest(); x.open('GET', arguments[0], false); x.send();"
                 " return [x.status, x.responseText.slice(0, 4000)]", path)


def fetch(url, encoding=None, etag=None):
    """Status, headers and body of one file as a plain client with these request headers gets it."""
    req = urllib.request.Request(url)
    if encoding is not None:
        req.add_header("Accept-Encoding", encoding)
    if etag:
        req.add_header("If-None-Match", etag)
    try:
        with urllib.request.urlopen(req, timeout=30) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, b""


def served_compressed(folder, f):
    """The page's server sends each file's compressed copy to a client that takes it, with the
    file's own type, and the file itself to one that does not."""
    httpd, url = serve(folder)
    try:
        has_br = os.path.isfile(os.path.join(folder, "index.wasm.br"))
        cases = [  # file, Accept-Encoding, the encoding it comes in, its type
            ("index.wasm", "gzip, deflate, br", "br" if has_br else "gzip", "application/wasm"),
            ("index.data", "gzip, deflate", "gzip", "application/octet-stream"),
            ("index.js", "br;q=0, gzip", "gzip", "text/javascript; charset=utf-8"),
            ("index.html", "", None, "text/html; charset=utf-8"),
            ("", "identity", None, "text/html; charset=utf-8"),
        ]
        for name, takes, want, kind in cases:
            status, h, body = fetch(url + name, takes)
            plain = open(os.path.join(folder, name or "index.html"), "rb").read()
            sent = open(os.path.join(folder, (name or "index.html") + {"br": ".br", "gzip": ".gz"}
                                     .get(want, "")), "rb").read()
            f.check(status == 200 and h.get("Content-Encoding") == want and
                    h.get("Content-Type") == kind and "Accept-Encoding" in (h.get("Vary") or "") and
                    body == sent and (want is None or len(body) < len(plain)),
                    "/%s for Accept-Encoding '%s' comes as %s, %s, %d of %d bytes"
                    % (name, takes, h.get("Content-Encoding") or "itself", h.get("Content-Type"),
                       len(body), len(plain)))
        status, h, _ = fetch(url + "index.wasm", "gzip")
        again, h2, body = fetch(url + "index.wasm", "gzip", etag=h.get("ETag"))
        f.check(h.get("Cache-Control") == "no-cache" and again == 304 and not body,
                "a file under a fixed name is asked again each visit and a 304 says it is unchanged")
        for bad in ["index.wasm.gz", "..%2f..%2fetc/passwd", "../../etc/passwd", "nothing.js"]:
            status, _, _ = fetch(url + bad, "gzip")
            f.check(status == 404, "/%s is not served (%d)" % (bad, status))
    finally:
        httpd.shutdown()
        httpd.server_close()


def page_as_an_app(folder, f):
    """The page on a phone's terms: its progress on a slow link, its icon and manifest, a second
    visit with no network (its server gone) through the service worker."""
    httpd, url = serve(folder, SLOW_LINK_BYTES_S)
    d = Driver(1280, 720, pixel_ratio=1, mobile=False)
    page = Page(d)
    try:
        opened = time.time()
        d.open(url)
        shown = set()
        while time.time() - opened < 180 and not page.state():
            t = d.run("var s = document.getElementById('status-text'); return s ? s.textContent : ''")
            if t:
                shown.add(t)
            time.sleep(0.25)
        first = page.state()
        progress = [t for t in shown if re.match(r"Loading [0-9.]+ MB of [0-9.]+ MB \([0-9]+ %\)", t)]
        f.check(first is not None and len(progress) >= 3,
                "at 1.6 Mbit/s a progress bar counts the download (%d steps, last %s)"
                % (len(progress), sorted(progress)[-1] if progress else "none"))
        page.wait("the menu's first frame", lambda: page.state()["first_menu_ms"] > 0, 60)
        print("figures: at 1.6 Mbit/s the menu's first frame is drawn %.1f s after the page opens"
              % (page.state()["first_menu_ms"] / 1000))
        page.wait("the level and the music", lambda: d.run("return later.arrived.length") == 2, 120)
        at = d.run("return later.at")
        print("figures: at 1.6 Mbit/s the level's part is in %.1f s and the music %.1f s after the"
              " page opens" % (at[0] / 1000, at[1] / 1000))
        # What crossed the wire for each big file: its compressed copy, in the browser's encoding.
        sizes = d.run("return performance.getEntriesByType('resource').filter(function (e) {"
                      " return /(index|level|music)\\.(wasm|data|js)$/.test(e.name); }).map(function (e) {"
                      " return [e.name.split('/').pop(), e.transferSize, e.decodedBodySize]; })")
        for name, sent, whole in sorted(sizes):
            packed = min(os.path.getsize(os.path.join(folder, name + ext)) for ext in (".br", ".gz")
                         if os.path.isfile(os.path.join(folder, name + ext)))
            f.check(packed <= sent < whole, "%s comes compressed: %d of %d bytes" % (name, sent, whole))
        f.check(len(sizes) == 7, "the browser fetched the code and the data (%d files)" % len(sizes))
        status, body = get(d, "favicon.ico")
        f.check(status == 200, "/favicon.ico is there (%d)" % status)
        status, body = get(d, "manifest.webmanifest")
        manifest = json.loads(body) if status == 200 else {}
        f.check(manifest.get("name") == "Prowl" and len(manifest.get("icons", [])) >= 2,
                "the web app manifest names the game and its icons")
        for icon in manifest.get("icons", []):
            f.check(get(d, icon["src"])[0] == 200, "the manifest's icon %s is there" % icon["src"])
        page.wait("the service worker to keep the page", lambda: d.run(
            "return !!navigator.serviceWorker.controller"), 150)
        httpd.shutdown()  # no network: nothing answers at the page's address now
        httpd.server_close()
        d.open(url)
        again = page.wait("the game to start offline", page.state, 60)
        f.check(again is not None and again["scene"] != "",
                "a second visit with no network loads the page from its service worker and plays")
    except Exception as e:  # a timeout or a driver error is a failure with its reason
        f.check(False, "the page as an app: %s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()
        httpd.shutdown()


def recorded_with_less_motion(url, prowl, out, f):
    """Opened with ?record in a browser that asks for less motion: the game shows reduced motion
    with no choice stored, and the page's recording replays natively to its end."""
    d = Driver(1280, 720, pixel_ratio=1, mobile=False)
    page = Page(d)
    try:
        d.cdp("Emulation.setEmulatedMedia",
              {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        d.open(url + "?record")
        first = page.wait("the game to start, recording", page.state, 60)
        f.check(first["reduced_motion"], "the browser's reduced-motion wish holds with no choice "
                "stored")
        page.wait("the opening's Skip", lambda: page.rect("/Canvas/AnimItems/Skip"), 30)
        page.tap("/Canvas/AnimItems/Skip")
        page.wait("the main menu", lambda: page.rect("/Canvas/MainMenuItems/PlayBtn"), 10)
        time.sleep(1)
        f.check(d.run("return !document.getElementById('save-recording').hidden"),
                "the Save recording button shows")
        text = d.run("return Module.ccall('prowl_recording', 'string', [], [])")
        f.check(text.startswith("prowl-recording 1\n") and "\nframe " in text
                and "\ndown " in text, "the page records its session (%d bytes)" % len(text))
        rec = os.path.join(out, "page-session.rec")
        with open(rec, "w") as w:
            w.write(text)
        run = subprocess.run([prowl, "run", "--headless", "--replay", rec],
                             capture_output=True, text=True, timeout=300)
        f.check(run.returncode == 0 and "replayed" in run.stdout,
                "the page's recording replays natively: %s%s" % (run.stdout.strip(),
                                                                  run.stderr.strip()))
    except Exception as e:
        f.check(False, "recording with less motion: %s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()


def no_indexeddb(url, f):
    """A browser with no IndexedDB plays with a profile in memory and says progress is not kept."""
    d = Driver(1280, 720, pixel_ratio=1, mobile=False)
    page = Page(d)
    try:
        d.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": NO_INDEXEDDB})
        d.open(url)
        page.wait("the game to start with no IndexedDB", page.state, 60)
        shown = page.wait("the save notice", lambda: page.state()["save_notice"], 30)
        f.check("progress is not being saved" in shown,
                "with no IndexedDB the game plays with a profile in memory and says so: %s" % shown)
    except Exception as e:
        f.check(False, "no IndexedDB: %s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()


def touch_targets(page, what, f, least=44.0):
    """Every button a player can touch now, with its real touch target measured by the page
    (how far across and up through its centre a touch still presses it)."""
    ts = json.loads(page.d.run("return Module.ccall('prowl_touch_targets', 'string', [], [])"))
    small = ["%s %.1fx%.1f" % (t["path"].rsplit("/", 1)[-1], t["across"], t["high"])
             for t in ts if t["across"] < least or t["high"] < least]
    tightest = min(ts, key=lambda t: min(t["across"], t["high"])) if ts else None
    f.check(bool(ts) and not small,
            "on a phone every touch target of %s is at least 44 x 44 CSS px (%d buttons, the"
            " smallest %s drawn %s, target %.1f x %.1f)%s"
            % (what, len(ts), tightest["path"].rsplit("/", 1)[-1] if tightest else "-",
               "x".join("%.0f" % float(v) for v in tightest["rect"].split()[2:]) if tightest else "-",
               tightest["across"] if tightest else 0, tightest["high"] if tightest else 0,
               ("; too small: " + ", ".join(small)) if small else ""))
    return ts


def inside_safe_area(ts, width, height, insets, what, f):
    """Every button drawn inside the screen less the device's insets (left, top, right, bottom)."""
    out = []
    for t in ts:
        x, y, w, h = [float(v) for v in t["rect"].split()]
        if x < insets[0] - 0.5 or y < insets[1] - 0.5 or x + w > width - insets[2] + 0.5 \
                or y + h > height - insets[3] + 0.5:
            out.append("%s at %.0f,%.0f %.0fx%.0f" % (t["path"].rsplit("/", 1)[-1], x, y, w, h))
    f.check(bool(ts) and not out, "with a notch and a home bar (insets %s) %s keep clear of them%s"
            % (insets, what, (": " + ", ".join(out)) if out else ""))


PHONE_SIDEWAYS = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
                  "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
PHONE_UPRIGHT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
                 "screenOrientation": {"type": "portraitPrimary", "angle": 0}}

# A pad the page finds through the Gamepad API: a standard-layout controller the test holds.
FAKE_PAD = """
window.testPad = {id: 'Test pad (standard)', index: 0, connected: true, mapping: 'standard',
  timestamp: 1, axes: [0, 0, 0, 0],
  buttons: Array.from({length: 17}, function () { return {pressed: false, touched: false, value: 0}; })};
window.testPads = [window.testPad];
navigator.getGamepads = function () { return window.testPads; };
window.dispatchEvent(Object.assign(new Event('gamepadconnected'), {gamepad: window.testPad}));
"""


def pad(d, button=None, down=True, axes=None):
    d.run("var p = window.testPad; p.timestamp++;"
          "if (arguments[0] !== null) { p.buttons[arguments[0]].pressed = arguments[1];"
          " p.buttons[arguments[0]].value = arguments[1] ? 1 : 0; }"
          "if (arguments[2]) p.axes = arguments[2];", button, down, axes)


def phone(url, out, f):
    """The page on a phone: sideways (844 x 390 CSS px at 3x, touch) the touch targets are
    measured on each screen; held upright it asks to be turned with the level paused under it;
    a notch's insets keep the buttons clear; a gamepad through the Gamepad API plays."""
    d = Driver(844, 390, pixel_ratio=3)
    page = Page(d)
    try:
        d.open(url)
        page.wait("the game to start on a phone", page.state, 60)
        page.wait("the opening's Skip", lambda: page.rect("/Canvas/AnimItems/Skip"), 30)
        page.tap("/Canvas/AnimItems/Skip")
        later = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later"
        page.wait("the first-run dialog", lambda: page.rect(later), 30)
        time.sleep(1)
        touch_targets(page, "the first-run dialog", f)
        page.tap(later)
        page.wait("the main menu", lambda: page.rect("/Canvas/MainMenuItems/PlayBtn"), 10)
        time.sleep(1)
        touch_targets(page, "the main menu", f)
        # Each of the menu's screens, left again by Esc as a player with a keyboard would.
        for opener in ("LevelsBtn", "AnimalsBtn", "SkillsBtn", "UpgradesBtn", "QuestsBtn",
                       "StatsBtn", "GiftBtn"):
            page.tap("/Canvas/MainMenuItems/" + opener)
            time.sleep(1)
            touch_targets(page, "the menu's %s screen" % opener.replace("Btn", ""), f)
            for kind in ("rawKeyDown", "keyUp"):
                d.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                 "windowsVirtualKeyCode": 27})
            page.wait("the main menu again",
                      lambda: page.rect("/Canvas/MainMenuItems/PlayBtn"), 5)
            time.sleep(0.5)
        settings = "/Canvas/MainMenuItems/SettingsPanel"
        page.tap("/Canvas/MainMenuItems/SettingsBtn")
        page.wait("the settings", lambda: page.rect(settings + "/Close"), 5)
        time.sleep(1)
        touch_targets(page, "the settings", f)
        page.tap(settings + "/Close")
        time.sleep(0.5)
        page.tap("/Canvas/MainMenuItems/PlayBtn")
        page.wait("the gameplay scene", lambda: page.state()["scene"] == "Gameplay", 20)
        page.wait("the tutorial", lambda: page.rect("/Canvas/TutorialUI"), 10)
        time.sleep(0.5)
        touch_targets(page, "the tutorial", f)
        for _ in range(10):
            steps = [s for s in range(5, 0, -1) if page.rect("/Canvas/TutorialUI/Step%d" % s)]
            if not steps:
                break
            page.tap("/Canvas/TutorialUI/Step%d" % steps[0])
            time.sleep(0.3)
        page.wait("level 1's opening", lambda: page.rect(UI + "/StoryStart")
                  or page.rect(UI + "/ObjectiveDialog"), 30)
        if not page.tap(UI + "/StoryStart"):
            page.tap(UI + "/ObjectiveDialog/OkBtn")
        page.wait("the level's controls", lambda: page.rect(UI + "/GameplayButtons/PauseBtn")
                  and not page.rect(UI + "/StoryStart"), 10)
        time.sleep(1)
        controls = touch_targets(page, "level 1's controls", f)
        pause = page.rect(UI + "/GameplayButtons/PauseBtn")
        print("figures: on an 844x390 phone the pause button is drawn %.0f x %.0f CSS px"
              % (pause[2], pause[3]))
        # A touch outside the drawn pause button but inside its target pauses.
        x, y = pause[0] + pause[2] / 2, pause[1] + pause[3] + 3
        d.touch("touchStart", [(1, x, y)])
        d.touch("touchEnd", [])
        f.check(page.wait("the pause dialog", lambda: page.rect(UI + "/PauseDialog"), 5) is not None,
                "a touch 3 px below the drawn pause button pauses")
        page.wait("Resume", lambda: page.rect(UI + "/PauseDialog/Resume"), 5)
        time.sleep(1)
        touch_targets(page, "the pause dialog", f)
        page.tap(UI + "/PauseDialog/Resume")
        page.wait("play again", lambda: not page.rect(UI + "/PauseDialog"), 5)

        # Upright: the turn screen covers the game and the level waits paused under it.
        d.cdp("Emulation.setDeviceMetricsOverride", PHONE_UPRIGHT)
        shown = page.wait("the turn screen", lambda: d.run(
            "return !document.getElementById('turn').hidden"), 5)
        time.sleep(1)
        d.screenshot(os.path.join(out, "web-portrait.png"))
        st = page.state()
        f.check(shown and st["paused"] and page.rect(UI + "/PauseDialog") is not None,
                "held upright the page asks to turn the phone and the level pauses under it")
        d.cdp("Emulation.setDeviceMetricsOverride", PHONE_SIDEWAYS)
        gone = page.wait("the turn screen gone", lambda: d.run(
            "return document.getElementById('turn').hidden"), 5)
        f.check(gone and page.rect(UI + "/PauseDialog") is not None,
                "turned sideways again the game shows with its pause dialog")

        # A notch at the left and a home bar: the buttons keep out of both.
        insets = [47, 0, 47, 21]
        d.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {
            "left": insets[0], "top": insets[1], "right": insets[2], "bottom": insets[3]}})
        page.wait("the insets read", lambda: d.run("return prowlPage.safeInsets()[3]") > 0, 5)
        time.sleep(0.5)
        inside_safe_area(touch_targets(page, "the pause dialog with a notch", f), 844, 390, insets,
                         "the pause dialog's buttons", f)
        page.tap(UI + "/PauseDialog/Resume")
        page.wait("play again", lambda: not page.rect(UI + "/PauseDialog"), 5)
        time.sleep(0.5)
        inside_safe_area(touch_targets(page, "level 1's controls with a notch", f), 844, 390,
                         insets, "the level's buttons", f)
        d.screenshot(os.path.join(out, "web-phone-notch.png"))

        # A gamepad plugged in: its stick runs, Start pauses, B goes back to the level; pulled
        # out mid-run it lets go of the stick.
        d.run(FAKE_PAD)
        page.wait("the pad", lambda: page.state()["pads"] == 1, 5)

        def player():
            return next(t for t in page.state()["things"] if t["tag"] == "Player")

        before = player()
        pad(d, axes=[0, -1, 0, 0])
        time.sleep(1.5)
        after = player()
        ran = math.hypot(after["x"] - before["x"], after["z"] - before["z"])
        f.check(ran > 0.5 and page.state()["axes"][1] > 0.5,
                "a gamepad's left stick runs the cheetah (%.1f m)" % ran)
        pad(d, axes=[0, 0, 0, 0])
        # Each button is held until the game has answered (a loaded machine draws few frames).
        pad(d, 9, True)
        paused = page.wait("Start's pause", lambda: page.rect(UI + "/PauseDialog"), 5)
        pad(d, 9, False)
        page.wait("Resume", lambda: page.rect(UI + "/PauseDialog/Resume"), 5)
        time.sleep(1)
        pad(d, 1, True)
        resumed = page.wait("B's resume", lambda: not page.rect(UI + "/PauseDialog"), 5)
        pad(d, 1, False)
        f.check(paused is not None and resumed, "a gamepad's Start pauses and B resumes")
        pad(d, axes=[1, 0, 0, 0])
        page.wait("the stick held", lambda: abs(page.state()["axes"][0]) > 0.5, 5)
        d.run("window.testPads = [null];"
              "window.dispatchEvent(Object.assign(new Event('gamepaddisconnected'),"
              " {gamepad: window.testPad}))")
        let_go = page.wait("the stick let go", lambda: page.state()["axes"] == [0, 0], 5)
        f.check(let_go and page.state()["pads"] == 0,
                "a pad pulled out mid-run lets go of the stick")
    except Exception as e:  # a timeout or a driver error is a failure with its reason
        f.check(False, "on a phone: %s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True, help="the built page folder")
    ap.add_argument("--native", required=True, help="the native prowl binary, for reference renders")
    ap.add_argument("--out", default=None, help="where screenshots go (default: beside the page)")
    ap.add_argument("--level-seconds", type=float, default=240)
    ap.add_argument("--only", choices=["phone"], help="run only this part (while working on it)")
    args = ap.parse_args()
    out = args.out or os.path.join(os.path.dirname(os.path.abspath(args.page)), "browser-test")
    os.makedirs(out, exist_ok=True)
    f = Failures()

    if args.only == "phone":
        httpd, url = serve(os.path.abspath(args.page))
        try:
            phone(url, out, f)
        finally:
            httpd.shutdown()
        print("%d passed, %d failed" % (f.passed, len(f.failed)))
        return 1 if f.failed else 0

    profiles = tempfile.mkdtemp(prefix="prowl-native-")
    native_shot(args.native, SKIP_OPENING + "wait 6\n", os.path.join(out, "native-menu.png"),
                profiles)
    # Level 1 a second after Begin, which shows 3 s into the story (the first-run scenario's times).
    native_shot(args.native, FIRST_RUN_TO_STORY + "wait 9\nclick %s/StoryStart\nwait 1\n" % UI,
                os.path.join(out, "native-level1.png"), profiles)

    httpd, url = serve(os.path.abspath(args.page))
    d = Driver(1280, 720, pixel_ratio=1)
    page = Page(d)
    try:
        d.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_TEXTURES})
        start = time.time()
        d.open(url)
        page.wait("the game to start", page.state, 60)
        page.wait("the opening's Skip", lambda: page.rect("/Canvas/AnimItems/Skip"), 30)
        first = page.state()
        f.check(first["first_menu_ms"] > 0, "the main menu is drawn %.0f ms after the page opens"
                % first["first_menu_ms"])
        f.check((first["width"], first["height"]) == (1280, 720), "the canvas fills the page: %dx%d"
                % (first["width"], first["height"]))
        # The native render skips the opening 1 s in and is drawn 6 s later.
        time.sleep(max(0.0, 1 - (time.time() - start - first["first_menu_ms"] / 1000)))
        f.check(page.tap("/Canvas/AnimItems/Skip"), "the opening is skipped")
        page.wait("the main menu", lambda: page.rect("/Canvas/MainMenuItems/PlayBtn"), 10)
        time.sleep(6)
        d.screenshot(os.path.join(out, "web-menu.png"))
        mean, worst = compare(os.path.join(out, "web-menu.png"), os.path.join(out, "native-menu.png"))
        f.check(mean <= MEAN_TOLERANCE and worst <= BLOCK_TOLERANCE,
                "the menu matches the native render (mean %.1f, worst block %.0f)" % (mean, worst))

        # The first run: welcome dialog, Play, the tutorial's steps.
        page.tap("/Canvas/MainMenuItems/Flags/Flag0/NameDialog/Later")
        time.sleep(0.3)
        # The level's part and the music come after the menu; the menu's theme is then streamed
        # by the game's mixer, which makes all the page's sound, never decoded whole.
        page.wait("the level and the music", lambda: d.run("return later.arrived.length") == 2, 60)
        heard = page.wait("the menu's theme heard", lambda: d.run("return prowlPage.musicHeard()") > 44100, 10)
        f.check(heard and page.state()["music"] == "menu_theme",
                "the menu's theme plays streamed by the game's mixer (%s heard)"
                % page.state()["music"])
        say_memory("at the menu", page_memory(d))
        # The first touch made the page's sound; the mixer plays at the profile's volumes, and
        # the settings' Music button turns the music down by a tenth.
        g = page.state()["volumes"]
        f.check(abs(g[0] - 0.8) < 0.01 and abs(g[1] - 1) < 0.01,
                "the music and effects volumes are the profile's (%.2f, %.2f)" % (g[0], g[1]))
        settings = "/Canvas/MainMenuItems/SettingsPanel"
        page.tap("/Canvas/MainMenuItems/SettingsBtn")
        page.wait("the settings", lambda: page.rect(settings + "/MusicQuieter"), 5)
        time.sleep(0.3)
        page.tap(settings + "/MusicQuieter")

        def turned_down():
            g = page.state()["volumes"]
            return g if g[0] < 0.75 else None

        quieter = page.wait("the music turned down", turned_down, 5)
        f.check(abs(quieter[0] - 0.7) < 0.01 and abs(quieter[1] - 1) < 0.01,
                "the settings turn the music down (%.2f, %.2f)" % (quieter[0], quieter[1]))
        page.tap(settings + "/Close")
        time.sleep(0.3)
        f.check(page.tap("/Canvas/MainMenuItems/PlayBtn"), "Play is tapped")
        page.wait("the gameplay scene", lambda: page.state()["scene"] == "Gameplay", 20)
        page.wait("the tutorial", lambda: page.rect("/Canvas/TutorialUI"), 10)
        for _ in range(10):
            steps = [s for s in range(5, 0, -1) if page.rect("/Canvas/TutorialUI/Step%d" % s)]
            if not steps:
                break
            page.tap("/Canvas/TutorialUI/Step%d" % steps[0])
            time.sleep(0.3)
        story = page.wait("level 1's opening", lambda: page.rect(UI + "/StoryStart")
                          or page.rect(UI + "/ObjectiveDialog"), 30)
        f.check(story is not None, "the tutorial hands over to level 1")
        if not page.tap(UI + "/StoryStart"):
            page.tap(UI + "/ObjectiveDialog/OkBtn")
        page.wait("the level's controls", lambda: page.rect(UI + "/GameplayButtons/PauseBtn")
                  and not page.rect(UI + "/StoryStart"), 10)
        time.sleep(1)
        d.screenshot(os.path.join(out, "web-level1.png"))
        mean, worst = compare(os.path.join(out, "web-level1.png"),
                              os.path.join(out, "native-level1.png"))
        f.check(mean <= MEAN_TOLERANCE and worst <= BLOCK_TOLERANCE,
                "level 1 matches the native render (mean %.1f, worst block %.0f)" % (mean, worst))

        # Two fingers at once: one drags the stick while the other holds the pause button; the
        # cheetah runs, and the pause button, let go, pauses.
        stick = page.wait("the joystick", lambda: page.rect(STICK), 10)
        pause = page.rect(UI + "/GameplayButtons/PauseBtn")
        cx, cy = stick[0] + stick[2] / 2, stick[1] + stick[3] / 2
        px, py = pause[0] + pause[2] / 2, pause[1] + pause[3] / 2

        def player():
            return next(t for t in page.state()["things"] if t["tag"] == "Player")

        before = player()
        d.touch("touchStart", [(1, cx, cy)])
        d.touch("touchStart", [(1, cx, cy), (2, px, py)])
        for i in range(10):
            d.touch("touchMove", [(1, cx + 20, cy - 40 - i), (2, px, py)])
            time.sleep(0.1)
        after = player()
        ran = math.hypot(after["x"] - before["x"], after["z"] - before["z"])
        f.check(ran > 0.5 and not page.rect(UI + "/PauseDialog"),
                "the stick moves the cheetah (%.1f m) while a second finger holds a button" % ran)
        d.touch("touchEnd", [])
        paused = page.wait("the pause dialog", lambda: page.rect(UI + "/PauseDialog"), 5)
        f.check(paused is not None, "that second finger, let go, pauses")
        # The dialog's buttons take presses once it has opened.
        page.wait("Resume", lambda: page.rect(UI + "/PauseDialog/Resume"), 5)
        time.sleep(1)
        page.tap(UI + "/PauseDialog/Resume")
        page.wait("play again", lambda: not page.rect(UI + "/PauseDialog"), 5)

        # The tab sent to the background: the level pauses and the sound is held; back, the sound
        # plays on under the pause dialog.
        d.run("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
              "document.dispatchEvent(new Event('visibilitychange'))")
        hidden_pause = page.wait("the pause on a hidden tab", lambda: page.rect(UI + "/PauseDialog"), 5)
        held = page.wait("the sound held", lambda: d.run("return prowlPage.soundState()") != "running", 5)
        f.check(hidden_pause is not None and held, "a hidden tab pauses the level and holds the sound")
        d.run("Object.defineProperty(document, 'hidden', {value: false, configurable: true});"
              "document.dispatchEvent(new Event('visibilitychange'))")
        f.check(page.wait("the sound back", lambda: d.run("return prowlPage.soundState()") == "running", 5),
                "shown again, the sound plays on under the pause dialog")
        page.wait("Resume", lambda: page.rect(UI + "/PauseDialog/Resume"), 5)
        time.sleep(1)
        page.tap(UI + "/PauseDialog/Resume")
        page.wait("play again", lambda: not page.rect(UI + "/PauseDialog"), 5)

        st = page.state()
        decoded = d.run("return window.prowlDecodedBytes")
        f.check(st["music"].endswith("_theme") and st["music"] != "menu_theme" and decoded == 0,
                "the level's theme has taken over from the menu's, streamed, and the browser"
                " decoded no sound whole (%s; %s bytes decoded)" % (st["music"], decoded))
        say_memory("in level 1", page_memory(d))
        won = play_level(page, args.level_seconds)
        f.check(won, "level 1 is completed by touch")
        st = page.state()
        f.check(st["levels"] >= 2, "the profile records level 1 (totalLevels %d)" % st["levels"])
        frames = st

        # The commit after the win reaches IndexedDB before the page goes.
        page.wait("the profile copied to IndexedDB", lambda: d.run("return prowlPage.saves()") > 0, 10)
        time.sleep(1)
        d.open(url)
        page.wait("the game to start again", page.state, 60)
        again = page.state()
        f.check(again["levels"] == st["levels"] and again["notice"] == "",
                "after a reload the progress is kept (totalLevels %d)" % again["levels"])

        # A profile that no longer reads is set aside and a fresh one starts.
        d.run("FS.writeFile('/profile/profile.db', 'not a profile'); prowlPage.sync();")
        page.wait("the damaged profile copied", lambda: d.run("return prowlPage.saves()") > 0, 10)
        time.sleep(1)
        d.open(url)
        page.wait("the game to start on a damaged profile", page.state, 60)
        damaged = page.state()
        files = d.run("return FS.readdir('/profile')")
        f.check(damaged["notice"] != "" and damaged["levels"] == 1
                and any(n.startswith("profile.db.damaged-") for n in files),
                "a damaged profile is set aside (%s) and a fresh one starts" % ", ".join(files))

        # The name field on a fresh profile: a tap gives the hidden text box the focus, so a
        # phone's keyboard types into it; erasing works through it too.
        field = "/Canvas/MainMenuItems/Flags/Flag0/NameDialog/NameInput"
        page.wait("the opening's Skip", lambda: page.rect("/Canvas/AnimItems/Skip"), 30)
        page.tap("/Canvas/AnimItems/Skip")
        page.wait("the name field", lambda: page.rect(field), 30)
        time.sleep(1)
        page.tap(field)
        page.wait("the text box", lambda: d.run("return prowlPage.textFocused()"), 5)
        d.cdp("Input.insertText", {"text": "Swiftpaw"})
        typed = page.wait("typing", lambda: page.state()["typing"] == "Swiftpaw", 5)
        for kind in ("rawKeyDown", "keyUp"):
            d.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Backspace", "code": "Backspace",
                                             "windowsVirtualKeyCode": 8})
        erased = page.wait("erasing", lambda: page.state()["typing"] == "Swiftpa", 5)
        f.check(typed and erased, "the name is typed and erased through the hidden text box")

        # Two tabs on one profile would each write back what they hold: the second says the game
        # is open elsewhere and does not start, the first plays on, and once the first is closed
        # the second starts on the saved progress.
        held = page.state()
        first_tab = d.tab()
        second_tab = d.new_tab()
        d.switch_to(second_tab)
        d.open(url)
        page.wait("the second tab's answer", lambda: d.run(
            "return typeof prowlPage !== 'undefined' && prowlPage.elsewhere"), 30)
        time.sleep(2)
        said = d.run("var s = document.getElementById('status'); return s ? s.textContent : ''")
        started = d.run("return typeof Module !== 'undefined' && !!Module.calledRun")
        f.check("open in another tab" in said and not started,
                "a second tab says the game is open elsewhere and does not start (%s)" % said)
        d.switch_to(first_tab)
        f.check(page.state() is not None, "the first tab plays on")
        d.run("Module.ccall('prowl_commit', null, [], [])")
        page.wait("the first tab's profile copied", lambda: d.run("return prowlPage.saves()") > 0, 10)
        d.close_tab()
        d.switch_to(second_tab)
        # A closed tab lets go of the profile's lock a moment later (sooner or later as the
        # browser tears it down); a player reloads once it has gone.
        page.wait("the closed tab's lock let go", lambda: not d.run(
            "return navigator.locks.query().then(function (s) {"
            " return s.held.some(function (l) { return l.name === 'prowl-profile'; }); })"), 30)
        d.open(url)
        page.wait("the second tab to start once the first is closed", page.state, 60)
        later = page.state()
        f.check(later["levels"] == held["levels"] and later["notice"] == "",
                "the second tab, reloaded, starts on the kept profile (totalLevels %d)"
                % later["levels"])

        print("figures: first menu frame %.0f ms after the page opened; frame work %.2f ms;"
              " %.1f ms between frames (headless, software GL) over %d frames"
              % (first["first_menu_ms"], frames["work_ms"], frames["interval_ms"], frames["frames"]))
    except Exception as e:  # a timeout or a driver error is a failure with its reason
        f.check(False, "%s: %s" % (type(e).__name__, e))
        for m in d.console()[-20:]:
            print("console: " + m[:300])
    finally:
        d.close()
    try:
        phone(url, out, f)
        storage_refused(url, out, f)
        no_indexeddb(url, f)
        served_compressed(os.path.abspath(args.page), f)
        recorded_with_less_motion(url, args.native, out, f)
        page_as_an_app(os.path.abspath(args.page), f)
    finally:
        httpd.shutdown()

    print("%d passed, %d failed" % (f.passed, len(f.failed)))
    return 1 if f.failed else 0


if __name__ == "__main__":
    sys.exit(main())
