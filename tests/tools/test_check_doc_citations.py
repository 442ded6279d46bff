#!/usr/bin/python3
"""check_doc_citations.py on a hand-made checkout: it passes the citations
that resolve and names each one that does not, with its file and line."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_doc_citations.py")

SOURCES = {
    "include/motif/Reader.h": "class Reader {\n public:\n  bool Read();\n private:\n  int _Width() const;\n};\n",
    "src/core/Text.cpp": "namespace VELUMTRIX {\nvoid Quote(const char* text) {}\n}\n",
    "workflow/scripts/formats.py": "def read_fasta(path):\n    return []\n",
}

# (documentation line, the citation it should be refused for, or None)
CASES = [
    ("`Reader::Read`", None),
    ("`Reader::_Width()`", None),
    ("`VELUMTRIX::Quote()`", None),
    ("`read_fasta()` and `read_fasta(path)`", None),
    ("`Reader`, a single word that is no name: `TwTGTGATnnnCnTCA`", None),
    ("`std::vector`, a library's", None),
    ("`src/core/Text.cpp`, `src/core/Text` built from it, `tests/unit/<layer>/`, `man/*.5`", None),
    ("`src/core/Gone.cpp` (in `src/core/Text.cpp`)", "src/core/Gone.cpp"),
    ("`Reader::Gone`", "Reader::Gone"),
    ("`Writer::Write`", "Writer::Write"),
    ("`read_fastq()`", "read_fastq()"),
    ("`MemeReader`", "MemeReader"),
]


def write(root, path, text):
    path = os.path.join(root, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for path, text in SOURCES.items():
            write(root, path, text)
        lines = [line for line, _ in CASES]
        write(root, "docs/guide.md", "\n".join(lines) + "\n```sh\n`Fenced::Out` is a command\n```\n")
        write(root, "man/tool.5", ".TH TOOL 5\n\\fBReader::Read\\fR and \\fBReader::Lost\\fR; chi2_3(0.95)\n"
                                  "see docs/guide.md and docs/lost.md\n")
        status, output = run(root)
        expected = ["docs/guide.md:%d: %s:" % (number, cited)
                    for number, (_, cited) in enumerate(CASES, 1) if cited]
        expected.append("man/tool.5:2: Reader::Lost:")
        expected.append("man/tool.5:3: docs/lost.md:")
        found = [line for line in output.splitlines() if line.startswith(("docs/", "man/"))]
        if status != 1:
            failures.append("status %d, expected 1" % status)
        for prefix in expected:
            if not any(line.startswith(prefix) for line in found):
                failures.append("not refused: " + prefix)
        if len(found) != len(expected):
            failures.append("refused %d citations, expected %d:\n%s" % (len(found), len(expected), output))

        os.remove(os.path.join(root, "man/tool.5"))
        write(root, "docs/guide.md", "\n".join(line for line, cited in CASES if not cited) + "\n")
        status, output = run(root)
        if status != 0:
            failures.append("sound citations gave status %d:\n%s" % (status, output))

    with tempfile.TemporaryDirectory() as empty:
        status, _ = run(empty)
        if status != 2:
            failures.append("a folder without documentation gave status %d, expected 2" % status)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
