#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// What a transfer takes on its destination: each file written there counts whole (one that
// replaces a file of the same name too, as the old file goes only once the new one is
// complete), rounded up to the file system's allocation unit (0: no rounding), since a
// FAT stick gives even a small thumbnail a whole cluster.
std::uint64_t RoomNeeded(const std::vector<std::uint64_t>& writtenSizes,
                         std::uint64_t allocationUnit);

struct RoomCheck {
    std::uint64_t Needed = 0;
    std::uint64_t Free = 0;
    bool Fits() const { return Needed <= Free; }
};

// The one message when a transfer does not fit: how much it needs and how much is free,
// sizes as the lists show them.
std::string NotEnoughRoomText(const RoomCheck& room, std::string_view decimalSeparator = ".");

} // namespace pocketreel
