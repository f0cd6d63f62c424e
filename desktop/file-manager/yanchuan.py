# GNOME Files (through nautilus-python): "用砚川加密打开" on a file or a folder
# opens it in 砚川加密 as "Open With" does, through the program's desktop entry.
import gi

try:
    gi.require_version("Nautilus", "4.0")
except ValueError:
    gi.require_version("Nautilus", "3.0")
from gi.repository import Gio, GObject, Nautilus

ENTRY = "cn.yanchuan_soft.yanchuan.desktop"


class YanchuanOpen(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *arguments):
        # Nautilus 43 passes the files alone, earlier ones the window first.
        files = arguments[-1]
        # The program opens one path, and only one it can read as a file of
        # this machine: not a place such as the trash or a server.
        if len(files) != 1 or files[0].get_location().get_path() is None:
            return []
        item = Nautilus.MenuItem(name="YanchuanOpen::Open", label="用砚川加密打开", icon="cn.yanchuan_soft.yanchuan")
        item.connect("activate", self.open, files[0].get_location())
        return [item]

    def open(self, item, location):
        program = Gio.DesktopAppInfo.new(ENTRY)
        if program is not None:
            program.launch([location], None)
