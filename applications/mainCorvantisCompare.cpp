#include "CorvantisCompareDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("CorvantisCompare",
                                    [&] { return CorvantisCompareMain(argc, argv); });
}
