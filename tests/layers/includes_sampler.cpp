// Compiled against one layer that must not see the sampler: the include
// below has to fail for the layer rules to hold.
#include "QuenolithRun.h"

int main() { return 0; }
