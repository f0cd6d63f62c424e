"""The program as a screen reader meets it, over the desktop's accessibility bus
(AT-SPI): the windows' roles, the logo's description, the web panel's text,
and no window that is never on screen.

Usage: accessibility_e2e_test.py PROGRAM, inside dbus-run-session on a display,
run by Debian's /usr/bin/python3."""
import os
import signal
import subprocess
import sys
import time
import unittest

import pyatspi

PROGRAM = None


def wait_for(find, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def named(accessible, role, name):
    return next((found for found in descendants(accessible)
                 if found.getRoleName() == role and found.name == name), None)


class ScreenReaderView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The launcher starts the bus's own daemon: both go with their process group.
        cls.bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(1)
        # The bus is there without a screen reader having asked for it: Qt is told to serve it.
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        cls.program = subprocess.Popen([PROGRAM], env=environment, stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.program.kill()
        cls.program.wait()
        os.killpg(cls.bus.pid, signal.SIGKILL)
        cls.bus.wait()

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.get_process_id() == self.program.pid:
                return application
        return None

    def windows(self):
        application = wait_for(self.application)
        self.assertIsNotNone(application)
        return [(window.getRoleName(), window.name) for window in
                (application.getChildAtIndex(index) for index in range(application.childCount))]

    def test_a_screen_reader_meets_what_a_person_sees(self):
        # The main window alone, as a frame: not a filler, and no "Offscreen" frame beside it.
        self.assertTrue(wait_for(lambda: self.windows() == [("frame", "砚川加密")], 30), self.windows())
        main = self.application().getChildAtIndex(0)

        logo = named(main, "push button", "砚川加密")
        self.assertIsNotNone(logo)
        self.assertEqual(logo.description, "在浏览器中打开砚川软件的网站")

        # The web panel's page with its text, not an empty document.
        page = wait_for(lambda: next((found for found in descendants(main)
                                      if found.getRoleName() == "document web" and found.childCount > 0), None))
        self.assertIsNotNone(page, "the web panel shows no document with content")
        self.assertIn("使用说明", page.name)
        headings = [found.name for found in descendants(page) if found.getRoleName() == "heading"]
        self.assertIn("文件加密", headings)

        # A password window over it is a dialog.
        for tab, button in (("push button", "文件夹加密"), ("push button", "设置密码")):
            control = wait_for(lambda: named(main, tab, button))
            self.assertIsNotNone(control, button)
            control.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: ("dialog", "输入密码") in self.windows(), 30), self.windows())
        self.assertEqual(self.windows()[0], ("frame", "砚川加密"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
