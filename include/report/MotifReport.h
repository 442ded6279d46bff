// Everything a report is made from: the inputs of one Corvantis invocation,
// read and checked, and the ranked groups of its runs.
#ifndef VELUMTRIX_MOTIFREPORT_H
#define VELUMTRIX_MOTIFREPORT_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "MotifGroup.h"
#include "MotifMatrix.h"
#include "ReportedRun.h"

namespace corvantis {

struct MotifReport {
  std::string commandLine;
  std::string gffFile;
  std::string matrixFile;
  std::string fastaFile;                   // empty without -f
  std::string backgroundFile;              // empty without -b
  std::vector<std::string> controlFiles;   // GFF outputs on shuffled copies (--control)
  std::vector<std::string> controlFastas;  // those copies (--control-fasta)
  std::array<double, 4> background = {0.25, 0.25, 0.25, 0.25};  // A, C, G, T

  std::vector<ReportedRun> runs;      // in GFF order
  std::vector<MotifMatrix> matrices;  // matrices[i] belongs to runs[i]
  std::vector<MotifGroup> groups;     // ranked, best first
  // Sequence letters by identifier (forward strand), only with -f and only
  // for sequences that hold a site.
  std::map<std::string, std::string> sequences;

  // With -f every group is refined (MotifRefinement). Groups are then ranked
  // by T (ties: the representative's ll) in data sets of at least
  // MIN_SEQUENCES_FOR_T sequences, by the representative's ll in smaller ones
  // and in orthologous ones.
  bool refined = false;
  bool orthologs = false;  // --orthologs: the sequences are orthologs of one region
  bool symmetric = false;  // --symmetric: palindromic cores cut symmetric
  bool upstream = false;   // --upstream: they end at their genes' start codons
  int startCodon = -1;     // --start-codon: their start codons lie this far from the 3' end
  int dataSetSize = 0;     // sequences in the FASTA file
  std::string rankedBy;    // "T" or "ll" when refined
  // The controls' largest T, one per control, in their order (refined with controls).
  std::vector<double> controlMaxima;
  bool hasGumbel = false;  // a Gumbel fit to controlMaxima exists
  double gumbelLocation = 0.0;
  double gumbelScale = 0.0;

  static constexpr int MIN_SEQUENCES_FOR_T = 4;
  // With upstream: a site of the gene's own start has fewer bases than this
  // after it in its sequence.
  static constexpr int GENE_START_REACH = 20;
  // With a start codon: a site of the gene's own start begins at most this
  // many bases before the start codon's first base.
  static constexpr int GENE_START_BEFORE_CODON = 20;

  const ReportedRun& RepresentativeOf(const MotifGroup& g) const {
    return runs[g.Representative()];
  }
  const MotifMatrix& MatrixOf(const MotifGroup& g) const { return matrices[g.Representative()]; }
  // What the user sees of a group: its refined motif when there is one.
  const MotifMatrix& ShownMatrixOf(const MotifGroup& g) const {
    return g.refined ? g.refined->matrix : MatrixOf(g);
  }
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::MotifReport;

#endif
