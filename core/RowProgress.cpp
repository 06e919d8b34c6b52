#include "RowProgress.h"

#include <algorithm>

namespace pocketreel {

namespace {

constexpr double kLeastSpanSeconds = 1;

double TotalWeight(const std::vector<StepKind>& kinds) {
    double total = 0;
    for (const StepKind kind : kinds)
        total += StepWeight(kind);
    return total;
}

} // namespace

double StepWeight(StepKind kind) {
    switch (kind) {
    case StepKind::Thumbnail:
        return 0.02;
    case StepKind::PrePass:
    case StepKind::Encode:
    case StepKind::Other:
        break;
    }
    return 1;
}

std::vector<StepKind> RowStepKinds(const ConversionJob& row) {
    if (IsRealMediaSource(row.Source))
        return {StepKind::PrePass, StepKind::Encode, StepKind::Thumbnail};
    return {StepKind::Encode, StepKind::Thumbnail};
}

double RowFraction(const std::vector<StepKind>& kinds, std::size_t step, double stepFraction) {
    if (step >= kinds.size())
        return 1;
    const double total = TotalWeight(kinds);
    double done = 0;
    for (std::size_t i = 0; i < step; ++i)
        done += StepWeight(kinds[i]);
    done += StepWeight(kinds[step]) * std::clamp(stepFraction, 0.0, 1.0);
    return std::clamp(done / total, 0.0, 1.0);
}

double SpanSeconds(const ConversionJob& row) {
    return std::max(static_cast<double>(row.EndSeconds - row.BeginSeconds), kLeastSpanSeconds);
}

double RowWork(const ConversionJob& row) {
    return SpanSeconds(row) * TotalWeight(RowStepKinds(row));
}

} // namespace pocketreel
