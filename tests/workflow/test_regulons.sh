#!/usr/bin/env bash
# The regulons step's last part on a fixture small enough to check by hand
# (regulons_fixture/: five groups' candidates, their sites, one comparison
# table, and a sixth group whose report failed), with the real
# CorvantisCompare drawing the logos:
# - choices.tsv and regulons.tsv exactly; the support is the sum of
#   ln(0.05 / E) of the best matches in the 2 most similar other groups, e.g.
#   gA: its rank 2 matches gB at E 9e-8 and gC at 9e-6, 13.23 + 8.62 = 21.85,
#   beating its RBS-like rank 1 (2 x 4.02); gE matches nothing and keeps rank 1; gF is
#   left out and says why. The merged motif of R2 aligns gA's sites shifted
#   by one and gC's on the other strand onto gB's (TTGACA).
# - another candidate replaces rank 1 only when its support exceeds rank 1's
#   by more than ln(groups / margin_base) (gA's rank 2 leads by 13.82);
# - a match above the E threshold but within choice_evalue supports the
#   choice and leaves the regulons as they are; with choice_evalue below the
#   E threshold, such a match supports no choice;
# - a candidate that is a run of one letter (its letters summed over its
#   columns below 1 bit) neither gives nor gets support, whatever its match;
# - a matching pair of the same group, and one above the E threshold, count
#   for nothing (the fixture has both);
# - the merged motif's MEME file reads back through CorvantisCompare, and
#   regulons.html holds one logo per regulon and links every member's report;
# - a comparison that names a motif never collected stops the step with a
#   message naming the table;
# - the first part, on a report whose rank 2 has no sites (regulons_collect/):
#   with regulon_top 2 the candidates are ranks 1 and 3; a group with no
#   motif and a failed group are left out, each saying why;
# - with a width, the candidates as compared: their sites widened from the
#   group's FASTA, checked by hand; the report's matrix where a site does
#   not read back; a group whose FASTA is gone is left out; and a candidate
#   compared with a pad merges into its regulon as without one;
# - on generated groups, two that share a stretch of DNA and a third make no
#   regulon, while three groups of independent sites do;
# - the position term (regulon_choice position) moves a choice where the group's start codon
#   is known, from the setting or the groups table, and nowhere else; the support rule as before;
# - a group whose choice is in no regulon joins one by expansion (its p checked by
#   hand), in choices.tsv, regulons.tsv, the page and its report's sites, and
#   leaves it again when a stricter threshold keeps it out.
#
#   tests/workflow/test_regulons.sh BUILD_DIR
set -euo pipefail

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:?usage: test_regulons.sh BUILD_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvantis-regulons.XXXXXX")
[[ -n ${KEEP_WORK:-} ]] || trap 'rm -rf "$work"' EXIT
fixture=$source_dir/tests/workflow/regulons_fixture
script=$source_dir/workflow/scripts/regulons.py

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A copy of the fixture's candidates in $work/NAME, for finish_in.
copy_candidates() {
  mkdir "$work/$1"
  cp -r "$fixture/.regulons" "$work/$1/"
}

# finish_in NAME THRESHOLDS COMPARE: the last part on $work/NAME, THRESHOLDS
# being the settings' "evalue" (and "choice_evalue") entries.
finish_in() {
  /usr/bin/python3 "$script" finish "{\"results\": \"$work/$1\", $2, \"neighbours\": 2,
    \"seed\": 1, \"compare\": \"$bin/CorvantisCompare\", \"logo\": \"$bin/CorvantisLogo\"}" "$3"
}

cp -r "$fixture/." "$work/"
settings="{\"results\": \"$work\", \"evalue\": 0.05, \"neighbours\": 2, \"seed\": 1,
           \"compare\": \"$bin/CorvantisCompare\", \"logo\": \"$bin/CorvantisLogo\"}"
/usr/bin/python3 "$script" finish "$settings" "$work/compare.tsv" || fail "finish failed"

diff "$fixture/expected_choices.tsv" "$work/choices.tsv" || fail "choices.tsv differs"
diff "$fixture/expected_regulons.tsv" "$work/regulons.tsv" || fail "regulons.tsv differs"

"$bin/CorvantisCompare" -q "$work/_regulons/R2.meme" -t "$work/_regulons/R2_members.meme" \
  -o "$work/members.tsv" 2> /dev/null || fail "CorvantisCompare cannot read R2's files"
[[ $(cut -f1 "$work/members.tsv" | sort -u | tr '\n' ' ') == "R2 query " ]] ||
  fail "R2 against its members: $(cat "$work/members.tsv")"
[[ $(grep -c '<svg class="logo"' "$work/regulons.html") -eq 2 ]] || fail "not one logo per regulon"
for group in gA gB gC gD; do
  grep -q "<a href=\"$group/report/report.html\">$group</a>" "$work/regulons.html" ||
    fail "regulons.html does not link $group's report"
done
grep -q "<h1>Corvantis: 2 regulons</h1>" "$work/regulons.html" || fail "regulons.html title"
[[ -s $work/_regulons/R1.html ]] || fail "no aligned logos for R1"

echo "== a candidate compared with a pad merges as without it"
# gC:3 compared 2 columns wider on each side: every offset against it moves by 2.
copy_candidates padded
awk -F'\t' 'BEGIN {OFS = "\t"} NR == 1 {$7 = "pad"} NR > 1 {$7 = ($1 == "gC:3") ? 2 : 0} 1' \
  "$fixture/.regulons/motifs.tsv" > "$work/padded/.regulons/motifs.tsv"
awk -F'\t' 'BEGIN {OFS = "\t"} $1 == "gC:3" {$3 += 2} $2 == "gC:3" {$3 -= 2} 1' \
  "$fixture/compare.tsv" > "$work/padded/compare.tsv"
finish_in padded '"evalue": 0.05' "$work/padded/compare.tsv" || fail "finish with a pad failed"
diff "$fixture/expected_regulons.tsv" "$work/padded/regulons.tsv" ||
  fail "a pad changed the merged motif"

echo "== a match between the two thresholds supports a choice, not a regulon"
# gE:1 against gD:2 at E 0.09: above evalue 0.05, within choice_evalue 0.1.
copy_candidates lenient
{ cat "$fixture/compare.tsv"; printf 'gE:1\tgD:2\t0\t+\t6\t5\t0.01\t0.09\t0.09\n'; } \
  > "$work/lenient/compare.tsv"
finish_in lenient '"evalue": 0.05, "choice_evalue": 0.1' "$work/lenient/compare.tsv" ||
  fail "finish with choice_evalue failed"
[[ $(grep '^gE' "$work/lenient/choices.tsv") == $'gE\t1\t.\t0.11\tTATATA\tok\t.\t.\tsupport\t.' ]] ||
  fail "gE: $(grep '^gE' "$work/lenient/choices.tsv")"
diff "$fixture/expected_regulons.tsv" "$work/lenient/regulons.tsv" ||
  fail "a match above evalue changed the regulons"

echo "== an A/T run neither gives nor gets support"
# gE:1 made a T run (letters summed over its columns: 0.63 bits), with the match above made
# strong enough for a regulon: gE keeps rank 1 with no support, and the regulons stay.
copy_candidates uneven
awk '/^MOTIF gE:1/ {t = 1} /^MOTIF/ && !/gE:1/ {t = 0}
     t && NF == 4 && $1 ~ /^[0-9.]+$/ {$0 = "0.033333 0.033333 0.033333 0.900000"} 1' \
  "$fixture/.regulons/motifs.meme" > "$work/uneven/.regulons/motifs.meme"
{ cat "$fixture/compare.tsv"; printf 'gE:1\tgD:2\t0\t+\t6\t5\t1e-12\t1e-11\t1e-11\n'; } \
  > "$work/uneven/compare.tsv"
finish_in uneven '"evalue": 0.05' "$work/uneven/compare.tsv" || fail "finish with a T run failed"
[[ $(grep '^gE' "$work/uneven/choices.tsv" | cut -f2-4) == $'1\t.\t0.00' ]] ||
  fail "gE as a T run: $(grep '^gE' "$work/uneven/choices.tsv")"
diff "$fixture/expected_regulons.tsv" "$work/uneven/regulons.tsv" ||
  fail "a T run changed the regulons"

echo "== a choice threshold below the graph's: the match joins the graph, not the choice"
copy_candidates strict
finish_in strict '"evalue": 0.1, "choice_evalue": 0.05' "$work/lenient/compare.tsv" ||
  fail "finish with a strict choice_evalue failed"
[[ $(grep '^gE' "$work/strict/choices.tsv" | cut -f2,4) == $'1\t0.00' ]] ||
  fail "gE with a strict choice threshold: $(grep '^gE' "$work/strict/choices.tsv")"

echo "== another candidate replaces rank 1 only with more than ln(groups / margin_base)"
# gA: rank 2 has 21.85, rank 1 (the RBS-like block) 8.03, 13.82 apart; 5 groups have
# candidates, so a margin base of 1 asks for 1.61 more, 1e-6 for 15.42.
for base_choice in "1:2:21.85" "1e-6:1:8.03"; do
  IFS=: read -r base rank support <<< "$base_choice"
  copy_candidates "margin$base"
  finish_in "margin$base" "\"evalue\": 0.05, \"margin_base\": $base" "$work/compare.tsv" ||
    fail "finish with margin base $base failed"
  [[ $(grep '^gA' "$work/margin$base/choices.tsv" | cut -f2,4) == "$rank"$'\t'"$support" ]] ||
    fail "gA with margin base $base: $(grep '^gA' "$work/margin$base/choices.tsv")"
done

echo "== a comparison naming a motif that was never collected"
printf 'query\ttarget\toffset\torientation\toverlap\tscore\tp\tE\tq\ngA:1\tgZ:1\t0\t+\t6\t5\t1e-9\t1e-8\t1e-8\n' \
  > "$work/stray.tsv"
if /usr/bin/python3 "$script" finish "$settings" "$work/stray.tsv" 2> "$work/stray.err"; then
  fail "a stray motif was accepted"
fi
grep -q "^regulons: $work/stray.tsv names a motif gA:1 or gZ:1 that was not compared" \
  "$work/stray.err" || fail "message: $(cat "$work/stray.err")"
echo "== candidates from the reports"
cp -r "$source_dir/tests/workflow/regulons_collect" "$work/collect"
/usr/bin/python3 "$script" collect "{\"results\": \"$work/collect\", \"top\": 2}" \
  "$work/collect/.batches/b00000.tsv" || fail "collect failed"
for file in motifs.tsv sites.tsv groups.tsv motifs.meme; do
  diff "$source_dir/tests/workflow/regulons_collect/expected/$file" \
    "$work/collect/.regulons/$file" || fail "collect: $file differs"
done
"$bin/CorvantisCompare" -q "$work/collect/.regulons/motifs.meme" \
  -t "$work/collect/.regulons/motifs.meme" > /dev/null 2>&1 ||
  fail "CorvantisCompare cannot read the collected motifs"
cmp -s "$work/collect/.regulons/compared.meme" "$work/collect/.regulons/motifs.meme" ||
  fail "without a width the candidates are not compared as the reports give them"

echo "== candidates compared as their sites widened, read from the groups' sequences"
# Width 8: rank 1 (4 columns, on s1 + and s2 -) gains 2 columns a side; rank 3 (5 columns)
# gains 2 a side too, and its last column lies past the end of s1 (uniform).
cp -r "$source_dir/tests/workflow/regulons_collect" "$work/widen"
widen="{\"results\": \"$work/widen\", \"top\": 2, \"width\": 8,
        \"groups\": \"$work/widen/groups\"}"
/usr/bin/python3 "$script" collect "$widen" "$work/widen/.batches/b00000.tsv" ||
  fail "collect with a width failed"
diff "$source_dir/tests/workflow/regulons_collect/expected/compared_width8.meme" \
  "$work/widen/.regulons/compared.meme" || fail "the widened candidates differ"
[[ $(awk -F'\t' '{print $1, $7}' "$work/widen/.regulons/motifs.tsv" | tr '\n' ' ') == \
  "id pad gK:1 2 gK:3 2 " ]] ||
  fail "pads: $(cat "$work/widen/.regulons/motifs.tsv")"
# Sites that do not read back from the sequences: the report's matrices, unwidened.
sed -i 's/GGGGGCATCGTACGG/GGGGGCATCCTACGG/' "$work/widen/groups/gK.fa"
/usr/bin/python3 "$script" collect "$widen" "$work/widen/.batches/b00000.tsv" ||
  fail "collect with a changed FASTA failed"
[[ $(awk -F'\t' 'NR > 1 {print $1, $7}' "$work/widen/.regulons/motifs.tsv" | tr '\n' ' ') == \
  "gK:1 0 gK:3 2 " ]] || fail "a site that does not read back: $(cat "$work/widen/.regulons/motifs.tsv")"
# A group whose FASTA is gone is left out, saying so.
rm "$work/widen/groups/gK.fa"
touch "$work/widen/groups/other.fa"
/usr/bin/python3 "$script" collect "$widen" "$work/widen/.batches/b00000.tsv" ||
  fail "collect without the group's FASTA failed"
grep -q $'^gK\tleft out, failed: the group is no longer in groups=\t0$' \
  "$work/widen/.regulons/groups.tsv" || fail "gK: $(cat "$work/widen/.regulons/groups.tsv")"
echo "== a motif too wide to compare, and an odd matrix, stop nothing"
# regulons_wide/gWide: rank 1 has 67 columns (CorvantisCompare takes 64), rank 2 a column of
# no probabilities. The whole step runs; rank 1 stays gWide's choice; both reasons show.
cp -r "$source_dir/tests/workflow/regulons_collect" "$work/wide"
cp -r "$source_dir/tests/workflow/regulons_wide/gWide" "$work/wide/"
printf 'gWide\tok\n' >> "$work/wide/.batches/b00000.tsv"
wide="{\"results\": \"$work/wide\", \"top\": 3, \"evalue\": 0.05, \"neighbours\": 2,
       \"seed\": 1, \"chunks\": 1, \"compare\": \"$bin/CorvantisCompare\", \"logo\": \"$bin/CorvantisLogo\"}"
/usr/bin/python3 "$script" collect "$wide" "$work/wide/.batches/b00000.tsv" ||
  fail "collect with a wide motif failed"
/usr/bin/python3 "$script" compare "$wide" c0 "$work/wide/c0.tsv" 1 ||
  fail "compare with a wide motif failed"
# A chunk without queries writes the header CorvantisCompare writes.
/usr/bin/python3 "$script" compare "$(sed 's/"chunks": 1/"chunks": 9/' <<< "$wide")" c0 \
  "$work/wide/empty.tsv" 1 || fail "compare of an empty chunk failed"
[[ $(cat "$work/wide/empty.tsv") == $(head -1 "$work/wide/c0.tsv") ]] ||
  fail "the empty chunk's header: $(cat "$work/wide/empty.tsv")"
/usr/bin/python3 "$script" finish "$wide" "$work/wide/c0.tsv" ||
  fail "finish with a wide motif failed"
wide_choice=$'gWide\t1\t.\t0.00\tATATATATATATATATATATATATATATATATATATATATATATATATATATATATATATATATATC\tok; '
wide_choice+='rank 2 skipped: column 1 of its matrix is not four probabilities; '
wide_choice+=$'rank 1 not compared: 67 columns, more than CorvantisCompare takes (64)\t.\t.\tsupport\t.'
[[ $(grep '^gWide' "$work/wide/choices.tsv") == "$wide_choice" ]] ||
  fail "gWide: $(grep '^gWide' "$work/wide/choices.tsv")"
grep -q $'^gK\t1\t' "$work/wide/choices.tsv" || fail "gK: $(cat "$work/wide/choices.tsv")"
grep -q $'^gEmpty\tNA\t.\tNA\tNA\tno motif with sites in the report\t.\t.\t.\t.$' \
  "$work/wide/choices.tsv" || fail "gEmpty: $(cat "$work/wide/choices.tsv")"

echo "== copies of one stretch of DNA form no regulon and count once"
# Generated (shared_dna_fixture.py): twins tA and tB share a stretch, tB's reverse-complemented,
# holding block X, which tC holds in DNA of its own; iD, iE and iF hold block Y independently.
# Blind to the shared DNA (no groups= for the last part), tA, tB and tC make a regulon; with
# it, only iD, iE and iF do, tC's support counts the twins once, and each twin's choice names
# the other. With copy_support false a twin's copy supports its choice no more.
/usr/bin/python3 "$source_dir/tests/workflow/shared_dna_fixture.py" "$work/shared"
shared_settings() {
  echo "{\"results\": \"$work/shared\", \"top\": 1, \"width\": 16, \"evalue\": 0.05,
    \"neighbours\": 2, \"seed\": 1, \"chunks\": 1, \"compare\": \"$bin/CorvantisCompare\", \"logo\": \"$bin/CorvantisLogo\"$1}"
}
with_groups=", \"groups\": \"$work/shared/groups\""
/usr/bin/python3 "$script" collect "$(shared_settings "$with_groups")" \
  "$work/shared/.batches/b00000.tsv" || fail "collect of the generated groups failed"
/usr/bin/python3 "$script" compare "$(shared_settings "$with_groups")" c0 "$work/shared/c0.tsv" 1 ||
  fail "compare of the generated groups failed"
# groups=, copy_support: regulons' members and shared_dna; choices' group, regulon, support,
# shared_dna.
while IFS='|' read -r extra regulons choices; do
  /usr/bin/python3 "$script" finish "$(shared_settings "$extra")" "$work/shared/c0.tsv" ||
    fail "finish of the generated groups failed ($extra)"
  [[ $(awk -F'\t' 'NR > 1 {print $6, $7}' "$work/shared/regulons.tsv" | tr '\n' ' ') == \
    "$regulons" ]] || fail "regulons ($extra): $(cat "$work/shared/regulons.tsv")"
  [[ $(awk -F'\t' 'NR > 1 && /^t/ {print $1, $3, $4, $7}' "$work/shared/choices.tsv" |
    tr '\n' ' ') == "$choices" ]] || fail "choices ($extra): $(cat "$work/shared/choices.tsv")"
done <<EOF_TABLE
|iD:1,iE:1,iF:1 . tA:1,tB:1,tC:1 . |tA R2 27.10 . tB R2 27.10 . tC R2 27.10 . 
$with_groups|iD:1,iE:1,iF:1 . |tA . 27.10 tB tB . 27.10 tA tC . 13.55 . 
$with_groups, "copy_support": false|iD:1,iE:1,iF:1 . |tA . 13.55 tB tB . 13.55 tA tC . 13.55 . 
EOF_TABLE
grep -q "Communities that rest on such copies, and are no regulon: tA, tB, tC." \
  "$work/shared/regulons.html" || fail "regulons.html does not name the copies"

echo "== the position term moves a choice only where the start codon is known"
# 60-base sequences whose start codons lie 10 bases before the 3' end (position 51). gD:2's
# sites are moved to 40..45, their middle 8 bases before the start codon, on the band's center;
# gD:1's lie at 10..15, 38 before it: -((-38 + 8) / 10)^2 / 2 = -4.5, times 4 = -18. gD:2, with
# no support, outscores gD:1's 10.34 - 18; every other group's candidates share one position.
copy_candidates position
mkdir "$work/position/groups"
for group in gA gB gC gD gE; do
  /usr/bin/python3 -c "import random, sys; random.seed(sys.argv[1])
for n in (1, 2): print('>%s_%d\n%s' % (sys.argv[1], n, ''.join(random.choice('ACGT') for _ in range(60))))" \
    "$group" > "$work/position/groups/$group.fa"
done
awk -F'\t' 'BEGIN {OFS = "\t"} $1 == "gD:2" {$3 = 40; $4 = 45} 1' \
  "$fixture/.regulons/sites.tsv" > "$work/position/.regulons/sites.tsv"
position="\"evalue\": 0.05, \"position_weight\": 4,
  \"position_center\": -8, \"position_spread\": 10"
while IFS='|' read -r extra expected; do
  finish_in position "$position, \"groups\": \"$work/position/groups\", $extra" \
    "$fixture/compare.tsv" || fail "finish with $extra failed"
  [[ $(grep '^gD' "$work/position/choices.tsv") == "$expected" ]] ||
    fail "gD with $extra: $(grep '^gD' "$work/position/choices.tsv")"
done <<EOF
"choice_rule": "position", "upstream_start": 10|gD	2	.	0.00	CCCGGG	ok	.	.	support+position	0.00
"choice_rule": "support", "upstream_start": 10|gD	1	R1	10.34	AGGAGG	ok	.	.	support	.
"choice_rule": "position", "upstream_start": 0|gD	1	R1	10.34	AGGAGG	ok	.	.	support	.
"choice_rule": "position", "upstream_start": 10, "upstream": false|gD	1	R1	10.34	AGGAGG	ok	.	.	support	.
EOF
diff <(grep -v '^gD' "$work/position/choices.tsv" | cut -f1-8) \
  <(grep -v '^gD' "$fixture/expected_choices.tsv" | cut -f1-8) || fail "the position moved another group"
# A groups table's own upstream start stands for the setting: gD's 10 moves its choice, gA's
# 0 leaves its own alone.
for group in gA gB gC gD gE; do
  printf '%s\tgroups/%s.fa\t\t%s\n' "$group" "$group" "$([[ $group == gA ]] && echo 0 || echo 10)"
done > "$work/position/groups.tsv"
finish_in position "$position, \"choice_rule\": \"position\", \"upstream_start\": 0,
  \"groups\": \"$work/position/groups.tsv\"" "$fixture/compare.tsv" ||
  fail "finish with a groups table failed"
[[ $(awk -F'\t' '$1 ~ /^g[AD]$/ {print $1, $2, $9}' "$work/position/choices.tsv" | tr '\n' ' ') == \
  "gA 2 support gD 2 support+position " ]] ||
  fail "starts from the groups table: $(cat "$work/position/choices.tsv")"

echo "== a group whose choice is in no regulon joins one by expansion"
# regulons_expansion/: gE's sequences hold TTGACA, R2's merged motif, on either strand. Each
# sequence's best window scores 7.99 nats (window p 1.685e-4, sequence p 1 - (1 - p)^38 =
# 0.006385); T = 10.10, the Gamma(2, 1) tail e^-T (1 + T) = 4.53e-4, twice that over the 2
# regulons. Its hits become its report's R2 sites; a run without expansion takes them away.
expansion=$source_dir/tests/workflow/regulons_expansion
copy_candidates expand
cp -r "$expansion/gE" "$work/expand/"
expand_settings="\"evalue\": 0.05, \"groups\": \"$expansion/groups\""
finish_in expand "$expand_settings, \"expansion\": 0.05" "$fixture/compare.tsv" ||
  fail "finish with expansion failed"
[[ $(grep '^gE' "$work/expand/choices.tsv") == $'gE\tR2\tR2\tNA\tTTGACA\tok\t.\t0.000906\texpansion\t.' ]] ||
  fail "gE by expansion: $(grep '^gE' "$work/expand/choices.tsv")"
[[ $(grep '^R2' "$work/expand/regulons.tsv" | cut -f8) == "gE:0.000906" ]] ||
  fail "R2's expanded: $(cat "$work/expand/regulons.tsv")"
diff <(grep -v '^gE' "$work/expand/choices.tsv" | cut -f1-7) \
  <(grep -v '^gE' "$fixture/expected_choices.tsv" | cut -f1-7) || fail "expansion moved another group"
[[ $(grep '^R2' "$work/expand/gE/report/sites.tsv") == \
  $'R2\tR2\tgE_1\t14\t19\t+\tTTGACA\t7.99\tNA\tNA\t0.0001685\t0.006385\nR2\tR2\tgE_2\t15\t20\t-\tTTGACA\t7.99\tNA\tNA\t0.0001685\t0.006385' ]] ||
  fail "gE's expansion sites: $(cat "$work/expand/gE/report/sites.tsv")"
grep -q '<td><a href="gE/report/report.html">gE</a></td><td>0.000906</td><td>gE_1 14..19 +, gE_2 15..20 -</td>' \
  "$work/expand/regulons.html" || fail "regulons.html does not show gE's expansion"
grep -q 'nsites= 6 E= 1$' "$work/expand/_regulons/R2.meme" || fail "the merged motif has no E="
# Stricter than gE's p, or off: gE keeps its own choice and its report its own sites.
for alpha in 0.0005 0; do
  finish_in expand "$expand_settings, \"expansion\": $alpha" "$fixture/compare.tsv" ||
    fail "finish with expansion $alpha failed"
  diff "$fixture/expected_choices.tsv" "$work/expand/choices.tsv" || fail "choices with $alpha"
  diff "$expansion/gE/report/sites.tsv" "$work/expand/gE/report/sites.tsv" ||
    fail "gE's report kept its expansion sites with $alpha"
done
echo "PASS"
