/*
 * Builds the report from a GFF file of runs, their matrices, an optional background list and FASTA
 * sequences, and optional control runs. MakeReport reads these inputs, groups the runs with
 * MotifGrouping, then either refines and re-ranks the groups against the sequences, comparing them
 * with the controls' largest T, or compares the unrefined groups with the controls' ll. All report
 * files are then added to one ReportFiles and committed together. Export writes the matrices alone
 * in one format. Every reader reports a failure through Error, which prints one line and returns
 * false so callers can pass that value straight up.
 */
#include "ReportBuilder.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "ControlComparison.h"
#include "GFFReader.h"
#include "InputFile.h"
#include "MatrixExport.h"
#include "MotifGrouping.h"
#include "ReportFiles.h"
#include "ReportHtml.h"
#include "ReportSequences.h"
#include "ReportTables.h"
#include "RunMatrices.h"

namespace corvantis {

namespace {

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisReport: " << what << std::endl;
  return false;
}

bool ReadRuns(const std::string& path, std::vector<ReportedRun>& runs) {
  InputFile file(path);
  if (!file.IsOpen()) return Error("cannot open the GFF file " + path + ": " + file.Error());
  GFFReader reader(file.Stream(), path);
  const bool read = reader.Read(runs);
  // The stream's failure is checked after Read, so an I/O error is reported rather than whatever
  // the parser made of the truncated input.
  if (file.ReadFailed()) return Error("cannot read the GFF file " + path + ": " + file.Error());
  // True on success; otherwise prints the parser's message and yields false.
  return read || Error(reader.Error());
}

bool ReadMatrices(const std::string& path, std::vector<RunMatrices::Entry>& entries) {
  InputFile file(path);
  if (!file.IsOpen()) return Error("cannot open the matrix file " + path + ": " + file.Error());
  std::string error;
  const bool read = RunMatrices::Read(file.Stream(), path, entries, error);
  if (file.ReadFailed()) {
    return Error("cannot read the matrix file " + path + ": " + file.Error());
  }
  return read || Error(error);
}

// The matrices of the runs, in their order, checked against them.
bool ReadMatchingMatrices(const std::string& matrixFile, const std::vector<ReportedRun>& runs,
                          const std::string& gffFile, std::vector<MotifMatrix>& matrices) {
  std::vector<RunMatrices::Entry> entries;
  if (!ReadMatrices(matrixFile, entries)) return false;
  std::string error;
  // Match pairs the entries with the runs and fills matrices in run order; a mismatch yields its
  // message.
  return RunMatrices::Match(runs, gffFile, entries, matrixFile, matrices, error) || Error(error);
}

// The letter frequencies of the first model the list names, as Corvantis
// takes its first model for the information content.
bool ReadBackground(const std::string& listPath, std::array<double, 4>& snf) {
  InputFile list(listPath);
  if (!list.IsOpen()) {
    return Error("cannot open the background list " + listPath + ": " + list.Error());
  }
  // Read as Corvantis reads it; the first line that names a model counts.
  std::string modelPath;
  long lineNumber = 0;
  // The callback returns true to keep reading and false to stop at the first line that has a
  // separator and a non-empty path.
  const bool read = BackgroundList::Load(list.Stream(), listPath, BackgroundList::Mode::kLenient,
                                         [&](const BackgroundList::ListLine& line) {
                                           if (!line.hasSeparator || line.path.empty()) return true;
                                           modelPath = line.path;
                                           lineNumber = line.number;
                                           return false;
                                         });
  if (list.ReadFailed()) return Error("cannot read the background list " + listPath);
  // When Load itself returned false, nothing more is printed here.
  if (modelPath.empty()) {
    return read ? Error(listPath + ": no line pairs a sequence with a model file") : false;
  }
  // pModel owns the model the reader returns; the reader itself lives only inside the block.
  std::unique_ptr<BackgroundModel> pModel;
  {
    BackgroundIO modelReader(modelPath, 0);
    pModel.reset(modelReader.ReadBackgroundModel());
  }
  const double* frequencies = pModel ? pModel->GetSNF() : nullptr;
  // A missing model and a model without frequencies are both reported with the list line that
  // named the model.
  if (!frequencies) {
    return Error(listPath + " line " + std::to_string(lineNumber) +
                 ": cannot read the background model " + modelPath);
  }
  // Copies the first four frequencies.
  for (int j = 0; j < 4; ++j) snf[j] = frequencies[j];
  return true;
}

// The sequences of fastaPath, checked against the sites of runs.
bool ReadSequences(const std::string& fastaPath, const std::vector<ReportedRun>& runs,
                   const std::string& gffPath, std::map<std::string, std::string>& letters,
                   RefinementData* all) {
  // letters receives the sequences by id; when all is non-null it is filled for refinement as
  // well.
  InputFile file(fastaPath);
  if (!file.IsOpen()) {
    return Error("cannot open the FASTA file " + fastaPath + ": " + file.Error());
  }
  std::string error;
  const bool read =
      ReportSequences::Read(file.Stream(), fastaPath, runs, gffPath, letters, all, error);
  if (file.ReadFailed()) {
    return Error("cannot read the FASTA file " + fastaPath + ": " + file.Error());
  }
  return read || Error(error);
}

bool ReadOptionsFile(const std::string& gffFile, ControlComparison::RunFile& summary) {
  const std::string path = ControlComparison::OptionsFileOf(gffFile);
  struct stat info;
  // Standard input ("-") has no path to derive an options file from.
  if (gffFile == "-" || stat(path.c_str(), &info) != 0) return true;  // none: nothing to check
  InputFile file(path);
  if (!file.IsOpen()) {
    return Error("cannot open the options file " + path + ": " + file.Error());
  }
  std::string error;
  if (!ControlComparison::ReadOptions(file.Stream(), path, summary, error)) return Error(error);
  if (file.ReadFailed()) {
    return Error("cannot read the options file " + path + ": " + file.Error());
  }
  return true;
}

// The bytes of a file; empty when it cannot be read (its reader says why).
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A control given twice would count twice in every p-value. Two genuine
// controls never agree byte for byte once they report a run, since their
// sites follow their own shuffle and seed; two that found nothing may.
class ControlIdentities {
 public:
  // The earlier control that path repeats, or empty.
  std::string Repeated(const std::string& path, bool hasRuns) {
    // The same device and inode means the same file reached under another name. If stat fails,
    // this check is skipped.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      const auto file = std::make_pair(info.st_dev, info.st_ino);
      const auto known = files_.find(file);
      if (known != files_.end()) return known->second;
      files_.emplace(file, path);
    }
    // Controls without runs are compared only by file identity, since two empty results may
    // legitimately agree.
    if (!hasRuns) return "";
    const std::string bytes = FileBytes(path);
    // The hash only narrows the candidates. Each earlier file with the same hash is read again and
    // compared byte for byte, so a hash collision cannot be mistaken for a repeat.
    const std::size_t key = std::hash<std::string>{}(bytes);
    for (auto same = contents_.equal_range(key); same.first != same.second; ++same.first) {
      if (FileBytes(same.first->second) == bytes) return same.first->second;
    }
    contents_.emplace(key, path);
    return "";
  }

 private:
  // Earlier controls by (device, inode).
  std::map<std::pair<dev_t, ino_t>, std::string> files_;
  // Earlier controls with runs, keyed by the hash of their bytes; a multimap, since different
  // contents may share a hash.
  std::multimap<std::size_t, std::string> contents_;
};

// Reads every control, refuses one run with other options than the real run
// and one given twice, and gives each control's value: its best ll, or with
// the sequences its largest T.
bool ReadControls(const ReportSettings& s, const MotifReport& report,
                  std::vector<ControlComparison::RunFile>& controls, std::vector<double>& maxima) {
  // The real run's summary and options are read once, then compared with each control.
  ControlComparison::RunFile real = ControlComparison::Summarize(s.gffFile, report.runs);
  if (!ReadOptionsFile(s.gffFile, real)) return false;
  ControlIdentities identities;
  for (std::size_t i = 0; i < s.controls.size(); ++i) {
    const std::string& path = s.controls[i];
    std::vector<ReportedRun> runs;
    if (!ReadRuns(path, runs)) return false;
    const std::string earlier = identities.Repeated(path, !runs.empty());
    if (!earlier.empty()) {
      return Error("the control " + path + " repeats the control " + earlier +
                   ", so it would count twice; give each control once");
    }
    controls.push_back(ControlComparison::Summarize(path, runs));
    if (!ReadOptionsFile(path, controls.back())) return false;
    std::string why;
    // OptionsDiffer fills why with the first difference.
    if (ControlComparison::OptionsDiffer(real, controls.back(), why)) {
      return Error("the control " + path + " does not match the real run " + s.gffFile + ": " +
                   why + "; run the controls with the real run's options");
    }
    // Unrefined reports need only the summaries; LargestT needs the control's sequences.
    if (!report.refined) continue;
    std::map<std::string, std::string> letters;
    RefinementData data;
    // Indexes controlFastas in step with controls, so the i-th FASTA must belong to the i-th
    // control.
    if (!ReadSequences(s.controlFastas[i], runs, path, letters, &data)) return false;
    // Passes upstream the same way MakeReport sets report.upstream: a start codon implies upstream
    // sequences.
    maxima.push_back(ReportBuilder::LargestT(runs, data, s.orthologs, s.symmetric,
                                             s.upstream || s.startCodon >= 0, s.startCodon));
  }
  return true;
}

bool WriteReport(const ReportSettings& s, const MotifReport& report) {
  std::string error;
  if (!ReportFiles::EnsureDirectory(s.output, error)) return Error(error);
  std::vector<MotifMatrix> ranked;
  std::vector<double> evalues;  // the groups' p_gumbel; 1 where there is none
  for (const MotifGroup& g : report.groups) {
    ranked.push_back(report.ShownMatrixOf(g));
    evalues.push_back(g.pGumbel.value_or(1.0));
  }
  // Returns a writer for one format. The format is captured by value because each call creates a
  // fresh lambda; ranked and evalues are captured by reference and must outlive the write.
  auto matrices = [&](MatrixExport::Format format) {
    return [&, format](std::ostream& out) {
      MatrixExport::Write(out, format, ranked, report.background, evalues);
    };
  };
  ReportFiles files(s.output);
  // The && chain stops at the first failed Add, leaving its message in error; Commit runs only
  // after every file was added.
  const bool written =
      files.Add(
          ReportBuilder::SUMMARY_FILE,
          [&](std::ostream& o) { ReportTables::WriteSummary(o, report); }, error) &&
      files.Add(
          ReportBuilder::SITES_FILE, [&](std::ostream& o) { ReportTables::WriteSites(o, report); },
          error) &&
      files.Add(ReportBuilder::MEME_FILE, matrices(MatrixExport::Format::kMeme), error) &&
      files.Add(ReportBuilder::JASPAR_FILE, matrices(MatrixExport::Format::kJaspar), error) &&
      files.Add(ReportBuilder::TRANSFAC_FILE, matrices(MatrixExport::Format::kTransfac), error) &&
      files.Add(
          ReportBuilder::PAGE_FILE, [&](std::ostream& o) { ReportHtml::Write(o, report); },
          error) &&
      files.Commit(error);
  return written || Error(error);
}

// For each refined site of g: how many of its members placed a site overlapping it.
void CountSiteSupport(const std::vector<ReportedRun>& runs, MotifGroup& g) {
  // Cleared first, since a group may be recounted after its refined motif changes.
  g.refinedSiteSupport.clear();
  for (const RefinedSite& site : g.refined->sites) {
    int members = 0;
    for (int m : g.members) {
      const std::vector<ReportedSite>& sites = runs[m].sites;
      // The bool adds 0 or 1, so each member counts at most once per refined site: if 2 of 3
      // members overlap the site, it gets 2.
      members += std::any_of(sites.begin(), sites.end(), [&](const ReportedSite& other) {
        return MotifGrouping::SitesMatch(site.site, other);
      });
    }
    g.refinedSiteSupport.push_back(members);
  }
}

// The group of first's second block: the same representative, and of the
// other members those that placed a site on the block.
MotifGroup SecondBlockGroup(const std::vector<ReportedRun>& runs, const MotifGroup& first,
                            RefinedMotif second) {
  // Copies every other field of the first block's group; only the members, the flag and the
  // refined motif change.
  MotifGroup g = first;
  g.secondBlock = true;
  g.members = {first.Representative()};
  for (std::size_t i = 1; i < first.members.size(); ++i) {
    const std::vector<ReportedSite>& sites = runs[first.members[i]].sites;
    const bool onBlock = std::any_of(sites.begin(), sites.end(), [&](const ReportedSite& s) {
      return std::any_of(second.sites.begin(), second.sites.end(), [&](const RefinedSite& r) {
        return MotifGrouping::SitesMatch(r.site, s);
      });
    });
    if (onBlock) g.members.push_back(first.members[i]);
  }
  // g.refined must be set before CountSiteSupport, which reads its sites.
  g.refined = std::move(second);
  CountSiteSupport(runs, g);
  return g;
}

}  // namespace

void ReportBuilder::RefineAndRank(MotifReport& report, const RefinementData& data) {
  report.refined = true;
  report.dataSetSize = data.Size();
  // Orthologs share every conserved block (RBS, coding start, promoter), and T
  // grows with a block's width, so there it favours the widest of them.
  report.rankedBy =
      data.Size() >= MotifReport::MIN_SEQUENCES_FOR_T && !report.orthologs ? "T" : "ll";
  MotifRefinement::Rules rules =
      report.orthologs ? MotifRefinement::Rules::ForOrthologs() : MotifRefinement::Rules();
  // The symmetric setting overrides whatever the chosen rules hold.
  rules.symmetricTrim = report.symmetric;
  std::vector<MotifGroup> groups;
  for (MotifGroup& g : report.groups) {
    const ReportedRun& run = report.RepresentativeOf(g);
    // RootOf yields the text between "block_" and a final "_digits": "block_seqA_3" gives "seqA",
    // and any other id gives "", which leaves Refine without a root sequence.
    const std::string root = MotifRefinement::RootOf(run.id);
    g.refined = MotifRefinement::Refine(run, root, data, rules);
    std::optional<RefinedMotif> second;
    // SecondBlock runs before g is moved, while *g.refined is still reachable through g.
    if (report.orthologs) second = MotifRefinement::SecondBlock(run, *g.refined, root, data);
    CountSiteSupport(report.runs, g);
    groups.push_back(std::move(g));
    // The second block is built from groups.back(), the moved-into copy, not the moved-from g, so
    // it follows its first block directly.
    if (second) groups.push_back(SecondBlockGroup(report.runs, groups.back(), std::move(*second)));
  }
  report.groups = std::move(groups);
  if (report.upstream) {
    for (MotifGroup& g : report.groups) {
      // Only upstream reports mark groups at the gene start; elsewhere atGeneStart keeps its
      // existing value.
      g.atGeneStart = AtGeneStart(*g.refined, data, report.startCodon);
    }
  }
  const bool byT = report.rankedBy == "T";
  const std::vector<ReportedRun>& runs = report.runs;
  std::stable_sort(report.groups.begin(), report.groups.end(),
                   [&](const MotifGroup& a, const MotifGroup& b) {
                     // Groups at the gene start sort after all others: with a not at the start and
                     // b at it, this returns true and a goes first.
                     if (a.atGeneStart != b.atGeneStart) return b.atGeneStart;
                     const double llA = runs[a.Representative()].ll;
                     const double llB = runs[b.Representative()].ll;
                     // Under T ranking, equal T falls back to ll. When ll ties too, the stable
                     // sort keeps the grouping order.
                     if (byT && a.refined->T != b.refined->T) return a.refined->T > b.refined->T;
                     return llA > llB;
                   });
  for (std::size_t i = 0; i < report.groups.size(); ++i) {
    // Ranks are renumbered from 1, replacing those GroupAndRank gave.
    report.groups[i].rank = static_cast<int>(i) + 1;
  }
}

bool ReportBuilder::AtGeneStart(const RefinedMotif& refined, const RefinementData& data,
                                int startCodon) {
  // Without this check all_of would call a motif with no sites "at the gene start".
  if (refined.sites.empty()) return false;
  return std::all_of(refined.sites.begin(), refined.sites.end(), [&](const RefinedSite& s) {
    const int length = data.Length(data.IndexOf(s.site.sequence));
    // Without a start codon, the site must end within GENE_START_REACH of the sequence's end:
    // length 300 and last 290 give 10.
    if (startCodon < 0) return length - s.site.last < MotifReport::GENE_START_REACH;
    // startCodon counts from the sequence's end: length 300 and startCodon 60 give codon 241.
    const int codon = length - startCodon + 1;  // 1-based, as the site
    return s.site.first >= codon - MotifReport::GENE_START_BEFORE_CODON;
  });
}

double ReportBuilder::LargestT(const std::vector<ReportedRun>& runs, const RefinementData& data,
                               bool orthologs, bool symmetric, bool upstream, int startCodon) {
  // Further sites do not enter T: a control's need not be looked for.
  MotifRefinement::Rules rules =
      orthologs ? MotifRefinement::Rules::ForOrthologs() : MotifRefinement::Rules();
  rules.extraSites = false;
  rules.symmetricTrim = symmetric;
  double largest = 0.0;
  auto count = [&](const RefinedMotif& motif) {
    // When upstream, motifs at the gene start are left out of the maximum, as the real run ranks
    // them last. largest stays 0 when no motif counts.
    if (!upstream || !AtGeneStart(motif, data, startCodon)) largest = std::max(largest, motif.T);
  };
  // A control's runs are grouped exactly as the real run's are.
  for (const MotifGroup& g : MotifGrouping::GroupAndRank(runs)) {
    const ReportedRun& run = runs[g.Representative()];
    const std::string root = MotifRefinement::RootOf(run.id);
    const RefinedMotif refined = MotifRefinement::Refine(run, root, data, rules);
    count(refined);
    if (!orthologs) continue;
    // In ortholog mode a second block can supply the largest T as well.
    if (auto second = MotifRefinement::SecondBlock(run, refined, root, data)) count(*second);
  }
  return largest;
}

bool ReportBuilder::MakeReport(const ReportSettings& s) {
  MotifReport report;
  report.commandLine = s.commandLine;
  report.gffFile = s.gffFile;
  report.matrixFile = s.matrixFile;
  report.fastaFile = s.fastaFile;
  report.backgroundFile = s.backgroundList;
  report.controlFiles = s.controls;
  report.controlFastas = s.controlFastas;
  // Inputs are read in order: runs, matrices checked against them, background, then sequences
  // checked against the runs' sites.
  if (!ReadRuns(s.gffFile, report.runs)) return false;
  if (!ReadMatchingMatrices(s.matrixFile, report.runs, s.gffFile, report.matrices)) return false;
  if (!s.backgroundList.empty() && !ReadBackground(s.backgroundList, report.background)) {
    return false;
  }
  RefinementData data;
  if (!s.fastaFile.empty() &&
      !ReadSequences(s.fastaFile, report.runs, s.gffFile, report.sequences, &data)) {
    return false;
  }
  // Controls without their shuffled sequences cannot be refined, and T is not
  // comparable with their ll: the report then stays unrefined, and says so.
  report.refined = !s.fastaFile.empty() && (s.controls.empty() || !s.controlFastas.empty());
  if (!s.fastaFile.empty() && !report.refined) {
    std::cerr << "--Warning-- CorvantisReport: the controls come without their shuffled "
                 "sequences (--control-fasta), so the motifs are not refined and the p-values "
                 "compare ll"
              << std::endl;
  }
  std::vector<ControlComparison::RunFile> controls;
  // ReadControls depends on report.refined, so it must follow the decision just made.
  if (!s.controls.empty() && !ReadControls(s, report, controls, report.controlMaxima)) {
    return false;
  }
  // RefineAndRank later replaces these groups, possibly adding second blocks.
  report.groups = MotifGrouping::GroupAndRank(report.runs);
  report.orthologs = s.orthologs;
  report.symmetric = s.symmetric;
  report.upstream = s.upstream || s.startCodon >= 0;
  report.startCodon = s.startCodon;
  if (report.refined) {
    // Without a background list, the sequences' composition serves as the background.
    if (s.backgroundList.empty()) report.background = data.Composition();
    RefineAndRank(report, data);
    if (!controls.empty()) {
      // Refined groups are compared with the controls' largest T values. hasGumbel records whether
      // a fit to those maxima succeeded.
      ControlComparison::CompareRefined(report.groups, report.controlMaxima);
      report.hasGumbel = ControlComparison::FitControls(report.controlMaxima, report.gumbelLocation,
                                                        report.gumbelScale);
    }
  } else if (!controls.empty()) {
    // Unrefined groups are compared with the controls' runs, then re-ranked by p-value.
    ControlComparison::Compare(report.groups, report.runs, controls);
    ControlComparison::RankByPValue(report.groups);
  }
  if (!WriteReport(s, report)) return false;
  std::cerr << "CorvantisReport: " << report.runs.size() << " runs in " << report.groups.size()
            << " groups";
  if (report.refined) {
    std::cerr << ", refined and ranked by " << report.rankedBy;
  } else if (s.fastaFile.empty()) {
    std::cerr << ", not refined (no sequences, -f)";
  } else {
    std::cerr << ", not refined (controls without --control-fasta)";
  }
  std::cerr << "; report: " << ReportFiles::InDirectory(s.output, PAGE_FILE) << std::endl;
  return true;
}

std::vector<std::pair<std::string, std::string>> ReportBuilder::OutputFiles(
    const ReportSettings& s) {
  // An export writes one file, or standard output when the output is empty or "-", in which case
  // no file is listed.
  if (s.bExport) {
    if (s.output.empty() || s.output == "-") return {};
    return {{"-o", s.output}};
  }
  std::vector<std::pair<std::string, std::string>> files;
  // The report always writes these six files into the output directory.
  for (const char* name :
       {SUMMARY_FILE, SITES_FILE, MEME_FILE, JASPAR_FILE, TRANSFAC_FILE, PAGE_FILE}) {
    files.emplace_back("-o", ReportFiles::InDirectory(s.output, name));
  }
  return files;
}

bool ReportBuilder::Export(const ReportSettings& s) {
  MatrixExport::Format format;
  if (!MatrixExport::FormatByName(s.exportFormat, format)) {
    return Error("--export takes meme, jaspar or transfac, not '" + s.exportFormat + "'");
  }
  // Uniform background unless a background list is given.
  std::array<double, 4> background = {0.25, 0.25, 0.25, 0.25};
  std::vector<MotifMatrix> matrices;
  if (!s.gffFile.empty()) {
    std::vector<ReportedRun> runs;
    if (!ReadRuns(s.gffFile, runs) ||
        !ReadMatchingMatrices(s.matrixFile, runs, s.gffFile, matrices)) {
      return false;
    }
  } else {
    std::vector<RunMatrices::Entry> entries;
    if (!ReadMatrices(s.matrixFile, entries)) return false;
    for (RunMatrices::Entry& e : entries) {
      matrices.push_back(std::move(e.matrix));
      // Without a GFF file there are no runs to count sites from, so each matrix gets
      // EXPORT_SITES.
      matrices.back().sites = EXPORT_SITES;
    }
  }
  // Corvantis writes the header alone when no run found a motif: an export
  // of it would be a file without motifs, which motif tools refuse.
  if (matrices.empty()) return Error(s.matrixFile + ": the file holds no motif to export");
  if (!s.backgroundList.empty() && !ReadBackground(s.backgroundList, background)) return false;
  auto write = [&](std::ostream& out) { MatrixExport::Write(out, format, matrices, background); };
  // An empty output or "-" means standard output.
  if (s.output.empty() || s.output == "-") {
    return MatrixExport::Write(std::cout, format, matrices, background) ||
           Error("cannot write to standard output");
  }
  std::string error;
  return ReportFiles::WriteFile(s.output, write, error) || Error(error);
}

}  // namespace corvantis
