#!/usr/bin/python3
"""Times yanchuan-file against age, gpg --symmetric, 7z -p and openssl enc.

Builds yanchuan-file as the program and the package are built (RelWithDebInfo,
-O2), makes one random file, then runs every tool's encrypt and decrypt on it in
interleaved rounds; prints the median time and the peak memory (max RSS) of
each, and the ratios to age.

Key derivation, per tool, at each tool's own default cost:
  yanchuan-file  scrypt N=2^18 r=8 p=1 (the program's setting), once per run;
                 also run at the lowest cost (2^1,1,1) to show the rest alone,
                 and in pieces (--memory-limit 64M; by default a file is held
                 whole up to 512 MiB, within half the memory available)
  age -p         scrypt N=2^18 r=8 p=1, passphrase typed on a pseudo-terminal
  gpg            iterated and salted S2K, SHA-256 (gpg's default count)
  7z -p          2^19 rounds of SHA-256
  openssl enc    PBKDF2-SHA256, 600000 iterations, as the folder hash setting
Compression is switched off where a tool has it (gpg --compress-algo none,
7z -mx=0): random data does not compress, and the comparison is of the ciphers.
The timings include reading the input and writing the output (to the same file
system) for every tool alike. Each round, and the spread's five runs, start once
the disk has written back what earlier runs left dirty.

--cpus 0,1 keeps every tool, and the load, on two CPUs: the figures of a
2-core machine on a larger one. yanchuan-file uses every core it is given.

Parts (--parts, comma separated; default all), each a table in one markdown
report (--report, default bench/results-latest.md):
  tmpfs   every tool, files in memory (/dev/shm)
  load    yanchuan-file and age in memory while one other CPU-bound process runs
  disk    on disk: yanchuan-file (which syncs) against age -p followed by
          `sync` of its output, and against age -p alone
  spread  five single encrypts of the same file, slowest / fastest
  stream  a large file (--stream-size, 3G) with --memory-limit 512M: time and
          peak memory both ways, against the default budget and age
  plot    time against file size (--plot-sizes) for every tool, drawn with
          matplotlib into --plot (default bench/time-vs-size.svg)
  startup bench/startup, when present: launch to a visible window

Not a test: run it by hand, e.g.  bench/bench.py --rounds 5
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
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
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
        # The default holds the file whole; this one works it in pieces.
        "yanchuan-file (in pieces)": (
            lambda: run_plain([yc, "encrypt", "--memory-limit", "64M", "--password-file", pwfile, src, enc]),
            lambda: run_plain([yc, "decrypt", "--memory-limit", "64M", "--password-file", pwfile, enc, dec])),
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


def make_input(path, size):
    with open(path, "wb") as f:
        left = size
        while left:
            piece = os.urandom(min(left, 1 << 20))
            f.write(piece)
            left -= len(piece)


def workspace(base, size):
    """A fresh folder below `base` with the password file and a random input."""
    os.makedirs(base, exist_ok=True)
    work = tempfile.mkdtemp(prefix="yc-bench-", dir=base)
    pwfile = os.path.join(work, "password")
    with open(pwfile, "w", encoding="utf-8") as f:
        f.write(PASSWORD + "\n")
    make_input(os.path.join(work, "input.bin"), size)
    return work, pwfile


def settle(limit_mib=32, timeout=120):
    """Waits until the disk has taken what earlier runs left to write (dirty and
    under write-back below `limit_mib`), so no run pays for an earlier one's
    write-back: what "a quiet machine" means here."""
    os.sync()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open("/proc/meminfo") as f:
            info = {line.split(":")[0]: int(line.split()[1]) for line in f}
        if (info.get("Dirty", 0) + info.get("Writeback", 0)) / 1024 < limit_mib:
            break
        time.sleep(0.5)
    time.sleep(1)


def synced(run, path):
    """run() followed by `sync` of the file it wrote: the same durability as ours."""
    def timed():
        elapsed, peak = run()
        start = time.perf_counter()
        subprocess.run(["sync", path], check=True)
        return elapsed + time.perf_counter() - start, peak
    return timed


def interleaved(table, names, rounds, work, check_src=None):
    """Every named tool once per round; gives name -> op -> [(s, MiB)]."""
    results = {name: {"encrypt": [], "decrypt": []} for name in names}
    src, dec = os.path.join(work, "input.bin"), os.path.join(work, "output.dec")
    for round_no in range(rounds):
        settle()
        # Interleaved: every tool once per round, so a slow moment hits all alike;
        # and each round starts with the next tool, so that no tool always runs
        # first after the memory the last one freed, which the host may have
        # taken back and must hand out again.
        for name in names[round_no % len(names):] + names[:round_no % len(names)]:
            encrypt, decrypt = table[name]
            clean(work)
            results[name]["encrypt"].append(encrypt())
            results[name]["decrypt"].append(decrypt())
            if name.startswith("yanchuan") and not filecmp.cmp(src, dec, shallow=False):
                sys.exit("yanchuan-file did not give the input back")
        print(f"  round {round_no + 1} of {rounds} done", file=sys.stderr)
    clean(work)
    return results


def medians(results):
    return {n: {op: (statistics.median(t for t, _ in r[op]), max(m for _, m in r[op])) for op in r}
            for n, r in results.items()}


def ratio_table(title, med, reference, note=""):
    ref = med[reference]
    lines = [f"### {title}", ""]
    if note:
        lines += [note, ""]
    lines += [f"| tool | encrypt s | decrypt s | peak MiB (enc / dec) | enc / {reference} | dec / {reference} |",
              "|---|---:|---:|---:|---:|---:|"]
    for name, m in med.items():
        lines.append(f"| {name} | {m['encrypt'][0]:.2f} | {m['decrypt'][0]:.2f} | "
                     f"{m['encrypt'][1]:.0f} / {m['decrypt'][1]:.0f} | "
                     f"{m['encrypt'][0] / ref['encrypt'][0]:.2f} | {m['decrypt'][0] / ref['decrypt'][0]:.2f} |")
    return lines + [""]


def part_tmpfs(yc, args, size):
    work, pw = workspace(args.memory_dir, size)
    try:
        table = tools(yc, work, pw)[3]
        med = medians(interleaved(table, list(table), args.rounds, work))
        return ratio_table(f"In memory (tmpfs), {size >> 20} MiB, {args.rounds} rounds, medians", med, "age -p")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def part_load(yc, args, size):
    work, pw = workspace(args.memory_dir, size)
    hog = subprocess.Popen(["sh", "-c", "while :; do :; done"])
    try:
        table = tools(yc, work, pw)[3]
        med = medians(interleaved(table, ["yanchuan-file", "age -p"], args.rounds, work))
        return ratio_table(f"In memory, one other CPU-bound process running, {size >> 20} MiB", med, "age -p")
    finally:
        hog.kill()
        hog.wait()
        shutil.rmtree(work, ignore_errors=True)


def part_disk(yc, args, size):
    work, pw = workspace(args.disk_dir, size)
    try:
        src, enc, dec, table = tools(yc, work, pw)
        table["age -p + sync"] = (synced(table["age -p"][0], enc), synced(table["age -p"][1], dec))
        names = ["yanchuan-file", "age -p + sync", "age -p"]
        med = medians(interleaved(table, names, args.rounds, work))
        return ratio_table(f"On disk ({args.disk_dir}), {size >> 20} MiB", med, "age -p + sync",
                           "yanchuan-file syncs what it writes before it takes its place; "
                           "`age -p + sync` adds `sync FILE` of age's output, the same durability.")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def part_spread(yc, args, size):
    work, pw = workspace(args.memory_dir, size)
    try:
        src, enc = os.path.join(work, "input.bin"), os.path.join(work, "output.enc")
        times = []
        settle()
        for _ in range(5):
            clean(work)
            times.append(run_plain([yc, "encrypt", "--password-file", pw, src, enc])[0])
        return [f"### Five single encrypts, in memory, {size >> 20} MiB", "",
                "| runs s | slowest / fastest |", "|---|---:|",
                f"| {' '.join(f'{t:.2f}' for t in times)} | {max(times) / min(times):.2f} |", ""]
    finally:
        shutil.rmtree(work, ignore_errors=True)


def part_stream(yc, args, size):
    work, pw = workspace(args.stream_dir, parse_size(args.stream_size))
    try:
        src, enc, dec, table = tools(yc, work, pw)
        table["yanchuan-file --memory-limit 512M"] = (
            lambda: run_plain([yc, "encrypt", "--memory-limit", "512M", "--password-file", pw, src, enc]),
            lambda: run_plain([yc, "decrypt", "--memory-limit", "512M", "--password-file", pw, enc, dec]))
        names = ["yanchuan-file --memory-limit 512M", "yanchuan-file", "age -p"]
        med = medians(interleaved(table, names, args.stream_rounds, work))
        peak = max(med[names[0]]["encrypt"][1], med[names[0]]["decrypt"][1])
        return ratio_table(f"Large file in pieces, {parse_size(args.stream_size) >> 20} MiB in {args.stream_dir}",
                           med, "age -p", f"Peak memory of the pieces path: {peak:.0f} MiB (target 640 MiB).")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def part_plot(yc, args, size):
    try:
        import matplotlib
    except ImportError:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "python3-matplotlib"], check=True)
        import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    sizes = [parse_size(s) for s in args.plot_sizes.split(",")]
    series = {}
    lines = ["### Time against file size (in memory, median of "
             f"{args.plot_rounds}), encrypt + decrypt s", "",
             "| tool | " + " | ".join(f"{s >> 20} MiB" for s in sizes) + " |",
             "|---|" + "---:|" * len(sizes)]
    for s in sizes:
        work, pw = workspace(args.memory_dir, s)
        try:
            table = tools(yc, work, pw)[3]
            med = medians(interleaved(table, list(table), args.plot_rounds, work))
            for name, m in med.items():
                series.setdefault(name, []).append(m["encrypt"][0] + m["decrypt"][0])
        finally:
            shutil.rmtree(work, ignore_errors=True)
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for name, times in series.items():
        ax.plot([s / (1 << 30) for s in sizes], times, marker="o", label=name)
        lines.append(f"| {name} | " + " | ".join(f"{t:.2f}" for t in times) + " |")
    ax.set_xscale("log", base=2)
    ax.set_xlabel("file size, GiB")
    ax.set_ylabel("encrypt + decrypt, s")
    ax.set_title("Time against file size, files in memory")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(args.plot)
    return lines + ["", f"Plot: `{os.path.relpath(args.plot, ROOT)}`", ""]


def part_startup(yc, args, size):
    script = os.path.join(ROOT, "bench", "startup")
    if not os.access(script, os.X_OK):
        return ["### Start-up", "", "bench/startup is not there yet: not measured.", ""]
    out = subprocess.run([script], check=True, capture_output=True, text=True).stdout
    return ["### Start-up", "", out.strip(), ""]


PARTS = {"tmpfs": part_tmpfs, "load": part_load, "disk": part_disk, "spread": part_spread,
         "stream": part_stream, "plot": part_plot, "startup": part_startup}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default="1G", help="size of the random file (e.g. 256M, 1G); default 1G")
    parser.add_argument("--rounds", type=int, default=5, help="interleaved rounds; default 5")
    parser.add_argument("--parts", default=",".join(PARTS), help="which parts, comma separated; default all")
    parser.add_argument("--memory-dir", default="/dev/shm", help="tmpfs for the in-memory parts")
    parser.add_argument("--disk-dir", default="/var/tmp", help="a folder on disk for the disk part")
    parser.add_argument("--stream-dir", default="/var/tmp", help="where the large file goes")
    parser.add_argument("--stream-size", default="3G")
    parser.add_argument("--stream-rounds", type=int, default=1)
    parser.add_argument("--plot-sizes", default="64M,256M,1G,4G")
    parser.add_argument("--plot-rounds", type=int, default=1)
    parser.add_argument("--plot", default=os.path.join(ROOT, "bench", "time-vs-size.svg"))
    parser.add_argument("--report", default=os.path.join(ROOT, "bench", "results-latest.md"))
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    parser.add_argument("--yanchuan-file", default=None, help="a built yanchuan-file to time instead of a fresh build")
    parser.add_argument("--cpus", default=None,
                        help="run every tool (and the load) on these CPUs only, e.g. 0,1 for two cores")
    args = parser.parse_args()
    parts = args.parts.split(",")
    unknown = [p for p in parts if p not in PARTS]
    if unknown:
        sys.exit(f"unknown parts: {', '.join(unknown)}")

    install_peers()
    yc = args.yanchuan_file or build(args.build_dir)
    size = parse_size(args.size)
    cores = f"{os.cpu_count()} cores"
    if args.cpus:
        # Inherited by every tool started from here on.
        os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
        cores = f"{len(os.sched_getaffinity(0))} of {os.cpu_count()} cores (CPUs {args.cpus})"
    report = [f"## Benchmark run, {time.strftime('%Y-%m-%d %H:%M')}, {cores}", "",
              f"Command: `bench/bench.py {' '.join(sys.argv[1:])}`", ""]
    for name in parts:
        print(f"part {name}", file=sys.stderr)
        report += PARTS[name](yc, args, size)
        # Written after every part, so a long run keeps what it has measured.
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(report) + "\n")
    print("\n".join(report))


if __name__ == "__main__":
    main()
