#include <chrono>
#include <cstdint>

#include "CorvantisShuffleDriver.h"
#include "ToolCommandLine.h"

int main(int argc, char* argv[]) {
  // Nanoseconds, so that two runs started within one second still differ.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto clockSeed = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return corvantis::tool::RunAtEdge("CorvantisShuffle", [&] {
    return CorvantisShuffleMain(argc, argv, static_cast<std::uint64_t>(clockSeed));
  });
}
