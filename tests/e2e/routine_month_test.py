#!/usr/bin/python3
"""The README's nightly routine over a month, as a sysop would set it up.

The crontab lines and POST.CFG are taken from README.md word for word, only
the paths replaced by a temporary board's, and run under faketime at the
moments cron would run them. Between them a mail processor writes a month
of mail runs into TELEMAIL.LOG, with the awkward nights a board has: a night
the machine was down, a stray Ctrl-Z, a day without mail, a look at midday
without /P, the mailer still writing its last line when the nightly run
comes, and lines written after the purge in the same mail run. Checked:

- after every nightly run, the history holds exactly the traffic lines the
  mailer had finished, day by day and base by base: none lost, none twice;
- every Monday's post, tossed by the README's crashmail line, holds the
  week's truth base by base, with a subject naming the week;
- the console log has a dated line for every run, and the lines and bytes
  the nightly runs say the history added sum up to what the mailer wrote
  (the stray Ctrl-Z, which ends the text and which /P drops, not counted).

Usage: routine_month_test.py QUORVEX MKBOARD SOURCE_DIR
"""
import datetime
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

FAKETIME = "/usr/bin/faketime"
CRASHMAIL = "/usr/bin/crashmail"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


for tool, package in ((FAKETIME, "faketime"), (CRASHMAIL, "crashmail")):
    if not os.access(tool, os.X_OK):
        fail(tool + " is not installed (Debian package " + package + ")")

quorvex, mkboard, source = map(os.path.abspath, sys.argv[1:4])
work = tempfile.mkdtemp(prefix="quorvex-routine-")
drive = os.path.join(work, "dosbox", "c")
board = os.path.join(drive, "TG")
local = os.path.join(work, "ftn", "local")
for d in (os.path.join(board, "DATA"), local):
    os.makedirs(d)

# --- The recipe, as the README gives it ----------------------------------

with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
    readme = f.read()
section = readme[readme.index("### The nightly routine"):]
section = section[:section.index("\n### ", 1)]
cron = {}
for schedule, command in re.findall(r"^ {4,6}(\d+ \d+ \* \* [\d*]) (.+)$", section, re.M):
    cron[schedule] = command
nightly, weekly, toss = cron.get("55 23 * * *"), cron.get("10 0 * * 1"), cron.get("15 0 * * 1")
if not (nightly and weekly and toss):
    fail("README.md's routine lacks its nightly, weekly or toss line: %s" % cron)
post_cfg = re.search(r"sit in `C:\\TG\\POST.CFG`[^\n]*\n\n((?: {4}\S.*\n)+)", section)
if not post_cfg:
    fail("README.md's routine lacks its POST.CFG")
post_cfg = "".join(line[4:] + "\r\n" for line in post_cfg.group(1).splitlines())

PATHS = {
    "/home/sysop/dosbox/c": drive,
    "/usr/bin/quorvex": quorvex,
    "/home/sysop/traffic.db": os.path.join(work, "traffic.db"),
    "/home/sysop/quorvex.out": os.path.join(work, "quorvex.out"),
    "/home/sysop/ftn/local": local,
    "/home/sysop/ftn/crashmail.prefs": os.path.join(work, "crashmail.prefs"),
}


def here(text):
    for old, new in PATHS.items():
        text = text.replace(old, new)
    if "/home/sysop" in text:
        fail("a path of the README's not replaced: " + text)
    return text


nightly, weekly, toss, post_cfg = here(nightly), here(weekly), here(toss), here(post_cfg)
# The look at midday: the nightly line without /P.
midday = nightly.replace(" /P ", " ")
if midday == nightly:
    fail("the nightly line has no /P: " + nightly)
with open(os.path.join(board, "POST.CFG"), "w", encoding="latin-1", newline="") as f:
    f.write(post_cfg)
address = re.search(r"^POSTADDRESS=(\S+)", post_cfg, re.M).group(1)
area = re.search(r"^POSTAREA=(\S+)", post_cfg, re.M).group(1)

# --- The board and its tosser ----------------------------------------------

BASES = ["B%02d" % i for i in range(17)]
with open(os.path.join(work, "board.txt"), "w", encoding="latin-1") as f:
    f.write("status|C:\\TG\\DATA|The Routine BBS\n")
    for i, name in enumerate(BASES):
        # Colour codes in some names: a post never carries them.
        f.write("board|2|%s|%s\n" % (name, ("^3Base ^5%d" if i % 3 == 0 else "Base %d") % i))
subprocess.run([mkboard, os.path.join(work, "board.txt"), board, os.path.join(board, "DATA")], check=True)

echo_dir = os.path.join(work, "echo")
for d in ("in", "out", "tmp", "pkt", "bad", "net", "echo"):
    os.makedirs(os.path.join(work, d), exist_ok=True)
with open(PATHS["/home/sysop/ftn/crashmail.prefs"], "w") as f:
    f.write('SYSOP "Sysop"\nLOGFILE "{w}/crashmail.log"\nLOGLEVEL 6\nINBOUND "{w}/in"\nOUTBOUND "{w}/out"\n'
            'TEMPDIR "{w}/tmp"\nCREATEPKTDIR "{w}/tmp"\nPACKETDIR "{w}/pkt"\nAKA {a}\nDOMAIN "FidoNet"\n'
            'NETMAIL "NETMAIL" {a} MSG "{w}/net"\nAREA "BAD" {a} MSG "{w}/bad"\n'
            'AREA "{area}" {a} MSG "{e}"\n'.format(w=work, a=address, area=area, e=echo_dir))

# --- The mail processor and the truth ------------------------------------

LOG = os.path.join(board, "TELEMAIL.LOG")
written = {}  # (iso day, base) -> [inbound, outbound] of every finished line
appended = [0, 0]  # lines and bytes of text the mailer wrote, the Ctrl-Z not counted
seed = [20261102]


def draw(n):
    seed[0] = (seed[0] * 1103515245 + 12345) % 2**31
    return seed[0] % n


def append(data):
    with open(LOG, "ab") as f:
        f.write(data.encode("latin-1"))
    text = data.replace("\x1a", "")
    appended[0] += text.count("\n")
    appended[1] += len(text)


def header(when):
    return "----------  %s %s 14:02:11, mail run begins\r\n" % (when.strftime("%a"), when.strftime("%d %b %y"))


def traffic_line(day, name=None):
    name = name or BASES[draw(len(BASES))]
    count = 1 + draw(40)
    cell = written.setdefault((day.isoformat(), name), [0, 0])
    if draw(2) == 0:
        cell[0] += count
        return "  Inbound  (%s) - %d of %d messages tossed\r\n" % (name, count, count)
    cell[1] += count
    return "  Outbound (%s): %d of %d messages exported\r\n" % (name, count, count)


def mail_run(day, lines):
    text = header(day) + "  Scanning inbound packets\r\n"
    for _ in range(lines):
        text += traffic_line(day)
    append(text)


def at(day, hm):
    return "%s %s:00" % (day.isoformat(), hm)


runs = []


# faketime's library is preloaded ahead of everything, a sanitizer's runtime
# included: a sanitizer build is told not to insist on coming first.
CRON_ENV = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")


def cron_run(command, when, expect=0):
    run = subprocess.run([FAKETIME, when, "/bin/sh", "-c", command], capture_output=True, env=CRON_ENV)
    if command != toss:
        runs.append(when)
    if run.returncode != expect:
        out = open(PATHS["/home/sysop/quorvex.out"], encoding="latin-1").read()[-2000:]
        fail("%s at %s ended with %d, not %d:\n%s%s" % (command, when, run.returncode, expect, out,
                                                          run.stderr.decode("latin-1")))


def history():
    db = sqlite3.connect(PATHS["/home/sysop/traffic.db"])
    rows = db.execute("SELECT day, name, inbound, outbound FROM traffic").fetchall()
    db.close()
    return {(day, name): [i, o] for day, name, i, o in rows if i or o}


def check_history(when, exact=True):
    """exact=False: the run may leave finished lines to the next one, but
    never count a line twice or one that is not finished."""
    got = history()
    want = {k: v for k, v in written.items() if v != [0, 0]}
    if exact:
        wrong = got != want
    else:
        wrong = any(a > b for k, v in got.items() for a, b in zip(v, want.get(k, [0, 0])))
    if wrong:
        missing = {k: v for k, v in want.items() if got.get(k) != v}
        extra = {k: v for k, v in got.items() if want.get(k) != v}
        fail("after the run at %s the history differs:\n want %s\n got  %s" % (when, missing, extra))


def stored_messages():
    """The FTS-0001 stored messages crashmail wrote into the echo's directory, by number."""
    found = []
    for name in sorted(os.listdir(echo_dir), key=lambda n: int(n.split(".")[0])):
        with open(os.path.join(echo_dir, name), "rb") as f:
            data = f.read()
        subject = data[72:144].split(b"\0")[0].decode("latin-1")
        text = data[190:].split(b"\0")[0].decode("latin-1")
        found.append((subject, text.split("\r")))
    return found


def check_post(monday, posts_before):
    messages = stored_messages()
    if len(messages) != posts_before + 1:
        fail("the post of %s: %d messages in the echo, %d expected (bad: %s)" %
             (monday, len(messages), posts_before + 1, os.listdir(os.path.join(work, "bad"))))
    subject, lines = messages[-1]
    first, last = monday - datetime.timedelta(days=7), monday - datetime.timedelta(days=1)
    if first.isoformat() not in subject or last.isoformat() not in subject:
        fail("the post of %s is titled %r" % (monday, subject))
    week = {}
    for (day, name), (i, o) in written.items():
        if first.isoformat() <= day <= last.isoformat():
            week.setdefault(name, [0, 0])
            week[name][0] += i
            week[name][1] += o
    posted = {}
    for line in lines:
        # A row: the tag, inbound, outbound and total, then the days with
        # traffic, messages per day and the base's name.
        m = re.match(r"^(B\d\d)\s+(\d+)\s+(\d+)\s+(\d+)\s", line)
        if m:
            posted[m.group(1)] = [int(m.group(2)), int(m.group(3))]
        if "^" in line or "\x03" in line:
            fail("the post carries a colour code: %r" % line)
    want = {k: v for k, v in week.items() if v != [0, 0]}
    got = {k: v for k, v in posted.items() if v != [0, 0]}
    if got != want:
        fail("the post of %s differs from the week's truth:\n want %s\n got  %s" % (monday, want, got))


# --- The month ---------------------------------------------------------------

first_day = datetime.date(2026, 11, 2)  # a Monday
posts = 0
for n in range(28):
    day = first_day + datetime.timedelta(days=n)
    if day.weekday() == 0 and n > 0:
        cron_run(weekly, at(day, "00:10"))
        cron_run(toss, at(day, "00:15"))
        check_post(day, posts)
        posts += 1
    if n == 13:
        # A day without mail: the mail runs find nothing to toss or export.
        for hm in ("06", "14", "22"):
            append(header(day) + "  Scanning inbound packets\r\n  No mail\r\n")
    else:
        mail_run(day, 12)
        if n == 9:
            # A DOS program left its end-of-text mark in the middle of the log.
            append("\x1a")
        mail_run(day, 12)
        if n == 16:
            cron_run(midday, at(day, "13:00"))
            check_history(at(day, "13:00"))
        mail_run(day, 12)
    if n == 4:
        continue  # the machine was down that night
    if n == 19:
        # The mailer is still writing its last line when the nightly run
        # comes: until the line is whole, it is not the history's to count.
        line = traffic_line(day, "B07")
        cell = written[(day.isoformat(), "B07")]
        direction, count = (0 if "Inbound" in line else 1), int(re.search(r"(\d+) of", line).group(1))
        cell[direction] -= count
        append(line[:len(line) // 2])
        cron_run(nightly, at(day, "23:55"))
        check_history(at(day, "23:55"))
        cell[direction] += count
        append(line[len(line) // 2:])
    elif n == 23:
        # A late mail run: its last lines come after the purge, before the
        # next header; the history dates them with their section.
        mail_run(day, 6)
        cron_run(nightly, at(day, "23:55"))
        check_history(at(day, "23:55"))
        append(traffic_line(day) + traffic_line(day))
    else:
        cron_run(nightly, at(day, "23:55"))
        # A Ctrl-Z ends the text: the rest /P keeps after it waits for the
        # next night, which adds it (checked exactly then).
        check_history(at(day, "23:55"), exact=n != 9)

# The last Monday: the night before and the post.
monday = first_day + datetime.timedelta(days=28)
cron_run(weekly, at(monday, "00:10"))
cron_run(toss, at(monday, "00:15"))
check_post(monday, posts)
posts += 1
# Whatever the last night left is added by the next run.
mail_run(monday, 12)
cron_run(nightly, at(monday, "23:55"))
check_history(at(monday, "23:55"))

with open(PATHS["/home/sysop/quorvex.out"], encoding="latin-1") as f:
    console = f.read()
dated = re.findall(r"^\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \w+ \d{4}$", console, re.M)
if len(dated) != len(runs):
    fail("quorvex.out has %d dated lines for %d runs" % (len(dated), len(runs)))
history_line = r"^Adding (\d+) lines \((\d+) bytes\) of the log to %s$" % re.escape(PATHS["/home/sysop/traffic.db"])
added = re.findall(history_line, console, re.M)
told = [sum(int(a[i]) for a in added) for i in (0, 1)]
if len(added) != len(runs) - posts or told != appended:
    fail("quorvex.out tells %d history runs adding %s lines and bytes; %d runs, %s written" %
         (len(added), told, len(runs) - posts, appended))
if os.listdir(os.path.join(work, "bad")):
    fail("crashmail put a message into BAD")
shutil.rmtree(work)
print("routine month: %d runs, %d posts, %d traffic cells: 1 passed, 0 failed" % (len(runs), posts, len(written)))
