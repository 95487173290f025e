"""Slow clients against volley-rank: TRICKLE connections that send a request's header a
line a second and never finish it, and IDLE ones that connect and send nothing; each is
opened again when the service closes it. At the end, how the service treated them.
    python3 server/load/slowloris.py PORT SECONDS [TRICKLE 1000] [IDLE 1000]
"""
import asyncio
import statistics
import sys
import time


async def attacker(port, deadline, trickle, tally):
    while time.monotonic() < deadline:
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
        except OSError:
            tally["refused"] += 1
            await asyncio.sleep(0.1)
            continue
        opened = time.monotonic()
        closed_by_service = False
        try:
            if trickle:
                writer.write(b"GET /v1/ranking HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            read = asyncio.ensure_future(reader.read(200))
            while time.monotonic() < deadline and not read.done():
                await asyncio.wait([read], timeout=1.0)
                if trickle and not read.done():
                    writer.write(b"X-Slow: 1\r\n")
                    await writer.drain()
            if read.done():
                closed_by_service = True
                answer = read.result().split(b"\r\n")[0].decode(errors="replace") or "closed without an answer"
                tally["answers"][answer] = tally["answers"].get(answer, 0) + 1
            else:
                read.cancel()
        except OSError:
            closed_by_service = True
            tally["answers"]["reset"] = tally["answers"].get("reset", 0) + 1
        if closed_by_service:
            tally["lifetimes"].append(time.monotonic() - opened)
        writer.close()


def report(name, count, tally):
    lives = tally["lifetimes"]
    held = f"median {statistics.median(lives):.1f} s, longest {max(lives):.1f} s" if lives else "none closed"
    answers = ", ".join(f"{n} x {a}" for a, n in sorted(tally["answers"].items())) or "none"
    print(f"{name}: {count} connections, {len(lives)} closed by the service ({held}); "
          f"answers: {answers}; {tally['refused']} connects refused")


async def main():
    port, seconds = int(sys.argv[1]), float(sys.argv[2])
    trickle = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    idle = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    deadline = time.monotonic() + seconds
    tallies = {kind: {"lifetimes": [], "answers": {}, "refused": 0} for kind in ("trickle", "idle")}
    await asyncio.gather(*[attacker(port, deadline, True, tallies["trickle"]) for _ in range(trickle)],
                         *[attacker(port, deadline, False, tallies["idle"]) for _ in range(idle)])
    report("slowloris trickle", trickle, tallies["trickle"])
    report("slowloris idle", idle, tallies["idle"])


asyncio.run(main())
