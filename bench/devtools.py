"""Headless Chromium driven through its DevTools protocol on a pipe: pages opened, scripts run, times read.

Chromium reads commands from its file descriptor 3 and writes answers and events to 4, each
message JSON ended by a NUL byte; nothing beyond the standard library is needed. Unlike the
tests' --dump-dom runs, no virtual time is set: the page's clock is the real one.
"""

import json
import os
import shutil
import subprocess
import tempfile


class DevToolsError(Exception):
    pass


class Browser:
    """One headless Chromium with a profile of its own, the network off, and one page."""

    def __init__(self, width=1200, height=1700):
        self.profile = tempfile.mkdtemp(prefix="view-bench-profile-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        command = [shutil.which("chromium"), "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=%s" % self.profile, "--proxy-server=127.0.0.1:9",
                   "--proxy-bypass-list=<-loopback>", "--window-size=%d,%d" % (width, height),
                   "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")

        def descriptors():
            # Chromium wants the pipe's ends as its descriptors 3 and 4; the descriptors of this
            # process are not inherited (close_fds=False passes those two only).
            # (copied first: a pipe end may already be 3 or 4, where dup2 would change nothing).
            reading, writing = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=descriptors,
                                        close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Runtime.enable", session=True)

    def _message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                raise DevToolsError("chromium closed its DevTools pipe")
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, session=False, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message()
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise DevToolsError("%s: %s" % (method, answer["error"]))
                return answer["result"]
            self.events.append(answer)

    def evaluate(self, expression):
        """The value of a script in the page, its promise awaited."""
        result = self.call("Runtime.evaluate", session=True, expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise DevToolsError("the page's script failed: %s" % json.dumps(result["exceptionDetails"])[:2000])
        return result["result"].get("value")

    def before_every_page(self, script):
        self.call("Page.addScriptToEvaluateOnNewDocument", session=True, source=script)

    def open(self, url):
        self.call("Page.navigate", session=True, url=url)

    def close(self):
        try:
            self.call("Browser.close")
        except (DevToolsError, OSError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
