#include "ToolCommandLine.h"

#include <iostream>

#include "Version.h"

namespace toolcommandline {

void PrintVersion(const std::string& program) {
  std::cout << '\n'
            << "Velumtrix -- " << program << " (stand-alone build)" << '\n'
            << "  Version " << CORVANTIS_VERSION_TEXT << '\n';
}

int Conclude(int argc, Action action, const std::string& program, void (*usage)()) {
  if (argc <= 1) action = Action::kBadOption;
  switch (action) {
    case Action::kUsage:
      usage();
      return kExitSuccess;
    case Action::kVersion:
      PrintVersion(program);
      return kExitSuccess;
    case Action::kBadOption:
      usage();
      return kExitFailure;
    case Action::kFail:
      return kExitFailure;
    case Action::kRun:
      break;
  }
  return kGoOn;
}

}  // namespace toolcommandline
