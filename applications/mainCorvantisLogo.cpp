#include "CorvantisLogoDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  return toolcommandline::RunAtEdge("CorvantisLogo", [&] { return CorvantisLogoMain(argc, argv); });
}
