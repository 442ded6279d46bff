#include "ToolCommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "PrintableErrorStream.h"
#include "Version.h"

namespace corvantis::tool {

// The whole text as a decimal integer, nothing else.
bool ParseInt(const char* text, int& value) {
  errno = 0;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || parsed < -1000000 || parsed > 1000000) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// The whole text as a finite real number, nothing else.
bool ParseReal(const char* text, double& value) {
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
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

}  // namespace corvantis::tool
