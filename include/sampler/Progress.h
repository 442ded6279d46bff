// The stream of the progress listings.
#ifndef VELUMTRIX_PROGRESS_H
#define VELUMTRIX_PROGRESS_H

#include <ostream>

namespace VELUMTRIX {

// Standard error, or a sink that drops everything once SetQuietProgress(true)
// was called.
std::ostream& Progress();
void SetQuietProgress(bool isQuiet);

}  // namespace VELUMTRIX

#endif
