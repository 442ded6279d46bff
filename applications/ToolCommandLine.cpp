#include "ToolCommandLine.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "PrintableErrorStream.h"
#include "Version.h"

namespace toolcommandline {

std::string IntegerRangeProblem(const std::string& what, long low, long high,
                                const std::string& text) {
  return what + " should be an integer from " + std::to_string(low) + " to " +
         std::to_string(high) + ", not '" + text + "'";
}

void PrintVersion(const std::string& program) {
  std::cout << '\n'
            << "Velumtrix -- " << program << " (stand-alone build)" << '\n'
            << "  Version " << CORVANTIS_VERSION_TEXT << '\n';
}

int StandardOutputStatus(const std::string& program) {
  errno = 0;
  std::cout.flush();
  if (std::cout) return kExitSuccess;
  std::cerr << "--Error-- " << program
            << ": cannot write to standard output: " << std::strerror(errno != 0 ? errno : EIO)
            << std::endl;
  return kExitFailure;
}

int Conclude(int argc, Action action, const std::string& program,
             void (*usage)(std::ostream& out)) {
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
      return kExitFailure;
    case Action::kRun:
      break;
  }
  return kGoOn;
}

int RunAtEdge(const std::string& program, const std::function<int()>& body) {
  static PrintableErrorStream escaped;  // lives until exit(), which drivers may call
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::cerr << "--Error-- " << program
              << ": out of memory; the input is too large for this machine." << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "--Error-- " << program << ": " << e.what() << std::endl;
  }
  return kExitFailure;
}

}  // namespace toolcommandline
