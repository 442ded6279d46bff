// The Corvantis driver: seeds the generators, reads and validates the command
// line, then hands the settings to the run.
#include "CorvantisDriver.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "CorvantisRun.h"
#include "GFFWriter.h"
#include "PWM.h"
#include "PWMIO.h"
#include "RandomNumber.h"
#include "utilities.h"
#include "Version.h"
#include "velumtrix.h"

namespace {

const char kOptionString[] = "f:b:p:m:o:w:s:i:r:t:v";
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
}

// The printed seed only informs the user; all sampling draws from RandomNumber.
void SeedGenerators(std::time_t clock) {
  RandomNumber::InitRandomNumber(clock);
  srandom(static_cast<unsigned int>(clock));
  std::cerr << "Seed = " << random() << '\n';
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
  while ((option = getopt(argc, argv, kOptionString)) != -1) {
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
      case 'v':
        version();
        return kExitOk;
      case '?':  // getopt has already named the bad option or missing argument
        instructions();
        return kExitOk;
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

// What the program creates after parsing, released in reverse order of creation.
struct Program {
  std::unique_ptr<PWMIO> pwmFile;             // with -m
  std::unique_ptr<GFFWriter> pGffIO;
  std::unique_ptr<CorvantisRun> pMainRunner;
  // Every model read owns its place here, listed or not; pBgList only refers to them.
  std::vector<std::unique_ptr<BackgroundModel>> models;
  std::map<std::string, BackgroundModel*> pBgList;
  BackgroundModel* pBgModel = nullptr;  // the model of the most recent list line with a separator
  bool bBgComputed = false;
  bool bBgSet = false;
};

// The matrix file first, so that a failed one leaves no GFF header behind.
// Losing every result while computing all runs helps nobody: a writer that
// cannot open its file ends the program.
bool OpenOutputs(const Settings& settings, Program& program) {
  if (settings.bMatrix) {
    program.pwmFile = std::make_unique<PWMIO>(matrixFile.get(), 1);
    if (!program.pwmFile->IsOpenWriting()) return false;
  }
  if (settings.bOut) {
    program.pGffIO = std::make_unique<GFFWriter>(outputFile.get());
  } else {
    program.pGffIO = std::make_unique<GFFWriter>();
  }
  return program.pGffIO->IsOpenWriting();
}

// Loads the sequences and hands the run its settings. False once the data
// set cannot be searched (the reason is printed).
bool CreateRun(const Settings& settings, Program& program) {
  std::cerr << "Create Quenolith run." << '\n';
  program.pMainRunner =
      std::make_unique<CorvantisRun>(fastaFile.get(), rootID.get(), settings.bStrand);
  CorvantisRun& run = *program.pMainRunner;
  run.SetMotifLength(settings.wLength);
  run.SetOneInstancePrior(settings.priorValue);
  run.SetOverlap(0);
  run.UpdatePseudoCounts(settings.pPseudo.data());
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
  return true;
}

// One list line: identifier, one blank or tab, the model path verbatim.
// False when the identifier names no sequence (fatal).
bool LoadBackgroundLine(const std::string& line, Program& program) {
  const std::string::size_type separator = line.find_first_of(" \t");
  if (separator == std::string::npos) {
    std::cerr << "next line" << '\n';
    return true;
  }
  const std::string seqID = line.substr(0, separator);
  const std::string fileName = line.substr(separator + 1);
  std::cerr << "DEBUG: Read pair: " << seqID << "|" << fileName << "|" << '\n';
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

bool LoadBackgroundModels(Program& program) {
  std::cerr << "Load the background models." << '\n';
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
  return true;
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
    std::cerr << "Check if motif can be extended to left and right hand site." << '\n';
    wExtended += ExtendSide(run, settings.T, true);
    wExtended += ExtendSide(run, settings.T, false);
    run.StderrPrintInstanceMap();
    run.SetMotifLength(wExtended);
    RescoreBackgrounds(program);
    run.BuildMotifFromInstanceMap();
    run.UpdateMotifScores();
    std::cerr << '\n' << "Starting core sampling steps" << '\n';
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

void WriteResults(int r, const Settings& settings, Program& program) {
  static const std::string pSource = "Corvantis";
  CorvantisRun& run = *program.pMainRunner;
  std::cerr << "Preparing results for writing" << '\n';
  PWM* myMatrix = run.GetMotifModel();
  if (!myMatrix) return;
  std::string motifID = "block_" + *rootID + "_" + std::to_string(r);
  run.SetInstanceID(&motifID);
  std::cerr << "Motif model: " << motifID << '\n';
  std::string pComment = "#id: " + motifID;
  pComment += "\tconsensus: " + *myMatrix->GetConsensus();
  pComment += "\tsequences: " + std::to_string(run.NumberOfSequencesWithInstances());
  pComment += "\tinstances: " + std::to_string(run.NumberOfInstances());
  pComment += "\tcs: " + Formatted("%1.2f", myMatrix->ConsensusScore());
  pComment += "\tic: " + Formatted("%1.2f", myMatrix->InformationContent(CommentFrequencies(program)));
  const double ll = run.LogLikelihoodScore();
  pComment += "\tll: " + Formatted("%5.2f", ll);
  program.pGffIO->AddComment(&pComment);
  run.PrintInstanceMap(program.pGffIO.get(), &pSource);
  if (settings.bMatrix) {
    myMatrix->SetScore(run.LogLikelihoodScore());
    myMatrix->SetID(&motifID);
    program.pwmFile->WriteMatrix(myMatrix);
  }
  run.SetInstanceID(nullptr);  // motifID goes out of scope
}

void RunOnce(int r, const Settings& settings, Program& program) {
  CorvantisRun& run = *program.pMainRunner;
  std::cerr << "Reset Masks." << '\n';
  if (r != 1) {
    run.SetMotifLength(settings.wLength);
    run.ResetMasks();
  }
  std::cerr << '\n' << "---- run: " << r << '\n' << '\n';
  run.SetMotifLength(settings.wLength);
  RescoreBackgrounds(program);
  std::cerr << "Initialization step" << '\n';
  run.InitializationStep(15);
  run.StderrPrintInstanceMap();
  ExtendMotif(settings, program);
  if (EnoughInstances(run)) {
    std::cerr << '\n' << "Starting convergence step" << '\n';
    run.ConvergenceStep(5);
    if (EnoughInstances(run)) {
      WriteResults(r, settings, program);
      return;
    }
  }
  std::cerr << "Warning: 0 or 1 instance found => stopping iteration" << '\n';
}

// The program proper, from the output writers to the last run.
int RunProgram(Settings& settings) {
  Program program;
  if (!OpenOutputs(settings, program) || !CreateRun(settings, program) ||
      !LoadBackgroundModels(program)) {
    cleanup();
    return kExitFailure;
  }
  for (int r = 1; r <= settings.runs; ++r) RunOnce(r, settings, program);
  cleanup();
  return kExitOk;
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

void version() {
  std::cout << '\n'
            << "Velumtrix -- Corvantis (stand-alone build)" << '\n'
            << "  Version " << kVersion << '\n';
}

void cleanup() {
  fastaFile.reset();
  bgFile.reset();
  matrixFile.reset();
  outputFile.reset();
}

int CorvantisMain(int argc, char* argv[], std::time_t clock) {
  SeedGenerators(clock);

  Settings settings;
  ResetPathSettings();
  const int parsed = ParseOptions(argc, argv, settings);
  if (parsed != kGoOn) return parsed;

  if (!HasRequiredOptions(settings)) {
    instructions();
    cleanup();
    return kExitFailure;
  }
  return RunProgram(settings);
}
