#include "CorvantisScanDriver.h"

#include <getopt.h>

#include <csignal>
#include <iostream>
#include <string>

#include "AtomicFile.h"
#include "BackgroundEstimator.h"
#include "BackgroundList.h"
#include "InputOutputGuard.h"
#include "MotifScanner.h"
#include "NumberText.h"
#include "PValueTable.h"
#include "ScanJob.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

using corvantis::tool::Action;
using corvantis::tool::IntegerRangeProblem;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;

// The options as given, before they are checked against each other.
struct Options {
  ScanJob::Settings job;
  bool bMotif = false;
  bool bFasta = false;
  bool bOrder = false;
  bool bPValue = false;
  bool bQValue = false;
};

void Usage(std::ostream& out) {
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

bool Error(const std::string& what) {
  std::cerr << "--Error-- CorvantisScan: " << what << std::endl;
  return false;
}

// A misused command line: what was wrong, then the usage, on standard error.
Action Misuse(const std::string& what) {
  Error(what);
  Usage(std::cerr);
  return Action::kFail;
}

bool Probability(const char* text, double& value) {
  return NumberText::ParseReal(text, value) && value > 0.0 && value <= 1.0;
}

enum LongOption {
  kMotifOption = 1000,
  kPValueOption,
  kTsvOption,
  kQValueOption,
  kRankOption,
  kGenesOption,
  kUpstreamOption
};

Action ParseOptions(int argc, char* argv[], Options& o) {
  static const option kLongOptions[] = {
      {"motif", required_argument, nullptr, kMotifOption},
      {"rank", required_argument, nullptr, kRankOption},
      {"pvalue", required_argument, nullptr, kPValueOption},
      {"qvalue", required_argument, nullptr, kQValueOption},
      {"tsv", required_argument, nullptr, kTsvOption},
      {"genes", required_argument, nullptr, kGenesOption},
      {"upstream-only", required_argument, nullptr, kUpstreamOption},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'v'},
      {nullptr, 0, nullptr, 0}};
  ScanJob::Settings& s = o.job;
  optind = 0;  // glibc: a full reset, so the driver can run more than once in a process
  opterr = 0;  // the messages below say what was wrong
  int option;
  while ((option = getopt_long(argc, argv, ":m:f:b:k:s:o:hv", kLongOptions, nullptr)) != -1) {
    const std::string argument = optarg ? optarg : "";
    switch (option) {
      case 'm':
        s.motifFile = argument;
        o.bMotif = true;
        break;
      case kMotifOption:
        if (argument.empty()) return Misuse("the motif identifier (--motif) is empty");
        s.motifID = argument;
        break;
      case kRankOption:
        if (!NumberText::ParseInteger(optarg, 1, NumberText::LARGEST_COUNT, s.rank)) {
          return Misuse("the rank (--rank) should be a whole number from 1, not '" + argument +
                        "'");
        }
        break;
      case 'f':
        s.fastaFile = argument;
        o.bFasta = true;
        break;
      case 'b':
        if (argument.empty()) return Misuse("the background list (-b) is empty");
        s.listFile = argument;
        break;
      case 'k':
        if (!NumberText::ParseInteger(optarg, 0, BackgroundEstimator::MAX_ORDER, s.order)) {
          return Misuse(
              IntegerRangeProblem("the order (-k)", 0, BackgroundEstimator::MAX_ORDER, argument));
        }
        o.bOrder = true;
        break;
      case 's':
        if (argument != "0" && argument != "1") {
          return Misuse("the strand (-s) should be 0 or 1, not '" + argument + "'");
        }
        s.strands = argument == "0" ? plus_strand : both;
        break;
      case kPValueOption:
        if (!Probability(optarg, s.maxPValue)) {
          return Misuse("the p-value (--pvalue) should be a number above 0 and at most 1, not '" +
                        argument + "'");
        }
        o.bPValue = true;
        break;
      case kQValueOption:
        if (!Probability(optarg, s.maxQValue)) {
          return Misuse("the q-value (--qvalue) should be a number above 0 and at most 1, not '" +
                        argument + "'");
        }
        o.bQValue = true;
        break;
      case 'o':
        if (argument.empty()) return Misuse("the GFF file (-o) is empty");
        s.gffFile = argument;
        break;
      case kTsvOption:
        if (argument.empty()) return Misuse("the table file (--tsv) is empty");
        s.tsvFile = argument;
        break;
      case kGenesOption:
        if (argument.empty()) return Misuse("the annotation file (--genes) is empty");
        s.genesFile = argument;
        break;
      case kUpstreamOption: {
        int upstream = -1;
        if (!NumberText::ParseInteger(optarg, 0, NumberText::LARGEST_COUNT, upstream)) {
          return Misuse(
              "the upstream length (--upstream-only) should be a whole number from 0, "
              "not '" +
              argument + "'");
        }
        s.upstream = upstream;
        break;
      }
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      case ':':
        return Misuse(std::string("the option ") + argv[optind - 1] + " needs a value");
      default:
        return Misuse(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  if (optind < argc) return Misuse(std::string("unexpected argument '") + argv[optind] + "'");
  if (o.bQValue && !o.bPValue) s.maxPValue = 1.0;
  return Action::kRun;
}

bool Validate(const Options& o) {
  const ScanJob::Settings& s = o.job;
  if (!o.bMotif || !o.bFasta) {
    Misuse(!o.bMotif ? "no motif file given (-m)" : "no FASTA file given (-f)");
    return false;
  }
  if (!s.listFile.empty() && o.bOrder)
    return Error("-b and -k exclude each other: give one of them");
  if (!s.motifID.empty() && s.rank > 0) {
    return Error("--motif and --rank exclude each other: give one of them");
  }
  if (s.genesFile == "-" && (s.motifFile == "-" || s.fastaFile == "-")) {
    return Error("the annotation (--genes) and the " +
                 std::string(s.motifFile == "-" ? "motif file (-m)" : "FASTA file (-f)") +
                 " cannot both be standard input");
  }
  if (s.upstream >= 0 && s.genesFile.empty()) {
    return Error("--upstream-only needs the genes: give --genes");
  }
  if (s.motifFile == "-" && s.fastaFile == "-") {
    return Error("the motif file (-m) and the FASTA file (-f) cannot both be standard input");
  }
  InputOutputGuard files;
  files.AddInput("-m", s.motifFile);
  files.AddInput("-f", s.fastaFile);
  files.AddInput("-b", s.listFile);
  files.AddInput("--genes", s.genesFile);
  BackgroundList::GuardListedModels(files, s.listFile);
  if (!files.AddOutput("-o", s.gffFile) || !files.AddOutput("--tsv", s.tsvFile)) {
    return Error(files.Error());
  }
  return true;
}

}  // namespace

int CorvantisScanMain(int argc, char* argv[]) {
  Options options;
  if (argc <= 1) {
    Misuse("no arguments given");
    return kExitFailure;
  }
  switch (ParseOptions(argc, argv, options)) {
    case Action::kUsage:
      Usage(std::cout);
      return corvantis::tool::StandardOutputStatus("CorvantisScan");
    case Action::kVersion:
      corvantis::tool::PrintVersion("CorvantisScan");
      return corvantis::tool::StandardOutputStatus("CorvantisScan");
    case Action::kBadOption:
    case Action::kFail:
      return kExitFailure;
    case Action::kRun:
      break;
  }
  if (!Validate(options)) return kExitFailure;
  // A file-size limit then fails the write, which is reported, instead of
  // killing the process half-way through an output.
  std::signal(SIGXFSZ, SIG_IGN);
  // The temporary files (outputs, a copy of standard input) go with the program.
  AtomicFile::RemovePendingOnSignals();
  bool done = false;
  {
    ScanJob job(options.job, std::cout, std::cerr);
    done = job.Run();
  }
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
