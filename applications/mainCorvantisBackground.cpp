/*
 * Runs CorvantisBackgroundMain under RunAtEdge, so an escaping library exception ends with status
 * 255.
 */
#include "CorvantisBackgroundDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("CorvantisBackground",
                                    [&] { return CorvantisBackgroundMain(argc, argv); });
}
