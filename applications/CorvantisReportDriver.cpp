/*
 * Runs in one of two modes. Export mode converts a Corvantis matrix file to MEME, JASPAR or
 * TRANSFAC. Report mode groups and ranks the runs of one Corvantis invocation and writes a folder
 * of tables, motif files and an HTML page. Before parsing, main rewrites the argument words so
 * that --control and --control-fasta can take several values each. Parsing fills ReportSettings,
 * then Validate applies the rules of the chosen mode, then OutputsSpareInputs compares every file
 * ReportBuilder will write with every input. Only then is the original command line recorded and
 * either ReportBuilder::Export or ReportBuilder::MakeReport runs, between AtomicFile's signal
 * setup and its restore.
 */
#include "CorvantisReportDriver.h"

#include <getopt.h>

#include <iostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "InputOutputGuard.h"
#include "MatrixExport.h"
#include "NumberText.h"
#include "ReportBuilder.h"
#include "ToolCommandLine.h"
#include "Version.h"

namespace {

// Printed at the foot of the usage text.
const char* const kVersion = CORVANTIS_VERSION_TEXT;
using corvantis::tool::kExitFailure;
using corvantis::tool::kExitSuccess;

using Settings = ReportSettings;  // every setting starts from its default there

using corvantis::tool::Action;
using corvantis::tool::ArgumentProblem;

// The limits quoted in the text come from MotifRefinement and MotifReport constants, so the text
// follows them.
void Usage(std::ostream& out) {
  out << '\n'
      << "Usage: CorvantisReport -g <motifs.gff> -m <motifs.mat> [-f <sequences.fa>]\n"
      << "                       [-b <background.list>] -o <outdir>\n"
      << "                       [--control <control1.gff> <control2.gff> ...]\n"
      << "                       [--control-fasta <shuffle1.fa> <shuffle2.fa> ...]\n"
      << "                       [--orthologs] [--upstream] [--start-codon <K>]\n"
      << "                       [--symmetric]\n"
      << "       CorvantisReport -m <motifs.mat> --export meme|jaspar|transfac\n"
      << "                       [-g <motifs.gff>] [-b <background.list>] [-o <file>]\n"
      << '\n'
      << " Groups the runs of one Corvantis invocation that found the same motif, refines\n"
      << " and ranks the groups, and writes into <outdir>: summary.tsv, sites.tsv,\n"
      << " motifs.meme, motifs.jaspar, motifs.transfac and report.html.\n"
      << '\n'
      << " Arguments\n"
      << "  -g <gffFile>        The GFF output of Corvantis (-o of Corvantis).\n"
      << "  -m <matrixFile>     Its matrix file (-m of Corvantis).\n"
      << "  -o <outdir>         Folder for the report (created if missing).\n"
      << "  -f <fastaFile>      The sequences Corvantis read: each group's motif is\n"
      << "                      refined (one site per sequence, widened and trimmed,\n"
      << "                      zero or one site per sequence, then further sites up\n"
      << "                      to " << MotifRefinement::MAX_SITES
      << " per sequence unless --orthologs), scored by T and shown\n"
      << "                      with flanking bases; without it, refinement is skipped.\n"
      << "  -b <bgFile>         The background list Corvantis read: the first model's\n"
      << "                      letter frequencies go into the MEME file (else uniform).\n"
      << "  --export <format>   Only convert the matrix file to meme, jaspar or transfac,\n"
      << "                      to the file -o or to standard output. Counts use the\n"
      << "                      site numbers of -g when given, else 100 per column.\n"
      << "  --control <gff> ... The GFF outputs of Corvantis on shuffled copies of the\n"
      << "                      sequences, run with the same options (every word up to\n"
      << "                      the next option; may be repeated). Adds each motif's\n"
      << "                      p-value and z-score (on T with -f, else on ll).\n"
      << "  --control-fasta <fa> ... With -f: the shuffled copy each control was run\n"
      << "                      on, one per --control in the same order; adds p_gumbel.\n"
      << "                      Without it, controls leave the motifs unrefined.\n"
      << "  --orthologs         With -f: the sequences are orthologs of one region, so\n"
      << "                      the groups are ranked by ll at any number of sequences\n"
      << "                      (T favours the widest block the species share, such\n"
      << "                      as the RBS with the coding start).\n"
      << "  --upstream          With -f: every sequence ends at its gene's start codon.\n"
      << "                      Motifs whose every site ends fewer than "
      << MotifReport::GENE_START_REACH << " bases\n"
      << "                      before its sequence's 3' end (the gene's own ribosome\n"
      << "                      binding site and first codons) are flagged gene_start\n"
      << "                      and ranked after all others.\n"
      << "  --start-codon <K>   With -f: as --upstream, for sequences that run into their\n"
      << "                      genes: each start codon begins K bases before its\n"
      << "                      sequence's 3' end (K = 50 for -350..+50 windows; 0 for\n"
      << "                      windows that end just before it). Motifs whose every\n"
      << "                      site begins at or after " << MotifReport::GENE_START_BEFORE_CODON
      << " bases before the start codon\n"
      << "                      are flagged gene_start and ranked after all others.\n"
      << "  --symmetric         With -f: a motif whose core reads nearly the same on\n"
      << "                      both strands is cut to the part symmetric about its\n"
      << "                      centre (unless that loses over a fifth of its\n"
      << "                      information).\n"
      << "  -h, --help          Show this text.\n"
      << "  -v, --version       Show the version.\n"
      << '\n'
      << " Examples\n"
      << "  CorvantisReport -g motifs.gff -m motifs.mat -f seqs.fa -b bg.list -o report\n"
      << "  CorvantisReport -g motifs.gff -m motifs.mat -f seqs.fa -o report \\\n"
      << "                  --control c/gff/*.gff --control-fasta c/shuffled/*.fa\n"
      << "  CorvantisReport -m motifs.mat --export meme -o motifs.meme\n"
      << '\n'
      << "Version " << kVersion << '\n'
      << '\n';
}

// The house error line; false so that callers can return it.
bool Error(const std::string& what) {
  // Returns false so that a check can return the call directly.
  std::cerr << "--Error-- CorvantisReport: " << what << std::endl;
  return false;
}

// Every long option returns a letter that is not in the short option string, so "-x", "-c" or "-O"
// on its own is refused as unknown. Only the long spelling reaches those cases. Repeated -g, -m,
// -f, -b or -o keep only the last value.
Action ParseOptions(int argc, char* argv[], Settings& s) {
  static const struct option kLong[] = {{"export", required_argument, nullptr, 'x'},
                                        {"control", required_argument, nullptr, 'c'},
                                        {"control-fasta", required_argument, nullptr, 'F'},
                                        {"orthologs", no_argument, nullptr, 'O'},
                                        {"upstream", no_argument, nullptr, 'U'},
                                        {"start-codon", required_argument, nullptr, 'K'},
                                        {"symmetric", no_argument, nullptr, 'S'},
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
        // bExport chooses the mode for everything that follows; the format name is checked later,
        // in Validate.
        s.bExport = true;
        break;
      case 'c':
        // Every value is appended in command-line order, and Validate pairs the nth control with
        // the nth control FASTA.
        s.controls.push_back(argument);
        break;
      case 'F':
        s.controlFastas.push_back(argument);
        break;
      case 'O':
        s.orthologs = true;
        break;
      case 'U':
        s.upstream = true;
        break;
      case 'S':
        s.symmetric = true;
        break;
      case 'K':
        // Validate treats any value from 0 up as --start-codon having been given. For example,
        // "--start-codon 50" is stored as 50, and "-1" fails here.
        if (!NumberText::ParseInteger(optarg, 0, NumberText::LARGEST_COUNT, s.startCodon)) {
          Error("--start-codon takes a number of bases from 0, not '" + argument + "'");
          return Action::kFail;
        }
        break;
      case 'h':
        return Action::kUsage;
      case 'v':
        return Action::kVersion;
      // opterr is not cleared, so getopt has already printed its own message for an unknown option
      // or a missing argument.
      default:
        return Action::kBadOption;  // getopt has said what was wrong
    }
  }
  // Any word left over that is not the value of an option ends the run.
  if (optind < argc) {
    Error(ArgumentProblem(argv));
    return Action::kFail;
  }
  return Action::kRun;
}

// Export mode needs only -m and a known format, and refuses every option that belongs to
// refinement or controls; -g, -b and -o stay allowed. Report mode needs -g and -o. Each option
// that ranks or refines needs -f.
bool Validate(const Settings& s) {
  if (s.matrixFile.empty()) return Error("no matrix file given (-m)");
  if (s.bExport) {
    MatrixExport::Format format;
    if (!MatrixExport::FormatByName(s.exportFormat, format)) {
      return Error("--export takes meme, jaspar or transfac, not '" + s.exportFormat + "'");
    }
    if (!s.fastaFile.empty()) return Error("-f has no use with --export");
    if (!s.controls.empty()) return Error("--control has no use with --export");
    if (!s.controlFastas.empty()) return Error("--control-fasta has no use with --export");
    if (s.orthologs) return Error("--orthologs has no use with --export");
    if (s.upstream) return Error("--upstream has no use with --export");
    if (s.symmetric) return Error("--symmetric has no use with --export");
    // Any value from 0 up counts as given, including "--start-codon 0".
    if (s.startCodon >= 0) return Error("--start-codon has no use with --export");
    return true;
  }
  if (s.gffFile.empty()) return Error("no GFF file given (-g)");
  if (s.output.empty()) return Error("no output folder given (-o)");
  if (!s.controlFastas.empty() && s.fastaFile.empty()) {
    return Error("--control-fasta needs the real sequences (-f)");
  }
  if (s.orthologs && s.fastaFile.empty()) {
    return Error("--orthologs ranks refined motifs and needs the sequences (-f)");
  }
  if (s.symmetric && s.fastaFile.empty()) {
    return Error("--symmetric refines motifs and needs the sequences (-f)");
  }
  if (s.upstream && s.fastaFile.empty()) {
    return Error("--upstream ranks refined motifs and needs the sequences (-f)");
  }
  if (s.startCodon >= 0 && s.fastaFile.empty()) {
    return Error("--start-codon ranks refined motifs and needs the sequences (-f)");
  }
  // Controls may come without --control-fasta, but once FASTA files are given the counts must
  // match. For example, 3 --control and 2 --control-fasta gives "(3 --control, 2
  // --control-fasta)".
  if (!s.controlFastas.empty() && s.controlFastas.size() != s.controls.size()) {
    return Error(
        "give every --control its shuffled sequences with --control-fasta, in the same "
        "order (" +
        std::to_string(s.controls.size()) + " --control, " +
        std::to_string(s.controlFastas.size()) + " --control-fasta)");
  }
  return true;
}

// No file the report writes may replace an input: refused before anything
// is written.
bool OutputsSpareInputs(const Settings& s) {
  // Every input is registered, including the repeated control files, before any output is
  // compared.
  InputOutputGuard files;
  files.AddInput("-g", s.gffFile);
  files.AddInput("-m", s.matrixFile);
  files.AddInput("-f", s.fastaFile);
  files.AddInput("-b", s.backgroundList);
  for (const std::string& control : s.controls) files.AddInput("--control", control);
  for (const std::string& fasta : s.controlFastas) files.AddInput("--control-fasta", fasta);
  // ReportBuilder::OutputFiles yields (option label, path) pairs for this mode. The first
  // collision ends the check, with the register's message.
  for (const auto& output : ReportBuilder::OutputFiles(s)) {
    if (!files.AddOutput(output.first, output.second)) return Error(files.Error());
  }
  return true;
}

}  // namespace

int CorvantisReportMain(int argc, char* argv[]) {
  Settings settings;
  // --control and --control-fasta take every word up to the next option.
  std::vector<std::string> words =
      corvantis::tool::SpreadOptionValues(argc, argv, {"--control", "--control-fasta"});
  // The pointers point into the strings held in words, so words must stay alive and unchanged
  // until parsing is over. The trailing null keeps the argv convention.
  std::vector<char*> expanded;
  for (std::string& word : words) expanded.push_back(&word[0]);
  expanded.push_back(nullptr);
  // Conclude gets the original argc, while ParseOptions gets the length of the rewritten list.
  const int concluded = corvantis::tool::Conclude(
      argc, ParseOptions(static_cast<int>(words.size()), expanded.data(), settings),
      "CorvantisReport", Usage);
  if (concluded != corvantis::tool::kGoOn) return concluded;
  if (!Validate(settings) || !OutputsSpareInputs(settings)) return kExitFailure;
  // Recorded from the original argv, not the rewritten words, and only after every check has
  // passed.
  settings.commandLine = corvantis::tool::ShellLine(argc, argv);
  AtomicFile::RemovePendingOnSignals();
  // Validate has already confirmed the export format, so Export is reached only with a known one.
  const bool done =
      settings.bExport ? ReportBuilder::Export(settings) : ReportBuilder::MakeReport(settings);
  AtomicFile::RestoreSignals();
  return done ? kExitSuccess : kExitFailure;
}
