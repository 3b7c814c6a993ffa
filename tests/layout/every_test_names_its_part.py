#!/usr/bin/env python3
"""Every test of a build is named and labelled for the part it tests: its name begins with the
part (the first folder of tests/ it lives in) and it carries that part's label, so that
`ctest -L <part>` runs it and a filter by label cannot lose it. Reads the test list as CTest
gives it (`ctest --show-only=json-v1`), from a build folder or from a file.

  every_test_names_its_part.py --parts engine,processor,... (--build DIR [--ctest CTEST] | --json FILE)
"""
import argparse
import json
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--parts", required=True)
    parser.add_argument("--build")
    parser.add_argument("--ctest", default="ctest")
    parser.add_argument("--json")
    args = parser.parse_args()
    parts = set(args.parts.split(","))

    if args.json:
        with open(args.json, encoding="utf-8") as listing:
            tests = json.load(listing)["tests"]
    else:
        listing = subprocess.run([args.ctest, "--test-dir", args.build, "--show-only=json-v1"],
                                 check=True, capture_output=True, text=True).stdout
        tests = json.loads(listing)["tests"]

    wrong = []
    for test in tests:
        name = test["name"]
        labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
        part = name.split(".", 1)[0]
        if part not in parts:
            wrong.append(f"{name}: its name does not begin with a part ({', '.join(sorted(parts))})")
        elif part not in labels:
            wrong.append(f"{name}: it lacks the label {part} (it has {labels or 'none'})")

    for line in wrong:
        print(line)
    print(f"{len(tests)} tests listed, {len(wrong)} not named or labelled for their part")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
