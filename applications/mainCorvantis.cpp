#include <ctime>

#include "CorvantisDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("Corvantis",
                                    [&] { return CorvantisMain(argc, argv, std::time(nullptr)); });
}
