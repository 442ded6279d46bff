#!/usr/bin/python3
"""Every piece of code the documentation cites still exists.

Reads README.md, docs/*.md and the manual pages (man/*.1, man/*.5) and finds
their code citations:

  `Class::Method`, `Namespace::Function()`   the qualifier must be a class,
                                             struct, enum or namespace of the
                                             sources, and the member must be
                                             declared where it is, or be
                                             written qualified somewhere;
  `Function()`, `function(args)`             some source must define or call
                                             it (C++) or define it (Python);
  `CamelCaseName`, `_PrivateName`            a word of some source;
  `src/sampler/GFFWriter.cpp`, `bench/x`     a file or folder of the checkout
                                             (x may leave out a suffix, as a
                                             program built from x.cpp does).

The sources are include/, src/, applications/, workflow/, scripts/, fuzz/,
bench/, tests/support/ and CMakeLists.txt.

Markdown citations are inline code spans outside fenced blocks; in manual
pages, any qualified name in the text. Only names are checked, not
signatures, so moving a function to another file or layer keeps its citation
good; renaming or deleting it does not.

Usage: check_doc_citations.py [ROOT]   (default: the checkout this file is in)
Exit status: 0 when every citation resolves, 1 when one does not (each is
listed as FILE:LINE: CITATION: why), 2 when ROOT holds no documentation.
"""
import glob
import os
import re
import sys

SOURCE_DIRS = ["include", "src", "applications", "workflow", "scripts", "fuzz", "bench", "tests/support"]
SOURCE_FILES = ["CMakeLists.txt"]
SOURCE_SUFFIXES = (".h", ".cpp", ".py", ".smk")
DOC_PATTERNS = ["README.md", "docs/*.md", "man/*.1", "man/*.5"]

IDENTIFIER = r"[A-Za-z_][A-Za-z0-9_]*"
QUALIFIED = re.compile(r"(?<![\w:])(%s(?:::%s)+)" % (IDENTIFIER, IDENTIFIER))
CALL = re.compile(r"(?<![\w.:$-])(%s)\((?:[^()]*)\)" % IDENTIFIER)
# Two humps at least (MotifRefinement, PValueTable), or a private _Name.
CAMEL = re.compile(r"^(?:_[A-Z][A-Za-z0-9]*|[A-Z][a-z0-9]+(?:[A-Z]+[a-z0-9]*)+|[A-Z]{2,}[a-z]+[A-Za-z0-9]*)$")
# Qualifiers that belong to a library, not to this code.
FOREIGN = {"std", "testing", "benchmark", "os", "re", "sys", "csv", "nx", "networkx"}
# Names of other programs that the documentation quotes (Snakemake's message).
FOREIGN_WORDS = {"IncompleteFilesException"}
# A path into the checkout; one followed by a placeholder (tests/unit/<layer>)
# or a pattern (man/*.5) is no citation of a file.
PATH = re.compile(r"(?<![\w/.$-])((?:%s)/[A-Za-z0-9_./-]*[A-Za-z0-9_/])(?![A-Za-z0-9_./<*{-])"
                  % "|".join(["include", "src", "applications", "tests", "bench", "workflow",
                              "scripts", "fuzz", "man", "examples", "docs", "cmake"]))
# A consensus such as TwTGTGATnnnCnTCA is no name.
NUCLEOTIDE_CODES = re.compile(r"^[ACGTUNRYSWKMBDHVacgtunryswkmbdhv]+$")


class Sources:
    """The words of every source file, and where types are declared."""

    def __init__(self, root):
        self.root = root
        self.texts = {}
        for folder in SOURCE_DIRS:
            for base, _, files in os.walk(os.path.join(root, folder)):
                for name in files:
                    path = os.path.join(base, name)
                    if name.endswith(SOURCE_SUFFIXES) or self._is_script(path):
                        self._read(path)
        for name in SOURCE_FILES:
            if os.path.isfile(os.path.join(root, name)):
                self._read(os.path.join(root, name))
        self.words = set()
        self.calls = set()
        self.declared_in = {}
        for path, text in self.texts.items():
            self.words.update(re.findall(IDENTIFIER, text))
            self.calls.update(re.findall(r"(%s)\s*\(" % IDENTIFIER, text))
            declaration = r"\b(?:class|struct|namespace|enum(?:\s+class)?)\s+(%s)\b" % IDENTIFIER
            for name in re.findall(declaration, text):
                self.declared_in.setdefault(name, []).append(path)

    def _read(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            self.texts[path] = f.read()

    @staticmethod
    def _is_script(path):
        """A file without a suffix that starts with #! (scripts/corvantis-controls)."""
        if os.path.splitext(path)[1] or not os.path.isfile(path):
            return False
        with open(path, "rb") as f:
            return f.read(2) == b"#!"

    def qualified(self, name):
        """None when name (A::B or A::B::C) resolves, else the reason."""
        parts = name.split("::")
        if parts[0] in FOREIGN:
            return None
        if any(name in text for text in self.texts.values()):
            return None
        for outer, inner in zip(parts, parts[1:]):
            homes = self.declared_in.get(outer)
            if not homes:
                return "no class, struct, enum or namespace %s in the sources" % outer
            if not any(re.search(r"\b%s\b" % re.escape(inner), self.texts[home]) for home in homes):
                return "%s declares no %s" % (outer, inner)
        return None

    def call(self, name):
        if name in self.calls:
            return None
        return "no source defines or calls %s()" % name

    def path(self, name):
        where = os.path.join(self.root, name)
        if os.path.exists(where) or glob.glob(glob.escape(where) + ".*"):
            return None
        return "no file or folder %s in the checkout" % name

    def word(self, name):
        if name in self.words or name in FOREIGN_WORDS:
            return None
        return "no source holds the name %s" % name


def markdown_spans(text):
    """(line number, code span) of every inline code span outside fenced blocks."""
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            continue
        for span in re.findall(r"`([^`]+)`", line):
            yield number, span


def man_text(text):
    """(line number, text) of every line of a manual page, escapes removed."""
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith(".\\\""):
            continue
        line = re.sub(r"\\f[BIRP]|\\f\(..|\\&|\\\(..", "", line)
        yield number, line.replace("\\-", "-").replace("\\e", "\\")


def citations(span, code_span):
    """(kind, name) of every citation in a piece of text. Calls and bare
    CamelCase names count only in a markdown code span (a manual page's
    chi2_3(0.95) is arithmetic), a bare name only when it is the whole span."""
    found = [("path", name) for name in PATH.findall(span)]
    for name in QUALIFIED.findall(span):
        found.append(("qualified", name))
    if not code_span:
        return found
    without_qualified = QUALIFIED.sub(" ", span)
    for name in CALL.findall(without_qualified):
        found.append(("call", name))
    bare = span.strip()
    if CAMEL.match(bare) and not NUCLEOTIDE_CODES.match(bare):
        found.append(("word", bare))
    return found


def check(root):
    sources = Sources(root)
    docs = []
    for pattern in DOC_PATTERNS:
        docs.extend(sorted(glob.glob(os.path.join(root, pattern))))
    if not docs:
        print("check_doc_citations.py: no documentation under %s" % root, file=sys.stderr)
        return 2
    failures = []
    count = 0
    for path in docs:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if path.endswith(".md"):
            pieces = ((number, span, True) for number, span in markdown_spans(text))
        else:
            pieces = ((number, line, False) for number, line in man_text(text))
        for number, piece, whole in pieces:
            for kind, name in citations(piece, whole):
                count += 1
                why = getattr(sources, kind)(name)
                if why:
                    shown = name + ("()" if kind == "call" else "")
                    failures.append("%s:%d: %s: %s" % (os.path.relpath(path, root), number, shown, why))
    for failure in failures:
        print(failure)
    print("%d citations in %d files, %d unresolved" % (count, len(docs), len(failures)))
    return 1 if failures else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, os.pardir)
    return check(os.path.abspath(root))


if __name__ == "__main__":
    sys.exit(main())
