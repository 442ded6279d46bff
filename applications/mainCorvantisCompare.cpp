/*
 * Runs CorvantisCompareMain under RunAtEdge, so an escaping library exception gives status 255.
 */
#include "CorvantisCompareDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("CorvantisCompare",
                                    [&] { return CorvantisCompareMain(argc, argv); });
}
