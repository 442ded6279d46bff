/*
 * Helpers that the tools' drivers share for reading a command line and ending a run: message
 * builders for getopt's refusals and for out-of-range integers, a pass that spreads multi-word
 * option values into one value per option, shell quoting for echoing a command, the version
 * banner, and the exit-status logic. Conclude turns the Action produced by option parsing into a
 * final status or kGoOn. RunAtEdge wraps a whole program body. OptionProblem and ArgumentProblem
 * read getopt's global optind, so they must be called right after getopt has returned.
 */
#include "ToolCommandLine.h"

#include <getopt.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "PrintableErrorStream.h"
#include "Version.h"

namespace corvantis::tool {

// For example, ("width", 1, 50, "x") gives "width should be an integer from 1 to 50, not 'x'".
std::string IntegerRangeProblem(const std::string& what, long low, long high,
                                const std::string& text) {
  return what + " should be an integer from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + text + "'";
}

std::string OptionProblem(int option, char* argv[]) {
  // getopt has already moved optind past the refused word, so optind - 1 is that word; "-w" with
  // no value gives "the option -w needs a value".
  const std::string word = argv[optind - 1];
  return option == ':' ? "the option " + word + " needs a value" : "unknown option " + word;
}

std::string ArgumentProblem(char* argv[]) {
  // Meant for when getopt has returned -1 and optind still points inside argv at a leftover word.
  return std::string("unexpected argument '") + argv[optind] + "'";
}

std::vector<std::string> SpreadOptionValues(int argc, char* argv[],
                                            const std::vector<std::string>& options) {
  std::vector<std::string> words;
  // Empty when the last word read was not a spread option or a value following one; a word
  // beginning with '-' clears it.
  std::string repeated;  // the option the next plain words belong to
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    // An empty word counts as a value and is spread too.
    if (!repeated.empty() && (word.empty() || word[0] != '-')) {
      words.push_back(repeated);
      words.push_back(word);
      continue;
    }
    words.push_back(word);
    repeated.clear();
    for (const std::string& option : options) {
      // A prefix test: "--x=a" matches option "--x". The word stays whole for getopt, and the
      // following plain words are spread.
      if (word.compare(0, option.size() + 1, option + "=") == 0) {
        repeated = option;
      } else if (word == option && i + 1 < argc) {
        words.push_back(argv[++i]);
        repeated = option;
      }
    }
  }
  return words;
}

std::string ShellLine(int argc, char* argv[]) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (i) line += ' ';
    // Words made only of these characters are copied bare. Any other word, including the empty
    // one, is single-quoted.
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                "VWXYZ0123456789_-./=:,+@%") == std::string::npos) {
      line += word;
      continue;
    }
    line += '\'';
    // A quote inside a word closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

void PrintVersion(const std::string& program) {
  std::cout << '\n'
            << "Velumtrix -- " << program << " (stand-alone build)" << '\n'
            << "  Version " << CORVANTIS_VERSION_TEXT << '\n';
}

int StandardOutputStatus(const std::string& program) {
  // errno is cleared so that only a failure from this flush is reported; EIO stands in when the
  // stream failed without setting errno.
  errno = 0;
  std::cout.flush();
  // The stream stays failed after any earlier failed write, so this also catches a write lost
  // before the flush.
  if (std::cout) return kExitSuccess;
  std::cerr << "--Error-- " << program
            << ": cannot write to standard output: " << std::strerror(errno != 0 ? errno : EIO)
            << std::endl;
  return kExitFailure;
}

int Conclude(int argc, Action action, const std::string& program,
             void (*usage)(std::ostream& out)) {
  // Checked before the action, so a bare program name is always misuse, even though kRun would
  // have been the action.
  if (argc <= 1) {
    std::cerr << "--Error-- " << program << ": no options given; the usage follows." << '\n';
    usage(std::cerr);
    return kExitFailure;
  }
  switch (action) {
    case Action::kUsage:
      usage(std::cout);
      return StandardOutputStatus(program);
    case Action::kVersion:
      PrintVersion(program);
      return StandardOutputStatus(program);
    case Action::kBadOption:
      std::cerr << "--Error-- " << program
                << ": unknown option or option without its value; the usage follows." << '\n';
      usage(std::cerr);
      return kExitFailure;
    case Action::kFail:
      // The refusal's message was printed when the value was read, so nothing more is written
      // here.
      return kExitFailure;
    case Action::kRun:
      break;
  }
  // Reached only for kRun. Callers compare against kGoOn (-1) before starting the run.
  return kGoOn;
}

int RunAtEdge(const std::string& program, const std::function<int()>& body) {
  // Constructed on the first call, before the body runs, and static so that it still exists if the
  // body ends the process through exit().
  static PrintableErrorStream escaped;  // lives until exit(), which drivers may call
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::cerr << "--Error-- " << program
              << ": out of memory; the input is too large for this machine." << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "--Error-- " << program << ": " << e.what() << std::endl;
  }
  // Reached only after a caught exception. A throw not derived from std::exception is not caught
  // here.
  return kExitFailure;
}

}  // namespace corvantis::tool
