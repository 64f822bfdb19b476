#!/usr/bin/python3
"""The traffic page (--html) in a real browser: Debian's chromium, headless,
driven through chromium-driver by python3-selenium.

It opens the example board's page, a page of a board whose names hold
markup and scripts, and the page of a board named in code page 437 with two
years of history (a year mistyped as 2089 and an undated section among
them), from file:// URLs, and checks that each loads without a console
message of error, fetches nothing, sorts its bases by any column (again the
other way round, the totals last), draws a bar pair a day over the window,
fits a phone's width, follows the dark preference and prints black on
white, and that no name runs anything. The history's page is looked at as
a person does, at a desktop's and a phone's width, light and dark: names as
typed, each section's days said and in view, no column clipped, no date
broken over two lines, the chart as wide as the text with a scale beside
it, each base's chart wide enough to read. Screenshots (the history's
page whole) are kept in ARTEFACT_DIR.

Usage: traffic_page_test.py QUORVEX MKBOARD SOURCE_DIR ARTEFACT_DIR
"""
import base64
import datetime
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    fail("selenium is not installed for /usr/bin/python3 (Debian package python3-selenium)")

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
if not os.access(CHROMIUM, os.X_OK):
    fail(CHROMIUM + " is not installed (Debian package chromium)")
if not os.access(CHROMEDRIVER, os.X_OK):
    fail(CHROMEDRIVER + " is not installed (Debian package chromium-driver)")

quorvex, mkboard, source, artefacts = map(os.path.abspath, sys.argv[1:5])
os.makedirs(artefacts, exist_ok=True)
work = tempfile.mkdtemp(prefix="quorvex-page-")

# Names a remote system or a sysop could type, each trying to run a script
# that would set a global the test looks for.
HOSTILE_BOARD = '<script>window.pwnedBoard=1</script><img src=x onerror="window.pwnedImg=1"> & Co'
HOSTILE_BASES = [
    ("<IMG>", "<img src=x onerror=window.pwned1=1>"),
    ("SCRIPT", "</script><script>window.pwned2=1//"),
    ("SVG", '"><svg onload=window.pwned3=1>'),
]


def run_board(drive, args):
    run = subprocess.run([quorvex] + args, cwd=os.path.join(drive, "TG"),
                         env=dict(os.environ, QUORVEX_DRIVES="C=" + drive), capture_output=True)
    if run.returncode != 0:
        fail("quorvex %s ended with %d:\n%s" % (args, run.returncode, run.stdout.decode("latin-1")))


def example_page():
    drive = os.path.join(work, "example")
    shutil.copytree(os.path.join(source, "examples", "board"), os.path.join(drive, "TG"))
    page, data = os.path.join(work, "example.html"), os.path.join(work, "example.json")
    run_board(drive, ["/N", "/G", "/S", "/X:SKIP.LST", "--html=" + page, "--json=" + data])
    with open(data, encoding="utf-8") as f:
        return page, json.load(f)


def hostile_page():
    drive = os.path.join(work, "hostile")
    board = os.path.join(drive, "TG")
    os.makedirs(os.path.join(board, "DATA"))
    lines = ["status|C:\\TG\\DATA|" + HOSTILE_BOARD]
    lines += ["board|2|%s|%s" % base for base in HOSTILE_BASES]
    with open(os.path.join(work, "hostile.txt"), "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([mkboard, os.path.join(work, "hostile.txt"), board, os.path.join(board, "DATA")], check=True)
    log = "----------  Mon 05 Dec 94 02:00:07  Mail run started\r\n"
    for n, (file_name, _) in enumerate(HOSTILE_BASES):
        log += "  Inbound  (%s) - %d of 9 messages tossed\r\n" % (file_name, n + 1)
    log += "  Outbound (<B>): 2 of 2 messages exported\r\n"
    with open(os.path.join(board, "TELEMAIL.LOG"), "w", encoding="latin-1", newline="") as f:
        f.write(log)
    page = os.path.join(work, "hostile.html")
    run_board(drive, ["--html=" + page])
    return page


def history_page():
    """The example board's page with its traffic history: the ledger's days and the silent bases."""
    drive = os.path.join(work, "history")
    shutil.copytree(os.path.join(source, "examples", "board"), os.path.join(drive, "TG"))
    page = os.path.join(work, "history.html")
    run_board(drive, ["/N", "/G", "/S", "/X:SKIP.LST", "--history=" + os.path.join(work, "history.db"),
                      "--html=" + page])
    return page


def check_history(driver, data):
    rows = driver.execute_script(
        "return Array.from(document.querySelectorAll('section[aria-labelledby=silent] tbody tr'),"
        " r => r.querySelector('.f').textContent)")
    if rows != [base["fileName"] for base in data["bases"]]:
        fail("the silent bases table lists %s, not the run's bases" % rows)
    days = driver.execute_script("return document.querySelectorAll('svg.chart g').length")
    if days == 0:
        fail("the history page has no bar in its chart")


# A board named in code page 437 (the board's files hold these names in it)
# and the bases of its page: (file name, name, traffic from the first week).
CP437_BOARD = "M\u00fchle BBS \u2591\u2592\u2593"
CP437_BASES = [
    ("B\u00d6RSE", "B\u00f6rse & M\u00e4rkte", 0),
    ("CAF\u00c9", "Caf\u00e9 Klatsch", 0),
    ("LINUX", "Linux Help", 0),
    ("FIDOSYS", "Fido Sysops Echo Conference of Region 24", 60),
    ("STILLE", "Stille Ecke", None),
]
CP437_NIGHTS = 100  # one night a week for two years


def cp437_history_page():
    """Two years of weekly mail runs in one log, read into a history: its last 90 days with traffic
    are more than 90 days apart, a header's year typed 89 is a day of 2089, and a section under a
    header naming no calendar day is undated."""
    drive = os.path.join(work, "cp437")
    board = os.path.join(drive, "TG")
    os.makedirs(os.path.join(board, "DATA"))
    lines = ["status|C:\\TG\\DATA|" + CP437_BOARD]
    lines += ["board|2|%s|%s" % (file_name, name) for file_name, name, _ in CP437_BASES]
    with open(os.path.join(work, "cp437.txt"), "w", encoding="cp437") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([mkboard, os.path.join(work, "cp437.txt"), board, os.path.join(board, "DATA")], check=True)
    day = datetime.date(1993, 1, 4)
    log = ""
    for night in range(CP437_NIGHTS):
        log += "----------  %s  02:00:07  Mail run started\r\n" % day.strftime("%a %d %b %y")
        for k, (file_name, _, start) in enumerate(CP437_BASES):
            if start is not None and night >= start:
                log += "  Inbound  (%s) - %d of 99 messages tossed\r\n" % (file_name, 10 * (k + 1) + night % 7)
                log += "  Outbound (%s): %d of 99 messages exported\r\n" % (file_name, (night * (k + 3)) % 11)
        day += datetime.timedelta(days=7)
    log += "----------  Thu 31 Apr 94  02:00:07  Mail run started\r\n  Inbound  (LINUX) - 7 of 7 messages tossed\r\n"
    log += "----------  Mon 05 Dec 89  02:00:07  Mail run started\r\n  Inbound  (CAF\u00c9) - 3 of 3 messages tossed\r\n"
    with open(os.path.join(board, "TELEMAIL.LOG"), "w", encoding="cp437", newline="") as f:
        f.write(log)
    page = os.path.join(work, "cp437.html")
    run_board(drive, ["--history=" + os.path.join(work, "cp437.db"), "--html=" + page])
    return page


# What a reader sees, measured in the laid-out page: visible sections
# without their line of days, names not as typed, cells whose text is cut,
# boxes that reach past the window, dates broken over two lines.
LOOK_SCRIPT = """
const shown = e => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
const width = document.documentElement.clientWidth;
const out = {sections: [], names: [], fileNames: [], clipped: [], wide: [], wrapped: [], sparks: [], h1: '',
             plot: 0, main: 0, scale: [], top: ''};
out.h1 = document.querySelector('h1').textContent;
for (const s of document.querySelectorAll('main section')) {
  const p = s.querySelector(':scope > p.period');
  out.sections.push([s.querySelector('h2').textContent, p && shown(p) ? p.textContent : null]);
}
for (const n of document.querySelectorAll('.n')) out.names.push(n.textContent);
for (const n of document.querySelectorAll('.f')) out.fileNames.push(n.textContent);
for (const c of document.querySelectorAll('th, td')) {
  if (!shown(c)) continue;
  if (c.scrollWidth > c.clientWidth) out.clipped.push(c.textContent);
  if (c.getBoundingClientRect().right > width + 0.5) out.wide.push(c.textContent);
}
for (const w of document.querySelectorAll('.wrap')) {
  if (shown(w) && w.scrollWidth > w.clientWidth) out.wide.push('a table wider than its box: ' + w.textContent.slice(0, 60));
}
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let t = walker.nextNode(); t; t = walker.nextNode()) {
  if (!shown(t.parentElement)) continue;
  for (const m of t.data.matchAll(/\d{4}-\d\d-\d\d/g)) {
    const r = document.createRange();
    r.setStart(t, m.index);
    r.setEnd(t, m.index + m[0].length);
    if (new Set(Array.from(r.getClientRects(), b => Math.round(b.top))).size > 1) out.wrapped.push(m[0]);
  }
}
for (const s of document.querySelectorAll('td.spark svg')) out.sparks.push(s.getBoundingClientRect().width);
out.plot = document.querySelector('.plot').getBoundingClientRect().width;
const main = document.querySelector('main');
out.main = main.clientWidth;
out.scale = Array.from(document.querySelectorAll('.scale span'), e => [e.textContent, shown(e)]);
out.top = document.querySelector('.key').textContent;
return out;
"""


def check_as_seen(driver, width, scheme):
    """The history's page at one width and colour scheme, as a reader sees it."""
    seen = driver.execute_script(LOOK_SCRIPT)
    where = "%dpx, %s: " % (width, scheme)
    if seen["h1"] != CP437_BOARD:
        fail(where + "the board's name shows as %r" % seen["h1"])
    names = {name for _, name, _ in CP437_BASES}
    if set(seen["names"]) != names:
        fail(where + "the bases' names show as %s, not %s" % (sorted(set(seen["names"])), sorted(names)))
    if set(seen["fileNames"]) != {file_name for file_name, _, _ in CP437_BASES}:
        fail(where + "the file names show as %s" % sorted(set(seen["fileNames"])))
    for title, period in seen["sections"]:
        if not period:
            fail(where + "the section %r does not say which days it shows" % title)
    periods = dict(seen["sections"])
    chart = periods.get("Messages per day", "")
    if not ("last 90 days with traffic" in chart and "2089-12-05" in chart and "only those" in chart):
        fail(where + "the chart's days read %r" % chart)
    if "In this run's window" not in periods.get("Bases", ""):
        fail(where + "the run's table's days read %r" % periods.get("Bases"))
    if seen["clipped"] or seen["wide"]:
        fail(where + "cut or too wide: %s %s" % (seen["clipped"][:5], seen["wide"][:5]))
    if seen["wrapped"]:
        fail(where + "dates broken over two lines: %s" % seen["wrapped"][:5])
    if not seen["sparks"] or min(seen["sparks"]) < 56:
        fail(where + "each base's chart is %s pixels wide" % seen["sparks"])
    if seen["plot"] < 0.95 * seen["main"]:
        fail(where + "the chart is %d pixels wide in %d" % (seen["plot"], seen["main"]))
    labels = [text for text, visible in seen["scale"] if visible]
    if len(labels) < 2 or labels[-1] != "0" or "Full height: %s messages" % labels[0] not in seen["top"]:
        fail(where + "the chart's scale reads %s beside %r" % (labels, seen["top"]))


def check_cp437_history(driver):
    notes = driver.execute_script(
        "return Array.from(document.querySelectorAll('section[aria-labelledby=daily] > p:not(.period)'),"
        " p => p.textContent)")
    if not any("no calendar date" in note and "7 in" in note for note in notes):
        fail("the undated section is not told beside the charts: %s" % notes)
    bars = driver.execute_script("return document.querySelectorAll('svg.chart > g').length")
    if bars != 90:
        fail("the history's chart has %d days, not its last 90 with traffic" % bars)
    for width, height, mobile in ((1280, 1000, False), (390, 844, True)):
        viewport(driver, width, height, mobile)
        for scheme in ("light", "dark"):
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            check_as_seen(driver, width, scheme)
            screenshot(driver, "traffic-page-%s-%s.png" % ("phone" if mobile else "desktop", scheme), whole=True)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    viewport(driver, 1280, 1000, False)


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    # The machine may have no network: without these chromium waits on connections.
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1280,1000"):
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def open_page(driver, path):
    driver.get("file://" + path)
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    if errors:
        fail("console errors on %s: %s" % (path, errors))
    fetched = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
    if fetched:
        fail("the page fetched %s" % fetched)


def viewport(driver, width, height, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})


def screenshot(driver, name, whole=False):
    path = os.path.join(artefacts, name)
    if whole:  # the page from top to bottom, as far as it scrolls
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    else:
        driver.save_screenshot(path)
    print("screenshot: " + path)


def row_values(driver):
    """The bases' rows as the reader sees them: name, inbound, outbound, total."""
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#bases tbody tr'), r => ["
        "r.cells[0].querySelector('.n').textContent, +r.cells[1].textContent, +r.cells[2].textContent,"
        "+r.cells[3].textContent])")


def aria_sorts(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#bases thead th'), h => h.getAttribute('aria-sort'))")


def check_sorting(driver, data):
    rows = row_values(driver)
    if [r[0] for r in rows] != [b["name"] for b in data["bases"]]:
        fail("the rows are not in the report's order at first: %s" % rows)
    for b, r in zip(data["bases"], rows):
        if r[1:] != [b["inbound"], b["outbound"], b["inbound"] + b["outbound"]]:
            fail("row %s does not hold the base's numbers %s" % (r, b))
    buttons = driver.find_elements(By.CSS_SELECTOR, "#bases thead button")
    if [b.text for b in buttons] != ["Base", "Inbound", "Outbound", "Total"]:
        fail("the sortable headings are %s" % [b.text for b in buttons])
    for column, button in enumerate(buttons):
        orders = []
        for click in range(2):
            if click == 0:
                button.click()
            else:
                button.send_keys(Keys.ENTER)  # the keyboard sorts as well as the mouse
            after = row_values(driver)
            if sorted(map(tuple, after)) != sorted(map(tuple, rows)):
                fail("sorting lost or changed rows: %s" % after)
            keys = [r[column] for r in after]
            if column > 0:
                want = sorted(keys, reverse=(click == 0))
                if keys != want:
                    fail("column %d, click %d: %s is not sorted" % (column, click + 1, keys))
            orders.append(keys)
            sorts = aria_sorts(driver)
            expected = (["ascending", "descending"] if column == 0 else ["descending", "ascending"])[click]
            if sorts[column] != expected or any(s for k, s in enumerate(sorts) if k != column):
                fail("column %d, click %d: aria-sort is %s" % (column, click + 1, sorts))
            last = driver.execute_script("var r = document.getElementById('bases').rows; return r[r.length-1].cells[0].textContent")
            if last != "Total":
                fail("the last row is %r, not the totals" % last)
        if orders[0] == [r[column] for r in rows] and column == 0:
            fail("a click on the name did not reorder the rows")
        if orders[1] != orders[0][::-1] and len(set(orders[0])) == len(orders[0]):
            fail("column %d: the second click did not reverse %s" % (column, orders[0]))


def check_chart(driver, data):
    start = datetime.date.fromisoformat(data["period"]["startDate"])
    end = datetime.date.fromisoformat(data["period"]["endDate"])
    days = (end - start).days + 1
    bars = driver.execute_script(
        "return Array.from(document.querySelectorAll('svg.chart > g'), g => "
        "[g.querySelector('title').textContent, g.querySelectorAll('rect.i').length, g.querySelectorAll('rect.o').length,"
        " +g.querySelector('rect.i').getAttribute('height'), +g.querySelector('rect.o').getAttribute('height')])")
    if len(bars) != days:
        fail("the chart has %d days, the window %d" % (len(bars), days))
    per_day = {}
    for base in data["bases"]:
        for day in base["days"]:
            counts = per_day.setdefault(day["date"], [0, 0])
            counts[0] += day["inbound"]
            counts[1] += day["outbound"]
    for k, (title, ins, outs, in_height, out_height) in enumerate(bars):
        date = (start + datetime.timedelta(days=k)).isoformat()
        inbound, outbound = per_day.get(date, [0, 0])
        if (ins, outs) != (1, 1) or title != "%s: %d in, %d out" % (date, inbound, outbound):
            fail("day %d of the chart is %r, not %s with %d in, %d out" % (k, title, date, inbound, outbound))
        if (in_height > 0) != (inbound > 0) or (out_height > 0) != (outbound > 0):
            fail("the bars of %s do not show its traffic" % date)
    label = driver.execute_script(
        "var s = document.querySelector('svg.chart'); return [s.getAttribute('role'),"
        " s.getAttribute('aria-labelledby').split(' ').map(id => document.getElementById(id).textContent)]")
    if label[0] != "img" or start.isoformat() not in label[1][1] or end.isoformat() not in label[1][1]:
        fail("the chart's accessible name and description are %s" % label)
    sparks = driver.execute_script("return document.querySelectorAll('#bases tbody td.spark svg').length")
    if sparks != sum(1 for b in data["bases"] if b["days"]):
        fail("%d rows have a per-day chart" % sparks)


def check_look(driver):
    background = "return getComputedStyle(document.body).backgroundColor"
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    dark = driver.execute_script(background)
    screenshot(driver, "traffic-page-dark.png")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"media": "print", "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    printed = driver.execute_script(background)
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                           {"features": [{"name": "prefers-color-scheme", "value": "light"}]})
    light = driver.execute_script(background)
    if light != "rgb(255, 255, 255)" or dark == light or printed != light:
        fail("backgrounds: light %s, dark %s, print %s" % (light, dark, printed))

    plot = driver.execute_script(
        "return [document.querySelector('.plot').getBoundingClientRect().width, document.querySelector('main').clientWidth]")
    if plot[0] < 0.95 * plot[1]:
        fail("the chart of a short window is %d pixels wide in %d" % tuple(plot))

    viewport(driver, 360, 800, True)
    widths = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
    if widths[0] > widths[1]:
        fail("on a phone the page scrolls sideways: %d wide in %d" % tuple(widths))
    screenshot(driver, "traffic-page-phone.png")
    # On a phone of 390 pixels the bases' table fits whole, a sorted column's arrow too.
    viewport(driver, 390, 844, True)
    seen = driver.execute_script(LOOK_SCRIPT)
    if seen["clipped"] or seen["wide"] or seen["wrapped"]:
        fail("on a 390-pixel phone: cut %s, too wide %s, dates broken %s" %
             (seen["clipped"][:5], seen["wide"][:5], seen["wrapped"][:5]))
    viewport(driver, 1280, 1000, False)
    screenshot(driver, "traffic-page-desktop.png")


def check_hostile(driver):
    globals_set = driver.execute_script(
        "return ['pwnedBoard', 'pwnedImg', 'pwned1', 'pwned2', 'pwned3'].filter(n => n in window)")
    if globals_set:
        fail("a name ran a script: %s" % globals_set)
    shown = driver.execute_script(
        "return [document.querySelector('h1').textContent, document.title,"
        " Array.from(document.querySelectorAll('#bases tbody .n'), n => n.textContent),"
        " document.querySelectorAll('img, svg [onload], script').length]")
    if shown[0] != HOSTILE_BOARD or shown[1] != "Mail traffic of " + HOSTILE_BOARD:
        fail("the board's name shows as %r / %r" % (shown[0], shown[1]))
    if shown[2] != [name for _, name in HOSTILE_BASES]:
        fail("the bases' names show as %s" % shown[2])
    if shown[3] != 1:
        fail("the page holds %d images, handlers or scripts, not its one script" % shown[3])
    outside = driver.execute_script(
        "return Array.from(document.querySelectorAll('section[aria-labelledby=outside] tbody th'), t => t.textContent)")
    if outside != ["<B>"]:
        fail("the names outside the report show as %s" % outside)
    screenshot(driver, "traffic-page-hostile.png")


def main():
    page, data = example_page()
    hostile = hostile_page()
    history = history_page()
    cp437 = cp437_history_page()
    driver = start_browser()
    try:
        open_page(driver, page)
        check_sorting(driver, data)
        check_chart(driver, data)
        check_look(driver)
        open_page(driver, hostile)
        check_hostile(driver)
        open_page(driver, history)
        check_history(driver, data)
        open_page(driver, cp437)
        check_cp437_history(driver)
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    print("ok: sorting, chart, look, names, history and the page as seen checked in %s" % driver.capabilities.get("browserVersion"))


main()
