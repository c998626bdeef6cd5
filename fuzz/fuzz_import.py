#!/usr/bin/env python3
"""Mutation harness for tools/decosim-import.

usage: fuzz/fuzz_import.py [--seconds S] [--seed N] [--artifacts DIR] [--tool PATH]

Mutates the dive logs of fuzz/corpus/import/ and docs/examples/ (bit flips,
cut and copied ranges, splices of two logs, numbers and dates swapped for
awkward ones, fragments of XML and CSV that once broke the importer) and
imports each result in this process, with -o a profile that already holds
other text, or to standard output, and now and then --dive, --feet,
--minutes-per-leg or -q. Every import must end with status 0 or 1 and say on
standard error only lines "decosim-import: ..." of printable ASCII; status 0
must leave a whole profile and, without -q, end standard error with the one
summary line (under -q there is none), status 1 must leave the profile as it was, no
file beside it and nothing on standard output. Any exception other than the
exit is a fault: the harness prints it, keeps the input in DIR (default: a
new temporary directory) and exits with status 1.

The mutations come from a fixed seed (default 1), so the same run of the same
length tries the same inputs; the run lasts S seconds (default 5).
"""

import argparse
import contextlib
import importlib.machinery
import io
import os
import random
import re
import shutil
import sys
import tempfile
import time
import traceback
import types
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent
TOOL = SOURCE_DIR / "tools" / "decosim-import"
SEED_DIRS = (SOURCE_DIR / "fuzz" / "corpus" / "import", SOURCE_DIR / "docs" / "examples")

# What the profile holds before each import that should leave it alone.
FORMER_PROFILE = b"u:ft:1.0000\n60.0 10\n"
# A whole profile: the unit line, then records, a gas line perhaps before
# each (minutes decimal where a gas switch splits a leg).
GAS_LINE = r"x:[0-9]+(?:\.[0-9])?(?:/[0-9]+(?:\.[0-9])?)?\n"
RECORD = r"[0-9]+\.[0-9] [0-9]+(?:\.[0-9]{1,10})?\n"
WHOLE_PROFILE = re.compile(rf"u:(?:m:0\.3048|ft:1\.0000)\n(?:{GAS_LINE})?{RECORD}(?:(?:{GAS_LINE})?{RECORD})*")
MESSAGE_LINE = re.compile(r"decosim-import: [ -~]*")
# The last line of standard error after an import without -q.
GAS_NAME = r"(?:Air|EAN[0-9.]+|Tx[0-9.]+/[0-9.]+)"
SUMMARY_LINE = re.compile(rf"decosim-import: [0-9]+ dives?, [0-9]+ legs?, [0-9.]+ min, deepest [0-9.]+ (?:m|ft), "
                          rf"gas(?:es)? {GAS_NAME}(?: {GAS_NAME})*")

# Fragments spliced into the logs: the syntax the importer reads and the
# inputs that once escaped it as tracebacks.
FRAGMENTS = (
    b"&xx;", b"&#48;", b"&amp;", b"<![CDATA[5]]>", b"<!DOCTYPE uddf SYSTEM 'uddf.dtd'>\n",
    b"<!DOCTYPE uddf [ %x; ]>\n", b"<!ENTITY a 'b'>", b'<?xml version="1.0" encoding="foo"?>\n',
    b'<?xml version="1.0" encoding="cp932"?>\n', b'<?xml version="1.0" encoding="windows-1252"?>\n',
    b'<?xml version="1.0" encoding="hex"?>\n', b'<?xml version="1.0" encoding="idna"?>\n',
    b"<sample>", b"</sample>", b"<time>1:00</time>", b"<depth>12</depth>",
    b"<sample time='0:30 min' depth='3 m'/>", b"<event name='gaschange' cylinder='1'/>",
    b"<event name='gaschange' value='32'/>", b"<event time='1:00 min' name='gaschange' cylinder='9'/>",
    b"<cylinder o2='32%'/>", b"<gasmix><o2>50%</o2></gasmix>", b"<divecomputer>", b"</divecomputer>",
    b"<dive date='9999-12-31' time='23:59:00'>", b"<dive date='0001-01-01' time='00:00:00+05:00'>",
    b"</dive>", b"<waypoint><divetime>30</divetime><depth>3</depth></waypoint>", b"<switchmix ref='m32'/>",
    b"<tankdata><link ref='nowhere'/></tankdata>", b"<mix id='m32'><o2>0.32</o2></mix>",
    b"<datetime>9999-12-31T23:58:00</datetime>", b"<divenumber>7</divenumber>",
    b'"' + b"a" * 140000 + b'"', b"\x1b[31m", b"\xc2\x9b", b"\xff\xfe", b"\xef\xbb\xbf", b"\x00",
    b"\r\n", b"\n", b";", b",", b"\t", b'"', b":", b"%", b" min", b" ft", b" m",
)
NUMBERS = (
    b"0", b"-0", b"+1", b".5", b"5.", b"1e5", b"1E-3", b"0x1F", b"1_0", b"nan", b"-inf", b"Infinity",
    b"\xd9\xa1\xd9\xa0", b"\xef\xbc\x91", b"9" * 30, b"9" * 5000, b"1:00", b"59:59", b"1:99", b"48:00:01",
    b"", b".", b"-", b"1,5", b"1.5.5", b"65536", b"2162720",
)
DATES = (
    b"0001-01-01", b"9999-12-31", b"9999-12-31T23:59:59+00:00", b"0001-01-01T00:00:00+05:00",
    b"2024-02-30", b"2024-06-01T25:00:00", b"23:59:00-12:00", b"00:00:00+14:00",
)
OPTIONS = ([], [], [], ["--dive", "1"], ["--dive", "2"], ["--dive", "8"], ["--feet"], ["--minutes-per-leg", "5"],
           ["-q"])
EXTENSIONS = (".uddf", ".ssrf", ".xml", ".csv", ".txt")
NUMBER_RUN = re.compile(rb"[0-9]+(?:[.:][0-9]+)*")
DATE_RUN = re.compile(rb"[0-9]{4}-[0-9]{2}-[0-9]{2}(?:T[0-9:]+)?|[0-9]{2}:[0-9]{2}:[0-9]{2}")


def load_tool(path):
    loader = importlib.machinery.SourceFileLoader("decosim_import", path)
    module = types.ModuleType(loader.name)
    module.__file__ = path
    loader.exec_module(module)
    return module


def seed_logs():
    seeds = []
    for directory in SEED_DIRS:
        for path in sorted(directory.iterdir()):
            if path.is_file():
                seeds.append((path.suffix, path.read_bytes()))
    return seeds


def replace_match(rng, data, pattern, choices):
    matches = list(pattern.finditer(data))
    if not matches:
        return data
    match = rng.choice(matches)
    return data[:match.start()] + rng.choice(choices) + data[match.end():]


def mutate(rng, data, seeds):
    """One to four mutations of data."""
    for _ in range(rng.choice((1, 1, 1, 2, 2, 3, 4))):
        kind = rng.randrange(9)
        at = rng.randint(0, len(data))
        if kind == 0 and data:
            index = rng.randrange(len(data))
            data = data[:index] + bytes([data[index] ^ (1 << rng.randrange(8))]) + data[index + 1:]
        elif kind == 1 and data:
            index = rng.randrange(len(data))
            data = data[:index] + bytes([rng.randrange(256)]) + data[index + 1:]
        elif kind == 2:
            end = min(len(data), at + rng.randint(1, 64))
            data = data[:at] + data[end:]
        elif kind == 3:
            end = min(len(data), at + rng.randint(1, 256))
            data = data[:at] + data[at:end] * rng.randint(2, 4) + data[end:]
        elif kind == 4:
            data = data[:at] + rng.choice(FRAGMENTS) + data[at:]
        elif kind == 5:
            data = replace_match(rng, data, NUMBER_RUN, NUMBERS)
        elif kind == 6:
            data = replace_match(rng, data, DATE_RUN, DATES)
        elif kind == 7:
            other = rng.choice(seeds)[1]
            data = data[:at] + other[rng.randint(0, len(other)):]
        else:
            data = data[:at]
    return data


def run_import(tool, arguments):
    """(status, standard output, standard error) of the tool's main(), or
    raises what escaped it."""
    output, errors = io.StringIO(), io.StringIO()
    saved_argv = sys.argv
    sys.argv = ["decosim-import"] + arguments
    try:
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(errors):
            try:
                status = tool.main() or 0
            except SystemExit as leaving:
                status = leaving.code
    finally:
        sys.argv = saved_argv
    return status, output.getvalue(), errors.getvalue()


def check(status, output, errors, profile, to_file, directory, expected_entries, quiet):
    """What is wrong with the outcome of one import, or None."""
    if status not in (0, 1):
        return f"exit status {status!r}"
    for line in errors.splitlines():
        if not MESSAGE_LINE.fullmatch(line):
            return f"a line on standard error that is not a printable decosim-import message: {line!r}"
    written = profile.read_bytes() if to_file else output.encode("utf-8", "surrogateescape")
    if status == 1:
        if not errors:
            return "status 1 without a message"
        if output:
            return "status 1 with output"
        if to_file and written != FORMER_PROFILE:
            return f"status 1, and the profile was changed to {written[:200]!r}"
    elif not WHOLE_PROFILE.fullmatch(written.decode("ascii", "replace")):
        return f"status 0 without a whole profile: {written[:200]!r}"
    else:
        summaries = [line for line in errors.splitlines() if SUMMARY_LINE.fullmatch(line)]
        if quiet and summaries:
            return f"a summary under -q: {summaries[0]!r}"
        if not quiet and (len(summaries) != 1 or not SUMMARY_LINE.fullmatch(errors.splitlines()[-1])):
            return f"status 0 without one summary as the last line of standard error: {errors[-300:]!r}"
    entries = sorted(os.listdir(directory))
    if entries != expected_entries:
        return f"the directory holds {entries}"
    return None


def main():
    parser = argparse.ArgumentParser(prog="fuzz_import.py", description="Mutation harness for decosim-import.")
    parser.add_argument("--seconds", type=float, default=5.0, help="how long to run (default 5)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the mutations (default 1)")
    parser.add_argument("--artifacts", help="where a failing input is kept (default: a new temporary directory)")
    parser.add_argument("--tool", default=str(TOOL), help="the importer to try (default tools/decosim-import)")
    options = parser.parse_args()

    tool = load_tool(options.tool)
    seeds = seed_logs()
    rng = random.Random(options.seed)
    # In memory where there is such a file system: each input is written
    # and each profile synced to disk.
    memory = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    directory = Path(tempfile.mkdtemp(prefix="decosim-fuzz-import.", dir=memory))
    counts = {0: 0, 1: 0}
    runs = 0
    try:
        deadline = time.monotonic() + options.seconds
        while time.monotonic() < deadline:
            extension, data = rng.choice(seeds)
            data = mutate(rng, data, seeds)
            if rng.randrange(8) == 0:
                extension = rng.choice(EXTENSIONS)
            source = directory / ("log" + extension)
            source.write_bytes(data)
            profile = directory / "out.prof"
            profile.write_bytes(FORMER_PROFILE)
            to_file = rng.randrange(4) != 0
            arguments = [str(source)] + (["-o", str(profile)] if to_file else []) + rng.choice(OPTIONS)
            runs += 1
            try:
                status, output, errors = run_import(tool, arguments)
                fault = check(status, output, errors, profile, to_file, directory, sorted([source.name, profile.name]),
                              "-q" in arguments)
            except Exception:  # every exception that escapes the tool is the fault looked for
                fault = "an exception escaped:\n" + traceback.format_exc()
            if fault is not None:
                artifacts = Path(options.artifacts or tempfile.mkdtemp(prefix="decosim-fuzz-import-fault."))
                artifacts.mkdir(parents=True, exist_ok=True)
                kept = artifacts / ("fault-input" + extension)
                kept.write_bytes(data)
                print(f"fuzz_import: input {runs} (seed {options.seed}): {fault}")
                print(f"fuzz_import: the input is kept in {kept}; the options were: {' '.join(arguments[1:])}")
                return 1
            counts[status] += 1
            source.unlink()
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    print(f"fuzz_import: {runs} inputs in {options.seconds:g} s (seed {options.seed}), "
          f"{counts[0]} imported, {counts[1]} refused, no faults")
    return 0


if __name__ == "__main__":
    sys.exit(main())
