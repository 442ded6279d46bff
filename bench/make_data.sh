#!/bin/sh
# Writes the fixed benchmark data set: ten sequences of 1,000 bp, each with
# its own base composition, with a 12-bp motif (at most one mismatch per copy)
# planted in eight of them, half of the copies on the minus strand. seq01,
# the root of the benchmark, holds a copy.
#
# The output is the same on every machine: the script draws from its own
# generator (the Park-Miller minimal standard, exact in awk's doubles) with a
# fixed seed instead of awk's rand(), whose sequence differs between awks.
#
# Usage: sh bench/make_data.sh OUTFILE.fa
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sh bench/make_data.sh OUTFILE.fa" >&2
  exit 1
fi

awk -v seed=19750412 -v out="$1" '
function rnd() {
  state = (state * 16807) % 2147483647
  return state / 2147483647
}

function pick(n) { return int(rnd() * n) }

# A letter drawn with G + C content gc, A and T equally likely, C and G too.
function letter(gc,   r) {
  r = rnd()
  if (r < gc / 2) return "C"
  if (r < gc) return "G"
  if (r < gc + (1 - gc) / 2) return "A"
  return "T"
}

function other_than(c,   d) {
  do d = substr("ACGT", pick(4) + 1, 1); while (d == c)
  return d
}

function reverse_complement(s,   out, i, c) {
  out = ""
  for (i = length(s); i >= 1; i--) {
    c = substr(s, i, 1)
    out = out (c == "A" ? "T" : c == "C" ? "G" : c == "G" ? "C" : "A")
  }
  return out
}

function site_copy(   s, p) {
  s = motif
  if (rnd() < 0.5) {
    p = pick(length(s)) + 1
    s = substr(s, 1, p - 1) other_than(substr(s, p, 1)) substr(s, p + 1)
  }
  return s
}

BEGIN {
  state = seed
  motif = "TTGACGCATGAC"
  n = 10
  len = 1000
  for (k = 1; k <= n; k++) {
    gc = 0.35 + 0.25 * rnd()
    s = ""
    for (i = 0; i < len; i++) s = s letter(gc)
    # Every sequence but seq04 and seq08 holds one copy.
    if (k != 4 && k != 8) {
      site = site_copy()
      if (k % 2 == 0) site = reverse_complement(site)
      p = pick(len - length(site)) + 1
      s = substr(s, 1, p - 1) site substr(s, p + length(site))
    }
    printf(">seq%02d synthetic, GC %.2f\n", k, gc) > out
    for (i = 1; i <= len; i += 60) print substr(s, i, 60) > out
  }
}
'
