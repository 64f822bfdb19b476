#!/usr/bin/python3
"""The board's real setting: the mailer runs inside Debian's dosbox, the
nightly /P run on the host, both on one directory.

A DOS batch inside dosbox (headless) writes mail runs to C:\\TG\\TELEMAIL.LOG
with COMMAND.COM's `echo ...>>TELEMAIL.LOG`, one open, append and close a
line, CR LF ends, pausing between runs and now and then inside one. Meanwhile
the host runs `quorvex /N /G /P --history=DB` on the board every 100 to 300 ms,
so logs are erased and cut under the emulator's open files and its drive
cache, mid-run too. When the batch has ended, one more run reads the rest.
Then the history must hold exactly what the batch wrote, day by day and base
by base, and the log nothing unread: no line lost, none counted twice.

The DOS side is checked too: dosbox ends normally, the batch's journal
shows every mail run done, and a sample run written to a file of its own
is byte for byte the mail log's format (leading blanks, CR LF).

Usage: dosbox_mailer_test.py QUORVEX MKBOARD
"""
import datetime
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

DOSBOX = "/usr/bin/dosbox"
BASES = ["NETMAIL", "FIDOSYS", "FIDOCHAT", "C_ECHO", "RETRO", "DOSEMU", "PRIVATE", "BBSADS"]
# The history keeps every name a traffic line gives, a base of the board or not.
FOREIGN = "OTHERNET"
DAYS = 6
RUNS_A_DAY = (4, 7)
MIN_PURGES = 6  # fewer and the runs did not meet the mailer often enough to tell


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def header(day, clock):
    # Day in columns 17-18, month 20-22, year 24-25.
    return "----------  %s %02d %s %02d %s  Mail run started" % (
        day.strftime("%a"), day.day, day.strftime("%b"), day.year % 100, clock)


def mail_run(rng, day, clock, truth):
    """The lines of one mail run, adding its traffic to truth."""
    lines = [header(day, clock), "  Scanning inbound packets in C:\\TG\\INBOUND"]
    for name in rng.sample(BASES + [FOREIGN], rng.randint(2, 7)):
        count = rng.randint(0, 40)
        lines.append("  Inbound  (%s) - %d of %d messages tossed" % (name, count, count))
        truth.setdefault((day.isoformat(), name), [0, 0])[0] += count
    if rng.random() < 0.3:
        lines.append("  Purge    (%s) - 120 of 620 messages removed" % rng.choice(BASES))
    for name in rng.sample(BASES, rng.randint(1, 5)):
        count = rng.randint(0, 12)
        lines.append("  Outbound (%s): %d of %d messages exported" % (name, count, count))
        truth.setdefault((day.isoformat(), name), [0, 0])[1] += count
    lines += ["  Packed mail for 1:234/5 (crash), 2 packets", "  Mail run complete"]
    return lines


def echo(text, target):
    # COMMAND.COM drops the one blank after ECHO and keeps the rest as typed;
    # the redirection follows the text at once, so no blank is added at its end.
    return "echo %s>>%s" % (text, target)


def make_batch(rng, first_day):
    """The batch, the traffic it writes and the text of its sample run."""
    truth, out, runs = {}, ["@echo off"], 0
    sample = mail_run(random.Random(1), first_day, "00:00:01", {})
    out += [echo(line, "C:\\SAMPLE.LOG") for line in sample]
    for d in range(DAYS):
        day = first_day + datetime.timedelta(days=d)
        count = rng.randint(*RUNS_A_DAY)
        for r in range(count):
            clock = "%02d:%02d:%02d" % (2 + r * 20 // count, rng.randint(0, 59), rng.randint(0, 59))
            lines = mail_run(rng, day, clock, truth)
            stall = rng.randint(1, len(lines) - 1) if rng.random() < 0.5 else None
            for i, line in enumerate(lines):
                if i == stall:  # a slow packet in the middle of a run
                    out.append("type PAUSE.DAT>NUL")
                out.append(echo(line, "TELEMAIL.LOG"))
            runs += 1
            out.append(echo("run %d" % runs, "C:\\JOURNAL.TXT"))
            out += ["type PAUSE.DAT>NUL"] * rng.randint(2, 6)  # the mailer waits for the next call
    # The next day's first call brings no mail: its header lets the last
    # run read lines a purge left without one.
    last = [header(first_day + datetime.timedelta(days=DAYS), "02:00:00"), "  Mail run complete"]
    out += [echo(line, "TELEMAIL.LOG") for line in last] + [echo("done", "C:\\JOURNAL.TXT")]
    return out, truth, runs, sample


def dos_text(lines):
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def history_traffic(db):
    con = sqlite3.connect(db)
    try:
        rows = con.execute("SELECT day, name, sum(inbound), sum(outbound) FROM traffic GROUP BY day, name").fetchall()
    finally:
        con.close()
    return {(day, name): [i, o] for day, name, i, o in rows if i or o}


def main():
    if not os.access(DOSBOX, os.X_OK):
        fail(DOSBOX + " is not installed (Debian package dosbox)")
    quorvex, mkboard = map(os.path.abspath, sys.argv[1:3])
    seed = int(os.environ.get("DOSBOX_TEST_SEED", "0")) or random.randrange(1, 1 << 30)
    print("seed %d (DOSBOX_TEST_SEED=%d repeats the batch)" % (seed, seed))
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="quorvex-dosbox-")
    drive = os.path.join(work, "c")
    board = os.path.join(drive, "TG")
    os.makedirs(os.path.join(board, "DATA"))
    with open(os.path.join(work, "board.txt"), "w", encoding="ascii") as f:
        f.write("status|C:\\TG\\DATA|The Lost Byte BBS\n")
        f.writelines("board|%d|%s|%s\n" % (1 if n in ("NETMAIL", "PRIVATE") else 2, n, n.title()) for n in BASES)
    subprocess.run([mkboard, os.path.join(work, "board.txt"), board, os.path.join(board, "DATA")], check=True)

    batch, truth, runs, sample = make_batch(rng, datetime.date(2026, 12, 14))
    with open(os.path.join(board, "MAILRUN.BAT"), "wb") as f:
        f.write(dos_text(batch))
    with open(os.path.join(board, "PAUSE.DAT"), "wb") as f:
        f.write((b"x" * 78 + b"\r\n") * 10000)  # reading it to NUL takes the emulator some 100 ms
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w", encoding="ascii") as f:
        f.write("[sdl]\noutput=surface\n[cpu]\ncore=dynamic\ncycles=max\n[mixer]\nnosound=true\n"
                "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n"
                "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
                "[autoexec]\nmount c %s\nc:\ncd \\TG\ncall MAILRUN.BAT\nexit\n" % drive)

    db = os.path.join(work, "traffic.db")
    env = dict(os.environ, QUORVEX_DRIVES="C=" + drive)
    log = os.path.join(board, "TELEMAIL.LOG")
    runs_by_code, purged, mid_run = {}, 0, 0

    trace = []  # each run: the log as the host saw it just before, and the console

    def nightly():
        nonlocal purged, mid_run
        try:
            with open(log, "rb") as f:
                before = f.read()
        except FileNotFoundError:
            before = None
        cut = before is not None and not before.endswith(b"Mail run complete\r\n")
        run = subprocess.run([quorvex, "/N", "/G", "/P", "--history=" + db], cwd=board, env=env,
                             capture_output=True)
        text = run.stdout.decode("latin-1")
        trace.append((before, text))
        runs_by_code[run.returncode] = runs_by_code.get(run.returncode, 0) + 1
        # 3: the mailer has not written the log again since the last purge;
        # 7: a purge inside a mail run left a log that has no date header yet
        # (the run reads nothing and purges nothing); 6 with the erasing
        # error: DOSBox opened the log for a line while the purge had it, so
        # the purge gave the log back whole (the next run adds it, once).
        refused = run.returncode == 6 and text.rstrip().endswith("Error erasing C:\\TG\\TELEMAIL.LOG")
        if run.returncode not in (0, 3) and not (run.returncode == 7 and "Start date" in text) and not refused:
            fail("quorvex /P ended with %d:\n%s" % (run.returncode, text))
        if "Erasing " in text or "Keeping " in text:
            purged += 1
            mid_run += cut  # as far as the host saw just before the run

    dos_env = dict(os.environ, HOME=work, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    dos_out = open(os.path.join(work, "dosbox.out"), "wb")
    emulator = subprocess.Popen([DOSBOX, "-conf", conf, "-exit"], cwd=work, env=dos_env, stdout=dos_out,
                                stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + 120
        while emulator.poll() is None:
            if time.monotonic() > deadline:
                fail("dosbox did not end within 120 s")
            # A run starts 100 to 300 ms after the last one started, at once
            # when that one took longer (under a sanitizer or strace).
            started = time.monotonic()
            nightly()
            time.sleep(max(0.0, started + rng.uniform(0.1, 0.3) - time.monotonic()))
        nightly()
    finally:
        if emulator.poll() is None:
            emulator.kill()
            emulator.wait()
        dos_out.close()
    with open(os.path.join(work, "dosbox.out"), "rb") as f:
        dos_log = f.read().decode("latin-1")
    if emulator.returncode != 0:
        fail("dosbox ended with %d:\n%s" % (emulator.returncode, dos_log))
    print("quorvex runs by exit code %s; %d purged the log, %d of them inside a mail run" %
          (sorted(runs_by_code.items()), purged, mid_run))

    # The DOS side: every run done, the log's format as written by echo.
    with open(os.path.join(drive, "JOURNAL.TXT"), "rb") as f:
        journal = f.read()
    if journal != dos_text(["run %d" % n for n in range(1, runs + 1)] + ["done"]):
        fail("the batch's journal is not every run in order:\n" + journal.decode("latin-1"))
    with open(os.path.join(drive, "SAMPLE.LOG"), "rb") as f:
        written = f.read()
    if written != dos_text(sample):
        fail("echo did not write the mail log's lines as given:\n%r\n%r" % (written, dos_text(sample)))
    if purged < MIN_PURGES:
        fail("only %d runs purged the log while the batch ran; it needs longer pauses" % purged)

    # The host side: no traffic left unread (a purge inside the last call
    # may leave its closing line without a header), and the history equals
    # what was written.
    if os.path.exists(log):
        with open(log, "rb") as f:
            rest = f.read()
        if b"(" in rest:
            fail("the last run left traffic in the log:\n" + rest.decode("latin-1"))
    got = history_traffic(db)
    want = {key: value for key, value in truth.items() if value != [0, 0]}
    if got != want:
        diff = ["  %s %-8s written %s, history %s" % (key + (want.get(key), got.get(key)))
                for key in sorted(set(got) | set(want)) if got.get(key) != want.get(key)]
        with open(os.path.join(work, "trace.txt"), "w", encoding="latin-1") as f:
            for n, (before, text) in enumerate(trace):
                f.write("=== run %d, the log before it:\n%s\n--- its console:\n%s\n" %
                        (n, "(none)" if before is None else before.decode("latin-1"), text))
        diff.append("the log before each run and the runs' consoles: " + os.path.join(work, "trace.txt"))
        fail("the history differs from what the batch wrote (day, base, [in, out]):\n" + "\n".join(diff))
    print("PASS: %d mail runs over %d days, %d day-base pairs, all in the history once" % (runs, DAYS, len(want)))
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
