#!/usr/bin/python3
"""The client as a screen reader drives it, through the real accessibility bus.

Starts the local service and the client (xcb platform, Qt's AT-SPI bridge on)
and then uses only what AT-SPI offers: signs in by writing into the named text
fields and pressing "Login", reads a cell of the builds table, opens that build
by pressing its row and reads a line of its log as text.

Usage: tst_screen_reader.py CLIENT LOCAL_SERVICE
Runs inside a D-Bus session (scripts/with-keyring) and an X server
(xvfb-run); the accessibility bus is started on demand by the session bus.
"""
import json
import os
import re
import subprocess
import sys
import threading
import time
import urllib.request

import pyatspi

TIMEOUT = 60


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # an object went away while the screen changed
            found = None
        if found:
            return found
        time.sleep(0.25)
    fail("timed out waiting for " + what)


def descendants(node, depth=0):
    if node is None or depth > 60:
        return
    try:
        states = node.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            return
    except Exception:
        return
    yield node
    for i in range(node.childCount):
        yield from descendants(node.getChildAtIndex(i), depth + 1)


def find(root, role, name=None, predicate=None):
    for node in descendants(root):
        if node.getRole() != role:
            continue
        if name is not None and node.name != name:
            continue
        if predicate is not None and not predicate(node):
            continue
        return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    fail("%s '%s' has no press action" % (node.getRoleName(), node.name))


def write(node, text):
    node.queryEditableText().setTextContents(text)


def give_full_log(base_url, key, size=4096):
    request = urllib.request.Request("%s/local-service/builds/%s/full-log/" % (base_url, key),
                                     data=json.dumps({"bytes": size}).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        if answer.status != 200:
            fail("the local service gave no full log to build %s" % key)


def client_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "quorix-desktop":
            return app
    return None


def main():
    client, local_service = sys.argv[1], sys.argv[2]
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("SKIP: no D-Bus session (run through scripts/with-keyring)")
        sys.exit(77)
    service = subprocess.Popen([local_service, "--port", "0", "--seed", "demo"],
                               stdout=subprocess.PIPE, text=True)
    app_process = None
    try:
        match = re.match(r"listening on (http://127\.0\.0\.1:\d+)", service.stdout.readline().strip())
        if not match:
            fail("the local service did not start")
        # The service writes a line per request: keep its pipe drained, or it
        # stops answering once the pipe is full.
        threading.Thread(target=lambda: service.stdout.read(), daemon=True).start()
        base_url = match.group(1)
        env = dict(os.environ, QUORIX_BASE_URL=base_url, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        app_process = subprocess.Popen([client], env=env)

        app = wait_for("the client on the accessibility bus", client_app)
        email = wait_for("the e-mail field",
                         lambda: find(app, pyatspi.ROLE_ENTRY, "Email") or find(app, pyatspi.ROLE_TEXT, "Email"))
        password = wait_for("the password field",
                            lambda: find(app, pyatspi.ROLE_PASSWORD_TEXT, "Password")
                            or find(app, pyatspi.ROLE_ENTRY, "Password") or find(app, pyatspi.ROLE_TEXT, "Password"))
        # A refused submit: the error is heard as the field's description.
        # (Where the focus goes is checked in process: without a window
        # manager the X server never makes the window active.)
        login = wait_for("the Login button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Login"))
        press(login)
        wait_for("the e-mail error as the field's description",
                 lambda: email.description == "Enter an email address")
        print("e-mail field states:", sorted(pyatspi.stateToString(s) for s in email.getState().getStates()))

        write(email, "demo@quorix.local")
        write(password, "demo-password")
        press(login)

        builds_tab = wait_for("the Builds page tab", lambda: find(app, pyatspi.ROLE_PAGE_TAB, "Builds"))
        press(builds_tab)
        table = wait_for("the builds table", lambda: find(app, pyatspi.ROLE_TABLE))
        grid = wait_for("a row of builds", lambda: table.queryTable() if table.queryTable().nRows > 0 else None)
        cell = grid.getAccessibleAt(0, 0)
        if cell is None or not cell.name:
            fail("the first cell of the builds table cannot be read")
        heading = grid.getColumnDescription(0)
        print("builds table, %s: %s" % (heading, cell.name))
        row = cell.parent
        if row.getRole() != pyatspi.ROLE_TABLE_ROW or cell.name not in row.name:
            fail("the cell '%s' is not in a row that reads it ('%s')" % (cell.name, row.name))
        # A failed build, given a full log by the service, has it all at once.
        for index in range(grid.nRows):
            candidate = grid.getAccessibleAt(index, 0)
            if candidate is not None and "tester-build" in (candidate.parent.name or ""):
                row = candidate.parent
                give_full_log(base_url, candidate.name)
                break
        else:
            fail("the failed build 'tester-build' is not in the builds table")
        print("opening build:", row.name)
        press(row)

        view = wait_for("the build log", lambda: find(app, pyatspi.ROLE_TEXT, "Build log")
                        or find(app, pyatspi.ROLE_ENTRY, "Build log"))
        print("build log found:", view.getRoleName())

        def log_line():
            text = view.queryText()
            lines = [line for line in text.getText(0, text.characterCount).splitlines() if line.strip()]
            return lines[0] if lines else None
        print("build log line:", wait_for("a line of the build log", log_line))
    finally:
        for process in (app_process, service):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
