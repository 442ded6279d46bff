#include "CorvantisReportDriver.h"

int main(int argc, char* argv[]) { return CorvantisReportMain(argc, argv); }
