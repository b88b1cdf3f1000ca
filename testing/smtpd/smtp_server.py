"""A local SMTP server for tests and benchmarks, on a free port of 127.0.0.1.

Prints the port it listens on as one line, then serves until it is terminated.
With --store DIR each accepted message is kept as DIR/NNNN.eml (its raw bytes
as they arrived, transparency dots removed) and DIR/NNNN.json (HELO name,
sender, recipients). The greeting has two lines, and the sender
<two-line@example.org> is answered with a two-line reply, so that clients meet
continued replies.
"""
import argparse
import asyncio
import json
import os
import signal
import sys

from aiosmtpd.smtp import SMTP

TWO_LINE_SENDER = "<two-line@example.org>"


class TwoLineGreeting(SMTP):
    async def push(self, status):
        if not getattr(self, "_greeted", False) and str(status).startswith("220 "):
            self._greeted = True
            await super().push("220-" + status[4:])
            status = "220 ready"
        await super().push(status)


class Handler:
    def __init__(self, store):
        self.store = store
        self.count = 0

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        return "250 " + server.hostname

    async def handle_MAIL(self, server, session, envelope, address, options):
        envelope.mail_from = address
        if "<" + address + ">" == TWO_LINE_SENDER:
            return "250-first line\r\n252 second line"
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        if self.store:
            base = os.path.join(self.store, "%04d" % self.count)
            with open(base + ".json.part", "w") as meta:
                json.dump({"helo": session.host_name, "from": envelope.mail_from,
                           "to": envelope.rcpt_tos}, meta)
            os.rename(base + ".json.part", base + ".json")
            with open(base + ".eml.part", "wb") as message:
                message.write(envelope.original_content)
            os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--store")
    arguments = parser.parse_args()

    loop = asyncio.new_event_loop()
    handler = Handler(arguments.store)
    server = loop.run_until_complete(loop.create_server(
        lambda: TwoLineGreeting(handler, hostname="smtp.test", loop=loop),
        "127.0.0.1", 0))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    sys.exit(main())
