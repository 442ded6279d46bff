#!/usr/bin/python3
"""One name for one thing across the C++ tree; safe to run again and again.

  rename     every accessor of a class's last error is Error(); the older
             spellings ErrorText(), Problem() and LoadProblem() go.
  namespace  the library (include/, src/) lives in namespace corvantis; each
             header ends with using-declarations that keep its plain names
             usable at global scope and the alias VELUMTRIX for the free
             functions. The helpers' namespaces are corvantis::tool
             (applications), corvantis::test (tests) and corvantis::fuzz.

Run from the top of the tree: tools/corvantis_names.py [rename] [namespace]
(both when no step is named). Each run takes off what an earlier run added and
adds it again, so a file done before comes out the same, a class added to a
header since gets its plain name, and a file that a merge left half done is
mended. Run clang-format-14 -i on the changed files afterwards.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CODE_DIRS = ("include", "src", "applications", "tests", "fuzz", "bench")
OPEN = "namespace corvantis {"
CLOSE = "}  // namespace corvantis"
PLAIN_NAMES = "// The plain names that code outside the namespace uses."

RENAMES = [
    (re.compile(r"\b(?:ErrorText|LoadProblem)\b"), "Error"),
    (re.compile(r"\bProblem\(\)"), "Error()"),
]
HELPER_NAMESPACES = [("toolcommandline", "corvantis::tool"), ("testsupport", "corvantis::test"),
                     ("fuzzsupport", "corvantis::fuzz")]


def code_files(dirs):
    for folder in dirs:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path


def doc_files():
    """The pages that cite code by name, so that they follow it."""
    yield from (path for path in [ROOT / "README.md"] if path.exists())
    yield from sorted((ROOT / "docs").rglob("*.md"))


def write_if_changed(path, text):
    if path.read_text() != text:
        path.write_text(text)
        print("changed", path.relative_to(ROOT))


def rename():
    for path in list(code_files(CODE_DIRS)) + list(doc_files()):
        text = path.read_text()
        for pattern, name in RENAMES:
            text = pattern.sub(name, text)
        write_if_changed(path, text)


# ---- namespace ---------------------------------------------------------------


def blank_out(text):
    """text with comments, strings and character literals turned to blanks,
    line ends kept, so that braces and names can be counted safely."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            delim = text[i + 2:text.index("(", i)]
            j = text.index(")" + delim + '"', i) + len(delim) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def preamble_end(lines, blanked_lines):
    """Index of the line after the last preprocessor line of the leading run of
    preprocessor lines, blanks and comments. Exits when an #include follows
    code (it would land inside the namespace) or the preprocessor nests."""
    last, depth, i = 0, 0, 0
    while i < len(lines):
        stripped = blanked_lines[i].strip()
        if stripped.startswith("#"):
            if re.match(r"#\s*if", stripped):
                depth += 1
            elif re.match(r"#\s*endif", stripped):
                depth -= 1
            while lines[i].rstrip().endswith("\\"):
                i += 1
            last = i + 1
        elif stripped:
            break
        i += 1
    for j in range(i, len(lines)):
        if re.match(r"\s*#\s*include", lines[j]) and j < len(lines) - 1:
            sys.exit("%s:%d: an #include after code would land inside the namespace"
                     % (current_path, j + 1))
    return last, depth


def top_level_names(body):
    """Names a header body declares at its own level, in order: (kind, name)."""
    text = blank_out(body)
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)
    names = []
    statement, i, n = "", 0, len(text)
    while i < n:
        c = text[i]
        if c == "{":
            depth, j = 1, i + 1
            while depth:
                depth += {"{": 1, "}": -1}.get(text[j], 0)
                j += 1
            inner = text[i + 1:j - 1]
            head = " ".join(statement.split())
            if re.match(r"(?:inline\s+)?namespace\b", head):
                name = head.split()[-1]
                if name == "namespace":
                    sys.exit("%s: an anonymous namespace in a header" % current_path)
                names.append(("namespace", name))
                statement = ""
            elif head.endswith("=") or re.search(r"\benum\b", head) is None and "(" not in head \
                    and not re.search(r"\b(?:class|struct|union)\b", head):
                statement += " = "  # an initializer; the statement goes on to its ";"
            else:
                if re.search(r"\benum\b", head) and not re.search(r"\benum\s+(?:class|struct)\b",
                                                                  head):
                    for enumerator in inner.split(","):
                        match = re.match(r"\s*(\w+)", enumerator)
                        if match:
                            names.append(("enumerator", match.group(1)))
                statement += " {} "
                if "(" in head and not re.search(r"\b(?:class|struct|union|enum)\b",
                                                 head.split("(")[0]):
                    names.extend(declared(statement))
                    statement = ""
            i = j
            continue
        if c == ";":
            names.extend(declared(statement))
            statement = ""
        else:
            statement += c
        i += 1
    return names


def declared(statement):
    s = " ".join(statement.split())
    s = re.sub(r"^template\s*<.*?>\s*(?=(?:class|struct|union|using|\w+\s))", "", s)
    if not s or s.startswith(("static_assert", "using namespace", "friend")):
        return []
    match = re.match(r"(?:using\s+)(\w+)\s*=", s)
    if match:
        return [("type", match.group(1))]
    if s.startswith("using "):
        return []
    match = re.match(r"(?:typedef\s+)(.*)$", s)
    if match:
        pointer = re.search(r"\(\s*\*\s*(\w+)\s*\)", s)
        name = pointer.group(1) if pointer else re.findall(r"\w+", s.split("[")[0])[-1]
        return [("type", name)]
    match = re.match(r"(?:class|struct|union|enum(?:\s+(?:class|struct))?)\s+(?:\[\[.*?\]\]\s*)?"
                     r"(\w+)\s*(.*)$", s)
    if match:
        rest = match.group(2)
        if not rest:
            return []  # a forward declaration: the header that defines it names it
        return [("type", match.group(1))]
    head = s.split("=")[0].split("{")[0]
    if "operator" in head:
        return []  # found through the argument types
    if "(" in head:
        before = head.split("(")[0].strip()
        return [("function", re.findall(r"\w+", before)[-1])] if before else []
    words = re.findall(r"\w+", head.split("[")[0])
    return [("variable", words[-1])] if words else []


def header_tail(names):
    aliases, usings = [], []
    for kind, name in names:
        if kind == "namespace":
            line = "namespace %s = corvantis::%s;" % (name, name)
            if line not in aliases:
                aliases.append(line)
        else:
            line = "using corvantis::%s;" % name
            if line not in usings:
                usings.append(line)
    if not aliases and not usings:
        return ""
    usings.sort(key=lambda line: (line.lower(), line))  # as clang-format orders them
    return "\n" + PLAIN_NAMES + "\n" + "\n".join(aliases + usings) + "\n"


def unwrap(lines):
    """lines without what wrapping added: the namespace's opening and closing
    lines (each with the blank line before it) and the plain names. Used first
    on every run, so that a file a merge left half wrapped is mended."""
    out = []
    for line in lines:
        if line.rstrip("\n") in (OPEN, CLOSE, PLAIN_NAMES) or re.match(
                r"(?:using corvantis::\w+;|namespace \w+ = corvantis::\w+;)$", line):
            if line.rstrip("\n") in (OPEN, CLOSE) and out and not out[-1].strip():
                out.pop()
            continue
        out.append(line)
    return out


def trimmed(body):
    while body and not body[-1].strip():
        body = body[:-1]
    if body and not body[-1].endswith("\n"):
        body = body[:-1] + [body[-1] + "\n"]
    return body


def wrap_header(path):
    text = path.read_text()
    lines = unwrap(text.splitlines(keepends=True))
    blanked = blank_out("".join(lines)).splitlines(keepends=True)
    end_if = max(i for i, line in enumerate(lines) if line.startswith("#endif"))
    start, depth = preamble_end(lines[:end_if], blanked[:end_if])
    if depth != 1:
        sys.exit("%s: the leading preprocessor lines do not end inside the guard" % path)
    body = trimmed(lines[start:end_if])
    if not "".join(blank_out("".join(body)).split()):
        write_if_changed(path, "".join(lines))
        return  # only includes: nothing to put in the namespace
    tail = header_tail(top_level_names("".join(body)))
    lines = (lines[:start] + ["\n", OPEN + "\n"] + body + ["\n", CLOSE + "\n"]
             + ([tail] if tail else []) + ["\n"] + lines[end_if:])
    write_if_changed(path, "".join(lines))


def wrap_source(path):
    text = path.read_text()
    lines = unwrap(text.splitlines(keepends=True))
    if "namespace corvantis::" in "".join(lines):
        return  # placed in a namespace of its own by hand
    start, depth = preamble_end(lines, blank_out("".join(lines)).splitlines(keepends=True))
    if depth != 0:
        sys.exit("%s: the leading preprocessor lines leave a conditional open" % path)
    body = trimmed(lines[start:])
    write_if_changed(path, "".join(lines[:start] + ["\n", OPEN + "\n"] + body
                                   + ["\n", CLOSE + "\n"]))


def helper_namespaces():
    for path in list(code_files(CODE_DIRS)) + list(doc_files()):
        text = path.read_text()
        for old, new in HELPER_NAMESPACES:
            text = re.sub(r"\b%s\b" % old, new, text)
        write_if_changed(path, text)


current_path = None


def namespace():
    global current_path
    for path in code_files(["include"]):
        current_path = path
        wrap_header(path)
    for path in code_files(["src"]):
        current_path = path
        wrap_source(path)
    helper_namespaces()


def main():
    steps = sys.argv[1:] or ["rename", "namespace"]
    for step in steps:
        {"rename": rename, "namespace": namespace}[step]()


if __name__ == "__main__":
    main()
