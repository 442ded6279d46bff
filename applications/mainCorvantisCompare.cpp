#include "CorvantisCompareDriver.h"

int main(int argc, char* argv[]) { return CorvantisCompareMain(argc, argv); }
