#include "CorvantisReportDriver.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "ControlComparison.h"
#include "FastaIO.h"
#include "GFFReader.h"
#include "InputFile.h"
#include "MatrixExport.h"
#include "MotifGrouping.h"
#include "MotifReport.h"
#include "PWM.h"
#include "PWMIO.h"
#include "ReportHtml.h"
#include "ReportTables.h"
#include "SequenceObject.h"
#include "TextFormat.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

const char* const kVersion = CORVANTIS_VERSION_TEXT;
using toolcommandline::kExitFailure;
using toolcommandline::kExitSuccess;
const int kExportSites = 100;  // counts per column when no GFF gives the site count
const std::size_t kMaxMatrices = 100000;
const int kMaxWidth = 100000;  // rows of one matrix
const std::size_t kMaxListLine = 1 << 16;

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string gffFile;         // -g
  std::string matrixFile;      // -m
  std::string fastaFile;       // -f
  std::string backgroundList;  // -b
  std::string output;          // -o: the folder, or with --export the file ("-" or none: stdout)
  std::string exportFormat;    // --export
  std::vector<std::string> controls;  // --control: Corvantis GFF outputs on shuffled copies
  bool bExport = false;
};

using toolcommandline::Action;

void Usage() {
  std::cout << '\n'
            << "Usage: CorvantisReport -g <motifs.gff> -m <motifs.mat> [-f <sequences.fa>]\n"
            << "                       [-b <background.list>] -o <outdir>\n"
            << "                       [--control <control1.gff> <control2.gff> ...]\n"
            << "       CorvantisReport -m <motifs.mat> --export meme|jaspar|transfac\n"
            << "                       [-g <motifs.gff>] [-b <background.list>] [-o <file>]\n"
            << '\n'
            << " Groups the runs of one Corvantis invocation that found the same motif, ranks\n"
            << " the groups, and writes into <outdir>: summary.tsv, sites.tsv, motifs.meme,\n"
            << " motifs.jaspar, motifs.transfac and report.html.\n"
            << '\n'
            << " Arguments\n"
            << "  -g <gffFile>        The GFF output of Corvantis (-o of Corvantis).\n"
            << "  -m <matrixFile>     Its matrix file (-m of Corvantis).\n"
            << "  -o <outdir>         Folder for the report (created if missing).\n"
            << "  -f <fastaFile>      The sequences Corvantis read: sites are shown with\n"
            << "                      flanking bases.\n"
            << "  -b <bgFile>         The background list Corvantis read: the first model's\n"
            << "                      letter frequencies go into the MEME file (else uniform).\n"
            << "  --export <format>   Only convert the matrix file to meme, jaspar or transfac,\n"
            << "                      to the file -o or to standard output. Counts use the\n"
            << "                      site numbers of -g when given, else 100 per column.\n"
            << "  --control <gff> ... The GFF outputs of Corvantis on shuffled copies of the\n"
            << "                      sequences, run with the same options (every word up to\n"
            << "                      the next option; may be repeated). Adds each motif's\n"
            << "                      p-value and z-score and ranks by p first.\n"
            << "  -h, --help          Show this text.\n"
            << "  -v, --version       Show the version.\n"
            << '\n'
            << " Examples\n"
            << "  CorvantisReport -g motifs.gff -m motifs.mat -f seqs.fa -b bg.list -o report\n"
            << "  CorvantisReport -g motifs.gff -m motifs.mat -o report --control c/*.gff\n"
            << "  CorvantisReport -m motifs.mat --export meme -o motifs.meme\n"
            << '\n'
            << "Version " << kVersion << '\n'
            << '\n';
}

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisReport: " << what << std::endl;
  return false;
}

Action ParseOptions(int argc, char* argv[], Settings& s) {
  static const struct option kLong[] = {{"export", required_argument, nullptr, 'x'},
                                        {"control", required_argument, nullptr, 'c'},
                                        {"help", no_argument, nullptr, 'h'},
                                        {"version", no_argument, nullptr, 'v'},
                                        {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  while ((option = getopt_long(argc, argv, "g:m:f:b:o:hv", kLong, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'g':
        s.gffFile = argument;
        break;
      case 'm':
        s.matrixFile = argument;
        break;
      case 'f':
        s.fastaFile = argument;
        break;
      case 'b':
        s.backgroundList = argument;
        break;
      case 'o':
        s.output = argument;
        break;
      case 'x':
        s.exportFormat = argument;
        s.bExport = true;
        break;
      case 'c':
        s.controls.push_back(argument);
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      default:
        return Action::kBadOption;  // getopt has said what was wrong
    }
  }
  if (optind < argc) {
    Error(std::string("unexpected argument '") + argv[optind] + "'");
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (s.matrixFile.empty()) return Error("no matrix file given (-m)");
  if (s.bExport) {
    MatrixExport::Format format;
    if (!MatrixExport::FormatByName(s.exportFormat, format)) {
      return Error("--export takes meme, jaspar or transfac, not '" + s.exportFormat + "'");
    }
    if (!s.fastaFile.empty()) return Error("-f has no use with --export");
    if (!s.controls.empty()) return Error("--control has no use with --export");
    return true;
  }
  if (s.gffFile.empty()) return Error("no GFF file given (-g)");
  if (s.output.empty()) return Error("no output folder given (-o)");
  return true;
}

// --control takes every following word up to the next option; getopt takes
// one value per option, so each of those words gets its own --control.
std::vector<std::string> ExpandControls(int argc, char* argv[]) {
  std::vector<std::string> words;
  bool controlsFollow = false;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (controlsFollow && (word.empty() || word[0] != '-')) {
      words.push_back("--control");
      words.push_back(word);
      continue;
    }
    words.push_back(word);
    controlsFollow = word.compare(0, 10, "--control=") == 0;
    if (word == "--control" && i + 1 < argc) {
      words.push_back(argv[++i]);
      controlsFollow = true;
    }
  }
  return words;
}

// Shell-quoted words, so the page shows a command line one can paste.
std::string CommandLine(int argc, char* argv[]) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (i) line += ' ';
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                "VWXYZ0123456789_-./=:,+@%") == std::string::npos) {
      line += word;
      continue;
    }
    line += '\'';
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

// std::getline, but a line over kMaxListLine bytes stops the read (too long
// is set) instead of filling memory.
bool GetBoundedLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  if (!buffer || !in.good()) return false;
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() >= kMaxListLine) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  in.setstate(std::ios::eofbit);
  return any;
}

// The whole text of a row as four numbers at full precision, and nothing but blanks after.
bool ReadRow(const std::string& line, std::array<double, 4>& row) {
  std::istringstream in(line);
  for (double& v : row) {
    if (!(in >> v) || !std::isfinite(v)) return false;
  }
  std::string rest;
  return !(in >> rest);
}

// The matrix file is read with PWMIO, which skips what it cannot read and
// smooths the values it reads; this pass first makes sure there is nothing
// to skip, and says where if there is. It keeps each block's rows as written
// (rows[k] for block k), so the exports carry the file's numbers.
// Returns the number of matrices, or -1 after an error.
long CheckMatrixFile(const std::string& path, std::istream& in,
                     std::vector<std::vector<std::array<double, 4>>>& rows) {
  std::string line;
  long number = 0;
  long blocks = 0;
  int width = 0;     // of the block being read
  int rowsLeft = 0;  // rows of that block still expected
  auto fail = [&](const std::string& what) {
    Error(path + " line " + std::to_string(number) + ": " + what);
    return -1L;
  };
  bool tooLong = false;
  while (GetBoundedLine(in, line, tooLong)) {
    ++number;
    if (tooLong) return fail("line too long");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line.compare(0, 22, "#Velumtrix Motif Model") != 0) {
        return fail("not a Corvantis matrix file; expected \"#Velumtrix Motif Model\"");
      }
      continue;
    }
    const bool headerLine = line.size() < 2 || line[0] == '#';
    if (rowsLeft > 0 && headerLine && rowsLeft < width) {
      return fail("the matrix ends after " + std::to_string(width - rowsLeft) + " of " +
                  std::to_string(width) + " rows");
    }
    if (rowsLeft > 0 && !headerLine) {
      std::array<double, 4> row;
      if (!ReadRow(line, row)) return fail("expected a row of four numbers");
      for (double v : row) {
        if (v < 0.0) return fail("negative probability");
      }
      rows.back().push_back(row);
      --rowsLeft;
      continue;
    }
    if (line.compare(0, 4, "#ID ") == 0) {
      if (blocks > 0 && (width == 0 || rowsLeft > 0)) {
        return fail("the previous matrix has no #W line or no rows");
      }
      if (static_cast<std::size_t>(++blocks) > kMaxMatrices) return fail("too many matrices");
      width = 0;
      rows.emplace_back();
      continue;
    }
    std::string key, value;
    if (VELUMTRIX::ParseKeyLine(line, key, value, 63, 511) && key == "#W") {
      if (blocks == 0) return fail("#W line before the first #ID line");
      if (!VELUMTRIX::ParseDecimalInteger(value, width) || width < 1 || width > kMaxWidth) {
        return fail("the width should be a whole number from 1 to " + std::to_string(kMaxWidth));
      }
      if (!rows.back().empty()) return fail("a second #W line in one matrix");
      rowsLeft = width;
      continue;
    }
    if (headerLine) continue;
    return fail("unexpected line outside a matrix");
  }
  if (number == 0) {
    number = 1;
    return fail("empty file; expected \"#Velumtrix Motif Model\"");
  }
  if (rowsLeft > 0) return fail("the file ends inside a matrix (truncated?)");
  if (blocks > 0 && width == 0) return fail("the last matrix has no #W line");
  return blocks;
}

// The whole matrix file, which is small, plain or gzip, or standard input:
// it is read twice, by the check and by PWMIO.
bool ReadMatrixText(const std::string& path, std::string& text) {
  InputFile file(path);
  if (!file.IsOpen()) return Error("cannot open the matrix file " + path + ": " + file.ErrorText());
  std::ostringstream content;
  content << file.Stream().rdbuf();
  if (file.ReadFailed()) {
    return Error("cannot read the matrix file " + path + ": " + file.ErrorText());
  }
  text = content.str();
  return true;
}

bool ReadMatrices(const std::string& path, std::vector<MotifMatrix>& matrices) {
  std::string text;
  if (!ReadMatrixText(path, text)) return false;
  std::vector<std::vector<std::array<double, 4>>> rows;
  std::istringstream checked(text);
  const long expected = CheckMatrixFile(path, checked, rows);
  if (expected < 0) return false;
  std::istringstream in(text);
  PWMIO reader(in, path);
  while (std::unique_ptr<PWM> pM{reader.ReadMatrix()}) {
    const std::size_t k = matrices.size();
    if (k >= rows.size() || static_cast<int>(rows[k].size()) != pM->Length()) break;
    matrices.push_back(MotifMatrix::FromPWM(*pM));
    matrices.back().rows = rows[k];
  }
  if (static_cast<long>(matrices.size()) != expected) {
    return Error("could read only " + std::to_string(matrices.size()) + " of the " +
                 std::to_string(expected) + " matrices of " + path);
  }
  return true;
}

bool ReadRuns(const std::string& path, std::vector<ReportedRun>& runs) {
  InputFile file(path);
  if (!file.IsOpen()) return Error("cannot open the GFF file " + path + ": " + file.ErrorText());
  GFFReader reader(file.Stream(), path);
  const bool read = reader.Read(runs);
  if (file.ReadFailed()) return Error("cannot read the GFF file " + path + ": " + file.ErrorText());
  return read || Error(reader.Error());
}

// The letter frequencies of the first model the list names, as Corvantis
// takes its first model for the information content.
bool ReadBackground(const std::string& listPath, std::array<double, 4>& snf) {
  InputFile list(listPath);
  if (!list.IsOpen()) {
    return Error("cannot open the background list " + listPath + ": " + list.ErrorText());
  }
  std::string line;
  long number = 0;
  bool tooLong = false;
  while (GetBoundedLine(list.Stream(), line, tooLong)) {
    ++number;
    if (tooLong) {
      return Error(listPath + " line " + std::to_string(number) + ": line too long");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string id, modelPath;
    if (!BackgroundList::ParseLine(line, id, modelPath)) continue;
    std::unique_ptr<BackgroundModel> pModel;
    {
      BackgroundIO reader(modelPath, 0);
      pModel.reset(reader.ReadBackgroundModel());
    }
    const double* frequencies = pModel ? pModel->GetSNF() : nullptr;
    if (!frequencies) {
      return Error(listPath + " line " + std::to_string(number) +
                   ": cannot read the background model " + modelPath);
    }
    for (int j = 0; j < 4; ++j) snf[j] = frequencies[j];
    return true;
  }
  if (list.ReadFailed()) return Error("cannot read the background list " + listPath);
  return Error(listPath + ": no line pairs a sequence with a model file");
}

// Pairs every run with its matrix by identifier; both files must name the same motifs.
bool MatchMatrices(const Settings& s, const std::vector<ReportedRun>& runs,
                   std::vector<MotifMatrix>& matrices) {
  std::map<std::string, std::size_t> byID;
  for (std::size_t i = 0; i < matrices.size(); ++i) {
    if (!byID.emplace(matrices[i].id, i).second) {
      return Error(s.matrixFile + " holds motif " + matrices[i].id + " twice");
    }
  }
  std::vector<MotifMatrix> ordered;
  for (const ReportedRun& run : runs) {
    auto found = byID.find(run.id);
    if (found == byID.end()) {
      return Error(s.gffFile + " reports motif " + run.id + ", which " + s.matrixFile +
                   " does not hold (files of different runs?)");
    }
    MotifMatrix& m = matrices[found->second];
    if (m.Width() != run.Width()) {
      return Error("motif " + run.id + " is " + std::to_string(m.Width()) + " wide in " +
                   s.matrixFile + " but " + std::to_string(run.Width()) + " in " + s.gffFile);
    }
    m.sites = run.instances;
    ordered.push_back(m);
  }
  if (ordered.size() != matrices.size()) {
    std::set<std::string> inGff;
    for (const ReportedRun& run : runs) inGff.insert(run.id);
    for (const MotifMatrix& m : matrices) {
      if (!inGff.count(m.id)) {
        return Error(s.matrixFile + " holds motif " + m.id + ", which " + s.gffFile +
                     " does not report (files of different runs?)");
      }
    }
  }
  matrices.swap(ordered);
  return true;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The site's letters as the sequence holds them, read on the site's strand.
std::string LettersAt(const std::string& sequence, const ReportedSite& site) {
  std::string forward = sequence.substr(site.first - 1, site.Length());
  for (char& c : forward) c = Upper(c);
  if (site.strand == '+') return forward;
  std::string reverse(forward.rbegin(), forward.rend());
  for (char& c : reverse) c = VELUMTRIX::ComplementLetter(c);
  return reverse;
}

// Keeps the sequences that hold sites; each must exist and hold the site's letters.
bool ReadSequences(const std::string& path, MotifReport& report) {
  std::set<std::string> wanted;
  for (const ReportedRun& run : report.runs) {
    for (const ReportedSite& site : run.sites) wanted.insert(site.sequence);
  }
  InputFile file(path);
  if (!file.IsOpen()) return Error("cannot open the FASTA file " + path + ": " + file.ErrorText());
  FastaIO reader(file.Stream(), path);
  while (reader.HasNext()) {
    std::unique_ptr<SequenceObject> pSeq(reader.NextSequence());
    if (!pSeq) break;
    if (!wanted.count(*pSeq->GetID()) || report.sequences.count(*pSeq->GetID())) continue;
    std::string letters(pSeq->Length(), 'N');
    for (int p = 0; p < pSeq->Length(); ++p) {
      const int code = pSeq->GetNucleotideAt(plus_strand, p);
      if (code >= 0) letters[p] = "ACGT"[code];
    }
    report.sequences.emplace(*pSeq->GetID(), std::move(letters));
  }
  if (file.ReadFailed()) {
    return Error("cannot read the FASTA file " + path + ": " + file.ErrorText());
  }
  for (const ReportedRun& run : report.runs) {
    for (const ReportedSite& site : run.sites) {
      auto found = report.sequences.find(site.sequence);
      if (found == report.sequences.end()) {
        return Error("the FASTA file " + path + " lacks sequence " + site.sequence + ", which " +
                     report.gffFile + " names");
      }
      const std::string& seq = found->second;
      if (site.last > static_cast<int>(seq.size())) {
        return Error("site " + std::to_string(site.first) + "-" + std::to_string(site.last) +
                     " of motif " + run.id + " lies beyond the end of sequence " + site.sequence +
                     " in " + path);
      }
      std::string text = site.text;
      for (char& c : text) c = Upper(c);
      if (LettersAt(seq, site) != text) {
        return Error("sequence " + site.sequence + " in " + path + " does not hold the letters " +
                     site.text + " of motif " + run.id + " at " + std::to_string(site.first) + "-" +
                     std::to_string(site.last) + " (another data set?)");
      }
    }
  }
  return true;
}

bool EnsureDirectory(const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) || Error("the output folder " + directory + " is not a folder");
  }
  if (mkdir(directory.c_str(), 0777) != 0) {
    return Error("cannot create the output folder " + directory + ": " + std::strerror(errno));
  }
  return true;
}

std::string InDirectory(std::string directory, const std::string& name) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (directory.back() != '/') directory += '/';
  return directory + name;
}

// Writes each file under a temporary name and renames them all only once all
// were written, report.html last, so a failure leaves no report that looks
// complete.
class ReportFiles {
 public:
  explicit ReportFiles(const std::string& directory) : _directory(directory) {}
  ~ReportFiles() {
    for (const std::string& temporary : _temporaries) std::remove(temporary.c_str());
  }
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

  bool Add(const std::string& name, const std::function<void(std::ostream&)>& write) {
    const std::string final = InDirectory(_directory, name);
    const std::string temporary = InDirectory(_directory, "." + name + ".tmp");
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Error("cannot write " + final + ": " + std::strerror(errno));
    _temporaries.push_back(temporary);
    write(out);
    out.flush();
    if (!out) return Error("cannot write " + final + ": " + std::strerror(errno));
    _finals.push_back(final);
    return true;
  }

  bool Commit() {
    // A report from an earlier invocation must not survive beside this one.
    for (const std::string& final : _finals) std::remove(final.c_str());
    for (std::size_t i = 0; i < _finals.size(); ++i) {
      if (std::rename(_temporaries[i].c_str(), _finals[i].c_str()) != 0) {
        return Error("cannot write " + _finals[i] + ": " + std::strerror(errno));
      }
    }
    _temporaries.clear();
    return true;
  }

 private:
  std::string _directory;
  std::vector<std::string> _temporaries;
  std::vector<std::string> _finals;
};

bool WriteReport(const Settings& s, const MotifReport& report) {
  if (!EnsureDirectory(s.output)) return false;
  ReportFiles files(s.output);
  auto matrices = [&report](MatrixExport::Format format) {
    return [&report, format](std::ostream& out) {
      std::vector<MotifMatrix> ranked;
      for (const MotifGroup& g : report.groups) ranked.push_back(report.MatrixOf(g));
      MatrixExport::Write(out, format, ranked, report.background);
    };
  };
  const bool written =
      files.Add("summary.tsv", [&](std::ostream& o) { ReportTables::WriteSummary(o, report); }) &&
      files.Add("sites.tsv", [&](std::ostream& o) { ReportTables::WriteSites(o, report); }) &&
      files.Add("motifs.meme", matrices(MatrixExport::Format::kMeme)) &&
      files.Add("motifs.jaspar", matrices(MatrixExport::Format::kJaspar)) &&
      files.Add("motifs.transfac", matrices(MatrixExport::Format::kTransfac)) &&
      files.Add("report.html", [&](std::ostream& o) { ReportHtml::Write(o, report); });
  return written && files.Commit();
}

bool ReadOptionsFile(const std::string& gffFile, ControlComparison::RunFile& summary) {
  const std::string path = ControlComparison::OptionsFileOf(gffFile);
  struct stat info;
  if (gffFile == "-" || stat(path.c_str(), &info) != 0) return true;  // none: nothing to check
  InputFile file(path);
  if (!file.IsOpen())
    return Error("cannot open the options file " + path + ": " + file.ErrorText());
  std::string error;
  if (!ControlComparison::ReadOptions(file.Stream(), path, summary, error)) return Error(error);
  if (file.ReadFailed())
    return Error("cannot read the options file " + path + ": " + file.ErrorText());
  return true;
}

// Reads every control and refuses one run with other options than the real run.
bool ReadControls(const Settings& s, const MotifReport& report,
                  std::vector<ControlComparison::RunFile>& controls) {
  ControlComparison::RunFile real = ControlComparison::Summarize(s.gffFile, report.runs);
  if (!ReadOptionsFile(s.gffFile, real)) return false;
  for (const std::string& path : s.controls) {
    std::vector<ReportedRun> runs;
    if (!ReadRuns(path, runs)) return false;
    controls.push_back(ControlComparison::Summarize(path, runs));
    if (!ReadOptionsFile(path, controls.back())) return false;
    std::string why;
    if (ControlComparison::OptionsDiffer(real, controls.back(), why)) {
      return Error("the control " + path + " does not match the real run " + s.gffFile + ": " +
                   why + "; run the controls with the real run's options");
    }
  }
  return true;
}

bool RunReport(const Settings& s, const std::string& commandLine) {
  MotifReport report;
  report.commandLine = commandLine;
  report.gffFile = s.gffFile;
  report.matrixFile = s.matrixFile;
  report.fastaFile = s.fastaFile;
  report.backgroundFile = s.backgroundList;
  report.controlFiles = s.controls;
  if (!ReadRuns(s.gffFile, report.runs)) return false;
  std::vector<ControlComparison::RunFile> controls;
  if (!s.controls.empty() && !ReadControls(s, report, controls)) return false;
  if (!ReadMatrices(s.matrixFile, report.matrices)) return false;
  if (!MatchMatrices(s, report.runs, report.matrices)) return false;
  if (!s.backgroundList.empty() && !ReadBackground(s.backgroundList, report.background)) {
    return false;
  }
  if (!s.fastaFile.empty() && !ReadSequences(s.fastaFile, report)) return false;
  report.groups = MotifGrouping::GroupAndRank(report.runs);
  if (!controls.empty()) {
    ControlComparison::Compare(report.groups, report.runs, controls);
    ControlComparison::RankByPValue(report.groups);
  }
  if (!WriteReport(s, report)) return false;
  std::cerr << "CorvantisReport: " << report.runs.size() << " runs in " << report.groups.size()
            << " groups; report: " << InDirectory(s.output, "report.html") << std::endl;
  return true;
}

bool RunExport(const Settings& s) {
  MatrixExport::Format format;
  MatrixExport::FormatByName(s.exportFormat, format);
  std::array<double, 4> background = {0.25, 0.25, 0.25, 0.25};
  std::vector<MotifMatrix> matrices;
  if (!ReadMatrices(s.matrixFile, matrices)) return false;
  if (!s.gffFile.empty()) {
    std::vector<ReportedRun> runs;
    if (!ReadRuns(s.gffFile, runs) || !MatchMatrices(s, runs, matrices)) return false;
  } else {
    for (MotifMatrix& m : matrices) m.sites = kExportSites;
  }
  if (!s.backgroundList.empty() && !ReadBackground(s.backgroundList, background)) return false;
  if (s.output.empty() || s.output == "-") {
    return MatrixExport::Write(std::cout, format, matrices, background) ||
           Error("cannot write to standard output");
  }
  std::ostringstream text;
  MatrixExport::Write(text, format, matrices, background);
  std::ofstream out(s.output, std::ios::binary | std::ios::trunc);
  if (!out) return Error("cannot write " + s.output + ": " + std::strerror(errno));
  out << text.str();
  out.flush();
  return static_cast<bool>(out) || Error("cannot write " + s.output + ": " + std::strerror(errno));
}

}  // namespace

int CorvantisReportMain(int argc, char* argv[]) {
  Settings settings;
  std::vector<std::string> words = ExpandControls(argc, argv);
  std::vector<char*> expanded;
  for (std::string& word : words) expanded.push_back(&word[0]);
  expanded.push_back(nullptr);
  const int concluded = toolcommandline::Conclude(
      argc, ParseOptions(static_cast<int>(words.size()), expanded.data(), settings),
      "CorvantisReport", Usage);
  if (concluded != toolcommandline::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  const bool done =
      settings.bExport ? RunExport(settings) : RunReport(settings, CommandLine(argc, argv));
  return done ? kExitSuccess : kExitFailure;
}
