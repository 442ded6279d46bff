#include "CorvantisBackgroundDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("CorvantisBackground",
                                    [&] { return CorvantisBackgroundMain(argc, argv); });
}
