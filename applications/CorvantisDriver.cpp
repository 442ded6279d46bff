// The Corvantis driver: seeds the generators, reads and validates the command
// line, then hands the settings to the run.
#include "CorvantisDriver.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BackgroundIO.h"
#include "BackgroundList.h"
#include "BackgroundModel.h"
#include "CorvantisRun.h"
#include "GFFWriter.h"
#include "PWM.h"
#include "PWMIO.h"
#include "RandomNumber.h"
#include "SequenceObject.h"
#include "ToolCommandLine.h"
#include "Version.h"
#include "utilities.h"
#include "velumtrix.h"

namespace {

const char kOptionString[] = "f:b:p:m:o:w:s:i:r:t:v";

// Long options only: every short letter keeps its meaning.
enum LongOption { kSeedOption = 1000, kQuietOption, kHelpOption, kVersionOption, kSettingsOption };
const option kLongOptions[] = {
    {"seed", required_argument, nullptr, kSeedOption},
    {"quiet", no_argument, nullptr, kQuietOption},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {"settings", required_argument, nullptr, kSettingsOption},
    {nullptr, 0, nullptr, 0},
};
const char kVersion[] = CORVANTIS_VERSION_TEXT;
const char kContact[] = "<corvantis-maintainers@example.org>";

const int kExitOk = 0;
const int kExitFailure = 255;
// Returned by the option parser when the program goes on after parsing.
const int kGoOn = -1;

// Defaults of the tunable settings; the warnings below quote them literally.
const double kDefaultPrior = 0.5;
const double kDefaultThreshold = 1.0;
const double kMaxThreshold = 2.0;
const int kDefaultWidth = 8;
const int kDefaultRuns = 100;
const double kDefaultPseudoCount = 0.05;

// Path and identifier settings, process-wide because cleanup() and the
// fatal exits of the later stages release them; null until their option is seen.
std::unique_ptr<std::string> fastaFile;
std::unique_ptr<std::string> bgFile;
std::unique_ptr<std::string> outputFile;
std::unique_ptr<std::string> matrixFile;
std::unique_ptr<std::string> rootID;
std::unique_ptr<std::string> settingsFile;  // --settings

// Every other setting, with its initial value.
struct Settings {
  bool bFasta = false;                // -f seen
  bool bBG = false;                   // -b seen
  bool bRoot = false;                 // -i seen
  bool bOut = false;                  // -o seen: GFF to a file instead of standard output
  bool bMatrix = false;               // -m seen: write the motif matrices
  double priorValue = kDefaultPrior;  // prior probability of one motif copy per sequence
  double T = kDefaultThreshold;       // threshold for extending the motif
  strand_modes bStrand = plus_strand;
  int wLength = kDefaultWidth;  // motif width requested by the user
  int runs = kDefaultRuns;
  bool quiet = false;  // --quiet: no progress listings
  // Pseudo-counts for A, C, G and T; the first background model replaces them.
  std::array<double, 4> pPseudo = {kDefaultPseudoCount, kDefaultPseudoCount, kDefaultPseudoCount,
                                   kDefaultPseudoCount};
};

// A fresh start for every call, so that one process can run the driver repeatedly.
void ResetPathSettings() {
  fastaFile.reset();
  bgFile.reset();
  outputFile.reset();
  matrixFile.reset();
  rootID.reset();
  settingsFile.reset();
}

// The printed seed only informs the user; all sampling draws from RandomNumber.
void SeedGenerators(std::time_t clock) {
  RandomNumber::InitRandomNumber(clock);
  srandom(static_cast<unsigned int>(clock));
  std::cerr << "Seed = " << random() << '\n';
}

// The long options, after the usage text when it is asked for with --help;
// the short options' usage text stays as it always was.
void LongOptionInstructions() {
  static const char* const kLines[] = {
      " Long options",
      "  --seed <T>          Seed the sampler as if the run started at clock second T, a",
      "                      whole number. To reproduce a run, give the same --seed with",
      "                      the same options and input files: the output is identical.",
      "  --quiet             Do not print the progress listings; the seed line, warnings",
      "                      and errors are still printed.",
      "  --help              Print this text.",
      "  --version           Print the version, as -v does.",
      "  --settings <FILE>   After every run, once the GFF and matrix files are complete,",
      "                      write the run's effective settings to FILE, one 'key value'",
      "                      line each: width, strand, runs, prior, threshold, seed,",
      "                      fasta, list, root, gff and matrix ('-' when none).",
      "",
  };
  for (const char* line : kLines) std::cout << line << '\n';
}

// A --seed value: a whole number of seconds from 0 up; false for anything else.
bool ParseSeed(const char* text, std::time_t& seed) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  seed = static_cast<std::time_t>(value);
  return true;
}

void WarnBadSeed(const char* text) {
  std::cerr << "Warning\n Quenolith: seed " << text
            << " should be a whole number of seconds from 0 to 9223372036854775807 => using the "
               "clock"
            << '\n';
}

// The seed line comes before the options are read, so a --seed is looked for
// first, without a word on standard error; the later full pass warns. Like
// every option, the last --seed counts, and an invalid one means the clock.
std::time_t ClockOrSeed(int argc, char* argv[], std::time_t clock) {
  std::vector<char*> words(argv, argv + argc);
  words.push_back(nullptr);
  optind = 0;
  opterr = 0;
  std::time_t chosen = clock;
  int option;
  while ((option = getopt_long(argc, words.data(), kOptionString, kLongOptions, nullptr)) != -1) {
    if (option == 'v' || option == '?' || option == kHelpOption || option == kVersionOption) break;
    if (option != kSeedOption) continue;
    std::time_t seed = 0;
    chosen = ParseSeed(optarg, seed) ? seed : clock;
  }
  opterr = 1;
  return chosen;
}

// atoi without its undefined behaviour: no number reads as 0, a numeric
// prefix counts, values beyond int saturate.
int ToInteger(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// atof: no number reads as 0, a numeric prefix counts.
double ToReal(const char* text) { return std::strtod(text, nullptr); }

// The comparisons are written as acceptance tests so that NaN is refused too.
double CheckedPrior(double value) {
  if (value > 0.0 && value < 1.0) return value;
  std::cerr << "Warning\n Quenolith: prior should be between 0 and 1 -> reset to default value 0.5"
            << '\n';
  return kDefaultPrior;
}

int CheckedWidth(int value) {
  if (value > 1) return value;
  std::cerr << "Warning\n Quenolith: motif length should be greater than 1 => set to default 8"
            << '\n';
  return kDefaultWidth;
}

// Accepts a single run although the message asks for more than one.
int CheckedRuns(int value) {
  if (value > 0) return value;
  std::cerr << "Warning\n Quenolith: number of runs should be greater than 1. Default = 100."
            << '\n';
  return kDefaultRuns;
}

double CheckedThreshold(double value) {
  if (value >= 0.0 && value <= kMaxThreshold) return value;
  std::cerr << "Warning threshold " << value << " out of range, using default value 1.0 instead."
            << '\n';
  return kDefaultThreshold;
}

strand_modes StrandFromInteger(int value) { return value == 0 ? plus_strand : both; }

// Reads the options in command-line order; a repeated option replaces and is
// checked again. Returns kGoOn, or the exit status when an option ends the program.
int ParseOptions(int argc, char* argv[], Settings& settings) {
  optind = 0;  // glibc: full re-initialisation of getopt's state
  int option;
  while ((option = getopt_long(argc, argv, kOptionString, kLongOptions, nullptr)) != -1) {
    switch (option) {
      case 'f':
        fastaFile = std::make_unique<std::string>(optarg);
        settings.bFasta = true;
        break;
      case 'b':
        bgFile = std::make_unique<std::string>(optarg);
        settings.bBG = true;
        break;
      case 'i':
        rootID = std::make_unique<std::string>(optarg);
        settings.bRoot = true;
        break;
      case 'o':
        outputFile = std::make_unique<std::string>(optarg);
        settings.bOut = true;
        break;
      case 'm':
        matrixFile = std::make_unique<std::string>(optarg);
        settings.bMatrix = true;
        break;
      case 's':
        settings.bStrand = StrandFromInteger(ToInteger(optarg));
        break;
      case 'p':
        settings.priorValue = CheckedPrior(ToReal(optarg));
        break;
      case 'w':
        settings.wLength = CheckedWidth(ToInteger(optarg));
        break;
      case 'r':
        settings.runs = CheckedRuns(ToInteger(optarg));
        break;
      case 't':
        settings.T = CheckedThreshold(ToReal(optarg));
        break;
      case kSeedOption: {
        std::time_t seed = 0;
        if (!ParseSeed(optarg, seed)) WarnBadSeed(optarg);
        break;
      }
      case kQuietOption:
        settings.quiet = true;
        break;
      case kSettingsOption:
        settingsFile = std::make_unique<std::string>(optarg);
        break;
      case kHelpOption:
        instructions();
        LongOptionInstructions();
        return kExitOk;
      case 'v':
      case kVersionOption:
        version();
        return kExitOk;
      case '?':  // getopt has already named the bad option or missing argument
        instructions();
        // -h asks for the usage; a mistyped option must not pass for success.
        return optopt == 'h' ? kExitOk : kExitFailure;
      default:
        std::cerr << "-- Quenolith: Error in getopt() function" << '\n';
        return kExitFailure;
    }
  }
  return kGoOn;
}

bool HasRequiredOptions(const Settings& settings) {
  return settings.bFasta && settings.bBG && settings.bRoot;
}

void ReportMissingOptions(const Settings& settings) {
  const std::pair<bool, const char*> required[] = {{settings.bFasta, "-f (the FASTA file)"},
                                                   {settings.bBG, "-b (the background list)"},
                                                   {settings.bRoot, "-i (the root sequence)"}};
  for (const auto& option : required) {
    if (!option.first)
      std::cerr << "--Error-- Missing required option " << option.second << "." << '\n';
  }
}

// What the program creates after parsing, released in reverse order of creation.
struct Program {
  // The output files appear only when the program ends well: until then the
  // writers fill temporary files beside them, which go away on failure.
  std::unique_ptr<AtomicFile> matrixOut;
  std::unique_ptr<AtomicFile> gffOut;
  std::unique_ptr<PWMIO> pwmFile;  // with -m
  std::unique_ptr<GFFWriter> pGffIO;
  std::unique_ptr<CorvantisRun> pMainRunner;
  // Every model read owns its place here, listed or not; pBgList only refers to them.
  std::vector<std::unique_ptr<BackgroundModel>> models;
  std::map<std::string, BackgroundModel*> pBgList;
  BackgroundModel* pBgModel = nullptr;  // the model of the most recent list line with a separator
  bool bBgComputed = false;
  bool bBgSet = false;
};

// A result that cannot be written ends the program at once: computing on
// while every later run's output is lost too helps nobody.
bool WriteFailed(const std::string& file, int error) {
  std::cerr << "--Error-- Writing " << file << " failed: " << std::strerror(error) << "." << '\n';
  return true;
}

// The driver's own messages read as sentences.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string GffName() { return outputFile ? *outputFile : std::string("standard output"); }

// False, after the message, when the GFF output could not be written.
bool GffWritten(const Program& program) {
  return !(program.pGffIO->WriteFailed() && WriteFailed(GffName(), program.pGffIO->WriteError()));
}

// The matrix file first, so that a failed one leaves no GFF header behind.
// Losing every result while computing all runs helps nobody: a writer that
// cannot open its file ends the program.
bool OpenOutputs(const Settings& settings, Program& program) {
  if (settings.bMatrix) {
    program.matrixOut = std::make_unique<AtomicFile>(*matrixFile);
    if (!program.matrixOut->Create()) {
      std::cerr << "--Error-- PMWIO(): Unable to open file " << *matrixFile << " for writing."
                << '\n'
                << "--Error-- " << Sentence(program.matrixOut->ErrorText()) << "." << '\n';
      return false;
    }
    AtomicFile::RemovePendingOnSignals();
    program.pwmFile = std::make_unique<PWMIO>(&program.matrixOut->WritePath(), 1);
    if (!program.pwmFile->IsOpenWriting()) return false;
  }
  if (settings.bOut) {
    program.gffOut = std::make_unique<AtomicFile>(*outputFile);
    if (!program.gffOut->Create()) {
      std::cerr << "--Error-- GFFWriter(): Unable to open file " << *outputFile << " for writing."
                << '\n'
                << "--Error-- " << Sentence(program.gffOut->ErrorText()) << "." << '\n';
      return false;
    }
    AtomicFile::RemovePendingOnSignals();
    program.pGffIO = std::make_unique<GFFWriter>(&program.gffOut->WritePath());
  } else {
    program.pGffIO = std::make_unique<GFFWriter>();
  }
  return program.pGffIO->IsOpenWriting() && GffWritten(program);
}

// A record without letters or without an identifier cannot hold a site nor
// be told apart in the list and the GFF output.
bool RecordsAreUsable(const CorvantisRun& run) {
  const SequenceSet& sequences = run.Sequences();
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    const SequenceObject& sequence = *sequences[i];
    const std::string& id = *sequence.GetID();
    const char* problem = id.empty()               ? "has an empty identifier"
                          : sequence.Length() == 0 ? "has no sequence letters"
                                                   : nullptr;
    if (problem == nullptr) continue;
    std::cerr << "--Error-- Record " << i + 1 << " (" << (id.empty() ? "no identifier" : id)
              << ") of " << *fastaFile << ", line " << run.HeaderLineOf(i) << ", " << problem << "."
              << '\n';
    return false;
  }
  return true;
}

bool IdentifiersAreUnique(const CorvantisRun& run) {
  std::set<std::string> seen;
  for (const auto& sequence : run.Sequences()) {
    if (seen.insert(*sequence->GetID()).second) continue;
    std::cerr << "--Error-- Sequence identifier " << *sequence->GetID()
              << " occurs more than once in " << *fastaFile << "." << '\n';
    return false;
  }
  return true;
}

// A motif wider than the root can never be placed there.
bool RootHoldsWidth(const Settings& settings, const CorvantisRun& run) {
  const int rootLength = run.RootSequence()->Length();
  if (settings.wLength <= rootLength) return true;
  std::cerr << "--Error-- The motif width " << settings.wLength << " (-w) is larger than the root "
            << "sequence " << *rootID << ", which has " << rootLength << " positions." << '\n';
  return false;
}

// Loads the sequences and hands the run its settings. False once the data
// set cannot be searched (the reason is printed).
bool CreateRun(const Settings& settings, Program& program) {
  VELUMTRIX::Progress() << "Create Quenolith run." << '\n';
  program.pMainRunner =
      std::make_unique<CorvantisRun>(fastaFile.get(), rootID.get(), settings.bStrand);
  CorvantisRun& run = *program.pMainRunner;
  run.SetMotifLength(settings.wLength);
  run.SetOneInstancePrior(settings.priorValue);
  run.SetOverlap(0);
  run.UpdatePseudoCounts(settings.pPseudo.data());
  if (run.LoadFailed()) {
    std::cerr << "--Error-- Reading " << *fastaFile << " failed: " << run.LoadProblem() << "."
              << '\n';
    return false;
  }
  if (run.NumberOfSequences() == 0 && !run.LoadProblem().empty()) {
    std::cerr << "--Error-- " << *fastaFile << " is not a FASTA file: " << run.LoadProblem() << "."
              << '\n';
    return false;
  }
  if (run.NumberOfSequences() <= 1) {
    std::cerr << "Error\n Too few sequences in fasta file, there should be at least 2 sequences."
              << '\n';
    return false;
  }
  if (!run.RootSequence()) {
    std::cerr << "--Error-- Root sequence " << *rootID << " not found in " << *fastaFile << "."
              << '\n';
    return false;
  }
  return RecordsAreUsable(run) && IdentifiersAreUnique(run) && RootHoldsWidth(settings, run);
}

// One list line: identifier, one blank or tab, the model path verbatim.
// False when the identifier names no sequence (fatal).
bool LoadBackgroundLine(const std::string& line, Program& program) {
  std::string seqID, fileName;
  if (!BackgroundList::ParseLine(line, seqID, fileName)) {
    VELUMTRIX::Progress() << "next line" << '\n';
    return true;
  }
  VELUMTRIX::Progress() << "DEBUG: Read pair: " << seqID << "|" << fileName << "|" << '\n';
  BackgroundIO reader(fileName, 0);
  program.pBgModel = reader.ReadBackgroundModel();
  if (!program.pBgModel) return true;
  program.models.emplace_back(program.pBgModel);
  program.pBgList.emplace(seqID, program.pBgModel);
  program.bBgComputed = program.pMainRunner->UpdateBackgroundScore(seqID, program.pBgModel);
  if (!program.bBgComputed) {
    std::cerr << "--Error-- Problems scoring sequence " << seqID << " with bgModel: " << fileName
              << '\n';
    return false;
  }
  if (!program.bBgSet) {
    program.pMainRunner->SetBackgroundModel(program.pBgModel);
    program.bBgSet = true;
  }
  return true;
}

// A sequence without a model would be scored against nothing.
bool EverySequenceHasAModel(const Program& program) {
  const std::size_t kNamed = 10;
  std::vector<std::string> missing;
  for (const auto& sequence : program.pMainRunner->Sequences()) {
    if (program.pBgList.count(*sequence->GetID()) == 0) missing.push_back(*sequence->GetID());
  }
  if (missing.empty()) return true;
  std::cerr << "--Error-- No background model for sequence(s) ";
  for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
    std::cerr << (i > 0 ? ", " : "") << missing[i];
  }
  if (missing.size() > kNamed) std::cerr << " and " << missing.size() - kNamed << " more";
  std::cerr << "." << '\n';
  return false;
}

bool LoadBackgroundModels(Program& program) {
  VELUMTRIX::Progress() << "Load the background models." << '\n';
  std::ifstream list;
  if (!VELUMTRIX::OpenForReading(list, *bgFile)) {
    std::cerr << "--Error-- Unable to open background list file " << *bgFile << " for reading."
              << '\n';
    return false;
  }
  std::string line;
  // The read after a final line break yields an empty line, as does a read error.
  while (list.good()) {
    line.clear();
    std::getline(list, line);
    if (!LoadBackgroundLine(line, program)) return false;
  }
  if (list.bad()) {
    std::cerr << "--Error-- Reading background list file " << *bgFile << " failed." << '\n';
    return false;
  }
  return EverySequenceHasAModel(program);
}

void RescoreBackgrounds(Program& program) {
  for (const auto& entry : program.pBgList) {
    program.pMainRunner->UpdateBackgroundScore(entry.first, entry.second);
  }
}

bool EnoughInstances(const CorvantisRun& run) {
  return run.NumberOfInstances() > 1 && run.NumberOfSequencesWithInstances() > 1;
}

// Widens every site by the positions the check allows on one side and
// returns the positions actually added: 0 when the site list refused.
int ExtendSide(CorvantisRun& run, double T, bool left) {
  int pos = left ? run.CheckLeftExtension(T, 5) : run.CheckRightExtension(T, 5);
  if (pos == 0) return 0;
  pos = std::min(pos, 20);
  const int before = run.SiteLength();
  if (left) {
    run.ExtendLeftInstanceMap(pos);
  } else {
    run.ExtendRightInstanceMap(pos);
  }
  return run.SiteLength() - before;
}

int ExtendMotif(const Settings& settings, Program& program) {
  CorvantisRun& run = *program.pMainRunner;
  int wExtended = settings.wLength;
  for (int pass = 0; pass < 3; ++pass) {
    if (!(run.NumberOfInstances() > 0 && run.NumberOfSequencesWithInstances() > 1)) break;
    VELUMTRIX::Progress() << "Check if motif can be extended to left and right hand site." << '\n';
    wExtended += ExtendSide(run, settings.T, true);
    wExtended += ExtendSide(run, settings.T, false);
    run.StderrPrintInstanceMap();
    run.SetMotifLength(wExtended);
    RescoreBackgrounds(program);
    run.BuildMotifFromInstanceMap();
    run.UpdateMotifScores();
    VELUMTRIX::Progress() << '\n' << "Starting core sampling steps" << '\n';
    run.CoreSamplingStep(10);
  }
  return wExtended;
}

std::string Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Without any background model the information content is taken against
// uniform frequencies rather than from a model that does not exist.
const double* CommentFrequencies(const Program& program) {
  static const double kUniform[4] = {0.25, 0.25, 0.25, 0.25};
  if (program.pBgModel && program.pBgModel->GetSNF()) return program.pBgModel->GetSNF();
  return kUniform;
}

// False once a result could not be written (the reason is printed).
bool WriteResults(int r, const Settings& settings, Program& program) {
  static const std::string pSource = "Corvantis";
  CorvantisRun& run = *program.pMainRunner;
  VELUMTRIX::Progress() << "Preparing results for writing" << '\n';
  PWM* myMatrix = run.GetMotifModel();
  if (!myMatrix) return true;
  std::string motifID = "block_" + *rootID + "_" + std::to_string(r);
  run.SetInstanceID(&motifID);
  VELUMTRIX::Progress() << "Motif model: " << motifID << '\n';
  std::string pComment = "#id: " + motifID;
  pComment += "\tconsensus: " + *myMatrix->GetConsensus();
  pComment += "\tsequences: " + std::to_string(run.NumberOfSequencesWithInstances());
  pComment += "\tinstances: " + std::to_string(run.NumberOfInstances());
  pComment += "\tcs: " + Formatted("%1.2f", myMatrix->ConsensusScore());
  pComment +=
      "\tic: " + Formatted("%1.2f", myMatrix->InformationContent(CommentFrequencies(program)));
  const double ll = run.LogLikelihoodScore();
  pComment += "\tll: " + Formatted("%5.2f", ll);
  program.pGffIO->AddComment(&pComment);
  run.PrintInstanceMap(program.pGffIO.get(), &pSource);
  run.SetInstanceID(nullptr);  // motifID goes out of scope
  if (!GffWritten(program)) return false;
  if (settings.bMatrix) {
    myMatrix->SetScore(run.LogLikelihoodScore());
    myMatrix->SetID(&motifID);
    errno = 0;
    if (program.pwmFile->WriteMatrix(myMatrix) != 1) {
      return !WriteFailed(*matrixFile, errno != 0 ? errno : EIO);
    }
  }
  return true;
}

// False once the run's results could not be written.
bool RunOnce(int r, const Settings& settings, Program& program) {
  CorvantisRun& run = *program.pMainRunner;
  VELUMTRIX::Progress() << "Reset Masks." << '\n';
  if (r != 1) {
    run.SetMotifLength(settings.wLength);
    run.ResetMasks();
  }
  VELUMTRIX::Progress() << '\n' << "---- run: " << r << '\n' << '\n';
  run.SetMotifLength(settings.wLength);
  RescoreBackgrounds(program);
  VELUMTRIX::Progress() << "Initialization step" << '\n';
  run.InitializationStep(15);
  run.StderrPrintInstanceMap();
  ExtendMotif(settings, program);
  if (EnoughInstances(run)) {
    VELUMTRIX::Progress() << '\n' << "Starting convergence step" << '\n';
    run.ConvergenceStep(5);
    if (EnoughInstances(run)) return WriteResults(r, settings, program);
  }
  std::cerr << "Warning: 0 or 1 instance found => stopping iteration" << '\n';
  return true;
}

// Output still buffered (the matrix file's header, when no run reported) must
// reach its file too; then the finished files take their places.
bool OutputsClosed(Program& program) {
  if (program.pwmFile && !program.pwmFile->Flush()) {
    return !WriteFailed(*matrixFile, errno != 0 ? errno : EIO);
  }
  std::cout.flush();
  if (!outputFile && std::cout.fail()) return !WriteFailed(GffName(), errno != 0 ? errno : EIO);
  program.pwmFile.reset();
  program.pGffIO.reset();
  for (AtomicFile* file : {program.matrixOut.get(), program.gffOut.get()}) {
    if (file == nullptr || file->Commit()) continue;
    std::cerr << "--Error-- " << Sentence(file->ErrorText()) << "." << '\n';
    return false;
  }
  return true;
}

// The shortest text that reads back as the same double.
std::string ExactReal(double value) {
  char text[40];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

// The effective settings of the run that just ended, for the tools that
// read its results: width and strand as the options files of the report
// have them (strand 0 one strand, 1 both).
bool WriteSettings(const Settings& settings, std::time_t seed) {
  const std::pair<const char*, std::string> lines[] = {
      {"width", std::to_string(settings.wLength)},
      {"strand", settings.bStrand == plus_strand ? "0" : "1"},
      {"runs", std::to_string(settings.runs)},
      {"prior", ExactReal(settings.priorValue)},
      {"threshold", ExactReal(settings.T)},
      {"seed", std::to_string(static_cast<long long>(seed))},
      {"fasta", *fastaFile},
      {"list", *bgFile},
      {"root", *rootID},
      {"gff", outputFile ? *outputFile : std::string("-")},
      {"matrix", matrixFile ? *matrixFile : std::string("-")},
  };
  for (const auto& line : lines) {
    if (line.second.find_first_of("\r\n") == std::string::npos) continue;
    std::cerr << "--Error-- The settings file " << *settingsFile << " cannot hold the "
              << line.first << " value, which holds a line break." << '\n';
    return false;
  }
  AtomicFile file(*settingsFile);
  if (!file.Create()) {
    std::cerr << "--Error-- " << Sentence(file.ErrorText()) << "." << '\n';
    return false;
  }
  AtomicFile::RemovePendingOnSignals();
  std::ofstream out(file.WritePath(), std::ios::binary | std::ios::trunc);
  out << "# settings of a complete Corvantis run\n";
  for (const auto& line : lines) out << line.first << ' ' << line.second << '\n';
  out.close();
  if (!out) return !WriteFailed(*settingsFile, errno != 0 ? errno : EIO);
  if (file.Commit()) return true;
  std::cerr << "--Error-- " << Sentence(file.ErrorText()) << "." << '\n';
  return false;
}

// The program proper, from the output writers to the last run.
int RunProgram(Settings& settings, std::time_t seed) {
  Program program;
  if (!OpenOutputs(settings, program) || !CreateRun(settings, program) ||
      !LoadBackgroundModels(program)) {
    cleanup();
    return kExitFailure;
  }
  for (int r = 1; r <= settings.runs; ++r) {
    if (!RunOnce(r, settings, program)) {
      cleanup();
      return kExitFailure;
    }
  }
  const bool written = OutputsClosed(program) && (!settingsFile || WriteSettings(settings, seed));
  cleanup();
  return written ? kExitOk : kExitFailure;
}

}  // namespace

void instructions() {
  static const char* const kUsageLines[] = {
      "",
      "Usage: Corvantis <ARGS>",
      "",
      " Required Arguments",
      "  -f <fastaFile>      Sequences in FASTA format",
      "  -b <bgFile>         File containing a list of sequence ids and background model file "
      "names.",
      "  -i <value>          Defines the root sequence of the data set. <value> should be",
      "                      similar to the identifier of the sequence in the fasta file.",
      "                      ",  // 22 blanks
      "",
      " Optional Arguments",
      "  -s <0|1>            Select strand. (default plus strand)",
      "                      0 is only input sequences, 1 include reverse complement.",
      "  -p <value>          Sets prior probability of 1 motif copy.",
      "     ",  // 5 blanks
      "  -w <value>          Sets length of the motif (default 8).",
      "  -r <runs>           Set number of times the Quenolith should be repeated",
      "  -t <value>          Sets threshold to extend motif length (default = 1.0).",
      " Output formatting Arguments",
      "  -o <outFile>        Output file to write results (default stdout).",
      "  -m <matrixFile>     Output file to write retrieved motif models.",
      "",
  };
  for (const char* line : kUsageLines) std::cout << line << '\n';
  std::cout << "Version " << kVersion << '\n'
            << "Questions and Remarks: " << kContact << '\n'
            << '\n';
}

void version() { toolcommandline::PrintVersion("Corvantis"); }

void cleanup() {
  fastaFile.reset();
  bgFile.reset();
  matrixFile.reset();
  outputFile.reset();
}

int CorvantisMain(int argc, char* argv[], std::time_t clock) {
  const std::time_t seed = ClockOrSeed(argc, argv, clock);
  SeedGenerators(seed);

  Settings settings;
  ResetPathSettings();
  VELUMTRIX::SetQuietProgress(false);
  const int parsed = ParseOptions(argc, argv, settings);
  if (parsed != kGoOn) return parsed;
  VELUMTRIX::SetQuietProgress(settings.quiet);

  if (!HasRequiredOptions(settings)) {
    if (argc > 1) ReportMissingOptions(settings);
    instructions();
    cleanup();
    return kExitFailure;
  }
  const int status = RunProgram(settings, seed);
  AtomicFile::RestoreSignals();
  return status;
}
