// The usage text of CorvantisScan.
#include <ostream>

#include "BackgroundEstimator.h"
#include "CorvantisScanDriver.h"
#include "MotifScanner.h"
#include "PValueTable.h"
#include "Version.h"

// Takes the numbers it prints from the constants in PValueTable, MotifScanner and
// BackgroundEstimator, and the version from CORVANTIS_VERSION_TEXT. The usage therefore shows the
// limits that the scanner and the driver's -k check actually use.
void CorvantisScanUsage(std::ostream& out) {
  // The --pvalue default here, 1 when only --qvalue is given, matches ParseOptions in
  // CorvantisScanDriver.cpp, which sets maxPValue to 1.0 in that case. The strand, order and file
  // rules described here are also those that the driver checks, so a change to either side needs
  // the other.
  out << '\n'
      << "Usage: CorvantisScan <ARGS>\n"
      << '\n'
      << " Finds the sites of motifs in DNA sequences. Each window is scored by the\n"
      << " log-odds of the motif against the sequence's Markov background, summed on a\n"
      << " grid of " << PValueTable::RESOLUTION
      << " nats; its p-value is exact for that score under the\n"
      << " background itself up to order " << PValueTable::MAX_EXACT_ORDER
      << " (above it, under its single-nucleotide\n"
      << " frequencies). q-values: Benjamini-Hochberg over every window tested.\n"
      << '\n'
      << " Required Arguments\n"
      << "  -m <motifFile>      Motifs: a MEME, JASPAR, TRANSFAC or Corvantis matrix\n"
      << "                      file, plain or gzip, at most " << MotifScanner::MAX_WIDTH
      << " columns wide.\n"
      << "  -f <fastaFile>      Sequences in FASTA format, plain or gzip; - reads standard\n"
      << "                      input.\n"
      << '\n'
      << " Optional Arguments\n"
      << "  --motif <ID>        Scan only the motif(s) with this identifier (default all).\n"
      << "  --rank <N>          Scan only the N-th motif of the file, from 1.\n"
      << "  -b <listFile>       Background list: per line a sequence identifier, a blank or\n"
      << "                      tab, and the path of its background model file.\n"
      << "  -k <order>          Without -b: score against one model of this order, 0 to "
      << BackgroundEstimator::MAX_ORDER << ",\n"
      << "                      estimated from all scanned sequences (default 0).\n"
      << "  -s <0|1>            Select strand. (default 1)\n"
      << "                      0 scans the given strand, 1 both strands.\n"
      << "  --pvalue <p>        Report windows with a p-value at or below p, above 0 and\n"
      << "                      at most 1 (default 1e-4; 1 when only --qvalue is given).\n"
      << "  --qvalue <q>        Report windows with a q-value at or below q, above 0 and\n"
      << "                      at most 1 (default 1: no limit).\n"
      << "  -o <gffFile>        Write the hits as GFF3 to this file (default standard\n"
      << "                      output).\n"
      << "  --tsv <file>        Also write the hits as a table with score, p-value,\n"
      << "                      q-value and matched letters.\n"
      << "  --genes <gffFile>   Name each hit's nearest gene downstream on each strand\n"
      << "                      and the distance to its start, from a GFF3 annotation\n"
      << "                      (genes, else CDS; Prodigal's GFF works).\n"
      << "  --upstream-only <N> With --genes: test only the windows at most N bases\n"
      << "                      upstream of a gene start, so that the q-values count\n"
      << "                      only those.\n"
      << "  -h, --help          Show this text.\n"
      << "  -v, --version       Show the version.\n"
      << '\n'
      << " Examples\n"
      << "  CorvantisScan -m motifs.meme -f genome.fa.gz -k 2 -o hits.gff\n"
      << "  CorvantisScan -m motifs.mat --rank 1 -f seqs.fa -b bg.list \\\n"
      << "      --qvalue 0.05 --tsv hits.tsv\n"
      << '\n'
      << "Version " << CORVANTIS_VERSION_TEXT << '\n'
      << '\n';
}
