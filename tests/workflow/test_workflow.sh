#!/usr/bin/env bash
# The Snakemake workflow end to end, on three example groups, one broken
# FASTA file and one broken gzip file: the merged table and the index, the
# failed groups reported while the others run, each group's seed, a rerun
# that has nothing to do, a changed FASTA that redoes only its group, deleted
# outputs that redo their groups, the lock on the results folder, Ctrl-C and
# the plain rerun after it, the other background kinds, the groups= hint, the
# ranking of orthologs by ll, the start codon's place and a switch that is
# not one, and,
# when CorvantisReport takes --control, the controls with their own models.
# The regulons step runs with the first part: every group that ran has a
# choice whose rank has sites in its report, the failed groups are left out
# and say why, and the index shows the choices. Settings that do not fit the
# schema are refused before anything runs; a run where every group failed
# ends with an error; a dry run changes nothing; stale temporaries and a
# deleted _regulons/ are dealt with on the next run; SIGHUP to Snakemake
# stops its jobs. A regulons step that fails (a CorvantisCompare that
# exits 255) still leaves the summary, the index and choices.tsv with each
# group's rank 1, says so, and ends with an error; the next run redoes that
# step alone.
#
#   tests/workflow/test_workflow.sh BUILD_DIR
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:?usage: test_workflow.sh BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvantis-workflow.XXXXXX")
[[ -n ${KEEP_WORK:-} ]] || trap 'rm -rf "$work"' EXIT
# Snakemake keeps its records in .snakemake/ of the folder it runs in.
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

regulons=true

profile=$source_dir/workflow/profiles/default
workflow() {
  snakemake -s "$source_dir/workflow/Snakefile" --profile "$profile" --cores 2 --quiet \
    --config bin="$bin" runs=10 controls=0 batch_size=2 regulons=$regulons "$@" \
    > "$work/snakemake.log" 2>&1 ||
    { cat "$work/snakemake.log" >&2; fail "snakemake $* failed"; }
}

column() {  # column NAME FILE: the named column of a table, header left out
  awk -F'\t' -v name="$1" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) c = i; next }
                           { print $c }' "$2"
}

value() {  # value GROUP NAME FILE: the named column of the group's row
  paste <(column group "$3") <(column "$2" "$3") | awk -F'\t' -v g="$1" '$1 == g { print $2 }'
}

mkdir groups
cp "$source_dir"/examples/groups/grp0{1,2,3}.fa groups/
gzip groups/grp03.fa
printf '>seqA\nACGTACGTACGTAAAC\n>seqA\nACGTTTTTGGGCCCAA\n' > groups/broken.fa
# A gzip file cut short: the failure names it.
gzip -c "$source_dir"/examples/groups/grp04.fa | head -c 300 > groups/cut.fa.gz

echo "== three groups and two broken ones"
workflow groups=groups results=results
summary=results/summary.tsv
[[ $(head -1 "$summary" | cut -f1,2) == $'group\tstatus' ]] || fail "header: $(head -1 "$summary")"
[[ $(tail -n +2 "$summary" | wc -l) -eq 5 ]] || fail "summary should have 5 rows"
[[ $(column group "$summary" | tail -2 | sort | tr '\n' ' ') == "broken cut " ]] ||
  fail "the failed groups should come last"
broken_status=$(value broken status "$summary")
[[ $broken_status == "failed: CorvantisBackground (status 255): "*"seqA occurs more than once"* ]] ||
  fail "broken group's status: $broken_status"
cut_status=$(value cut status "$summary")
[[ $cut_status == "failed: cannot read $work/groups/cut.fa.gz: "* ]] ||
  fail "cut group's status: $cut_status"
for group in grp01 grp02 grp03; do
  [[ $(value $group status "$summary") == ok ]] || fail "$group not ok"
  for file in motifs.gff motifs.mat report/report.html report/summary.tsv; do
    [[ -s results/$group/$file ]] || fail "results/$group/$file missing"
  done
  # The documented seed: the first 8 hex digits of sha256("<base_seed>:<group>").
  expected=$((16#$(printf '1:%s' $group | sha256sum | cut -c1-8)))
  [[ $(column seed results/$group/status.tsv) == "$expected" ]] || fail "$group seed"
  grep -q -- "--seed $expected " results/$group/commands.txt || fail "$group ran without its seed"
  # Orthologs by default: ranked by ll although every group has 8 sequences.
  [[ $(column ranked_by results/$group/report/summary.tsv | sort -u) == ll ]] ||
    fail "$group: $(column ranked_by results/$group/report/summary.tsv | sort -u | tr '\n' ' ')"
  [[ $(value $group support "$summary") =~ ^[0-9]+$ ]] || fail "$group has no support"
  [[ $(value $group seed "$summary") == "$expected" ]] || fail "$group seed in the summary"
done
# The index lists the groups in the summary's order, linking every report.
index_order=$(grep '^<tr><td class="n">' results/index.html |
  sed -E 's#^<tr><td class="n">[0-9]+</td><td>(<a [^>]*>)?([^<]*).*#\2#')
[[ $index_order == "$(column group "$summary")" ]] || fail "index order: $index_order"
for group in grp01 grp02 grp03; do
  grep -q "<a href=\"$group/report/report.html\">$group</a>" results/index.html ||
    fail "no link to $group's report"
done
grep -q 'seqA occurs more than once' results/index.html || fail "index lacks the failure"

if [[ $regulons == true ]]; then
  echo "== the regulons step"
  choices=results/choices.tsv
  [[ $(head -1 $choices) == $'group\trank\tregulon\tsupport\tconsensus\tstatus\tshared_dna\texpansion_p\tchosen_by\tposition' ]] ||
    fail "choices header: $(head -1 $choices)"
  # One row per group, in name order; each failed group is left out with its reason.
  [[ $(column group $choices) == "$(column group "$summary" | sort)" ]] ||
    fail "choices rows: $(column group $choices)"
  for group in $(paste <(column group "$summary") <(column status "$summary") |
    awk -F'\t' '$2 ~ /^failed/ { print $1 }'); do
    [[ $(value $group rank $choices) == NA && $(value $group regulon $choices) == . ]] ||
      fail "the failed group $group has a choice"
    [[ $(value $group status $choices) == "left out, $(value $group status "$summary")" ]] ||
      fail "$group's status in choices.tsv: $(value $group status $choices)"
  done
  [[ $(value broken status $choices) == "left out, failed: CorvantisBackground"* ]] ||
    fail "the broken group's status in choices.tsv: $(value broken status $choices)"
  for group in grp01 grp02 grp03; do
    rank=$(value $group rank $choices)
    [[ $rank =~ ^[1-5]$ && $(value $group status $choices) == ok ]] || fail "$group chose '$rank'"
    [[ $(column rank results/$group/report/sites.tsv | grep -c "^$rank\$") -gt 0 ]] ||
      fail "$group chose rank $rank, which has no sites"
    consensus=$(value $group consensus $choices)
    [[ $(paste <(column rank results/$group/report/summary.tsv) \
      <(column consensus results/$group/report/summary.tsv) | grep -c "^$rank	$consensus\$") -eq 1 ]] ||
      fail "$group's consensus $consensus is not that of rank $rank"
    grep -q "<td>$rank <span class=\"s\">$consensus</span></td>" results/index.html ||
      fail "the index lacks $group's choice"
  done
  [[ $(head -1 results/regulons.tsv) == $'regulon\tgroups\twidth\tsites\tconsensus\tmembers\tshared_dna\texpanded' ]] ||
    fail "regulons header: $(head -1 results/regulons.tsv)"
  grep -q "<h1>Corvantis: $(($(wc -l < results/regulons.tsv) - 1)) regulons</h1>" \
    results/regulons.html || fail "regulons.html does not count the regulons"
fi

echo "== a rerun with unchanged inputs does nothing"
snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n \
  --config bin="$bin" runs=10 controls=0 batch_size=2 regulons=$regulons groups=groups \
  results=results \
  > "$work/dry.log" 2>&1
grep -q "Nothing to be done" "$work/dry.log" || { cat "$work/dry.log"; fail "rerun would do work"; }

echo "== deleted outputs redo their groups only; a dry run first changes nothing"
before=$(stat -c '%n %y' results/grp02/motifs.gff)
rm results/grp01/motifs.gff results/grp03/report/report.html
[[ $regulons != true ]] || rm -r results/_regulons
# What a killed program leaves: swept when its group's batch runs; other files stay.
touch results/grp02/report/.summary.tsv.Ab12Cd results/grp02/.notes
listing() { find results -printf '%p %s %T@\n' | sort; }
files_before=$(listing)
snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n \
  --config bin="$bin" runs=10 controls=0 batch_size=2 regulons=$regulons groups=groups \
  results=results > "$work/dry.log" 2>&1 || { cat "$work/dry.log"; fail "dry run failed"; }
[[ $(listing) == "$files_before" ]] || fail "the dry run changed results/"
grep -q "results/grp01/motifs.gff is missing; the group grp01 is computed again by a run without -n" \
  "$work/dry.log" || fail "the dry run: $(cat "$work/dry.log")"
workflow groups=groups results=results
[[ -s results/grp01/motifs.gff && -s results/grp03/report/report.html ]] ||
  fail "the deleted outputs were not made again"
[[ $(stat -c '%n %y' results/grp02/motifs.gff) == "$before" ]] || fail "grp02 was redone"
[[ ! -e results/grp02/report/.summary.tsv.Ab12Cd && -e results/grp02/.notes ]] ||
  fail "temporaries: $(ls -a results/grp02 results/grp02/report)"
[[ $regulons != true || -d results/_regulons ]] || fail "results/_regulons was not made again"
grep -q "results/grp01/motifs.gff is missing; the group grp01 is computed again" \
  "$work/snakemake.log" || fail "no word of the missing file: $(cat "$work/snakemake.log")"

echo "== a second run into the same results folder is refused"
# Until the first run ends, and whichever folder the second one starts in.
/usr/bin/python3 -c 'import fcntl, time
lock = open("results/.lock", "a")
fcntl.flock(lock, fcntl.LOCK_EX)
open("held", "w").close()
time.sleep(60)' &
holder=$!
for _ in $(seq 200); do [[ -e held ]] && break; sleep 0.05; done
mkdir elsewhere
if (cd elsewhere && snakemake -s "$source_dir/workflow/Snakefile" --cores 2 --config bin="$bin" \
  groups=../groups results=../results > "$work/second.log" 2>&1); then
  kill $holder; fail "the second run was not refused"
fi
kill $holder; wait $holder 2> /dev/null || true
grep -q "Corvantis workflow: the results folder ../results is in use by another run of the workflow" \
  "$work/second.log" || fail "second run's message: $(cat "$work/second.log")"

# started RESULTS: whether some group's Corvantis has begun to write its log,
# waiting up to two minutes (the jobs queue behind each other under a
# sanitizer on a busy machine).
started() {
  local _
  for _ in $(seq 2400); do
    [[ -n $(find "$1" -path '*/logs/corvantis.log' -size +0 -print -quit 2> /dev/null) ]] && return 0
    sleep 0.05
  done
  return 1
}

echo "== Ctrl-C, then the same command goes on"
command=(snakemake -s "$source_dir/workflow/Snakefile" --profile "$profile" --cores 2
  --config bin="$bin" runs=150 controls=0 batch_size=1 groups=groups results=interrupted)
# As from a terminal: a process group of its own that takes SIGINT (a shell
# starts background commands with SIGINT ignored).
setsid /usr/bin/python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "${command[@]}" > "$work/interrupted.log" 2>&1 &
leader=$!
started interrupted || fail "the run to interrupt did not start"
kill -INT -- -$leader
wait $leader 2> /dev/null && fail "the interrupted run succeeded" || true
# A child that has exited but whose parent died with the run stays a zombie
# until the reaper gets to it; it no longer runs, so only live ones count.
live() { ps -e -o pgid=,stat=,pid=,args= | awk -v g=$leader '$1 == g && $2 !~ /^Z/'; }
for _ in $(seq 100); do [[ -z $(live) ]] && break; sleep 0.1; done
[[ -z $(live) ]] || fail "programs of the interrupted run still run: $(live)"
"${command[@]}" > "$work/rerun.log" 2>&1 ||
  { cat "$work/rerun.log" >&2; fail "the rerun after Ctrl-C failed"; }
[[ $(column status interrupted/summary.tsv | grep -c '^ok$') -eq 3 ]] ||
  fail "rerun after Ctrl-C: $(cat interrupted/summary.tsv)"

echo "== SIGHUP to Snakemake stops its jobs before it ends"
setsid "${command[@]/interrupted/hangup}" > "$work/hangup.log" 2>&1 &
leader=$!
started hangup || fail "the run to hang up did not start"
kill -HUP $leader
wait $leader 2> /dev/null && fail "the run that hung up succeeded" || true
[[ -z $(live) ]] || fail "programs of the run that hung up still run: $(live)"

echo "== a changed FASTA redoes its group only"
before=$(stat -c '%n %y' results/grp0{1,3}/motifs.gff results/grp02/motifs.gff)
sed -i '2s/^./T/' groups/grp02.fa
workflow groups=groups results=results
after=$(stat -c '%n %y' results/grp0{1,3}/motifs.gff results/grp02/motifs.gff)
[[ $(head -2 <<< "$before") == $(head -2 <<< "$after") ]] || fail "grp01 or grp03 was redone"
[[ $(tail -1 <<< "$before") != $(tail -1 <<< "$after") ]] || fail "grp02 was not redone"

if [[ $regulons == true ]]; then
  echo "== a failed regulons step keeps the summary, the index and a choice for every group"
  # The same programs, but a CorvantisCompare that fails as a crash would.
  mkdir faulty_bin
  for program in "$bin"/Corvantis*; do ln -s "$program" faulty_bin/; done
  rm faulty_bin/CorvantisCompare
  printf '#!/bin/sh\necho "CorvantisCompare: made to fail" >&2\nexit 255\n' \
    > faulty_bin/CorvantisCompare
  chmod +x faulty_bin/CorvantisCompare
  faulty=(snakemake -s "$source_dir/workflow/Snakefile" --profile "$profile" --cores 2 --config
    bin="$work/faulty_bin" runs=10 controls=0 batch_size=2 groups=groups results=results)
  before=$(stat -c '%n %y' results/grp0{1,2,3}/motifs.gff)
  if "${faulty[@]}" > "$work/faulty.log" 2>&1; then
    fail "a run whose regulons step failed succeeded"
  fi
  [[ $(stat -c '%n %y' results/grp0{1,2,3}/motifs.gff) == "$before" ]] ||
    fail "the groups were computed again"
  reason="compare c0 ended with status 1: regulons: $work/faulty_bin/CorvantisCompare -q "
  log="its log is results/.regulons/compare/c0.log"
  grep -qF "Corvantis workflow: the regulons step failed: $reason" "$work/faulty.log" ||
    fail "the run's message: $(cat "$work/faulty.log")"
  grep -qF "failed (status 255): CorvantisCompare: made to fail; $log" "$work/faulty.log" ||
    fail "the run's message names no log: $(cat "$work/faulty.log")"
  grep -q "results/summary.tsv and results/index.html list every group; results/choices.tsv keeps each group's rank 1" \
    "$work/faulty.log" || fail "the run's message: $(cat "$work/faulty.log")"
  [[ $(tail -n +2 results/summary.tsv | wc -l) -eq 5 ]] || fail "summary: $(cat results/summary.tsv)"
  grep -qF "<p class=\"f\">The regulons step failed: $reason" results/index.html ||
    fail "the index does not say the regulons step failed"
  grep -qF "made to fail; $log. The choices are each group's rank 1" results/index.html ||
    fail "the index names no log"
  for group in grp01 grp02 grp03; do
    [[ $(value $group rank results/choices.tsv) == 1 &&
      $(value $group status results/choices.tsv) == "ok; regulons step failed: rank 1 kept" &&
      $(value $group consensus results/choices.tsv) == $(value $group consensus "$summary") ]] ||
      fail "$group's fallback choice: $(grep "^$group" results/choices.tsv)"
    grep -q "<td>1 <span class=\"s\">" <(grep ">$group</a>" results/index.html) ||
      fail "the index lacks $group's fallback choice"
  done
  [[ $(value broken status results/choices.tsv) == "left out, failed: CorvantisBackground"* ]] ||
    fail "the broken group's fallback: $(grep '^broken' results/choices.tsv)"
  [[ $(wc -l < results/regulons.tsv) -eq 1 ]] || fail "regulons after a failure: $(cat results/regulons.tsv)"
  grep -q "the regulons step failed" results/regulons.html || fail "regulons.html after a failure"

  echo "== a dry run after the failure changes nothing; the next run redoes the step alone"
  files_before=$(listing)
  "${faulty[@]}" -n > "$work/dry.log" 2>&1 || { cat "$work/dry.log"; fail "dry run failed"; }
  [[ $(listing) == "$files_before" ]] || fail "the dry run changed results/"
  grep -q "the regulons step failed last time; it runs again in a run without -n" \
    "$work/dry.log" || fail "the dry run: $(cat "$work/dry.log")"
  workflow groups=groups results=results
  [[ $(stat -c '%n %y' results/grp0{1,2,3}/motifs.gff) == "$before" ]] ||
    fail "the groups were computed again after the failure"
  for group in grp01 grp02 grp03; do
    [[ $(value $group status results/choices.tsv) == ok ]] ||
      fail "$group after the step ran again: $(grep "^$group" results/choices.tsv)"
  done
  ! grep -q "regulons step failed" results/index.html || fail "the index still names the failure"
fi

echo "== groups= at the top of a data set gets a hint"
mkdir -p top/groups
cp groups/grp01.fa top/sequences.fa
cp groups/grp01.fa top/groups/
snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n --config bin="$bin" groups=top \
  results=top_results > "$work/top.log" 2>&1 || { cat "$work/top.log"; fail "dry run on top/"; }
grep -q "Corvantis workflow: warning: groups=top holds sequences.fa and a folder groups/; the groups are probably in top/groups (give groups=top/groups)" \
  "$work/top.log" || fail "no hint: $(cat "$work/top.log")"

echo "== settings that do not fit the schema are refused up front"
while IFS='|' read -r setting message; do
  if snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n --config bin="$bin" \
    groups=groups results=refused "$setting" > "$work/refused.log" 2>&1; then
    fail "$setting was accepted"
  fi
  grep -qF "Corvantis workflow: $setting is refused: $message (workflow/config.schema.yaml)" \
    "$work/refused.log" || fail "$setting: $(cat "$work/refused.log")"
done << 'SETTINGS'
width=abc|'abc' is not of type 'integer'
runs=abc|'abc' is not of type 'integer'
order=9|9 is greater than the maximum of 8
regulon_evalue=inf|inf is greater than the maximum of 1e+300
regulon_expansion=2|2 is greater than the maximum of 1
regulon_choice=best|'best' is not one of ['position', 'support']
regulon_position_spread=0|0 is less than or equal to the minimum of 0
strands=yes|'yes' is not one of [0, 1]
SETTINGS
[[ ! -e refused ]] || fail "a refused run made its results folder"

echo "== a run where every group failed ends with an error"
mkdir failing
cp groups/broken.fa failing/
if snakemake -s "$source_dir/workflow/Snakefile" --profile "$profile" --cores 2 --config \
  bin="$bin" groups=failing results=failed > "$work/failed.log" 2>&1; then
  fail "a run where every group failed succeeded"
fi
grep -q "Corvantis workflow: every group failed; failed/summary.tsv gives each one's reason" \
  "$work/failed.log" || fail "every group failed: $(cat "$work/failed.log")"

echo "== a switch that is neither true nor false is refused"
if snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n --config bin="$bin" groups=groups \
  results=switch orthologs=maybe > "$work/switch.log" 2>&1; then
  fail "orthologs=maybe was accepted"
fi
grep -q "Corvantis workflow: orthologs should be true or false, not 'maybe'" "$work/switch.log" ||
  fail "switch message: $(cat "$work/switch.log")"

echo "== per-sequence and given backgrounds"
rm groups/broken.fa groups/cut.fa.gz
workflow groups=groups results=per_sequence background=per_sequence order=1 orthologs=false
[[ $(column status per_sequence/summary.tsv | sort -u) == ok ]] || fail "per_sequence run"
[[ $(column ranked_by per_sequence/grp01/report/summary.tsv | sort -u) == T ]] ||
  fail "orthologs=false: not ranked by T"
# The switch is part of a group's stamp: turned back on, the reports are made again.
workflow groups=groups results=per_sequence background=per_sequence order=1
[[ $(column ranked_by per_sequence/grp01/report/summary.tsv | sort -u) == ll ]] ||
  fail "orthologs=true after false: the report was kept"
# So is the start codon's place: the reports are made again with it.
workflow groups=groups results=per_sequence background=per_sequence order=1 upstream_start=50
grep -q -- "-o report --orthologs --start-codon 50 2> logs/report.log" \
  per_sequence/grp01/commands.txt ||
  fail "upstream_start=50: $(grep CorvantisReport per_sequence/grp01/commands.txt)"
# A groups table's fourth column gives its group a place of its own.
printf 'grp01\tgroups/grp01.fa\t\t30\n' > starts.tsv
workflow groups=starts.tsv results=starts upstream_start=50
grep -q -- "-o report --orthologs --start-codon 30 2> logs/report.log" starts/grp01/commands.txt ||
  fail "a table's upstream start: $(grep CorvantisReport starts/grp01/commands.txt)"
[[ -s per_sequence/grp01/background/models/hsa_grp01.bg ]] || fail "no per-sequence model"
"$bin/CorvantisBackground" -f groups/grp01.fa -k 1 -o pooled.bg > /dev/null 2>&1
printf '# species\tmodel\n' > models.tsv
for species in hsa mmu rno bta cfa gga xtr dre; do
  printf '%s\tpooled.bg\n' $species >> models.tsv
done
workflow groups=groups results=given background=given background_models=models.tsv
[[ $(column status given/summary.tsv | sort -u) == ok ]] || fail "given run"
grep -q "^hsa_grp02	$work/pooled.bg$" given/grp02/background/background.list ||
  fail "given list: $(cat given/grp02/background/background.list)"

echo "== controls"
if "$bin/CorvantisReport" --help 2>&1 | grep -q -- --control; then
  rm groups/grp02.fa groups/grp03.fa.gz
  workflow groups=groups results=controls controls=3
  p=$(column p_value controls/summary.tsv)
  [[ $p =~ ^[0-9.e-]+$ ]] || fail "p-value '$p'"
  [[ -s controls/grp01/controls/gff/control_3.gff ]] || fail "no control GFF"
  # Each copy with models estimated from itself, of the group's order.
  commands=controls/grp01/commands.txt
  grep -q "CorvantisBackground -f controls/shuffled/shuffle_3.fa -k 2 -o controls/background/copy_3.bg -l controls/background/copy_3.list" \
    "$commands" || fail "no model of copy 3: $(cat "$commands")"
  grep -q -- "-f controls/shuffled/shuffle_3.fa -b controls/background/copy_3.list " "$commands" ||
    fail "control 3 without its own models"
  # Ortholog groups: the copies shuffle the columns of the group's alignment.
  grep -q "^$(command -v mafft) --quiet --auto .*grp01.fa > controls/aligned.fa 2> controls/logs/mafft.log$" \
    "$commands" || fail "no alignment: $(cat "$commands")"
  grep -q "CorvantisShuffle --columns -f controls/aligned.fa -n 3 " "$commands" ||
    fail "no column shuffle: $(cat "$commands")"
  if snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n --config bin="$bin" \
    groups=groups results=kind controls=3 control_kind=words > "$work/kind.log" 2>&1; then
    fail "control_kind=words was accepted"
  fi
  grep -q "control_kind=words is refused" "$work/kind.log" || fail "$(cat "$work/kind.log")"
  [[ $(cat controls/grp01/controls/gff/control_*.gff.options | grep -c '^width 16$') -eq 3 ]] ||
    fail "control settings"
  [[ ! -e controls/grp01/controls/shuffled ]] || fail "the copies were kept"
  q=$(column q_value controls/summary.tsv)
  pg=$(column p_gumbel controls/summary.tsv)
  awk -v q="$q" -v p="$pg" 'BEGIN { exit !((q == "NA" && p == "NA") || (q - p < 1e-6 && p - q < 1e-6)) }' ||
    fail "one group: q ($q) should equal p_gumbel ($pg)"
else
  echo "SKIP: controls part: $bin/CorvantisReport has no --control option yet"
  # Until it has, asking for controls stops the workflow before any group runs.
  if snakemake -s "$source_dir/workflow/Snakefile" --cores 2 -n --config bin="$bin" \
    groups=groups results=controls controls=3 > "$work/controls.log" 2>&1; then
    fail "controls=3 was accepted without --control"
  fi
  grep -q "has no --control option" "$work/controls.log" || fail "$(cat "$work/controls.log")"
fi
echo "PASS"
