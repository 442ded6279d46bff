// The one include for the free functions of the library. They live by job:
// Scoring.h scores segments against motif and background models,
// InstanceCounts.h sums site placements, TextFormat.h holds the text and file
// helpers of the readers and writers, Progress.h the progress stream. Code
// outside the sampler includes the one it needs.
#ifndef VELUMTRIX_UTILITIES_H
#define VELUMTRIX_UTILITIES_H

#include "InstanceCounts.h"
#include "Progress.h"
#include "Scoring.h"
#include "TextFormat.h"
#include "velumtrix.h"

#endif
