#!/usr/bin/env python3
"""What the tests of the test command cost: runs every CTest test of a build
folder (as ctest would: its command, folder and environment), a given number
at once, and prints the processor-seconds (user and system, the test and
everything it started) per test program and the longest tests, with the
total; the wall time of the whole run beside it. A failing test is named and
fails the run.

Usage: benchTests.py <build folder> [jobs] [ctest -R pattern]
"""
import json
import os
import subprocess
import sys
import time


def tests_of(build, pattern):
    command = ["ctest", "--show-only=json-v1"]
    if pattern:
        command += ["-R", pattern]
    listing = json.loads(subprocess.run(command, cwd=build, check=True, capture_output=True, text=True).stdout)
    for test in listing["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        # A test program's runs carry its name as their label; a script's
        # test is a program of its own.
        labels = properties.get("LABELS") or [test["name"]]
        yield {
            "name": test["name"],
            "command": test["command"],
            "folder": properties.get("WORKING_DIRECTORY", build),
            "environment": properties.get("ENVIRONMENT", []),
            "program": labels[0],
            "timeout": float(properties.get("TIMEOUT", 600)),
        }


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    pattern = sys.argv[3] if len(sys.argv) > 3 else ""
    waiting = list(tests_of(build, pattern))
    running = {}
    done = []
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        while waiting or running:
            while waiting and len(running) < jobs:
                test = waiting.pop(0)
                environment = dict(os.environ)
                for setting in test["environment"]:
                    name, _, value = setting.partition("=")
                    environment[name] = value
                log = open(os.path.join(build, "Testing", "bench-tests-" + test["name"].replace("/", "_") + ".log"), "wb")
                process = subprocess.Popen(test["command"], cwd=test["folder"], env=environment,
                                           stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
                running[process.pid] = (test, process, log, time.monotonic())
            pid, status, usage = os.wait4(-1, 0)
            if pid not in running:
                continue
            test, process, log, began = running.pop(pid)
            log.close()
            process.returncode = os.waitstatus_to_exitcode(status)
            done.append((test, usage.ru_utime + usage.ru_stime, time.monotonic() - began, process.returncode))
    wall = time.monotonic() - start

    programs = {}
    for test, cpu, _, _ in done:
        programs[test["program"]] = programs.get(test["program"], 0.0) + cpu
    total = sum(cpu for _, cpu, _, _ in done)
    print(f"{len(done)} tests, {jobs} at once: {total:.0f} processor-seconds, {wall:.0f} s of wall clock")
    print("per program (processor-seconds):")
    for name, cpu in sorted(programs.items(), key=lambda item: -item[1]):
        print(f"  {cpu:8.1f}  {name}")
    print("the longest tests (processor-seconds, wall seconds):")
    for test, cpu, seconds, _ in sorted(done, key=lambda item: -item[1])[:15]:
        print(f"  {cpu:8.1f} {seconds:8.1f}  {test['name']}")
    failed = [test["name"] for test, _, _, code in done if code != 0]
    for name in failed:
        print(f"FAILED: {name} (its output in Testing/bench-tests-{name.replace('/', '_')}.log)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
