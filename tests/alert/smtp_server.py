#!/usr/bin/python3
"""A real mail server on a loopback port for the alert tests.

usage: smtp_server.py MODE TRANSCRIPT
Prints "PORT <n>" once it listens. Every command it is given is appended to TRANSCRIPT as one
line; the bytes of each accepted message (as the server holds them after DATA) go to
TRANSCRIPT.msg. Modes: normal; slow (every reply comes half a second late); refuse-rcpt (RCPT TO
is answered 550); close-early (greets, reads one line and closes).
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP

mode, transcript = sys.argv[1], sys.argv[2]


def note(line):
    with open(transcript, "a") as f:
        f.write(line + "\n")


class Handler:
    async def pause(self):
        if mode == "slow":
            await asyncio.sleep(0.5)

    async def handle_HELO(self, server, session, envelope, hostname):
        await self.pause()
        session.host_name = hostname
        note("HELO " + hostname)
        return "250 hello"

    async def handle_MAIL(self, server, session, envelope, address, options):
        await self.pause()
        envelope.mail_from = address
        note("MAIL " + address)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        await self.pause()
        note("RCPT " + address)
        if mode == "refuse-rcpt":
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        await self.pause()
        with open(transcript + ".part", "wb") as f:
            f.write(envelope.original_content)
        os.replace(transcript + ".part", transcript + ".msg")
        note("DATA")
        return "250 accepted"

    async def handle_QUIT(self, server, session, envelope):
        note("QUIT")
        return "221 bye"


async def close_early(reader, writer):
    writer.write(b"220 hello\r\n")
    await writer.drain()
    line = await reader.readline()
    note(line.decode(errors="replace").rstrip("\r\n"))
    writer.close()


async def main():
    loop = asyncio.get_running_loop()
    if mode == "close-early":
        server = await asyncio.start_server(close_early, "127.0.0.1", 0)
    else:
        server = await loop.create_server(lambda: SMTP(Handler(), hostname="test.server"),
                                          "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    # Ends when the test closes standard input.
    await loop.run_in_executor(None, sys.stdin.read)


asyncio.run(main())
