"""The package's file-manager actions as the file managers load them: the GNOME
Files extension through nautilus-python's own bindings, the Dolphin service menu
as a desktop file. Each must open the program as "Open With" does.

Usage: file_manager_actions_test.py PACKAGE.deb (run by Debian's /usr/bin/python3)."""
import os
import shlex
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import Gio, GLib, Nautilus  # noqa: E402

PACKAGE = None
LABEL = "用砚川加密打开"


class FileInfo:
    """What a file manager hands an extension for a selected file."""

    def __init__(self, location):
        self.location = location

    def get_location(self):
        return self.location


class Unpacked(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.scratch.name, "root")
        subprocess.run(["dpkg", "-x", PACKAGE, self.root], check=True)
        self.share = os.path.join(self.root, "usr/share")
        # The program's place on PATH holds a stand-in that writes down its arguments.
        self.bin = os.path.join(self.scratch.name, "bin")
        os.mkdir(self.bin)
        self.heard = os.path.join(self.scratch.name, "arguments")
        with open(os.path.join(self.bin, "yanchuan"), "w") as stand_in:
            stand_in.write('#!/bin/sh\nprintf "%s\\n" "$@" > "' + self.heard + '.part" && mv "' + self.heard +
                           '.part" "' + self.heard + '"\n')
        os.chmod(os.path.join(self.bin, "yanchuan"), 0o755)
        self.files = os.path.join(self.scratch.name, "文件")
        os.mkdir(self.files)
        self.letter = os.path.join(self.files, "-信.txt")
        with open(self.letter, "w") as letter:
            letter.write("一封信")

    def tearDown(self):
        self.scratch.cleanup()

    def heard_arguments(self):
        deadline = time.monotonic() + 30
        while not os.path.exists(self.heard) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(self.heard) as heard:
            return heard.read().splitlines()

    def open_with_arguments(self, path):
        """What "Open With" runs: the desktop entry's command for the path."""
        entry = GLib.KeyFile()
        entry.load_from_file(os.path.join(self.share, "applications/cn.yanchuan_soft.yanchuan.desktop"),
                             GLib.KeyFileFlags.NONE)
        return [path if word == "%f" else word for word in shlex.split(entry.get_string("Desktop Entry", "Exec"))]


class GnomeFilesExtension(Unpacked):
    def load_provider(self):
        # As nautilus-python does: every MenuProvider class of each file in its folder.
        folder = os.path.join(self.share, "nautilus-python/extensions")
        self.assertEqual(os.listdir(folder), ["yanchuan.py"])
        namespace = {}
        with open(os.path.join(folder, "yanchuan.py")) as source:
            exec(compile(source.read(), source.name, "exec"), namespace)
        providers = [value for value in namespace.values()
                     if isinstance(value, type) and issubclass(value, Nautilus.MenuProvider)
                     and value is not Nautilus.MenuProvider]
        self.assertEqual(len(providers), 1)
        return providers[0]()

    def test_a_file_or_a_folder_is_opened_as_open_with_opens_it(self):
        provider = self.load_provider()
        os.environ["XDG_DATA_DIRS"] = self.share
        os.environ["XDG_DATA_HOME"] = os.path.join(self.scratch.name, "no-user-data")
        os.environ["PATH"] = self.bin + ":/usr/bin:/bin"
        for path in (self.letter, self.files):
            with self.subTest(path=path):
                if os.path.exists(self.heard):
                    os.remove(self.heard)
                items = provider.get_file_items([FileInfo(Gio.File.new_for_path(path))])
                self.assertEqual([item.get_property("label") for item in items], [LABEL])
                self.assertEqual(items[0].get_property("icon"), "cn.yanchuan_soft.yanchuan")
                items[0].activate()
                self.assertEqual(self.heard_arguments(), self.open_with_arguments(path)[1:])

    def test_nothing_is_offered_for_several_files_or_a_place_that_is_no_file_here(self):
        provider = self.load_provider()
        here = FileInfo(Gio.File.new_for_path(self.letter))
        for selection in ([here, FileInfo(Gio.File.new_for_path(self.files))],
                          [FileInfo(Gio.File.new_for_uri("trash:///信.txt"))], []):
            with self.subTest(selection=len(selection)):
                self.assertEqual(provider.get_file_items(selection), [])
        # Nautilus before 43 passes its window first.
        self.assertEqual(len(provider.get_file_items(None, [here])), 1)


class DolphinServiceMenu(Unpacked):
    def test_the_action_on_files_and_folders_runs_what_open_with_runs(self):
        folder = os.path.join(self.share, "kio/servicemenus")
        self.assertEqual(os.listdir(folder), ["cn.yanchuan_soft.yanchuan.open.desktop"])
        menu = GLib.KeyFile()
        menu.load_from_file(os.path.join(folder, "cn.yanchuan_soft.yanchuan.open.desktop"), GLib.KeyFileFlags.NONE)
        group = "Desktop Entry"
        self.assertEqual(menu.get_string(group, "Type"), "Service")
        self.assertEqual(menu.get_string(group, "X-KDE-ServiceTypes"), "KonqPopupMenu/Plugin")
        self.assertEqual(set(menu.get_string_list(group, "MimeType")), {"all/allfiles", "inode/directory"})
        self.assertEqual(menu.get_string(group, "X-KDE-RequiredNumberOfUrls"), "1")
        self.assertEqual(menu.get_string(group, "X-KDE-Protocols"), "file")
        actions = menu.get_string_list(group, "Actions")
        self.assertEqual(len(actions), 1)
        action = "Desktop Action " + actions[0]
        self.assertEqual(menu.get_string(action, "Name"), LABEL)
        self.assertEqual(menu.get_string(action, "Icon"), "cn.yanchuan_soft.yanchuan")
        # Dolphin gives %f as the local path of the one file or folder chosen.
        for path in (self.letter, self.files):
            command = [path if word == "%f" else word for word in shlex.split(menu.get_string(action, "Exec"))]
            self.assertEqual(command, self.open_with_arguments(path))
            if os.path.exists(self.heard):
                os.remove(self.heard)
            subprocess.run(command, check=True, env={"PATH": self.bin + ":/usr/bin:/bin"})
            self.assertEqual(self.heard_arguments(), [path])


if __name__ == "__main__":
    PACKAGE = sys.argv.pop(1)
    unittest.main(verbosity=2)
