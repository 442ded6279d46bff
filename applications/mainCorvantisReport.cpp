/*
 * Runs CorvantisReportMain under RunAtEdge, so an escaping library exception gives status 255.
 */
#include "CorvantisReportDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("CorvantisReport",
                                    [&] { return CorvantisReportMain(argc, argv); });
}
