/*
 * Compares a real motif-finding run with control runs. Compare scores each motif group by its
 * representative run's log likelihood against the best log likelihood of each control file, which
 * Summarize collects. CompareRefined scores groups by their refined T against a list of control
 * maxima, and adds a Gumbel p-value when enough controls allow a fit. ReadOptions takes the width
 * and strand settings from a run's options file. OptionsDiffer uses those settings, or evidence
 * from the runs themselves, to flag a control that was run differently. RankByPValue sorts the
 * groups and numbers them.
 */
#include "ControlComparison.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "LineReader.h"
#include "TextFormat.h"

namespace corvantis {

ControlComparison::RunFile ControlComparison::Summarize(const std::string& file,
                                                        const std::vector<ReportedRun>& runs) {
  RunFile summary;
  summary.file = file;
  // With no runs, bestLL and smallestWidth keep the defaults of RunFile, so runs == 0 is how later
  // code knows they mean nothing.
  summary.runs = static_cast<int>(runs.size());
  for (const ReportedRun& run : runs) {
    // The first run seeds the maximum, and then the minimum at the next check, whatever the
    // defaults are.
    if (&run == &runs.front() || run.ll > summary.bestLL) summary.bestLL = run.ll;
    const int width = run.Width();
    if (&run == &runs.front() || width < summary.smallestWidth) summary.smallestWidth = width;
    // One site on the minus strand is enough to set minusSites.
    for (const ReportedSite& site : run.sites) summary.minusSites |= site.strand == '-';
  }
  return summary;
}

bool ControlComparison::ReadOptions(std::istream& in, const std::string& name, RunFile& target,
                                    std::string& error) {
  int number = 0;
  bool width = false;
  bool strand = false;
  std::string line;
  auto fail = [&](const std::string& what) {
    error = name + " line " + std::to_string(number) + ": " + what;
    return false;
  };
  // LineReader caps the line length. A line that is too long ends the loop and is reported after
  // it.
  LineReader reader(in, MAX_OPTIONS_LINE);
  while (reader.Next(line)) {
    // Blank and comment lines count toward the limit and the line number too.
    if (++number > MAX_OPTIONS_LINES) return fail("too many lines for an options file");
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, value, rest;
    words >> key >> value;
    // Keys other than these two are skipped whatever their values hold: a
    // run's settings file names paths, which may hold blanks.
    if (key != "width" && key != "strand") continue;
    // The one-value rule applies only to the width and strand keys.
    if (words >> rest) return fail("expected a key and one value");
    if (key == "width") {
      int w = 0;
      // A width below 2 is rejected even when it parses.
      if (!VELUMTRIX::ParseDecimalInteger(value, w) || w < 2) {
        return fail("the width should be a whole number from 2 up, not '" + value + "'");
      }
      target.width = w;
      width = true;
    } else if (key == "strand") {
      if (value != "0" && value != "1")
        return fail("the strand should be 0 or 1, not '" + value + "'");
      // If a key repeats, its last line wins.
      target.strand = value == "1" ? 1 : 0;
      strand = true;
    }
  }
  if (reader.TooLong()) {
    number = static_cast<int>(reader.LineNumber());
    return fail("line too long");
  }
  if (!width || !strand) {
    number = std::max(number, 1);
    // When both lines are missing, the width is the one named.
    return fail(std::string("no ") + (width ? "strand" : "width") + " line");
  }
  target.hasOptions = true;
  return true;
}

namespace {

// -1 when nothing shows the strand option: no options file and no run (a
// run with -s 1 always holds the root's site on both strands, so a file
// with runs but no '-' site was run with -s 0).
int StrandOf(const ControlComparison::RunFile& f) {
  if (f.hasOptions) return f.strand;
  if (f.runs == 0) return -1;
  return f.minusSites ? 1 : 0;
}

}  // namespace

bool ControlComparison::OptionsDiffer(const RunFile& real, const RunFile& control,
                                      std::string& why) {
  const int realStrand = StrandOf(real);
  const int controlStrand = StrandOf(control);
  // Strand is checked first, and only when both sides are known: from an options file, or inferred
  // from sites.
  if (realStrand >= 0 && controlStrand >= 0 && realStrand != controlStrand) {
    why = "it was run on " +
          std::string(controlStrand ? "both strands (-s 1)" : "one strand (-s 0)") +
          ", the real run on " + (realStrand ? "both (-s 1)" : "one (-s 0)");
    return true;
  }
  // With both options files the widths are compared directly, since the strands already agree or
  // one is unknown.
  if (real.hasOptions && control.hasOptions) {
    if (real.width == control.width) return false;
    why = "it was run with -w " + std::to_string(control.width) + ", the real run with -w " +
          std::to_string(real.width);
    return true;
  }
  // A run only widens its motif, so every width in a file is at least its -w.
  if (real.hasOptions && control.runs > 0 && control.smallestWidth < real.width) {
    why = "it holds a motif " + std::to_string(control.smallestWidth) +
          " wide, narrower than the real run's -w " + std::to_string(real.width);
    return true;
  }
  if (control.hasOptions && real.runs > 0 && real.smallestWidth < control.width) {
    why = "it was run with -w " + std::to_string(control.width) +
          ", but the real run holds a motif " + std::to_string(real.smallestWidth) + " wide";
    return true;
  }
  // Without options files: on shuffled sequence some run nearly always keeps
  // the starting width, so a control whose narrowest motif is wider than the
  // real run's narrowest started wider. The converse shows nothing: on data
  // with a strong motif every real run may have widened.
  if (!control.hasOptions && control.runs > 0 && real.runs > 0 &&
      control.smallestWidth > real.smallestWidth) {
    why = "its narrowest motif is " + std::to_string(control.smallestWidth) +
          " wide, the real run's " + std::to_string(real.smallestWidth) + " (a larger -w?)";
    return true;
  }
  return false;
}

double ControlComparison::EmpiricalP(double value, const std::vector<double>& maxima) {
  int atLeast = 0;
  for (double m : maxima) atLeast += m >= value;
  // Add-one counting never returns 0. For example, 4 of 99 maxima at or above the value give 5/100
  // = 0.05, and no maxima give 1.
  return (1.0 + atLeast) / (1.0 + static_cast<double>(maxima.size()));
}

bool ControlComparison::ZScoreOf(double value, const std::vector<double>& maxima, double& z) {
  const std::size_t n = maxima.size();
  if (n < 2) return false;
  double sum = 0.0;
  for (double m : maxima) sum += m;
  const double mean = sum / static_cast<double>(n);
  double squares = 0.0;
  for (double m : maxima) squares += (m - mean) * (m - mean);
  // Sample standard deviation with n - 1. Fewer than two maxima, or no spread, give no z-score.
  const double sd = std::sqrt(squares / static_cast<double>(n - 1));
  if (!(sd > 0.0)) return false;
  z = (value - mean) / sd;
  return true;
}

bool ControlComparison::FitGumbel(const std::vector<double>& maxima, double& location,
                                  double& scale) {
  const std::size_t n = maxima.size();
  // Maximum-likelihood fit of a Gumbel distribution for maxima. Constant data fails the spread
  // test below.
  if (n < 2) return false;
  const double low = *std::min_element(maxima.begin(), maxima.end());
  double mean = 0.0;
  for (double x : maxima) mean += x;
  mean /= static_cast<double>(n);
  double squares = 0.0;
  for (double x : maxima) squares += (x - mean) * (x - mean);
  const double sd = std::sqrt(squares / static_cast<double>(n - 1));
  if (!(sd > 0.0)) return false;
  // The likelihood equation in the scale b: b = mean - sum x e^(-x/b) / sum e^(-x/b).
  // Its left side minus its right side rises with b from below 0 to above it.
  auto excess = [&](double b) {
    double weights = 0.0;
    double weighted = 0.0;
    for (double x : maxima) {
      // The shift by the smallest value keeps every exponent at zero or below and cancels in the
      // ratio.
      const double w = std::exp(-(x - low) / b);  // at most 1: no overflow
      weights += w;
      weighted += (x - low) * w;
    }
    return b - (mean - low) + weighted / weights;
  };
  // lo is far below sd. hi is doubled up to 200 times until the equation's excess is no longer
  // negative, so the root lies between them.
  double lo = sd * 1e-6;
  double hi = sd;
  for (int i = 0; i < 200 && excess(hi) < 0.0; ++i) hi *= 2.0;
  // Bisection stops once the interval is within 1e-12 of hi, or after 200 halvings.
  for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (excess(mid) < 0.0 ? lo : hi) = mid;
  }
  scale = 0.5 * (lo + hi);
  double weights = 0.0;
  for (double x : maxima) weights += std::exp(-(x - low) / scale);
  // location = -b·log(mean of e^(-x/b)), computed with the same shift by the smallest value to
  // avoid overflow.
  location = low - scale * std::log(weights / static_cast<double>(n));
  return std::isfinite(location) && scale > 0.0;
}

bool ControlComparison::FitControls(const std::vector<double>& maxima, double& location,
                                    double& scale) {
  // Below kGumbelControls maxima no fit is tried, and CompareRefined leaves pGumbel empty.
  return maxima.size() >= kGumbelControls && FitGumbel(maxima, location, scale);
}

double ControlComparison::GumbelP(double value, double location, double scale) {
  // P(max ≥ value) = 1 − exp(−exp(−(value − location)/scale)). expm1 keeps small p-values precise.
  // At value = location this gives 1 − e^−1, about 0.632.
  return -std::expm1(-std::exp(-(value - location) / scale));
}

void ControlComparison::CompareRefined(std::vector<MotifGroup>& groups,
                                       const std::vector<double>& maxima) {
  double location = 0.0;
  double scale = 0.0;
  const bool fitted = FitControls(maxima, location, scale);
  for (MotifGroup& g : groups) {
    // Groups without a refined result keep whatever scores they already had.
    if (!g.refined) continue;
    const double t = g.refined->T;
    g.pValue = EmpiricalP(t, maxima);
    double z = 0.0;
    // The z-score and the Gumbel p-value are cleared when they cannot be computed, so stale values
    // never stay.
    if (ZScoreOf(t, maxima, z)) {
      g.zScore = z;
    } else {
      g.zScore.reset();
    }
    if (fitted) {
      g.pGumbel = GumbelP(t, location, scale);
    } else {
      g.pGumbel.reset();
    }
  }
}

double ControlComparison::PValue(double ll, const std::vector<RunFile>& controls) {
  int atLeast = 0;
  for (const RunFile& c : controls) {
    // A control file with no runs still counts in the denominator but never as being at least as
    // good. For example, with 3 controls of which 1 is empty and 1 is better, p = (1+1)/(1+3) =
    // 0.5.
    if (c.runs > 0 && c.bestLL >= ll) ++atLeast;
  }
  return (1.0 + atLeast) / (1.0 + static_cast<double>(controls.size()));
}

bool ControlComparison::ZScore(double ll, const std::vector<RunFile>& controls, double& z) {
  double sum = 0.0;
  int n = 0;
  for (const RunFile& c : controls) {
    if (c.runs == 0) continue;
    sum += c.bestLL;
    ++n;
  }
  // Only control files with runs enter the mean and the spread, and there must be at least two of
  // them.
  if (n < 2) return false;
  const double mean = sum / n;
  double squares = 0.0;
  for (const RunFile& c : controls) {
    if (c.runs > 0) squares += (c.bestLL - mean) * (c.bestLL - mean);
  }
  const double sd = std::sqrt(squares / (n - 1));
  if (!(sd > 0.0)) return false;
  z = (ll - mean) / sd;
  return true;
}

void ControlComparison::Compare(std::vector<MotifGroup>& groups,
                                const std::vector<ReportedRun>& runs,
                                const std::vector<RunFile>& controls) {
  for (MotifGroup& g : groups) {
    // The group is judged by its representative run's log likelihood alone.
    const double ll = runs[g.Representative()].ll;
    g.pValue = PValue(ll, controls);
    double z = 0.0;
    if (ZScore(ll, controls, z)) {
      g.zScore = z;
    } else {
      g.zScore.reset();
    }
  }
}

void ControlComparison::RankByPValue(std::vector<MotifGroup>& groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const MotifGroup& a, const MotifGroup& b) {
    // A group without a p-value sorts as if p were 1. The stable sort keeps ties in their earlier
    // order, and ranks start at 1.
    return a.pValue.value_or(1.0) < b.pValue.value_or(1.0);
  });
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i].rank = static_cast<int>(i) + 1;
}

}  // namespace corvantis
