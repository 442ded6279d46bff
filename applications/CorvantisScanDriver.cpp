#include "CorvantisScanDriver.h"

#include <getopt.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BackgroundEstimator.h"
#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "FastaStream.h"
#include "InputFile.h"
#include "MemeReader.h"
#include "MotifScanner.h"
#include "PValueTable.h"
#include "PWM.h"
#include "PWMIO.h"
#include "ScanBackground.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

const char* const kVersion = CORVANTIS_VERSION_TEXT;
using toolcommandline::kExitFailure;
using toolcommandline::kExitSuccess;
const char* const kSource = "CorvantisScan";
const std::size_t kMaxMotifFile = std::size_t(64)
                                  << 20;  // motif files are small; refuse a huge one
const double kPseudoCount =
    1.0;  // of a model estimated from the scanned file, as CorvantisBackground

// Every setting starts from its default here; parsing overwrites, validation checks.
struct Settings {
  std::string motifFile;        // -m
  std::string motifID;          // --motif; empty: every motif
  std::string fastaFile;        // -f; "-" is standard input
  std::string listFile;         // -b
  int order = 0;                // -k, when no list is given
  strand_modes strands = both;  // -s 0: plus strand only
  double maxPValue = 1e-4;      // --pvalue
  std::string gffFile;          // -o; standard output when not given
  std::string tsvFile;          // --tsv
  bool bMotif = false;
  bool bFasta = false;
  bool bList = false;
  bool bOrder = false;
  bool bGff = false;
  bool bTsv = false;
};

using toolcommandline::Action;
using toolcommandline::ParseInt;
using toolcommandline::ParseReal;

void Usage() {
  std::cout << '\n'
            << "Usage: CorvantisScan <ARGS>\n"
            << '\n'
            << " Finds the sites of motifs in DNA sequences. Each window is scored by the\n"
            << " log-odds of the motif against the sequence's Markov background; its p-value\n"
            << " is exact for the score under the background's single-nucleotide (order-0)\n"
            << " frequencies, on a grid of " << PValueTable::RESOLUTION << " nats.\n"
            << '\n'
            << " Required Arguments\n"
            << "  -m <motifFile>      Motifs: a Corvantis matrix file or a MEME motif file.\n"
            << "  -f <fastaFile>      Sequences in FASTA format, plain or gzip; - reads standard\n"
            << "                      input.\n"
            << '\n'
            << " Optional Arguments\n"
            << "  --motif <ID>        Scan only the motif(s) with this identifier (default all).\n"
            << "  -b <listFile>       Background list: per line a sequence identifier, a blank or\n"
            << "                      tab, and the path of its background model file.\n"
            << "  -k <order>          Without -b: score against one model of this order, 0 to "
            << BackgroundEstimator::MAX_ORDER << ",\n"
            << "                      estimated from all scanned sequences (default 0).\n"
            << "  -s <0|1>            Select strand. (default 1)\n"
            << "                      0 scans the given strand, 1 both strands.\n"
            << "  --pvalue <p>        Report windows with a p-value at or below p, above 0 and\n"
            << "                      at most 1 (default 1e-4).\n"
            << "  -o <gffFile>        Write the hits as GFF to this file (default standard\n"
            << "                      output).\n"
            << "  --tsv <file>        Also write the hits as a table with score, p-value and\n"
            << "                      matched letters.\n"
            << "  -h, --help          Show this text.\n"
            << "  -v, --version       Show the version.\n"
            << '\n'
            << " Examples\n"
            << "  CorvantisScan -m motifs.meme -f genome.fa.gz -k 2 -o hits.gff\n"
            << "  CorvantisScan -m motifs.mat --motif block_seqA_1 -f seqs.fa -b bg.list \\\n"
            << "      --pvalue 1e-5 --tsv hits.tsv\n"
            << '\n'
            << "Version " << kVersion << '\n'
            << '\n';
}

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisScan: " << what << std::endl;
  return false;
}

enum LongOption { kMotifOption = 1000, kPValueOption, kTsvOption };

Action ParseOptions(int argc, char* argv[], Settings& s) {
  static const option kLongOptions[] = {{"motif", required_argument, nullptr, kMotifOption},
                                        {"pvalue", required_argument, nullptr, kPValueOption},
                                        {"tsv", required_argument, nullptr, kTsvOption},
                                        {"help", no_argument, nullptr, 'h'},
                                        {"version", no_argument, nullptr, 'v'},
                                        {nullptr, 0, nullptr, 0}};
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  int option;
  while ((option = getopt_long(argc, argv, "m:f:b:k:s:o:hv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'm':
        s.motifFile = argument;
        s.bMotif = true;
        break;
      case kMotifOption:
        s.motifID = argument;
        if (argument.empty()) {
          Error("the motif identifier (--motif) is empty");
          return Action::kFail;
        }
        break;
      case 'f':
        s.fastaFile = argument;
        s.bFasta = true;
        break;
      case 'b':
        s.listFile = argument;
        s.bList = true;
        break;
      case 'k':
        if (!ParseInt(optarg, s.order) || s.order < 0 || s.order > BackgroundEstimator::MAX_ORDER) {
          Error("the order (-k) should be an integer from 0 to " +
                std::to_string(BackgroundEstimator::MAX_ORDER) + ", not '" + argument + "'");
          return Action::kFail;
        }
        s.bOrder = true;
        break;
      case 's':
        if (argument == "0") {
          s.strands = plus_strand;
        } else if (argument == "1") {
          s.strands = both;
        } else {
          Error("the strand (-s) should be 0 or 1, not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case kPValueOption:
        if (!ParseReal(optarg, s.maxPValue) || !(s.maxPValue > 0.0) || s.maxPValue > 1.0) {
          Error("the p-value (--pvalue) should be a number above 0 and at most 1, not '" +
                argument + "'");
          return Action::kFail;
        }
        break;
      case 'o':
        s.gffFile = argument;
        s.bGff = true;
        break;
      case kTsvOption:
        s.tsvFile = argument;
        s.bTsv = true;
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      default:  // getopt has said what was wrong
        return Action::kBadOption;
    }
  }
  if (optind < argc) {
    Error(std::string("unexpected argument '") + argv[optind] + "'");
    return Action::kFail;
  }
  return Action::kRun;
}

bool Validate(const Settings& s) {
  if (!s.bMotif) return Error("no motif file given (-m)");
  if (!s.bFasta) return Error("no FASTA file given (-f)");
  if (s.bList && s.bOrder) return Error("-b and -k exclude each other: give one of them");
  if (s.motifFile == "-" && s.fastaFile == "-") {
    return Error("the motif file (-m) and the FASTA file (-f) cannot both be standard input");
  }
  const std::string inputs[] = {s.motifFile, s.fastaFile, s.listFile};
  for (const std::string& input : inputs) {
    if ((s.bGff && s.gffFile == input) || (s.bTsv && s.tsvFile == input)) {
      return Error("the output file " + input + " is also an input");
    }
  }
  if (s.bGff && s.bTsv && s.gffFile == s.tsvFile) {
    return Error("the GFF (-o) and the table (--tsv) go to the same file " + s.gffFile);
  }
  return true;
}

// ---- Motifs ----

typedef std::vector<std::unique_ptr<PWM>> MotifList;

// Reads the whole (small) motif file, so that its format can be told before a
// reader takes it.
bool ReadMotifText(const std::string& path, std::string& text) {
  InputFile input(path);
  if (!input.IsOpen()) {
    return Error("cannot open the motif file " + path + ": " + input.ErrorText());
  }
  text.clear();
  char buffer[1 << 14];
  while (input.Stream().read(buffer, sizeof buffer), input.Stream().gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(input.Stream().gcount()));
    if (text.size() > kMaxMotifFile) {
      return Error("the motif file " + path + " is larger than " +
                   std::to_string(kMaxMotifFile >> 20) + " MB");
    }
  }
  if (input.ReadFailed()) {
    return Error("cannot read the motif file " + path + ": " + input.ErrorText());
  }
  return true;
}

// The matrix reader goes on past a row it cannot read; a scan must not.
bool ReadMatrixFile(const std::string& path, const std::string& text, MotifList& motifs) {
  std::istringstream in(text);
  PWMIO reader(in, path);
  while (PWM* matrix = reader.ReadMatrix()) motifs.emplace_back(matrix);
  if (reader.BadRows() > 0 || reader.ReadFailed()) {
    return Error("the matrix file " + path + " is malformed");
  }
  return true;
}

bool ReadMemeFile(const std::string& path, const std::string& text, MotifList& motifs) {
  std::istringstream in(text);
  MemeReader reader(in, path);
  while (PWM* motif = reader.ReadMatrix()) motifs.emplace_back(motif);
  return !reader.Failed() || Error("cannot read the motifs of " + path);
}

bool LoadMotifs(const Settings& s, MotifList& motifs) {
  std::string text;
  if (!ReadMotifText(s.motifFile, text)) return false;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::string start = first == std::string::npos ? "" : text.substr(first, 12);
  if (start.compare(0, 10, "#Velumtrix") == 0) {
    if (!ReadMatrixFile(s.motifFile, text, motifs)) return false;
  } else if (start.compare(0, 12, "MEME version") == 0) {
    if (!ReadMemeFile(s.motifFile, text, motifs)) return false;
  } else {
    return Error("the motif file " + s.motifFile +
                 " is neither a Corvantis matrix file (\"#Velumtrix\") nor a MEME motif file "
                 "(\"MEME version\")");
  }
  if (motifs.empty()) return Error("no motif could be read from " + s.motifFile);

  if (!s.motifID.empty()) {
    MotifList chosen;
    std::string names;
    for (auto& motif : motifs) {
      const std::string id = motif->GetID() ? *motif->GetID() : "box";
      names += (names.empty() ? "" : ", ") + id;
      if (id == s.motifID) chosen.push_back(std::move(motif));
    }
    if (chosen.empty()) {
      return Error("no motif '" + s.motifID + "' in " + s.motifFile + " (it holds: " + names + ")");
    }
    motifs.swap(chosen);
  }
  for (const auto& motif : motifs) {
    if (motif->Length() > MotifScanner::MAX_WIDTH) {
      return Error("motif " + *motif->GetID() + " of " + s.motifFile + " is " +
                   std::to_string(motif->Length()) + " positions wide; at most " +
                   std::to_string(MotifScanner::MAX_WIDTH) + " can be scanned");
    }
  }
  return true;
}

// ---- Backgrounds ----

struct Backgrounds {
  std::vector<std::unique_ptr<ScanBackground>> models;
  std::map<std::string, const ScanBackground*> bySequence;  // from the list
  const ScanBackground* pooled = nullptr;                   // without a list
};

bool Prepare(const BackgroundModel& model, const std::string& path, Backgrounds& backgrounds) {
  auto prepared = std::make_unique<ScanBackground>(model);
  if (!prepared->IsValid()) {
    return Error("the background model " + path + " cannot be used: " + prepared->Problem());
  }
  backgrounds.models.push_back(std::move(prepared));
  return true;
}

bool LoadList(const Settings& s, Backgrounds& backgrounds) {
  BackgroundList list;
  {
    InputFile input(s.listFile);
    if (!input.IsOpen()) {
      return Error("cannot open the background list " + s.listFile + ": " + input.ErrorText());
    }
    if (!list.Read(input.Stream(), s.listFile)) {
      return Error("cannot read the background list " + s.listFile);
    }
    if (input.ReadFailed()) {
      return Error("cannot read the background list " + s.listFile + ": " + input.ErrorText());
    }
  }
  if (list.Size() == 0) return Error("the background list " + s.listFile + " names no model");
  std::map<std::string, const ScanBackground*> byPath;  // a model shared by many is read once
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const std::string& id = list.PairAt(i).first;
    const std::string& path = list.PairAt(i).second;
    auto known = byPath.find(path);
    if (known == byPath.end()) {
      BackgroundIO reader(path, 0);
      std::unique_ptr<BackgroundModel> model(reader.ReadBackgroundModel());
      if (!model) {
        return Error("cannot read the background model " + path + " of sequence '" + id +
                     "' (listed in " + s.listFile + ")");
      }
      if (!Prepare(*model, path, backgrounds)) return false;
      known = byPath.emplace(path, backgrounds.models.back().get()).first;
    }
    backgrounds.bySequence[id] = known->second;
  }
  std::cerr << "Read " << byPath.size()
            << (byPath.size() == 1 ? " background model" : " background models") << " for "
            << list.Size() << (list.Size() == 1 ? " sequence" : " sequences") << " from "
            << s.listFile << "." << std::endl;
  return true;
}

// Standard input copied to a temporary file, removed again with the object,
// so that a model can be estimated from it before it is scanned.
class SpooledInput {
 public:
  SpooledInput() = default;
  ~SpooledInput() {
    if (!_path.empty()) unlink(_path.c_str());
  }
  SpooledInput(const SpooledInput&) = delete;
  SpooledInput& operator=(const SpooledInput&) = delete;

  bool Spool() {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern =
        std::string(directory && *directory ? directory : "/tmp") + "/CorvantisScan-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
      return Error(std::string("cannot create a temporary file: ") + std::strerror(errno));
    close(fd);
    _path = pattern;
    InputFile input("-");
    std::ofstream out(_path, std::ios::binary | std::ios::trunc);
    out << input.Stream().rdbuf();
    if (input.ReadFailed()) return Error("cannot read standard input: " + input.ErrorText());
    out.flush();
    if (!out) return Error("cannot write the temporary file " + _path);
    return true;
  }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

// Calls visit(id, codes) for every record; false after any error, reported.
template <class Visit>
bool ForEachRecord(const std::string& path, const std::string& name, Visit visit) {
  InputFile input(path);
  if (!input.IsOpen())
    return Error("cannot open the FASTA file " + name + ": " + input.ErrorText());
  FastaStream reader(input.Stream(), name);
  std::string id;
  std::vector<std::uint8_t> codes;
  while (reader.NextRecord(id, codes)) {
    if (!visit(id, codes)) return false;
  }
  if (reader.Failed()) return Error("cannot read the FASTA file " + name);
  if (input.ReadFailed())
    return Error("cannot read the FASTA file " + name + ": " + input.ErrorText());
  return true;
}

bool EstimatePooled(const Settings& s, const std::string& path, Backgrounds& backgrounds) {
  BackgroundEstimator estimator(s.order, kPseudoCount, s.strands);
  long records = 0;
  const bool read = ForEachRecord(path, s.fastaFile,
                                  [&](const std::string&, const std::vector<std::uint8_t>& codes) {
                                    estimator.AddCodes(codes.data(), codes.size());
                                    ++records;
                                    return true;
                                  });
  if (!read) return false;
  std::unique_ptr<BackgroundModel> model(estimator.CreateModel());
  if (!model || !Prepare(*model, s.fastaFile, backgrounds)) return false;
  backgrounds.pooled = backgrounds.models.back().get();
  std::cerr << "Estimated an order-" << s.order << " background model from " << records
            << (records == 1 ? " sequence" : " sequences") << " of " << s.fastaFile << "."
            << std::endl;
  return true;
}

// ---- Output ----

// Hits as GFF lines and, when asked, as table rows.
class HitWriter {
 public:
  bool Open(const Settings& s) {
    if (s.bGff) {
      _gffFile.open(s.gffFile, std::ios::binary | std::ios::trunc);
      if (!_gffFile) return Error("cannot open " + s.gffFile + " for writing");
      _gff = &_gffFile;
    }
    if (s.bTsv) {
      _tsvFile.open(s.tsvFile, std::ios::binary | std::ios::trunc);
      if (!_tsvFile) return Error("cannot open " + s.tsvFile + " for writing");
      _tsv = &_tsvFile;
      *_tsv << "sequence\tmotif\tstart\tend\tstrand\tscore\tpvalue\tsite\n";
    }
    *_gff << "#Velumtrix GFF File\n";
    return true;
  }

  void Write(const std::string& sequence, const std::string& motif, const std::uint8_t* codes,
             int width, const MotifScanner::Hit& hit) {
    _site.resize(static_cast<std::size_t>(width));
    for (int p = 0; p < width; ++p) {
      _site[p] = hit.strand == plus_strand ? "ACGT"[codes[hit.start + p]]
                                           : "TGCA"[codes[hit.start + width - 1 - p]];
    }
    const long long first = hit.start + 1, last = hit.start + width;
    const char strand = hit.strand == plus_strand ? '+' : '-';
    char score[32], pValue[32];
    std::snprintf(score, sizeof score, "%g", hit.score);
    std::snprintf(pValue, sizeof pValue, "%g", hit.pValue);
    *_gff << sequence << '\t' << kSource << "\tmisc_feature\t" << first << '\t' << last << '\t'
          << score << '\t' << strand << "\t.\tid \"" << motif << "\"; site \"" << _site << "\"; \n";
    if (_tsv) {
      *_tsv << sequence << '\t' << motif << '\t' << first << '\t' << last << '\t' << strand << '\t'
            << score << '\t' << pValue << '\t' << _site << '\n';
    }
    ++_hits;
  }

  bool Close(const Settings& s) {
    _gff->flush();
    if (!*_gff)
      return Error("could not write the GFF output " + (s.bGff ? s.gffFile : "(standard output)"));
    if (_tsv) {
      _tsv->flush();
      if (!*_tsv) return Error("could not write the table " + s.tsvFile);
    }
    return true;
  }
  long long Hits() const { return _hits; }

 private:
  std::ostream* _gff = &std::cout;
  std::ostream* _tsv = nullptr;
  std::ofstream _gffFile;
  std::ofstream _tsvFile;
  std::string _site;
  long long _hits = 0;
};

// ---- Scan ----

// One scanner per motif and one p-value table per motif and distinct
// single-nucleotide frequencies, made when first needed.
struct MotifState {
  const PWM* motif;
  std::string id;
  std::unique_ptr<MotifScanner> scanner;
  std::map<std::array<double, 4>, std::unique_ptr<PValueTable>> tables;

  const PValueTable& TableFor(const ScanBackground& background) {
    auto& table = tables[background.Snf()];
    if (!table) table = std::make_unique<PValueTable>(*motif, background.Snf());
    return *table;
  }
};

bool Scan(const Settings& s, const std::string& path, const MotifList& motifs,
          const Backgrounds& backgrounds, HitWriter& writer) {
  std::vector<MotifState> states;
  for (const auto& motif : motifs) {
    states.push_back(MotifState{motif.get(),
                                motif->GetID() ? *motif->GetID() : "box",
                                std::make_unique<MotifScanner>(*motif),
                                {}});
  }
  long records = 0;
  long long letters = 0;
  const bool scanned = ForEachRecord(
      path, s.fastaFile, [&](const std::string& id, const std::vector<std::uint8_t>& codes) {
        const ScanBackground* background = backgrounds.pooled;
        if (!background) {
          const auto found = backgrounds.bySequence.find(id);
          if (found == backgrounds.bySequence.end()) {
            return Error("sequence '" + id + "' of " + s.fastaFile +
                         " has no background model in " + s.listFile);
          }
          background = found->second;
        }
        for (MotifState& state : states) {
          const int width = state.scanner->Width();
          state.scanner->Scan(codes.data(), static_cast<std::int64_t>(codes.size()), *background,
                              state.TableFor(*background), s.maxPValue, s.strands,
                              [&](const MotifScanner::Hit& hit) {
                                writer.Write(id, state.id, codes.data(), width, hit);
                              });
        }
        ++records;
        letters += static_cast<long long>(codes.size());
        return true;
      });
  if (!scanned) return false;
  if (records == 0) return Error("no sequence could be read from the FASTA file " + s.fastaFile);
  std::cerr << "Scanned " << records << (records == 1 ? " sequence" : " sequences") << " ("
            << letters << " letters) for " << states.size()
            << (states.size() == 1 ? " motif" : " motifs") << ": " << writer.Hits()
            << (writer.Hits() == 1 ? " hit" : " hits") << " at p <= " << s.maxPValue << "."
            << std::endl;
  return true;
}

bool Run(const Settings& s) {
  MotifList motifs;
  if (!LoadMotifs(s, motifs)) return false;

  Backgrounds backgrounds;
  SpooledInput spooled;
  std::string fastaPath = s.fastaFile;
  if (s.bList) {
    if (!LoadList(s, backgrounds)) return false;
  } else {
    // The model comes from the sequences themselves, which are then read a
    // second time: standard input is kept in a temporary file for that.
    if (s.fastaFile == "-") {
      if (!spooled.Spool()) return false;
      fastaPath = spooled.Path();
    }
    if (!EstimatePooled(s, fastaPath, backgrounds)) return false;
  }

  HitWriter writer;
  if (!writer.Open(s)) return false;
  const bool scanned = Scan(s, fastaPath, motifs, backgrounds, writer);
  return writer.Close(s) && scanned;
}

}  // namespace

int CorvantisScanMain(int argc, char* argv[]) {
  Settings settings;
  const int concluded =
      toolcommandline::Conclude(argc, ParseOptions(argc, argv, settings), "CorvantisScan", Usage);
  if (concluded != toolcommandline::kGoOn) return concluded;
  if (!Validate(settings)) return kExitFailure;
  return Run(settings) ? kExitSuccess : kExitFailure;
}
