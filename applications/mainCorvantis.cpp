#include <ctime>

#include "CorvantisDriver.h"

int main(int argc, char* argv[]) { return CorvantisMain(argc, argv, std::time(nullptr)); }
