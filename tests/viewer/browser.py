"""Opens a page in Debian's headless Chromium with the network off: its DOM, a screenshot, its requests."""

import json
import os
import pathlib
import shutil
import subprocess
import tempfile

CHROMIUM = shutil.which("chromium")


def chromium_command(profile, *args):
    command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--user-data-dir=%s" % profile,
               # Nothing can be fetched: every request goes to a port where nothing listens.
               "--proxy-server=127.0.0.1:9", "--proxy-bypass-list=<-loopback>",
               "--window-size=1200,1700", "--virtual-time-budget=20000"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")    # Chromium's sandbox refuses to start as root
    return command + list(args)


class Page:
    """What the browser made of a page: the DOM after its scripts ran, a screenshot, the URLs asked for."""

    def __init__(self, html):
        self.html = pathlib.Path(html).resolve()
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="browser-"))
        try:
            url = self.html.as_uri()
            net_log = scratch / "net.json"
            dom = subprocess.run(chromium_command(scratch / "dom-profile", "--log-net-log=%s" % net_log,
                                                  "--dump-dom", url),
                                 capture_output=True, text=True, timeout=180, stdin=subprocess.DEVNULL)
            if dom.returncode != 0:
                raise RuntimeError("chromium --dump-dom failed:\n" + dom.stderr[-3000:])
            self.dom = dom.stdout
            self.requested = requested_urls(net_log)
            shot = scratch / "page.png"
            result = subprocess.run(chromium_command(scratch / "shot-profile", "--screenshot=%s" % shot, url),
                                    capture_output=True, text=True, timeout=180, stdin=subprocess.DEVNULL)
            if result.returncode != 0 or not shot.exists():
                raise RuntimeError("chromium --screenshot failed:\n" + result.stderr[-3000:])
            self.screenshot = shot.read_bytes()
        finally:
            shutil.rmtree(scratch)


def requested_urls(net_log):
    """Every URL that a page asked the network stack for, from the browser's net log; the
    browser's own requests (updates, accounts: "not an origin") are not the page's."""
    text = net_log.read_text().rstrip()
    # Chromium may stop before it closes the log's JSON.
    if not text.endswith("}"):
        text = text.rstrip(",") + "]}"
    log = json.loads(text)
    start_job = log["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
    return {event["params"]["url"] for event in log.get("events", [])
            if event.get("type") == start_job and "url" in event.get("params", {})
            and event["params"].get("initiator") != "not an origin"}
