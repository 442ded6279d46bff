/*
 * Runs CorvantisLogoMain under RunAtEdge, so an escaping library exception gives status 255.
 */
#include "CorvantisLogoDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return corvantis::tool::RunAtEdge("CorvantisLogo", [&] { return CorvantisLogoMain(argc, argv); });
}
