#!/usr/bin/python3
"""Times the traffic page (--html) of a big board in headless chromium.

A board of BASES bases (default 5000) and a mail log of two years of nightly
mail runs, a few hundred bases busy each night, with one header whose year
is typed 89 (a day of 2089). Each quorvex given writes the page of the
window alone and, with a fresh history, the history's page; each page is
loaded RUNS times (the binaries taking turns, so both see the same machine),
and the medians of the time from the start of the navigation to the second
frame after the load event and of the renderer's processor time over it
are printed with the page's size (on a busy machine the processor time
tells more than the wall time). With two binaries
(say the build before a change and after it) the pairs stand side by side.

Usage: bench/page_render.py [--runs N] [--bases N] MKBOARD QUORVEX [QUORVEX...]
(KEEP=1 in the environment keeps the boards and pages in their directory.)
Needs Debian's chromium, chromium-driver and python3-selenium.
"""
import argparse
import datetime
import os
import random
import shutil
import statistics
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

NIGHTS = 730
BUSY = 300  # bases with traffic a night


def make_board(work, bases):
    board = os.path.join(work, "TG")
    os.makedirs(os.path.join(board, "DATA"))
    lines = ["status|C:\\TG\\DATA|M\u00fchle BBS"]
    lines += ["board|2|B%d|B\u00f6rse %d" % (k, k) for k in range(bases)]
    with open(os.path.join(work, "board.txt"), "w", encoding="cp437") as f:
        f.write("\n".join(lines) + "\n")
    return board, os.path.join(work, "board.txt")


def make_log(board, bases):
    draw = random.Random(30)
    day = datetime.date(1993, 1, 1)
    out = []
    for night in range(NIGHTS + 1):
        # The last night's header has its year typed 89: a day of 2089.
        stamp = day.strftime("%a %d %b ") + ("89" if night == NIGHTS else day.strftime("%y"))
        out.append("----------  %s 02:00:07  Mail run started\r\n" % stamp)
        for k in draw.sample(range(bases), min(BUSY, bases)):
            out.append("  Inbound  (B%d) - %d of 99 messages tossed\r\n" % (k, draw.randrange(1, 40)))
            out.append("  Outbound (B%d): %d of 99 messages exported\r\n" % (k, draw.randrange(0, 9)))
        day += datetime.timedelta(days=1)
    with open(os.path.join(board, "TELEMAIL.LOG"), "w", encoding="cp437", newline="") as f:
        f.write("".join(out))


def write_pages(quorvex, drive, work, tag):
    pages = {}
    for kind in ("window", "history"):
        page = os.path.join(work, "%s-%s.html" % (tag, kind))
        args = [quorvex, "--html=" + page]
        if kind == "history":
            args.append("--history=" + os.path.join(work, tag + ".db"))
        run = subprocess.run(args, cwd=os.path.join(drive, "TG"), env=dict(os.environ, QUORVEX_DRIVES="C=" + drive),
                             capture_output=True)
        if run.returncode != 0:
            raise SystemExit("%s ended with %d:\n%s" % (args, run.returncode, run.stdout.decode("latin-1")))
        pages[kind] = page
    return pages


RENDERED = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => {
  const nav = performance.getEntriesByType('navigation')[0];
  done([performance.now() - nav.startTime, document.documentElement.scrollWidth, innerWidth]);
}));
"""


def processor_time(driver):
    """The renderer's processor time so far, in seconds."""
    driver.execute_cdp_cmd("Performance.enable", {})
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "ProcessTime")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--bases", type=int, default=5000)
    parser.add_argument("mkboard")
    parser.add_argument("quorvex", nargs="+")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorvex-page-bench-")
    try:
        board, description = make_board(work, args.bases)
        subprocess.run([args.mkboard, description, board, os.path.join(board, "DATA")], check=True)
        make_log(board, args.bases)
        pages = [write_pages(os.path.abspath(q), work, work, "q%d" % n) for n, q in enumerate(args.quorvex)]
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1280,1000"):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        driver.set_page_load_timeout(300)
        driver.set_script_timeout(300)
        times = {}
        try:
            for _ in range(args.runs):
                for n, by_kind in enumerate(pages):
                    for kind, page in by_kind.items():
                        driver.get("about:blank")
                        before = processor_time(driver)
                        driver.get("file://" + page)
                        ms, scroll, width = driver.execute_async_script(RENDERED)
                        times.setdefault((n, kind), []).append((ms, 1000 * (processor_time(driver) - before)))
                        if scroll > width:
                            print("%s: %s page scrolls sideways (%d in %d)" % (args.quorvex[n], kind, scroll, width))
        finally:
            driver.quit()
        print("%d bases, %d nights of %d busy bases, one header of 2089; %d runs, medians" %
              (args.bases, NIGHTS, BUSY, args.runs))
        for (n, kind), values in sorted(times.items(), key=lambda item: (item[0][1], item[0][0])):
            size = os.path.getsize(pages[n][kind])
            walls = [wall for wall, _ in values]
            cpus = [cpu for _, cpu in values]
            print("%-8s %-36s %7.2f MB  wall %7.0f ms (%.0f to %.0f)  processor %7.0f ms (%.0f to %.0f)" %
                  (kind, args.quorvex[n], size / 1e6, statistics.median(walls), min(walls), max(walls),
                   statistics.median(cpus), min(cpus), max(cpus)))
    finally:
        if not os.environ.get("KEEP"):
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("kept " + work)


main()
