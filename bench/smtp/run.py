"""Benchmark of the SMTP client and of LoadFile, next to public tools.

  /usr/bin/python3 bench/smtp/run.py [--build build] [--messages 2000] [--runs 3]

Sends the same 1 KB message to one local SMTP server (testing/smtpd) with
C_SMTP_CONNECT, Python's smtplib and curl, once with a connection for each
message and once over one connection, and prints messages per second. Then
submits it as many times over one STARTTLS connection with AUTH to a
submission server (testing/smtpd with a certificate made for the run) with
C_SMTP_SUBMIT and with smtplib's starttls() and login(), both verifying the
server's certificate, and prints messages per second of each. Then
receives a 100 MB multi-line reply on loopback with C_CONNECT::LoadFile and
with nc, and prints the throughput of each. Every figure is the best of
several runs, the tools taking turns.
"""
import argparse
import os
import shutil
import signal
import smtplib
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FROM = "<bench@example.org>"
TO = "<sink@example.org>"
REPLY_BYTES = 100 * 1000 * 1000
USER = "bench"
PASSWORD = "bench-password"


def make_message():
    head = "From: bench@example.org\r\nTo: sink@example.org\r\nSubject: benchmark\r\n\r\n"
    body = "".join("line %04d of the benchmark message, some words to fill it up\r\n" % i
                   for i in range(15))
    return (head + body).encode()


def start_smtp_server(options=()):
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(TOP, "testing/smtpd/smtp_server.py"),
                               *options], stdout=subprocess.PIPE, text=True)
    return server, int(server.stdout.readline())


def stop(server):
    server.send_signal(signal.SIGTERM)
    server.wait()


def timed(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def ours(client, port, message_file, count, mode):
    subprocess.run([client, "send", str(port), message_file, str(count), mode], check=True)


def smtplib_each(port, message, count):
    for _ in range(count):
        with smtplib.SMTP("127.0.0.1", port) as session:
            session.sendmail(FROM, [TO], message)


def smtplib_one(port, message, count):
    with smtplib.SMTP("127.0.0.1", port) as session:
        for _ in range(count):
            session.sendmail(FROM, [TO], message)


def ours_submit(client, port, message_file, count, ca_file):
    subprocess.run([client, "submit", str(port), message_file, str(count), USER, PASSWORD],
                   check=True, env=dict(os.environ, ORB_TLS_CAFILE=ca_file))


def smtplib_submit(port, message, count, ca_file):
    with smtplib.SMTP("localhost", port) as session:
        session.starttls(context=ssl.create_default_context(cafile=ca_file))
        session.login(USER, PASSWORD)
        for _ in range(count):
            session.sendmail(FROM, [TO], message)


def best_rates(runs, count, rounds):
    """Messages per second of each run, the best of rounds; the runs take
    turns, so that a change in the machine's load falls on all of them alike."""
    best = {name: float("inf") for name in runs}
    for _ in range(rounds):
        for name, run in runs.items():
            best[name] = min(best[name], timed(run))
    return {name: count / seconds for name, seconds in best.items()}


def submission(client, message, message_file, count, rounds, work):
    certificates = os.path.join(work, "certificates")
    os.mkdir(certificates)
    subprocess.run([os.path.join(TOP, "testing/tls/make-certificates"), certificates], check=True)
    ca_file = os.path.join(certificates, "ca.pem")
    server, port = start_smtp_server(["--certificate", os.path.join(certificates, "localhost.pem"),
                                      "--key", os.path.join(certificates, "localhost.key"),
                                      "--user", USER, "--password", PASSWORD])
    try:
        rates = best_rates({
            "C_SMTP_SUBMIT": lambda: ours_submit(client, port, message_file, count, ca_file),
            "smtplib": lambda: smtplib_submit(port, message, count, ca_file)}, count, rounds)
    finally:
        stop(server)
    print("Submission: %d messages over one STARTTLS connection with AUTH, best of %d" %
          (count, rounds))
    for name, rate in rates.items():
        print("  %-15s %8.0f messages/s" % (name, rate))
    print("  C_SMTP_SUBMIT / smtplib: %.2f" % (rates["C_SMTP_SUBMIT"] / rates["smtplib"]))


def curl_each(port, message_file, count):
    for _ in range(count):
        subprocess.run(["curl", "-sS", "smtp://127.0.0.1:%d" % port, "--mail-from", FROM,
                        "--mail-rcpt", TO, "-T", message_file], check=True)


def curl_one(port, message_file, count, work):
    # One curl run with one transfer per message reuses its connection.
    config = os.path.join(work, "curl.conf")
    with open(config, "w") as out:
        for _ in range(count):
            out.write('url = "smtp://127.0.0.1:%d"\nupload-file = "%s"\n' % (port, message_file))
    subprocess.run(["curl", "-sS", "--mail-from", FROM, "--mail-rcpt", TO, "-K", config],
                   check=True)


def reply_payload():
    line = b"0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ ........\r\n"
    lines = [b"%08d " % i + line for i in range(REPLY_BYTES // (len(line) + 9))]
    return b"".join(lines) + b".\r\n"


class ReplySender:
    """Sends the payload to every connection, then closes it."""

    def __init__(self, payload):
        self.payload = payload
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            with connection:
                connection.sendall(self.payload)


def remove_if_there(path):
    if os.path.exists(path):
        os.remove(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(TOP, "build"))
    parser.add_argument("--messages", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=3, help="best of this many runs")
    arguments = parser.parse_args()
    client = os.path.join(arguments.build, "bin", "bench-smtp-client")
    count = arguments.messages
    work = tempfile.mkdtemp(prefix="bench-smtp-")
    server, port = start_smtp_server()
    try:
        message = make_message()
        message_file = os.path.join(work, "message.txt")
        with open(message_file, "wb") as out:
            out.write(message)
        print("SMTP: %d messages of %d bytes to one local server, best of %d" %
              (count, len(message), arguments.runs))
        for mode, runs in (("each", {
                "C_SMTP_CONNECT": lambda: ours(client, port, message_file, count, "each"),
                "smtplib": lambda: smtplib_each(port, message, count),
                "curl": lambda: curl_each(port, message_file, count)}), ("one", {
                "C_SMTP_CONNECT": lambda: ours(client, port, message_file, count, "one"),
                "smtplib": lambda: smtplib_one(port, message, count),
                "curl": lambda: curl_one(port, message_file, count, work)})):
            rates = best_rates(runs, count, arguments.runs)
            label = "connection each" if mode == "each" else "one connection"
            for name, rate in rates.items():
                print("  %-16s %-15s %8.0f messages/s" % (label, name, rate))
            reference = max(rates["smtplib"], rates["curl"])
            print("  %-16s C_SMTP_CONNECT / faster reference: %.2f" %
                  (label, rates["C_SMTP_CONNECT"] / reference))
        submission(client, message, message_file, count, arguments.runs, work)

        sender = ReplySender(reply_payload())
        size_mb = len(sender.payload) / 1e6
        ours_file = os.path.join(work, "loadfile.txt")
        nc_file = os.path.join(work, "nc.txt")

        # Each run writes a new file: replacing a large file has costs of its
        # own on some file systems, which are not what is measured here.
        def with_ours():
            remove_if_there(ours_file)
            start = time.perf_counter()
            subprocess.run([client, "load", str(sender.port), ours_file], check=True)
            return time.perf_counter() - start

        def with_nc():
            remove_if_there(nc_file)
            start = time.perf_counter()
            with open(nc_file, "wb") as out:
                subprocess.run(["nc", "-d", "127.0.0.1", str(sender.port)], stdout=out, check=True)
            return time.perf_counter() - start

        runs = max(arguments.runs, 5)
        ours_time = nc_time = float("inf")
        for _ in range(runs):
            ours_time = min(ours_time, with_ours())
            nc_time = min(nc_time, with_nc())
        with open(ours_file, "rb") as stored:
            if stored.read() != sender.payload[:-3]:
                sys.exit("LoadFile did not store the reply as it was sent")
        print("LoadFile: %.0f MB multi-line reply on loopback, best of %d" % (size_mb, runs))
        print("  %-15s %8.0f MB/s" % ("LoadFile", size_mb / ours_time))
        print("  %-15s %8.0f MB/s" % ("nc", size_mb / nc_time))
        print("  LoadFile / nc: %.2f" % (nc_time / ours_time))
    finally:
        stop(server)
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
