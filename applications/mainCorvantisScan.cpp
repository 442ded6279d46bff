/*
 * Runs CorvantisScanMain under RunAtEdge, so an escaping library exception gives status 255.
 */
#include "CorvantisScanDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("CorvantisScan", [&] { return CorvantisScanMain(argc, argv); });
}
