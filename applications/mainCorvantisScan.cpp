#include "CorvantisScanDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("CorvantisScan", [&] { return CorvantisScanMain(argc, argv); });
}
