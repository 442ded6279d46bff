// The library lives in namespace corvantis. Code written against the plain
// class names, the shared types and the free functions of VELUMTRIX compiles
// unchanged at global scope, and those names are the namespace's own.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "BackgroundIO.h"
#include "BackgroundModel.h"
#include "CorvantisRun.h"
#include "Distribution.h"
#include "FastaIO.h"
#include "GFFWriter.h"
#include "Instance.h"
#include "InstanceMap.h"
#include "MaskVector.h"
#include "PWM.h"
#include "PWMIO.h"
#include "QuenolithRun.h"
#include "RandomNumber.h"
#include "SequenceComputation.h"
#include "SequenceObject.h"
#include "utilities.h"
#include "velumtrix.h"

// Each assert checks at compile time that the global name denotes the very same type as the
// corvantis one, not a separate type with the same layout.
static_assert(std::is_same_v<SequenceObject, corvantis::SequenceObject>);
static_assert(std::is_same_v<FastaIO, corvantis::FastaIO>);
static_assert(std::is_same_v<BackgroundModel, corvantis::BackgroundModel>);
static_assert(std::is_same_v<BackgroundIO, corvantis::BackgroundIO>);
static_assert(std::is_same_v<PWM, corvantis::PWM>);
static_assert(std::is_same_v<PWMIO, corvantis::PWMIO>);
static_assert(std::is_same_v<Instance, corvantis::Instance>);
static_assert(std::is_same_v<InstanceMap, corvantis::InstanceMap>);
static_assert(std::is_same_v<RandomNumber, corvantis::RandomNumber>);
static_assert(std::is_same_v<Distribution, corvantis::Distribution>);
static_assert(std::is_same_v<MaskVector, corvantis::MaskVector>);
static_assert(std::is_same_v<SequenceComputation, corvantis::SequenceComputation>);
static_assert(std::is_same_v<QuenolithRun, corvantis::QuenolithRun>);
static_assert(std::is_same_v<CorvantisRun, corvantis::CorvantisRun>);
static_assert(std::is_same_v<GFFWriter, corvantis::GFFWriter>);
static_assert(std::is_same_v<Sequence, corvantis::Sequence>);
static_assert(std::is_same_v<SequenceSet, corvantis::SequenceSet>);
// Besides the enum type, its three enumerators must be usable unqualified and compare equal to the
// corvantis values.
static_assert(std::is_same_v<strand_modes, corvantis::strand_modes>);
static_assert(plus_strand == corvantis::plus_strand && both == corvantis::both &&
              minus_strand == corvantis::minus_strand);

using namespace VELUMTRIX;

namespace {

// Trimmed strips spaces and tabs from both ends. The same function is reached through VELUMTRIX,
// through corvantis::VELUMTRIX, and unqualified through the using-directive above.
TEST(PlainNames, FreeFunctionsAnswerQualifiedAndUnqualified) {
  EXPECT_EQ(VELUMTRIX::Trimmed(" \tACGT\t "), "ACGT");
  EXPECT_EQ(corvantis::VELUMTRIX::Trimmed(" \tACGT\t "), "ACGT");
  EXPECT_EQ(Trimmed(" \tACGT\t "), "ACGT");
}

}  // namespace
