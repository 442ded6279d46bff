#!/usr/bin/env bash
# Renders manual pages as man(1) and groff show them and fails on any warning,
# so a page with a broken macro or an unknown escape cannot reach a user.
# Usage: man/check.sh [page.1 page.5 ...]   (default: every man/*.1 and man/*.5)
# Exit status: 0 when every page renders cleanly, 1 when one warns or fails,
# 2 when the tools are missing or there is no page to check.
set -euo pipefail

for tool in man groff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "check.sh: $tool not found (Debian packages man-db and groff-base)" >&2
    exit 2
  fi
done

if (($# > 0)); then
  pages=("$@")
else
  shopt -s nullglob
  pages=("$(dirname "${BASH_SOURCE[0]}")"/*.[15])
fi
if ((${#pages[@]} == 0)); then
  echo "check.sh: no manual page to check" >&2
  exit 2
fi

# A fixed width, so the verdict does not depend on the terminal CI runs in.
export MANWIDTH=80

# Prints the command's standard error; false when the command failed.
diagnostics() {
  local status=0
  { "$@" >/dev/null; } 2>&1 || status=$?
  return "$status"
}

# The .TH title is what man shows in the page's corners; it should name the file.
title_matches() {
  local page=$1 expected title
  expected=$(basename "${page%.[15]}" | tr '[:lower:]' '[:upper:]')
  title=$(awk '$1 == ".TH" { print $2; exit }' "$page")
  [[ "$title" == "$expected" ]]
}

failed=0
for page in "${pages[@]}"; do
  problems=""
  if [[ ! -f "$page" ]]; then
    problems="no such file"
  else
    # man -l treats a name without a slash as a file too, but ./ makes it certain.
    [[ "$page" == */* ]] || page="./$page"
    if ! output=$(diagnostics man --warnings -l "$page") || [[ -n "$output" ]]; then
      problems+="man --warnings -l:"$'\n'"${output:-(failed without a message)}"$'\n'
    fi
    if ! output=$(diagnostics groff -man -Tutf8 -ww -z "$page") || [[ -n "$output" ]]; then
      problems+="groff -man -Tutf8 -ww -z:"$'\n'"${output:-(failed without a message)}"$'\n'
    fi
    if ! title_matches "$page"; then
      problems+="the .TH title is not the file name in capitals"$'\n'
    fi
  fi
  if [[ -n "$problems" ]]; then
    printf '%s: FAILED\n%s\n' "$page" "$problems" >&2
    failed=1
  else
    echo "$page: ok"
  fi
done
exit "$failed"
