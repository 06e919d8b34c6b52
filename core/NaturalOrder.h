#pragma once

#include <string_view>

namespace pocketreel {

// The order a person expects of file names: runs of digits compare by their value, so
// "M4V2.MP4" comes before "M4V10.MP4", and letters compare without regard to case. Names
// equal that way ("M4V02" and "M4V2", "clip" and "CLIP") fall back to their bytes, so the
// order is total and a list sorts the same every time.
bool NaturalLess(std::string_view a, std::string_view b);

} // namespace pocketreel
