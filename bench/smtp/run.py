"""Benchmark of the SMTP client and of LoadFile, next to public tools.

  /usr/bin/python3 bench/smtp/run.py [--build build] [--messages 2000] [--runs 5]

Sends the same 1 KB message to one local SMTP server (testing/smtpd) with
C_SMTP_CONNECT, Python's smtplib and curl, once with a connection for each
message and once over one connection, and prints messages per second. Then
submits it as many times over one STARTTLS connection with AUTH to a
submission server (testing/smtpd with a certificate made for the run) with
C_SMTP_SUBMIT and with smtplib's starttls() and login(), both verifying the
server's certificate, and prints messages per second of each. Then sends a
tenth as many messages, each to 100 recipients, over one connection with
C_SMTP_SUBMIT (which pipelines the envelope, as the server offers it) and
with smtplib's sendmail() given the same list. Then receives a 100 MB
multi-line reply on loopback with C_CONNECT::LoadFile and with nc into a
file followed by sync of that file (LoadFile's file is on the disk when it
returns, so the fair peer waits for its file too), and prints the
throughput of each.

Every figure is the median of several runs, the tools taking turns, with the
client's CPU time (this process and the programs it waited for) beside the
wall time: the single-threaded test server limits the wall time of the
SMTP rows.
"""
import argparse
import os
import resource
import shutil
import statistics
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


def children_cpu():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def measured(run):
    """Wall and CPU seconds of one run: CPU of this process (smtplib) and of
    the programs it ran and waited for (our client, curl)."""
    start, cpu = time.perf_counter(), time.process_time() + children_cpu()
    run()
    return time.perf_counter() - start, time.process_time() + children_cpu() - cpu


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


def median_rates(runs, count, rounds):
    """Messages per second of each run and its CPU milliseconds per message,
    the medians of rounds; the runs take turns, so that a change in the
    machine's load falls on all of them alike."""
    times = {name: [] for name in runs}
    for _ in range(rounds):
        for name, run in runs.items():
            times[name].append(measured(run))
    return {name: (count / statistics.median(wall for wall, _ in runs_of),
                   1000 * statistics.median(cpu for _, cpu in runs_of) / count)
            for name, runs_of in times.items()}


def print_rates(label, rates, reference_names):
    for name, (rate, cpu) in rates.items():
        print("  %-16s %-15s %8.0f messages/s  %7.3f ms CPU/message" % (label, name, rate, cpu))
    reference = max(rates[name][0] for name in reference_names)
    ours = next(iter(rates))
    print("  %-16s %s / faster reference: %.2f" % (label, ours, rates[ours][0] / reference))


def submission(client, message, message_file, count, rounds, work):
    certificates = os.path.join(work, "certificates")
    os.mkdir(certificates)
    subprocess.run([os.path.join(TOP, "testing/tls/make-certificates"), certificates], check=True)
    ca_file = os.path.join(certificates, "ca.pem")
    server, port = start_smtp_server(["--certificate", os.path.join(certificates, "localhost.pem"),
                                      "--key", os.path.join(certificates, "localhost.key"),
                                      "--user", USER, "--password", PASSWORD])
    try:
        rates = median_rates({
            "C_SMTP_SUBMIT": lambda: ours_submit(client, port, message_file, count, ca_file),
            "smtplib": lambda: smtplib_submit(port, message, count, ca_file)}, count, rounds)
    finally:
        stop(server)
    print("Submission: %d messages over one STARTTLS connection with AUTH, median of %d" %
          (count, rounds))
    print_rates("STARTTLS, AUTH", rates, ["smtplib"])


def many_recipients(client, message, message_file, count, rounds):
    recipients = ["<rcpt%03d@example.org>" % i for i in range(100)]
    server, port = start_smtp_server(["--offer", "PIPELINING"])

    def with_smtplib():
        with smtplib.SMTP("127.0.0.1", port) as session:
            for _ in range(count):
                session.sendmail(FROM, recipients, message)

    try:
        rates = median_rates({
            "C_SMTP_SUBMIT": lambda: subprocess.run(
                [client, "recipients", str(port), message_file, str(count), ",".join(recipients)],
                check=True),
            "smtplib": with_smtplib}, count, rounds)
    finally:
        stop(server)
    print("Recipients: %d messages, each to 100 recipients, over one connection, median of %d" %
          (count, rounds))
    print_rates("100 recipients", rates, ["smtplib"])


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
    parser.add_argument("--runs", type=int, default=5, help="median of this many runs")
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
        print("SMTP: %d messages of %d bytes to one local server, median of %d" %
              (count, len(message), arguments.runs))
        for mode, runs in (("each", {
                "C_SMTP_CONNECT": lambda: ours(client, port, message_file, count, "each"),
                "smtplib": lambda: smtplib_each(port, message, count),
                "curl": lambda: curl_each(port, message_file, count)}), ("one", {
                "C_SMTP_CONNECT": lambda: ours(client, port, message_file, count, "one"),
                "smtplib": lambda: smtplib_one(port, message, count),
                "curl": lambda: curl_one(port, message_file, count, work)})):
            rates = median_rates(runs, count, arguments.runs)
            label = "connection each" if mode == "each" else "one connection"
            print_rates(label, rates, ["smtplib", "curl"])
        submission(client, message, message_file, count, arguments.runs, work)
        many_recipients(client, message, message_file, max(count // 10, 1), arguments.runs)

        sender = ReplySender(reply_payload())
        size_mb = len(sender.payload) / 1e6
        ours_file = os.path.join(work, "loadfile.txt")
        nc_file = os.path.join(work, "nc.txt")

        # Each run writes a new file: replacing a large file has costs of its
        # own on some file systems, which are not what is measured here.
        # The sender is a thread of this process: only the programs' own CPU
        # time counts here.
        def loaded(run, file):
            remove_if_there(file)
            start, cpu = time.perf_counter(), children_cpu()
            run()
            return time.perf_counter() - start, children_cpu() - cpu

        def with_ours():
            subprocess.run([client, "load", str(sender.port), ours_file], check=True)

        def with_nc():
            with open(nc_file, "wb") as out:
                subprocess.run(["nc", "-d", "127.0.0.1", str(sender.port)], stdout=out, check=True)
            subprocess.run(["sync", nc_file], check=True)

        runs = max(arguments.runs, 5)
        ours_runs, nc_runs = [], []
        for _ in range(runs):
            ours_runs.append(loaded(with_ours, ours_file))
            nc_runs.append(loaded(with_nc, nc_file))
        with open(ours_file, "rb") as stored:
            if stored.read() != sender.payload[:-3]:
                sys.exit("LoadFile did not store the reply as it was sent")
        ours_time = statistics.median(wall for wall, _ in ours_runs)
        nc_time = statistics.median(wall for wall, _ in nc_runs)
        print("LoadFile: %.0f MB multi-line reply on loopback, median of %d" % (size_mb, runs))
        print("  %-15s %8.0f MB/s  %6.2f s CPU" % ("LoadFile", size_mb / ours_time,
                                                  statistics.median(cpu for _, cpu in ours_runs)))
        print("  %-15s %8.0f MB/s  %6.2f s CPU" % ("nc, sync", size_mb / nc_time,
                                                  statistics.median(cpu for _, cpu in nc_runs)))
        print("  LoadFile / nc with sync: %.2f" % (nc_time / ours_time))
    finally:
        stop(server)
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
