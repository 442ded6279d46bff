// Compiled against one layer that must not see the report: the include
// below has to fail for the layer rules to hold.
#include "ReportHtml.h"

int main() { return 0; }
