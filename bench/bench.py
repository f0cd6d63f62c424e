#!/usr/bin/env python3
"""Times yanchuan-file against age, gpg --symmetric, 7z -p and openssl enc.

Builds a Release of yanchuan-file, makes one random file, then runs every tool's
encrypt and decrypt on it in interleaved rounds; prints the median time and the
peak memory (max RSS) of each, and the ratios to age.

Key derivation, per tool, at each tool's own default cost:
  yanchuan-file  scrypt N=2^18 r=8 p=1 (the program's setting), once per run;
                 also run at the lowest cost (2^1,1,1) to show the rest alone
  age -p         scrypt N=2^18 r=8 p=1, passphrase typed on a pseudo-terminal
  gpg            iterated and salted S2K, SHA-256 (gpg's default count)
  7z -p          2^19 rounds of SHA-256
  openssl enc    PBKDF2-SHA256, 600000 iterations, as the folder hash setting
Compression is switched off where a tool has it (gpg --compress-algo none,
7z -mx=0): random data does not compress, and the comparison is of the ciphers.
The timings include reading the input and writing the output (to the same file
system) for every tool alike.

Not a test: run it by hand, e.g.  bench/bench.py --size 1G --rounds 3
"""
import argparse
import filecmp
import os
import pty
import resource
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASSWORD = "bench-砚川-password"
PEERS = {"age": "age", "gpg": "gnupg", "7z": "p7zip-full", "openssl": "openssl"}


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    if text[-1].upper() in units:
        return int(float(text[:-1]) * units[text[-1].upper()])
    return int(text)


def install_peers():
    missing = [pkg for tool, pkg in PEERS.items() if shutil.which(tool) is None]
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + ["apt-get", "update", "-q"], check=True)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q"] + missing, check=True)


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "yanchuan-file", "-j2"], check=True)
    return os.path.join(build_dir, "bin", "yanchuan-file")


def run_plain(argv):
    """Runs argv; gives (seconds, peak RSS in MiB)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}\n{proc.stderr.read().decode(errors='replace')}")
    return elapsed, usage.ru_maxrss / 1024


def run_on_terminal(argv, answers):
    """Runs argv on a pseudo-terminal, typing each answer when a prompt shows."""
    start = time.perf_counter()
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(argv[0], argv)
    seen = b""
    pending = list(answers)
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        if not ready:
            break
        try:
            data = os.read(master, 4096)
        except OSError:
            break
        if not data:
            break
        seen += data
        if pending and b":" in seen.split(b"\n")[-1]:
            os.write(master, (pending.pop(0) + "\n").encode())
            seen += b"\n"
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}\n{seen.decode(errors='replace')}")
    return elapsed, usage.ru_maxrss / 1024


def tools(yc, work, pwfile):
    src, enc, dec = (os.path.join(work, n) for n in ("input.bin", "output.enc", "output.dec"))
    gpghome = os.path.join(work, "gnupg")
    os.makedirs(gpghome, mode=0o700, exist_ok=True)
    gpg = ["gpg", "--homedir", gpghome, "--batch", "--yes", "--pinentry-mode", "loopback", "--passphrase-file", pwfile]
    seven = os.path.join(work, "output.7z")
    return src, enc, dec, {
        "yanchuan-file": (
            lambda: run_plain([yc, "encrypt", "--password-file", pwfile, src, enc]),
            lambda: run_plain([yc, "decrypt", "--password-file", pwfile, enc, dec])),
        "yanchuan-file (lowest scrypt)": (
            lambda: run_plain([yc, "encrypt", "--scrypt-cost", "1,1,1", "--password-file", pwfile, src, enc]),
            lambda: run_plain([yc, "decrypt", "--password-file", pwfile, enc, dec])),
        "age -p": (
            lambda: run_on_terminal(["age", "-p", "-o", enc, src], [PASSWORD, PASSWORD]),
            lambda: run_on_terminal(["age", "-d", "-o", dec, enc], [PASSWORD])),
        "gpg --symmetric": (
            lambda: run_plain(gpg + ["--symmetric", "--cipher-algo", "AES256", "--compress-algo", "none",
                                     "-o", enc, src]),
            lambda: run_plain(gpg + ["-o", dec, "-d", enc])),
        "7z -p": (
            lambda: run_plain(["7z", "a", "-bd", "-y", "-mx=0", "-mhe=on", "-p" + PASSWORD, seven, src]),
            lambda: run_plain(["7z", "e", "-bd", "-y", "-p" + PASSWORD, "-o" + os.path.join(work, "x"), seven])),
        "openssl enc": (
            lambda: run_plain(["openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-iter", "600000", "-salt",
                               "-in", src, "-out", enc, "-pass", "file:" + pwfile]),
            lambda: run_plain(["openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-iter", "600000",
                               "-in", enc, "-out", dec, "-pass", "file:" + pwfile])),
    }


def clean(work):
    for name in ("output.enc", "output.dec", "output.7z"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            os.remove(path)
    shutil.rmtree(os.path.join(work, "x"), ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default="1G", help="size of the random file (e.g. 256M, 1G); default 1G")
    parser.add_argument("--rounds", type=int, default=3, help="interleaved rounds; default 3")
    parser.add_argument("--workdir", default=None, help="where the files go; default a fresh folder in /var/tmp")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    args = parser.parse_args()

    install_peers()
    yc = build(args.build_dir)
    work = args.workdir or tempfile.mkdtemp(prefix="yc-bench-", dir="/var/tmp")
    os.makedirs(work, exist_ok=True)
    pwfile = os.path.join(work, "password")
    with open(pwfile, "w", encoding="utf-8") as f:
        f.write(PASSWORD + "\n")
    src, enc, dec, table = tools(yc, work, pwfile)
    size = parse_size(args.size)
    with open(src, "wb") as f:
        left = size
        while left:
            piece = os.urandom(min(left, 1 << 20))
            f.write(piece)
            left -= len(piece)

    results = {name: {"encrypt": [], "decrypt": []} for name in table}
    for round_no in range(args.rounds):
        # Interleaved: every tool once per round, so a slow moment hits all alike.
        for name, (encrypt, decrypt) in table.items():
            clean(work)
            results[name]["encrypt"].append(encrypt())
            results[name]["decrypt"].append(decrypt())
            if name.startswith("yanchuan") and not filecmp.cmp(src, dec, shallow=False):
                sys.exit("yanchuan-file did not give the input back")
        print(f"round {round_no + 1} of {args.rounds} done", file=sys.stderr)
    clean(work)

    print(f"\n{size / (1 << 20):.0f} MiB random file, {args.rounds} interleaved rounds, medians; "
          f"{os.cpu_count()} cores\n")
    print(f"| tool | encrypt s | decrypt s | encrypt peak MiB | decrypt peak MiB | enc / age | dec / age |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    med = {n: {op: (statistics.median(t for t, _ in r[op]), max(m for _, m in r[op])) for op in r}
           for n, r in results.items()}
    age = med["age -p"]
    for name, m in med.items():
        print(f"| {name} | {m['encrypt'][0]:.2f} | {m['decrypt'][0]:.2f} | {m['encrypt'][1]:.0f} | "
              f"{m['decrypt'][1]:.0f} | {m['encrypt'][0] / age['encrypt'][0]:.2f} | "
              f"{m['decrypt'][0] / age['decrypt'][0]:.2f} |")
    limit = 1.2 * size / (1 << 20) + 300
    print(f"\nmemory limit for yanchuan-file: 1.2 x file + 300 MiB = {limit:.0f} MiB")
    if not args.workdir:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
