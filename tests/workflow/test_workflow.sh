#!/usr/bin/env bash
# The Snakemake workflow end to end, on three example groups and one broken
# FASTA file: the merged table and the index, the failed group reported while
# the others run, each group's seed, a rerun that has nothing to do, a
# changed FASTA that redoes only its group, the other background kinds and,
# when CorvantisReport takes --control, the p-value from controls. The
# regulons step runs with the first part: every group that ran has a choice
# whose rank has sites in its report, the failed group is left out and says
# why, and the index shows the choices.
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
if [[ ! -x $bin/CorvantisCompare ]]; then
  echo "SKIP: regulons part: $bin has no CorvantisCompare yet"
  regulons=false
fi

workflow() {
  snakemake -s "$source_dir/workflow/Snakefile" --cores 2 --quiet \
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

echo "== three groups and a broken one"
workflow groups=groups results=results
summary=results/summary.tsv
[[ $(head -1 "$summary" | cut -f1,2) == $'group\tstatus' ]] || fail "header: $(head -1 "$summary")"
[[ $(tail -n +2 "$summary" | wc -l) -eq 4 ]] || fail "summary should have 4 rows"
[[ $(column group "$summary" | tail -1) == broken ]] || fail "the failed group should come last"
broken_status=$(value broken status "$summary")
[[ $broken_status == "failed: CorvantisBackground (status 255): "*"seqA occurs more than once"* ]] ||
  fail "broken group's status: $broken_status"
for group in grp01 grp02 grp03; do
  [[ $(value $group status "$summary") == ok ]] || fail "$group not ok"
  for file in motifs.gff motifs.mat report/report.html report/summary.tsv; do
    [[ -s results/$group/$file ]] || fail "results/$group/$file missing"
  done
  # The documented seed: the first 8 hex digits of sha256("<base_seed>:<group>").
  expected=$((16#$(printf '1:%s' $group | sha256sum | cut -c1-8)))
  [[ $(column seed results/$group/status.tsv) == "$expected" ]] || fail "$group seed"
  grep -q -- "--seed $expected " results/$group/commands.txt || fail "$group ran without its seed"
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
  [[ $(head -1 $choices) == $'group\trank\tregulon\tsupport\tconsensus\tstatus' ]] ||
    fail "choices header: $(head -1 $choices)"
  # One row per group, in name order; each failed group is left out with its reason.
  [[ $(column group $choices) == "$(column group "$summary" | sort)" ]] ||
    fail "choices rows: $(column group $choices)"
  for group in $(paste <(column group "$summary") <(column status "$summary") |
    awk -F'\t' '$2 != "ok" { print $1 }'); do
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
  [[ $(head -1 results/regulons.tsv) == $'regulon\tgroups\twidth\tsites\tconsensus\tmembers' ]] ||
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

echo "== a changed FASTA redoes its group only"
before=$(stat -c '%n %y' results/grp0{1,3}/motifs.gff results/grp02/motifs.gff)
sed -i '2s/^./T/' groups/grp02.fa
workflow groups=groups results=results
after=$(stat -c '%n %y' results/grp0{1,3}/motifs.gff results/grp02/motifs.gff)
[[ $(head -2 <<< "$before") == $(head -2 <<< "$after") ]] || fail "grp01 or grp03 was redone"
[[ $(tail -1 <<< "$before") != $(tail -1 <<< "$after") ]] || fail "grp02 was not redone"

echo "== per-sequence and given backgrounds"
rm groups/broken.fa
workflow groups=groups results=per_sequence background=per_sequence order=1
[[ $(column status per_sequence/summary.tsv | sort -u) == ok ]] || fail "per_sequence run"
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
  [[ -s controls/grp01/controls/control_3.gff ]] || fail "no control GFF"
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
