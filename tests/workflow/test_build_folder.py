#!/usr/bin/python3
"""The README's quick-start commands build into the folder where the workflow,
the example script and the README's later commands look for the programs."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def quick_start_commands():
    section = read("README.md").split("## Quick start", 1)[1].split("\n## ", 1)[0]
    blocks = re.findall(r"```sh\n\s*(.*?)\n\s*```", section, re.S)
    return [block for block in blocks if block.startswith("cmake ")]


def folders(command):
    """Every folder the command configures, builds, tests or runs from."""
    named = re.findall(r"(?:-B|--build|--test-dir)\s+(\S+)", command)
    named += re.findall(r"CORVANTIS_BUILD_DIR=(\S+)", command)
    return set(named)


def main():
    failures = []
    commands = quick_start_commands()
    if len(commands) < 2:
        failures.append("the quick start has %d commands, expected 2" % len(commands))
    workflow_default = re.search(r'os\.path\.join\(workflow\.basedir, os\.pardir, "([^"]+)"\)',
                                 read("workflow/Snakefile")).group(1)
    example_default = re.search(r"CORVANTIS_BUILD_DIR:-([^}]+)\}",
                                read("examples/run_example.sh")).group(1)
    if workflow_default != example_default:
        failures.append("the workflow looks in %s/, run_example.sh in %s/"
                        % (workflow_default, example_default))
    for number, command in enumerate(commands, 1):
        if folders(command) != {workflow_default}:
            failures.append("quick-start command %d uses %s; the workflow looks in %s/"
                            % (number, sorted(folders(command)), workflow_default))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
