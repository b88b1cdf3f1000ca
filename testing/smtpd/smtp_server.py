"""A local SMTP server for tests and benchmarks, on a free port of 127.0.0.1.

Prints the port it listens on as one line, then serves until it is terminated.
With --store DIR each accepted message is kept as DIR/NNNN.eml (its raw bytes
as they arrived, transparency dots removed) and DIR/NNNN.json (HELO name,
sender, recipients, the AUTH mechanism and user of the session), and every
command line the server reads is added to DIR/commands.jsonl ({"session": N,
"tls": whether it came over TLS, "line": the line}). The greeting has two
lines, and the sender <two-line@example.org> is answered with a two-line
reply, so that clients meet continued replies.

TLS: --certificate and --key name the server's certificate and key in PEM;
with them the server offers STARTTLS, or with --implicit-tls speaks TLS from
the first byte. --user and --password make it a submission server: AUTH (over
TLS only, unless --auth-in-clear) with that user, before any mail;
--mechanisms names the AUTH mechanisms it offers (default PLAIN and LOGIN).
--refuse-ehlo answers EHLO with 502, as a server that knows only HELO.
--offer KEYWORD adds an extension to the EHLO reply (PIPELINING: the server
reads commands in order however they arrive, so it may say so); --smtputf8
offers SMTPUTF8; --seven-bit takes 7-bit text only and does not offer
8BITMIME. Recipients whose address starts with "nobody" are refused (550).
"""
import argparse
import asyncio
import json
import logging
import os
import signal
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult

TWO_LINE_SENDER = "<two-line@example.org>"


class TestServer(SMTP):
    def __init__(self, handler, recorder, refuse_ehlo, offered, **options):
        super().__init__(handler, **options)
        self.recorder = recorder
        self.refuse_ehlo = refuse_ehlo
        self.offered = offered
        self.in_data = False

    async def push(self, status):
        if not getattr(self, "_greeted", False) and str(status).startswith("220 "):
            self._greeted = True
            await super().push("220-" + status[4:])
            status = "220 ready"
        if status == "250 HELP":
            for keyword in self.offered:
                await super().push("250-" + keyword)
        await super().push(status)

    async def _handle_client(self):
        read_line = self._reader.readuntil
        session = self.recorder.new_session()

        async def recording(*args, **kwargs):
            line = await read_line(*args, **kwargs)
            if not self.in_data:
                tls = self.transport.get_extra_info("ssl_object") is not None
                self.recorder.command(session, tls, line)
            return line

        self._reader.readuntil = recording
        await super()._handle_client()

    async def smtp_EHLO(self, hostname):
        if self.refuse_ehlo:
            await self.push("502 5.5.1 EHLO not implemented")
            return
        await super().smtp_EHLO(hostname)

    async def smtp_DATA(self, arg):
        self.in_data = True
        try:
            await super().smtp_DATA(arg)
        finally:
            self.in_data = False


class Recorder:
    def __init__(self, store):
        self.store = store
        self.sessions = 0

    def new_session(self):
        self.sessions += 1
        return self.sessions

    def command(self, session, tls, line):
        if self.store:
            with open(os.path.join(self.store, "commands.jsonl"), "a") as out:
                out.write(json.dumps({"session": session, "tls": tls,
                                      "line": line.rstrip(b"\r\n").decode("latin-1")}) + "\n")


class Authenticator:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if auth_data.login == self.user and auth_data.password == self.password:
            session.orb_auth = [mechanism, auth_data.login.decode()]
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)


class Handler:
    def __init__(self, store):
        self.store = store
        self.count = 0

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        return "250 " + server.hostname

    async def handle_MAIL(self, server, session, envelope, address, options):
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        if "<" + address + ">" == TWO_LINE_SENDER:
            return "250-first line\r\n252 second line"
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        if self.store:
            base = os.path.join(self.store, "%04d" % self.count)
            with open(base + ".json.part", "w") as meta:
                json.dump({"helo": session.host_name, "from": envelope.mail_from,
                           "to": envelope.rcpt_tos, "options": envelope.mail_options,
                           "auth": getattr(session, "orb_auth", None)}, meta)
            os.rename(base + ".json.part", base + ".json")
            with open(base + ".eml.part", "wb") as message:
                message.write(envelope.original_content)
            os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def main():
    # The library's own notes (deprecations, AUTH in the clear) are no news here.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    warnings.simplefilter("ignore")
    parser = argparse.ArgumentParser()
    parser.add_argument("--store")
    parser.add_argument("--certificate")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--mechanisms", default="PLAIN,LOGIN")
    parser.add_argument("--auth-in-clear", action="store_true")
    parser.add_argument("--refuse-ehlo", action="store_true")
    parser.add_argument("--offer", action="append", default=[])
    parser.add_argument("--smtputf8", action="store_true")
    parser.add_argument("--seven-bit", action="store_true")
    arguments = parser.parse_args()

    context = None
    if arguments.certificate:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(arguments.certificate, arguments.key)
    options = {"hostname": "smtp.test", "enable_SMTPUTF8": arguments.smtputf8,
               "decode_data": arguments.seven_bit}
    if context and not arguments.implicit_tls:
        options["tls_context"] = context
    if arguments.user:
        offered = arguments.mechanisms.split(",")
        options.update(auth_required=True, authenticator=Authenticator(arguments.user, arguments.password),
                       auth_exclude_mechanism=[m for m in ("PLAIN", "LOGIN") if m not in offered],
                       # Over implicit TLS the server cannot tell that it has TLS.
                       auth_require_tls=not (arguments.auth_in_clear or arguments.implicit_tls))

    loop = asyncio.new_event_loop()
    handler = Handler(arguments.store)
    recorder = Recorder(arguments.store)
    server = loop.run_until_complete(loop.create_server(
        lambda: TestServer(handler, recorder, arguments.refuse_ehlo, arguments.offer, loop=loop,
                           **options),
        "127.0.0.1", 0, ssl=context if arguments.implicit_tls else None))
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    sys.exit(main())
