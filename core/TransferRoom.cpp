#include "TransferRoom.h"

#include "FileSizeText.h"

namespace pocketreel {

std::uint64_t RoomNeeded(const std::vector<std::uint64_t>& writtenSizes,
                         std::uint64_t allocationUnit) {
    std::uint64_t needed = 0;
    for (const std::uint64_t size : writtenSizes) {
        const std::uint64_t spare = allocationUnit == 0 ? 0 : size % allocationUnit;
        needed += spare == 0 ? size : size + (allocationUnit - spare);
    }
    return needed;
}

std::string NotEnoughRoomText(const RoomCheck& room, std::string_view decimalSeparator) {
    return "There is not enough free space on the destination: " +
           FormatFileSize(SizeForText(room.Needed), decimalSeparator) + " is needed and " +
           FormatFileSize(SizeForText(room.Free), decimalSeparator) + " is free.";
}

} // namespace pocketreel
