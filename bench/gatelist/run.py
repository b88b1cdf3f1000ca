#!/usr/bin/python3
"""Gatelist adding, changing and removing one user in password files of 1,000,
100,000 and 1,000,000 users, next to htpasswd doing the same on a file of the
same users and to a durable copy of the password file (dd conv=fsync), all
interleaved in this run: each round runs every operation once, so that the
machine's changing load falls on all of them alike. Prints the median wall
time of each operation, its ratio to the durable copy, and its peak resident
memory.

Before them: Gatelist -list of 100,000 users next to cat of the file under
the same lock, and an add with -hash yescrypt next to htpasswd -B.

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
ROUNDS = 11
HASH = "ABS5SGh1EL6bk"  # a DES crypt hash; Gatelist never rehashes other users
COPY = "durable copy (dd conv=fsync)"


def elapsed(argv, env=None):
    """Wall seconds of one run of argv, taken around the program alone."""
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{argv[0]} failed with {done.returncode}: {' '.join(argv)}")
    return seconds


def peak_kib(argv, env=None):
    """Peak RSS of argv, from GNU time, whose small process is what the
    program is started from (a forked Python would count its own memory)."""
    done = subprocess.run([TIME, "-f", "%M"] + argv, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1])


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

    g = [GATELIST]
    copy = os.path.join(drive, "ftpd", "copy")
    # name: (argv, prepare, environment)
    operations = {
        "Gatelist add": (g + ["-a", "newuser", "-p", "pw", "-h", "c:\\x", "-q"], base(pas, False), env),
        "Gatelist change": (g + ["-a", "newuser", "-p", "pw2", "-h", "c:\\x", "-q"], base(pas, True), env),
        "Gatelist remove": (g + ["-r", "newuser", "-q"], base(pas, True), env),
        COPY: (["dd", "if=" + pas + ".base", "of=" + copy, "bs=1M", "conv=fsync", "status=none"],
               lambda: os.path.exists(copy) and os.remove(copy), None),
    }
    if HTPASSWD:
        operations["htpasswd add"] = ([HTPASSWD, "-b", "-d", htfile, "newuser", "pw"], base(htfile, False), None)
        operations["htpasswd change"] = ([HTPASSWD, "-b", "-d", htfile, "newuser", "pw2"], base(htfile, True), None)
        operations["htpasswd remove"] = ([HTPASSWD, "-D", htfile, "newuser"], base(htfile, True), None)

    times = {name: [] for name in operations}
    for _ in range(ROUNDS):
        for name, (argv, prepare, environment) in operations.items():
            prepare()
            os.sync()  # the preparation's writes are not the operation's
            times[name].append(elapsed(argv, environment))
    medians = {name: statistics.median(t) * 1000 for name, t in times.items()}

    size = os.path.getsize(pas + ".base")
    print(f"\n{users} users, password file {size / 1e6:.2f} MB, median of {ROUNDS} interleaved rounds")
    for name, (argv, prepare, environment) in operations.items():
        prepare()
        rss = peak_kib(argv, environment)
        ratio = medians[name] / medians[COPY]
        print(f"  {name:<30} {medians[name]:9.2f} ms  {ratio:5.2f} x copy   peak {rss / 1024:7.2f} MiB")
    print(f"  (a run that only prints the help: peak {peak_kib([GATELIST, '-?']) / 1024:.2f} MiB)")


def bench_list_and_strong_hash(work):
    """Gatelist -list of 100,000 users next to cat of the same file to
    /dev/null under the same lock (flock on the mutex's lock file), and an add
    with -hash yescrypt next to htpasswd -B (bcrypt), whose cost is the hash's,
    interleaved as above."""
    users = 100000
    drive = os.path.join(work, "c")
    os.makedirs(os.path.join(drive, "ftpd"), exist_ok=True)
    sem = os.path.join(work, "sem")
    os.makedirs(sem, exist_ok=True)
    pas = os.path.join(drive, "ftpd", "Ftpd.pas")
    htfile = os.path.join(work, "htpasswd")
    with open(pas + ".base", "wb") as f:
        for i in range(users):
            f.write(f"user{i}|{HASH}|c:\\ftp\\user{i}|5|{i % 8}\r\n".encode())
    env = dict(os.environ, OS2_DRIVES="C=" + drive, OS2_SEMDIR=sem, ORFTPD="C:\\ftpd")
    shutil.copyfile(pas + ".base", pas)
    # The first run makes the mutex's lock file, which flock then takes.
    elapsed([GATELIST, "-list", "-q"], env)
    reference = "cat under the lock (flock)"

    # The adds start from an empty file, as htpasswd's does, so that what
    # they cost beyond a start is the hash's.
    os.makedirs(os.path.join(drive, "hashes"), exist_ok=True)
    small = os.path.join(drive, "hashes", "Ftpd.pas")
    small_env = dict(env, ORFTPD="C:\\hashes")

    def empty(path):
        return lambda: open(path, "w").close()

    operations = {
        "Gatelist -list": ([GATELIST, "-list", "-q"], lambda: None, env),
        "Gatelist -list -json": ([GATELIST, "-list", "-json", "-q"], lambda: None, env),
        reference: (["flock", os.path.join(sem, "ORGATELISTLOCK"), "cat", pas], lambda: None, None),
        "Gatelist -? (its start alone)": ([GATELIST, "-?"], lambda: None, env),
        "Gatelist add -hash yescrypt": ([GATELIST, "-a", "newuser", "-p", "pw", "-h", "c:\\x", "-hash", "yescrypt",
                                         "-q"], empty(small), small_env),
        "Gatelist add (DES)": ([GATELIST, "-a", "newuser", "-p", "pw", "-h", "c:\\x", "-q"], empty(small),
                               small_env),
    }
    if HTPASSWD:
        operations["htpasswd -B add (bcrypt)"] = ([HTPASSWD, "-b", "-B", htfile, "newuser", "pw"], empty(htfile),
                                                  None)
    times = {name: [] for name in operations}
    for _ in range(ROUNDS * 3):
        for name, (argv, prepare, environment) in operations.items():
            prepare()
            times[name].append(elapsed(argv, environment))
    medians = {name: statistics.median(t) * 1000 for name, t in times.items()}
    print(f"\n{users} users listed; one user added to an empty file; median of {ROUNDS * 3} interleaved rounds")
    for name in operations:
        print(f"  {name:<30} {medians[name]:9.2f} ms")
    for name in ("Gatelist -list", "Gatelist -list -json"):
        ratio = medians[name] / medians[reference]
        print(f"  {name} / {reference}: {ratio:.2f} (at most 1.5 wanted)")


def main():
    if not HTPASSWD:
        print("htpasswd not found (Debian package apache2-utils); its rows are left out")
    with tempfile.TemporaryDirectory() as work:
        bench_list_and_strong_hash(work)
    for users in (1000, 100000, 1000000):
        with tempfile.TemporaryDirectory() as work:
            bench(users, work)


main()
