#!/usr/bin/env python3
"""The README's list of combinations that end or stop later and the sweep's
list of expected stops (scripts/sweep-expected-stops.txt) name the same
combinations: each line of the stops file gives its combination before the
first colon of its reason, and each item of the README's list starts with
that combination and a colon. Each pattern of the stops file must also find
the message that the README quotes for it, where it quotes one."""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
README = ROOT / "README.md"
STOPS = ROOT / "scripts" / "sweep-expected-stops.txt"
LEAD = "A few combinations end or stop later, as intended."


def readme_items(text):
    """The items of the list that follows LEAD: combination -> item text."""
    start = text.find(LEAD)
    if start < 0:
        sys.exit(f"README.md: the paragraph starting '{LEAD}' is missing")
    items, current = {}, None
    for line in text[start:].splitlines()[1:]:
        if line.startswith("- "):
            combination, sep, rest = line[2:].partition(": ")
            if not sep:
                sys.exit(f"README.md: list item without 'combination: ': {line}")
            current = combination
            items[current] = rest
        elif current is not None and line.startswith("  "):
            items[current] += " " + line.strip()
        elif current is not None and not line.strip():
            break
    return items


def stop_lines(text):
    """combination -> pattern, from the stops file."""
    stops = {}
    for line in text.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        pattern, _, reason = line.partition("\t")
        combination = reason.split(":")[0].strip()
        if combination in stops:
            sys.exit(f"{STOPS.name}: combination named twice: {combination}")
        stops[combination] = re.compile(pattern)
    return stops


def main():
    items = readme_items(README.read_text())
    stops = stop_lines(STOPS.read_text())
    failures = []
    for combination in sorted(set(stops) - set(items)):
        failures.append(f"in {STOPS.name} but not in the README's list: {combination}")
    for combination in sorted(set(items) - set(stops)):
        failures.append(f"in the README's list but not in {STOPS.name}: {combination}")
    for combination in sorted(set(items) & set(stops)):
        quoted = re.findall(r'"([^"]+)"', items[combination])
        messages = [q for q in quoted if q != "x"]
        if messages and not stops[combination].search("\n".join(messages)) and \
                not any(stops[combination].search(m) for m in messages):
            failures.append(f"the pattern of '{combination}' does not find the message the README quotes: "
                            f"{messages}")
    for f in failures:
        print(f)
    print(f"{len(items)} combinations in the README, {len(stops)} in {STOPS.name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
