#!/bin/sh
# Generates the synthetic "footprint" example: eight orthologous upstream
# regions, mutated copies of one ancestor, with one motif planted in most of
# them. Writes sequences.fa and sites.tsv beside this script.
#
# The output is the same on every machine: the script draws from its own
# generator (the Park-Miller minimal standard, exact in awk's doubles) with a
# fixed seed instead of awk's rand(), whose sequence differs between awks.
#
# Usage: sh examples/footprint/generate.sh
set -eu

here=$(cd "$(dirname "$0")" && pwd)

awk -v seed=20240611 -v fasta="$here/sequences.fa" -v sites="$here/sites.tsv" '
function rnd() {
  state = (state * 16807) % 2147483647
  return state / 2147483647
}

# An integer from 0 to n - 1.
function pick(n) { return int(rnd() * n) }

# A background letter, a little AT-rich like most promoters.
function letter(   r) {
  r = rnd()
  if (r < 0.29) return "A"
  if (r < 0.50) return "C"
  if (r < 0.71) return "G"
  return "T"
}

function random_text(n,   s, i) {
  s = ""
  for (i = 0; i < n; i++) s = s letter()
  return s
}

# Any letter but c.
function other_than(c,   d) {
  do d = substr("ACGT", pick(4) + 1, 1); while (d == c)
  return d
}

# Substitutions at `rate`, and a small indel now and then (1% each).
function mutate(s, rate,   out, i, c, r) {
  out = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    r = rnd()
    if (r < 0.01) continue
    if (r < 0.02) out = out letter()
    out = out (rnd() < rate ? other_than(c) : c)
  }
  return out
}

function reverse_complement(s,   out, i, c) {
  out = ""
  for (i = length(s); i >= 1; i--) {
    c = substr(s, i, 1)
    out = out (c == "A" ? "T" : c == "C" ? "G" : c == "G" ? "C" : "A")
  }
  return out
}

# The motif with at most one mismatch.
function site_copy(exact,   s, p) {
  s = motif
  if (!exact && rnd() < 0.6) {
    p = pick(length(s)) + 1
    s = substr(s, 1, p - 1) other_than(substr(s, p, 1)) substr(s, p + 1)
  }
  return s
}

function mismatches(a, b,   n, i) {
  n = 0
  for (i = 1; i <= length(a); i++) if (substr(a, i, 1) != substr(b, i, 1)) n++
  return n
}

function write_fasta(id, description, s,   i) {
  print ">" id " " description > fasta
  for (i = 1; i <= length(s); i += 60) print substr(s, i, 60) > fasta
}

BEGIN {
  state = seed
  motif = "AATCCTGCGGCTTAGATACC"
  ancestor_length = 900
  motif_at = 700          # 0-based start of the motif in the ancestor

  # A (CA)n repeat and a T run: the low-complexity stretches promoters have.
  ancestor = random_text(180) "CACACACACACACACACACACACA" random_text(246) \
             "TTTTTTTTTTTTTTT" random_text(motif_at - 465)
  left_ancestor = ancestor
  right_ancestor = random_text(ancestor_length - motif_at - length(motif))

  # name, substitution rate, planted strand ("+", "-" or "none"), description
  n = split("hsa ptr mmu rno bta cfa gga xtr", names, " ")
  split("0.15 0.16 0.22 0.23 0.19 0.18 0.25 0.24", rates, " ")
  split("+ + + + + + - none", strands, " ")
  species[1] = "human"; species[2] = "chimpanzee"; species[3] = "mouse"
  species[4] = "rat"; species[5] = "cow"; species[6] = "dog"
  species[7] = "chicken"; species[8] = "frog"

  printf "#seq_id\tstart\tend\tstrand\tsite\tmismatches\n" > sites
  for (k = 1; k <= n; k++) {
    left = mutate(left_ancestor, rates[k])
    right = mutate(right_ancestor, rates[k])
    left = substr(left, pick(150) + 1)               # orthologs start at different points
    right = substr(right, 1, length(right) - pick(40))
    if (strands[k] == "none") {
      middle = random_text(length(motif))
    } else {
      site = site_copy(names[k] == "hsa")
      middle = strands[k] == "+" ? site : reverse_complement(site)
      printf "%s\t%d\t%d\t%s\t%s\t%d\n", names[k], length(left), length(left) + length(site), \
             strands[k], site, mismatches(site, motif) > sites
    }
    description = "synthetic upstream region, " species[k] ", " (rates[k] * 100) "% substitutions from the ancestor"
    if (names[k] == "hsa") description = description ", root"
    write_fasta(names[k], description, left middle right)
  }
}
' </dev/null
