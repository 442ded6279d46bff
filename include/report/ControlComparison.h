// How sure is a motif? Compares each group's ll with the best ll Corvantis
// reached on shuffled copies of the same data (the controls), each copy run
// with the same options.
//
// The group's ll is that of its representative, the group's best run. A
// control's value is the best ll over all its runs; a control that reported
// no run has none and counts as -infinity: it never reaches a group's ll.
//   p = (1 + controls whose best ll >= the group's) / (1 + controls)
//   z = (group's ll - mean of the controls' best) / their sample standard
//       deviation (n - 1); only controls that reported a run take part, and
//       z is absent when fewer than two did or when their spread is 0.
//
// With the sequences (-f), groups are refined and compared on their
// statistic T instead (MotifRefinement): a control's value is the largest T
// over its refined groups (0 for a control without a run), and beside the
// empirical p the report gives the tail of a Gumbel distribution fitted to
// the controls' values by maximum likelihood, which can go below 1 / (1 + N):
//   p_gumbel = 1 - exp(-exp(-(T - location) / scale))
// from kGumbelControls controls on (NA below).
//
// A control run with another width (-w) or strand (-s) option than the real
// run answers another question, so the report refuses it. GFF files do not
// record their options; the rule is in OptionsDiffer.
#ifndef VELUMTRIX_CONTROLCOMPARISON_H
#define VELUMTRIX_CONTROLCOMPARISON_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "MotifGroup.h"
#include "ReportedRun.h"

namespace corvantis {

class ControlComparison {
 public:
  // What the report needs of one Corvantis GFF file (real run or control).
  struct RunFile {
    std::string file;
    int runs = 0;             // reported runs
    double bestLL = 0.0;      // over the runs; meaningless without a run
    int smallestWidth = 0;    // over the runs; 0 without a run
    bool minusSites = false;  // some site lies on the '-' strand
    // From the options file written beside the GFF by corvantis-controls.
    bool hasOptions = false;
    int width = 0;   // -w as Corvantis took it
    int strand = 0;  // -s: 0 or 1
  };

  static RunFile Summarize(const std::string& file, const std::vector<ReportedRun>& runs);

  // Reads an options file: lines "width <n>" and "strand <0|1>", both
  // required; '#' lines, empty lines and other keys are skipped. False with
  // error naming the file and line on a malformed or oversized file.
  static bool ReadOptions(std::istream& in, const std::string& name, RunFile& target,
                          std::string& error);
  // The options file that belongs to a GFF file.
  static std::string OptionsFileOf(const std::string& gffFile) { return gffFile + ".options"; }

  // True when the control was evidently run with another width or strand
  // option than the real run; why then says how that shows.
  static bool OptionsDiffer(const RunFile& real, const RunFile& control, std::string& why);

  static double PValue(double ll, const std::vector<RunFile>& controls);
  // False when z is undefined (fewer than two controls with a run, or no spread).
  static bool ZScore(double ll, const std::vector<RunFile>& controls, double& z);

  // Sets every group's pValue and zScore from its representative's ll.
  static void Compare(std::vector<MotifGroup>& groups, const std::vector<ReportedRun>& runs,
                      const std::vector<RunFile>& controls);

  // Empirical p and z of a value against the controls' values, as above.
  static double EmpiricalP(double value, const std::vector<double>& maxima);
  static bool ZScoreOf(double value, const std::vector<double>& maxima, double& z);
  // Maximum-likelihood location and scale of a Gumbel (maximum)
  // distribution; false for fewer than two values or values without spread.
  static bool FitGumbel(const std::vector<double>& maxima, double& location, double& scale);
  // The fewest controls that give p_gumbel. A fit to fewer has far too thin
  // a tail: on values drawn from the null (docs/controls.md), 2 controls give
  // p <= 0.001 for 12% of them, 5 for 1.9%, 10 for 0.55%.
  static constexpr std::size_t kGumbelControls = 10;
  // FitGumbel, false with fewer than kGumbelControls values.
  static bool FitControls(const std::vector<double>& maxima, double& location, double& scale);
  static double GumbelP(double value, double location, double scale);
  // Sets every refined group's pValue, zScore and pGumbel from its T.
  static void CompareRefined(std::vector<MotifGroup>& groups, const std::vector<double>& maxima);

  // The ranking step the controls add: groups by increasing p; groups of
  // equal p keep the order they came in (the score's), then ranks renumbered.
  static void RankByPValue(std::vector<MotifGroup>& groups);

  static constexpr std::size_t MAX_OPTIONS_LINE = 1 << 12;
  static constexpr int MAX_OPTIONS_LINES = 1000;
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::ControlComparison;

#endif
