#pragma once

#include "ConversionJob.h"
#include "RowCommand.h"

#include <cstddef>
#include <vector>

namespace pocketreel {

// How much of a row's work a step is. The RealMedia pre-pass codes the whole span once more,
// so it weighs as much as the encode; one thumbnail picture costs next to nothing.
double StepWeight(StepKind kind);

// The steps BuildRowCommand makes for the row, in order.
std::vector<StepKind> RowStepKinds(const ConversionJob& row);

// How far the row is, 0..1, when step `step` of kinds is stepFraction (0..1) done and every
// step before it is done.
double RowFraction(const std::vector<StepKind>& kinds, std::size_t step, double stepFraction);

// The seconds of the row's span; a span that is not positive counts as one second, so every
// row still takes its part of the list.
double SpanSeconds(const ConversionJob& row);

// The row's share of a whole list's work: its span, times its steps' weights.
double RowWork(const ConversionJob& row);

} // namespace pocketreel
