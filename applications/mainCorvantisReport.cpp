#include "CorvantisReportDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("CorvantisReport",
                                    [&] { return CorvantisReportMain(argc, argv); });
}
