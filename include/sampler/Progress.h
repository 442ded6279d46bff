// The stream of the progress listings.
#ifndef VELUMTRIX_PROGRESS_H
#define VELUMTRIX_PROGRESS_H

#include <ostream>

namespace corvantis {

namespace VELUMTRIX {

// Standard error, or a sink that drops everything once SetQuietProgress(true)
// was called.
std::ostream& Progress();
void SetQuietProgress(bool isQuiet);

}  // namespace VELUMTRIX

}  // namespace corvantis

// The plain names that code outside the namespace uses.
namespace VELUMTRIX = corvantis::VELUMTRIX;

#endif
