#include "CorvantisScanDriver.h"

int main(int argc, char* argv[]) { return CorvantisScanMain(argc, argv); }
