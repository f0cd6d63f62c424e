#!/usr/bin/env bash
# The Windows program end to end, in a Wine prefix of its own, driven from a
# second program through its windows as a person drives it: a file encrypted
# with a password typed twice and decrypted back to the same bytes, also over
# an output it replaces; a wrong password refused; the plugged-in stick as the
# key; a folder cloaked and, with the folder password, restored. The program
# driven is the installed one. Pictures of each stage land in ARTIFACTS_DIR.
#   program_flow_test.sh SOURCE_DIR PROGRAM_DIR TOOL_DIR VERSION ARTIFACTS_DIR DRIVER
# Needs an X display.
set -euo pipefail
source_dir=$1 program_dir=$2 tool_dir=$3 version=$4 artifacts=$5 driver=$6

YC_WINE_ROOT=$(mktemp -d)
export YC_WINE_ROOT
program=
finish() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -k >/dev/null 2>&1 || true
  rm -rf "$YC_WINE_ROOT"
}
trap finish EXIT
wine() { "$source_dir/scripts/wine-run" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
drive() { local rc=0; wine "$driver" "$@" || rc=$?; [ "$rc" = 0 ] || fail "the step \"$*\" failed (exit $rc)"; }
picture() { mkdir -p "$artifacts" && import -window root "$artifacts/windows-flow-$1.png"; }

mkdir -p "$YC_WINE_ROOT/prefix" "$YC_WINE_ROOT/home"
WINEPREFIX="$YC_WINE_ROOT/prefix" wineserver -p >/dev/null 2>&1
wine wineboot -i >/dev/null 2>&1
# Chinese glyphs, and no window manager to wait for (as scripts/build-windows).
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v SimSun /d 'Noto Sans CJK SC' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
drive_c="$YC_WINE_ROOT/prefix/drive_c"

# The fake stick, present as SetupAPI lists USB devices: its node under Enum
# and its linked device interface of the USB class.
usb_class='{a5dcbf10-6530-11d2-901f-00c04fb951ed}'
instance='USB\VID_0951&PID_1666\FAKESERIAL0001'
node="HKLM\\System\\CurrentControlSet\\Enum\\$instance"
iface="HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\$usb_class\\##?#${instance//\\/#}#$usb_class"
plug() {
  wine reg add "$node" /v Service /d USBSTOR /f
  wine reg add "$node" /v ClassGUID /d '{36FC9E60-C465-11CF-8056-444553540000}' /f
  wine reg add "$iface" /v DeviceInstance /d "$instance" /f
  wine reg add "$iface\\#" /v SymbolicLink /d "\\\\?\\${instance//\\/#}#$usb_class" /f
  wine reg add "$iface\\#\\Control" /v Linked /t REG_DWORD /d 1 /f
}
plug >/dev/null 2>&1 || fail "cannot plug the fake stick"

# The program as the installer puts it in place.
setup="$YC_WINE_ROOT/yanchuan-$version-setup.exe"
makensis -V1 -INPUTCHARSET UTF8 -DVERSION="$version" -DOUTFILE="$setup" -DPROGRAM_DIR="$program_dir" \
  -DTOOL_DIR="$tool_dir" "$source_dir/desktop/windows/installer.nsi" >&2
wine "$setup" /S
program_path='C:\Program Files\砚川加密\yanchuan.exe'
[ -f "$drive_c/Program Files/砚川加密/yanchuan.exe" ] || fail "the installer put no program in place"

# What the person works on: a file of random bytes and a folder with a file in it.
work="$drive_c/砚川测试"
mkdir -p "$work/已加密" "$work/已解密" "$work/私人相册/旅行"
head -c 300000 /dev/urandom >"$work/季度报告.bin"
echo "照片" >"$work/私人相册/旅行/海边.txt"
W='C:\砚川测试'

main=砚川加密
status='label-beside=选择要加解密的文件：'
file_box='edit-beside=选择文件'
password='edit-beside=输入密码：'
confirmation='edit-beside=确认密码：'
folder_path='edit-beside=请选择文件夹'
folder_state='edit-beside=操作状态'
folder_status='label-above=解密密码'
folder_password='edit-beside=解密密码'
open_title='请输入欲加解密的文件名：'
save_title='请输入欲保存到的文件名：'

wine "$program_path" &
program=$!
drive wait-window "$main"

choose_file() {
  drive click "$main" button=选择文件
  drive answer-file-dialog "$open_title" "$1"
  drive expect-text "$main" "$file_box" "$1"
}

# Encrypting with a password typed twice, then decrypting back to the same bytes.
choose_file "$W\\季度报告.bin"
drive type "$main" "$password" 'Yc密码2027'
drive expect-text "$main" "$status" '加密邮件：双方需要约定密码，并使用相同密码加解密邮件。'
drive type "$main" "$confirmation" 'Yc密码2027'
drive click "$main" 'button=加密(&E)'
drive answer-file-dialog "$save_title" "$W\\已加密\\季度报告.bin"
drive expect-text "$main" "$status" '加密：创建加密文件成功！'
picture encrypted
[ -s "$work/已加密/季度报告.bin" ] || fail "no encrypted file written"
! cmp -s "$work/已加密/季度报告.bin" "$work/季度报告.bin" || fail "the encrypted file holds the plain bytes"
# A pasted path that names no file: refused before any dialog.
drive set-text "$main" "$file_box" "$W\\不存在.bin"
drive click "$main" 'button=加密(&E)'
drive expect-text "$main" "$status" '加密：指定文件不存在，未选择任何文件！'

choose_file "$W\\已加密\\季度报告.bin"
drive click "$main" 'button=解密(&D)'
drive answer-file-dialog "$save_title" "$W\\已解密\\季度报告.bin"
drive expect-text "$main" "$status" '解密：创建解密文件成功！'
cmp "$work/已解密/季度报告.bin" "$work/季度报告.bin" || fail "decrypted bytes differ from the source"
picture decrypted

# Decrypting again over that output: the save dialog asks before it replaces.
: >"$work/已解密/季度报告.bin"
drive click "$main" 'button=解密(&D)'
drive answer-file-dialog "$save_title" "$W\\已解密\\季度报告.bin"
drive answer-message 6
drive expect-text "$main" "$status" '解密：创建解密文件成功！'
cmp "$work/已解密/季度报告.bin" "$work/季度报告.bin" || fail "the replaced output differs from the source"

# A wrong password: the program's own message, and nothing written.
drive type "$main" "$password" 'yc密码2027'
drive click "$main" 'button=解密(&D)'
drive expect-text "$main" "$status" '解密：不正确的密码！'
picture wrong-password
[ "$(ls "$work/已解密")" = 季度报告.bin ] || fail "a wrong password wrote: $(ls "$work/已解密")"

# The stick as the key: both boxes filled with its key and locked.
drive click "$main" text=用U盘作为密码钥匙进行加密
drive expect-text "$main" "$status" '选择了U盘作为密码钥匙'
drive expect-enabled "$main" "$password" no
drive expect-enabled "$main" "$confirmation" no
picture stick-ticked
choose_file "$W\\季度报告.bin"
drive click "$main" 'button=加密(&E)'
drive answer-file-dialog "$save_title" "$W\\已加密\\季度报告-U盘.bin"
drive expect-text "$main" "$status" '加密：创建加密文件成功！'
# Cleared, the boxes are empty and open again; the typed password is not the key.
drive click "$main" text=用U盘作为密码钥匙进行加密
drive expect-text "$main" "$status" '取消了U盘作为密码钥匙'
drive expect-enabled "$main" "$password" yes
choose_file "$W\\已加密\\季度报告-U盘.bin"
drive type "$main" "$password" 'Yc密码2027'
drive click "$main" 'button=解密(&D)'
drive expect-text "$main" "$status" '解密：不正确的密码！'
drive click "$main" text=用U盘作为密码钥匙进行加密
drive expect-text "$main" "$status" '选择了U盘作为密码钥匙'
drive click "$main" 'button=解密(&D)'
drive answer-file-dialog "$save_title" "$W\\已解密\\季度报告-U盘.bin"
drive expect-text "$main" "$status" '解密：创建解密文件成功！'
cmp "$work/已解密/季度报告-U盘.bin" "$work/季度报告.bin" || fail "the stick's decrypted bytes differ"
picture stick-decrypted

# The close button ends the program.
close_program() {
  drive click "$main" text=关闭
  drive wait-gone "$main"
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
  ! kill -0 "$program" 2>/dev/null || fail "the program did not end"
  program=
}
close_program

# The folder page: a folder cloaked by the suffix on its name alone, then
# restored with the folder password, a wrong one refused first. The folder
# comes as Explorer's "用砚川加密打开" hands it over: the folder dialog takes a
# path only through the program's memory, which the program keeps from other
# processes.
suffix='.{20D04FE0-3AEA-1069-A2D8-08002B30309D}'
wine "$program_path" "$W\\私人相册" &
program=$!
drive wait-window "$main"
drive expect-text "$main" "$folder_path" "$W\\私人相册"
drive expect-text "$main" "$folder_state" ' 该文件夹可以加密！'
drive click "$main" button=加密文件夹
drive expect-text "$main" "$folder_path" "$W\\私人相册$suffix"
drive expect-text "$main" "$folder_state" ' 该文件夹可以解密！'
drive expect-text "$main" "$folder_status" '请输入解密密码'
picture folder-cloaked
# Nothing beside it or in it marks the folder: the new name alone.
listing() { ls -A "$work" | LC_ALL=C sort | tr '\n' ' '; }
[ "$(listing)" = "$(printf '%s\n' 季度报告.bin 已加密 已解密 "私人相册$suffix" | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "not cloaked by its name alone: $(listing)"
[ "$(cd "$work/私人相册$suffix" && find . | sort | tr '\n' ' ')" = '. ./旅行 ./旅行/海边.txt ' ] ||
  fail "the cloaked folder's content changed"

drive type "$main" "$folder_password" 'k7305928'
drive click "$main" button=解密文件夹
drive expect-text "$main" "$folder_status" '密码钥匙错误，请重新输入'
[ -d "$work/私人相册$suffix" ] || fail "a wrong folder password restored the folder"
drive type "$main" "$folder_password" 'K7305928'
drive click "$main" button=解密文件夹
drive expect-text "$main" "$folder_path" "$W\\私人相册"
drive expect-text "$main" "$folder_state" ' 该文件夹可以加密！'
drive expect-text "$main" "$folder_status" $'程序已完成恢复！\r\n请到文件夹所在目录查看！'
picture folder-restored
[ "$(listing)" = "$(printf '%s\n' 季度报告.bin 已加密 已解密 私人相册 | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "not restored: $(listing)"
[ "$(cat "$work/私人相册/旅行/海边.txt")" = 照片 ] || fail "the restored folder's content changed"

close_program
echo "the whole flow passed"
