// The whole of CorvantisReport behind its command line: reads and checks the
// GFF output, the matrix file, the sequences, the background list and the
// controls, groups, refines and ranks the runs, and writes the report folder
// all or nothing; or converts a matrix file (--export). Each step that can
// be tested alone is a class of its own (GFFReader, RunMatrices,
// ReportSequences, MotifGrouping, MotifRefinement, ControlComparison,
// ReportFiles); this class joins them. Errors go to standard error as
// "--Error-- CorvantisReport: ..." lines.
#ifndef VELUMTRIX_REPORTBUILDER_H
#define VELUMTRIX_REPORTBUILDER_H

#include <string>
#include <utility>
#include <vector>

#include "MotifRefinement.h"
#include "MotifReport.h"

namespace corvantis {

struct ReportSettings {
  std::string gffFile;         // -g
  std::string matrixFile;      // -m
  std::string fastaFile;       // -f: refines the motifs
  std::string backgroundList;  // -b
  std::string output;          // -o: the folder, or with --export the file ("-" or none: stdout)
  std::string exportFormat;    // --export
  std::vector<std::string> controls;       // --control: Corvantis GFF outputs on shuffled copies
  std::vector<std::string> controlFastas;  // --control-fasta: those copies, in the same order
  bool orthologs = false;                  // --orthologs: rank by ll at any size
  bool upstream = false;                   // --upstream: gene starts ranked last
  bool symmetric = false;                  // --symmetric: palindromic cores cut symmetric
  int startCodon = -1;  // --start-codon: bases from each start codon to the 3' end; -1: none
  bool bExport = false;
  std::string commandLine;  // shown on the page
};

class ReportBuilder {
 public:
  // Writes the report folder; false after an error message.
  static bool MakeReport(const ReportSettings& s);
  // Converts the matrix file; false after an error message.
  static bool Export(const ReportSettings& s);

  // The files that MakeReport (or, with --export, Export) writes, each with
  // the option that names it: none when the export goes to standard output.
  static std::vector<std::pair<std::string, std::string>> OutputFiles(const ReportSettings& s);
  // The files of a report folder, in the order they are put in place.
  static constexpr const char* SUMMARY_FILE = "summary.tsv";
  static constexpr const char* SITES_FILE = "sites.tsv";
  static constexpr const char* MEME_FILE = "motifs.meme";
  static constexpr const char* JASPAR_FILE = "motifs.jaspar";
  static constexpr const char* TRANSFAC_FILE = "motifs.transfac";
  static constexpr const char* PAGE_FILE = "report.html";

  // Refines every group of report from data and ranks the groups: by T
  // (ties: the representative's ll) when data holds at least
  // MotifReport::MIN_SEQUENCES_FOR_T sequences and report.orthologs is off,
  // else by the representative's ll; equal groups keep their order. With
  // report.orthologs a group whose representative holds a second conserved
  // block (MotifRefinement::SecondBlock) is followed by a group of that block.
  // With report.upstream the groups at the genes' start (AtGeneStart) follow
  // all others, each part in that order.
  static void RefineAndRank(MotifReport& report, const RefinementData& data);
  // Whether every site of the refined motif lies at its gene's own start
  // (ribosome binding site and first codons, conserved in orthologs whatever
  // regulates the gene). Without a start codon (startCodon < 0) the sequences
  // end at it, and such a site ends fewer than MotifReport::GENE_START_REACH
  // bases before its sequence's 3' end. With one, whose first base lies
  // startCodon bases before the 3' end counting itself, such a site begins
  // at or after MotifReport::GENE_START_BEFORE_CODON bases before that base.
  static bool AtGeneStart(const RefinedMotif& refined, const RefinementData& data, int startCodon);
  // The largest T over the refined groups of a control's runs (with
  // orthologs, their second blocks too); 0 without a run. With upstream, a
  // motif at the gene's start (AtGeneStart, from startCodon) does not count:
  // the real run's rank 1 is such a motif only when every motif is, and
  // controls that keep the conservation keep that of the gene's start.
  static double LargestT(const std::vector<ReportedRun>& runs, const RefinementData& data,
                         bool orthologs, bool symmetric, bool upstream, int startCodon);

  static constexpr int EXPORT_SITES = 100;  // counts per column when no GFF gives the site count
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ReportBuilder;
using corvantis::ReportSettings;

#endif
