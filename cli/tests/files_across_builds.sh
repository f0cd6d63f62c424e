#!/usr/bin/env bash
# Files that one build makes, the other reads, both ways, held whole and in
# pieces: the Linux build's yanchuan-file runs on this machine, the Windows
# one under Wine, which names this machine's files on drive Z:.
# Arguments: the Linux tool, scripts/wine-run, the Windows tool.
set -uo pipefail
linux_tool=$1 wine_run=$2 windows_tool=$3
if [ ! -x "$linux_tool" ]; then
  echo "skipped: no Linux build's yanchuan-file at $linux_tool (build it, or set YC_LINUX_FILE_TOOL)"
  exit 77
fi
# Wine takes the file names of its command line in the locale's character set.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs a tool; a nonzero exit is a failure, named with the command.
run() {
  local output
  if ! output=$("$@" 2>&1); then
    fail "$* -> $output"
    return 1
  fi
}
linux() { run "$linux_tool" "$@"; }
windows() { run "$wine_run" "$windows_tool" "$@"; }
same() {
  cmp -s "$1" "$2" || fail "$3: the content came back otherwise"
}

# Above 64K the work is done in pieces; the content spans several chunks.
head -c $((3 * 1024 * 1024 + 5)) /dev/urandom >"$work/原文 甲.bin"
printf '密码 Ab1\r\n' >"$work/pw"
for made in 64K 1G; do
  for read in 64K 1G; do
    case="made with --memory-limit=$made, read with --memory-limit=$read"
    rm -f "$work"/*.ycf "$work"/回*.bin
    # Linux encrypts, Windows verifies and decrypts.
    linux encrypt --scrypt-cost=1,1,1 --password-file="$work/pw" --memory-limit=$made \
      "$work/原文 甲.bin" "$work/由 Linux.ycf" &&
      windows verify --password-file="Z:$work/pw" --memory-limit=$read "Z:$work/由 Linux.ycf" &&
      windows decrypt --password-file="Z:$work/pw" --memory-limit=$read "Z:$work/由 Linux.ycf" "Z:$work/回 Windows.bin" &&
      same "$work/原文 甲.bin" "$work/回 Windows.bin" "Linux to Windows, $case"
    # Windows encrypts, Linux verifies and decrypts.
    windows encrypt --scrypt-cost=1,1,1 --password-file="Z:$work/pw" --memory-limit=$made \
      "Z:$work/原文 甲.bin" "Z:$work/由 Windows.ycf" &&
      linux verify --password-file="$work/pw" --memory-limit=$read "$work/由 Windows.ycf" &&
      linux decrypt --password-file="$work/pw" --memory-limit=$read "$work/由 Windows.ycf" "$work/回 Linux.bin" &&
      same "$work/原文 甲.bin" "$work/回 Linux.bin" "Windows to Linux, $case"
  done
done
# A wrong password is refused alike on either side of either build's file.
printf 'another\n' >"$work/wrong"
for file in "由 Linux.ycf" "由 Windows.ycf"; do
  "$linux_tool" verify --password-file="$work/wrong" "$work/$file" >/dev/null 2>&1
  [ $? -eq 10 ] || fail "the Linux tool took a wrong password for $file"
  "$wine_run" "$windows_tool" verify --password-file="Z:$work/wrong" "Z:$work/$file" >/dev/null 2>&1
  [ $? -eq 10 ] || fail "the Windows tool took a wrong password for $file"
done
[ "$failures" -eq 0 ] && echo "every file read back byte for byte, both ways"
exit $((failures > 0))
