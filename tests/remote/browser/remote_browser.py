#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web remote in a real browser: Debian's chromium, headless, driven by
chromium-driver through Selenium.

    remote_browser.py --url http://127.0.0.1:8080/ --code ABCDE-FGHJK
    remote_browser.py --serve PROGRAM   # PROGRAM prints "URL CODE", then serves

The functions below are the pieces a browser journey is made of: start the
browser, log in, read the page, open a WebSocket from the page or from another
origin."""

import argparse
import contextlib
import http.server
import json
import subprocess
import sys
import threading
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
PATIENCE_S = 20


def start_browser(width=390, height=844):
    """A headless chromium of the given window size (a phone held upright by default)."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", f"--window-size={width},{height}"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
    driver.set_script_timeout(PATIENCE_S)
    return driver


@contextlib.contextmanager
def browser(**size):
    driver = start_browser(**size)
    try:
        yield driver
    finally:
        driver.quit()


@contextlib.contextmanager
def served(program):
    """Starts the program; yields (url, code) from the line it prints first."""
    process = subprocess.Popen([program], stdout=subprocess.PIPE, text=True)
    try:
        url, code = process.stdout.readline().split()
        yield url, code
    finally:
        process.terminate()
        process.wait(timeout=PATIENCE_S)


def open_page(driver, url):
    driver.get(url)
    WebDriverWait(driver, PATIENCE_S).until(
        lambda d: d.execute_script("return document.readyState") == "complete")


def fetch(driver, path, method="GET", form=None):
    """Fetches from the page's own origin, cookies included, as the page would.
    Returns {"status": n, "body": text}."""
    return driver.execute_async_script("""
        const [path, method, form, done] = arguments;
        const init = {method, credentials: "same-origin"};
        if (form) init.body = new URLSearchParams(form);
        fetch(path, init)
            .then(async (answer) => done({status: answer.status, body: await answer.text()}))
            .catch((error) => done({status: 0, body: String(error)}));
    """, path, method, form)


def log_in(driver, code):
    """Posts the code as the page's form does; returns the answer."""
    return fetch(driver, "/login", "POST", {"code": code})


def session_status(driver):
    return fetch(driver, "/session")["status"]


def open_websocket(driver, url=None):
    """Opens a WebSocket from the page in the browser (by default to the page's
    own /ws) and waits until it is open or closed. Returns
    {"opened": bool, "code": close code or null}."""
    return driver.execute_async_script("""
        const [url, done] = arguments;
        const socket = new WebSocket(url || ("ws://" + location.host + "/ws"));
        let opened = false;
        socket.onopen = () => { opened = true; done({opened, code: null}); };
        socket.onclose = (event) => { if (!opened) done({opened, code: event.code}); };
    """, url)


def element_text(driver, css):
    return driver.find_element(By.CSS_SELECTOR, css).text


@contextlib.contextmanager
def other_origin():
    """A page served on another port of the same host: another origin.
    Yields its URL."""
    class Blank(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = b"<!doctype html><title>elsewhere</title>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Blank)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


def expect(condition, what):
    if not condition:
        raise AssertionError(what)
    print(f"ok: {what}")


def check_access(url, code):
    with browser() as driver:
        open_page(driver, url)
        expect(session_status(driver) == 401, "no session before logging in")
        expect(not open_websocket(driver)["opened"], "no WebSocket without a session")

        wrong = log_in(driver, "0000000000U")
        expect(wrong["status"] == 403 and json.loads(wrong["body"]) == {"error": "wrong code"},
               "a wrong code is refused")
        expect(session_status(driver) == 401, "still no session after a wrong code")

        right = log_in(driver, code.lower())
        expect(right["status"] == 204, "the code, typed in lower case, is taken")
        expect(session_status(driver) == 200, "the session cookie is kept and sent back")
        expect(driver.execute_script("return document.cookie") == "",
               "the page's script cannot read the session cookie")
        expect(open_websocket(driver)["opened"], "the page opens its WebSocket")

        ws_url = urllib.parse.urlsplit(url)._replace(scheme="ws", path="/ws").geturl()
        with other_origin() as elsewhere:
            open_page(driver, elsewhere)
            expect(not open_websocket(driver, ws_url)["opened"],
                   "a WebSocket from another origin is refused")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--url")
    parser.add_argument("--code")
    parser.add_argument("--serve", help="program printing 'URL CODE', then serving")
    args = parser.parse_args()
    if args.serve:
        with served(args.serve) as (url, code):
            check_access(url, code)
    elif args.url and args.code:
        check_access(args.url, args.code)
    else:
        parser.error("give --serve PROGRAM, or --url and --code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
