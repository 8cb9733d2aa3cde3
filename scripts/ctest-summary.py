"""Sums up a CTest run from its JUnit file (ctest --output-junit FILE).

    python3 scripts/ctest-summary.py FILE [--failures]

Prints one line: the tests run, passed, failed and skipped. With --failures it
first prints every failed test with its output. The output of a GoogleTest
program longer than 200 lines is cut to its failed cases and its closing
lines (the file holds the whole of it)."""
import sys
import xml.etree.ElementTree as ET

LONG = 200


def gtest_failures(lines):
    """The blocks of the failed cases ([ RUN ] .. [  FAILED  ]) and the closing lines."""
    kept, block = [], []
    for line in lines:
        if line.startswith("[ RUN      ]"):
            block = [line]
        elif block:
            block.append(line)
            if line.startswith("[       OK ]") or line.startswith("[  SKIPPED ]"):
                block = []
            elif line.startswith("[  FAILED  ]"):
                kept.extend(block)
                block = []
    closing = [l for l in lines if l.startswith("[  FAILED  ]") or l.startswith("[  PASSED  ]")
               or l.startswith("[==========]") or "random seed" in l.lower()]
    return kept + closing


def main():
    path = sys.argv[1]
    show = "--failures" in sys.argv[2:]
    try:
        suite = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        print("no test results (%s)" % e)
        return 1
    cases = suite.findall("testcase")
    failed = [c for c in cases if c.find("failure") is not None or c.get("status") == "fail"]
    skipped = [c for c in cases if c not in failed and (c.get("status") in ("notrun", "disabled")
                                                          or c.find("skipped") is not None)]
    if show:
        for c in failed:
            out = (c.findtext("system-out") or "").splitlines()
            failure = c.find("failure")
            reason = failure.get("message", "") if failure is not None else ""
            print("---- FAILED: %s (%s s)%s" % (c.get("name"), c.get("time"), ": " + reason if reason else ""))
            if len(out) > LONG and any(l.startswith("[ RUN      ]") for l in out):
                cut = gtest_failures(out)
                print("\n".join(cut))
                print("(%d of %d lines shown: the failed cases; the whole output is in %s)"
                      % (len(cut), len(out), path))
            else:
                print("\n".join(out))
        if failed:
            print("----")
    passed = len(cases) - len(failed) - len(skipped)
    print("%d tests: %d passed, %d failed, %d skipped%s" % (
        len(cases), passed, len(failed), len(skipped),
        " (" + ", ".join(c.get("name") for c in skipped) + ")" if 0 < len(skipped) <= 5 else ""))
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
