#!/usr/bin/env bash
# The installer in a Wine prefix of its own: a silent install puts the program,
# its Start-menu shortcut, its entry among the installed apps and Explorer's
# "用砚川加密打开" in place; the installed program starts and shows its
# window from that shortcut; a silent uninstall leaves no program file and no
# entry behind.
#   installer_test.sh SOURCE_DIR PROGRAM_DIR TOOL_DIR VERSION ARTIFACTS_DIR
# Needs an X display: the program's window is looked for there.
set -euo pipefail
source_dir=$1 program_dir=$2 tool_dir=$3 version=$4 artifacts=$5

YC_WINE_ROOT=$(mktemp -d)
export YC_WINE_ROOT
trap 'WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$YC_WINE_ROOT"' EXIT
wine() { "$source_dir/scripts/wine-run" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

setup="$YC_WINE_ROOT/yanchuan-$version-setup.exe"
makensis -V1 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$setup" -DPROGRAM_DIR="$program_dir" \
  -DTOOL_DIR="$tool_dir" "$source_dir/desktop/windows/installer.nsi" >&2

mkdir -p "$YC_WINE_ROOT/prefix" "$YC_WINE_ROOT/home"
WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -p >/dev/null 2>&1
wine wineboot -i >/dev/null 2>&1
drive_c="$YC_WINE_ROOT/prefix/drive_c"
installed="$drive_c/Program Files/砚川加密"

# The uninstaller copies itself away and returns at once: wait for its work,
# for a minute at most, since a loaded machine slows Wine down.
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.2; done; return 1; }
key_there() { wine reg query "$1" >/dev/null 2>&1; }

wine "$setup" /S
wait_for '[ -f "$installed/uninstall.exe" ]' || fail "nothing installed"
for file in yanchuan.exe yanchuan-file.exe ovlas.DAT uninstall.exe; do
  [ -f "$installed/$file" ] || fail "$file not installed"
done
cmp -s "$installed/ovlas.DAT" "$program_dir/ovlas.DAT" || fail "the delivered password file differs"
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/砚川加密.lnk" ] || fail "no Start-menu shortcut"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\yanchuan'
key_there "$uninstall_key" || fail "no entry among the installed apps"
wine reg query "$uninstall_key" /v QuietUninstallString | grep -q 'uninstall.exe" /S' || fail "no silent uninstall"
for root in '*' Directory; do
  wine reg query "HKCR\\$root\\shell\\yanchuan\\command" | grep -q 'yanchuan.exe" "%1"' ||
    fail "no Explorer entry on $root"
done

# The installed command line answers from Program Files.
[ "$(wine 'C:\Program Files\砚川加密\yanchuan-file.exe' --version | tr -d '\r')" = "$version" ] ||
  fail "the installed yanchuan-file.exe does not run"

# The installed program starts from its Start-menu shortcut and shows its
# window; the picture is kept beside the other tests' pictures.
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\砚川加密.lnk'
wait_for 'xwininfo -root -tree | grep -q "\"砚川加密\""' || fail "the installed program shows no window"
mkdir -p "$artifacts"
shot="$artifacts/windows-installed-program.png"
drawn() { import -window root "$shot" && [ "$(convert "$shot" -format '%[fx:standard_deviation>0]' info:)" = 1 ]; }
wait_for drawn || fail "the installed program's window is not drawn"
WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -k >/dev/null 2>&1 || true
WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -p >/dev/null 2>&1

wine 'C:\Program Files\砚川加密\uninstall.exe' /S
wait_for '[ ! -e "$installed" ]' || fail "program files left: $(ls "$installed")"
[ ! -e "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/砚川加密.lnk" ] || fail "shortcut left"
! key_there "$uninstall_key" || fail "entry among the installed apps left"
! key_there 'HKCR\*\shell\yanchuan' || fail "Explorer entry left"
echo "installed and uninstalled"
