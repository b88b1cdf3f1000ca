#!/usr/bin/python3
"""Gatelist adding, changing and removing one user in password files of 1,000
and 100,000 users, next to htpasswd doing the same on a file of the same size
and to one cp of the file, all in this run. Prints the median wall time of
each operation and its peak resident memory.

Usage: bench/gatelist/run.py [path to Gatelist]   (default build/bin/Gatelist)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GATELIST = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build", "bin", "Gatelist")
HTPASSWD = shutil.which("htpasswd")
TIME = "/usr/bin/time"  # GNU time, Debian package time
REPEATS = 7
HASH = "ABS5SGh1EL6bk"  # a DES crypt hash; Gatelist never rehashes other users


def measure(argv, env=None):
    """Wall seconds and peak RSS (KiB) of one run of argv.

    The time is taken around the program alone; the peak comes from a second
    run under GNU time, whose small process is what the program is started
    from (a forked Python would count its own memory as the child's)."""
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{argv[0]} failed with {done.returncode}: {' '.join(argv)}")
    return elapsed, None


def peak_kib(argv, env=None):
    done = subprocess.run([TIME, "-f", "%M"] + argv, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1])


def median_run(make_argv, prepare, env=None):
    times = []
    for _ in range(REPEATS):
        prepare()
        elapsed, _ = measure(make_argv(), env)
        times.append(elapsed)
    prepare()
    return statistics.median(times) * 1000, peak_kib(make_argv(), env)


def bench(users, work):
    drive = os.path.join(work, "c")
    os.makedirs(os.path.join(drive, "ftpd"), exist_ok=True)
    os.makedirs(os.path.join(work, "sem"), exist_ok=True)
    pas = os.path.join(drive, "ftpd", "Ftpd.pas")
    htfile = os.path.join(work, "htpasswd")
    with open(pas + ".base", "wb") as f:
        for i in range(users):
            f.write(f"user{i}|{HASH}|c:\\ftp\\user{i}|5|0\r\n".encode())
    with open(htfile + ".base", "w") as f:
        for i in range(users):
            f.write(f"user{i}:{HASH}\n")
    env = dict(os.environ, OS2_DRIVES="C=" + drive, OS2_SEMDIR=os.path.join(work, "sem"), ORFTPD="C:\\ftpd")

    def base(path, with_new):
        def prepare():
            shutil.copyfile(path + ".base", path)
            if with_new:
                with open(path, "ab") as f:
                    f.write(b"newuser|" + HASH.encode() + b"|c:\\x|0|0\r\n" if path == pas else b"newuser:" + HASH.encode() + b"\n")
        return prepare

    rows = []
    g = [GATELIST]
    rows.append(("Gatelist add", median_run(lambda: g + ["-a", "newuser", "-p", "pw", "-h", "c:\\x", "-q"], base(pas, False), env)))
    rows.append(("Gatelist change", median_run(lambda: g + ["-a", "newuser", "-p", "pw2", "-h", "c:\\x", "-q"], base(pas, True), env)))
    rows.append(("Gatelist remove", median_run(lambda: g + ["-r", "newuser", "-q"], base(pas, True), env)))
    if HTPASSWD:
        rows.append(("htpasswd add", median_run(lambda: [HTPASSWD, "-b", "-d", htfile, "newuser", "pw"], base(htfile, False))))
        rows.append(("htpasswd change", median_run(lambda: [HTPASSWD, "-b", "-d", htfile, "newuser", "pw2"], base(htfile, True))))
        rows.append(("htpasswd remove", median_run(lambda: [HTPASSWD, "-D", htfile, "newuser"], base(htfile, True))))
    copy = os.path.join(work, "copy")
    rows.append(("cp of the file", median_run(lambda: ["cp", pas + ".base", copy], lambda: None)))

    size = os.path.getsize(pas + ".base")
    print(f"\n{users} users, password file {size / 1e6:.2f} MB")
    for name, (ms, rss) in rows:
        print(f"  {name:<18} {ms:8.2f} ms   peak {rss / 1024:6.2f} MiB")
    print(f"  (a run that only prints the help: peak {peak_kib([GATELIST, '-?']) / 1024:.2f} MiB)")
    cp_ms = rows[-1][1][0]
    worst = max(ms for name, (ms, _) in rows if name.startswith("Gatelist"))
    print(f"  slowest Gatelist operation: {worst / cp_ms:.2f} x cp")


def main():
    if not HTPASSWD:
        print("htpasswd not found (Debian package apache2-utils); its rows are left out")
    for users in (1000, 100000):
        with tempfile.TemporaryDirectory() as work:
            bench(users, work)


main()
