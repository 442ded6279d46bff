/*
 * Runs CorvantisMain under RunAtEdge, passing the current clock second as its start time.
 */
#include <ctime>

#include "CorvantisDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("Corvantis",
                                    [&] { return CorvantisMain(argc, argv, std::time(nullptr)); });
}
