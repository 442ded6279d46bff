#include "CorvantisBackgroundDriver.h"

int main(int argc, char* argv[]) { return CorvantisBackgroundMain(argc, argv); }
