#include "TransferRoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pocketreel {
namespace {

TEST(TransferRoom, EveryWrittenFileTakesWholeAllocationUnits) {
    struct RoomCase {
        std::vector<std::uint64_t> sizes;
        std::uint64_t unit;
        std::uint64_t needed;
    };
    const RoomCase cases[] = {
        {{}, 32768, 0},
        {{1000, 2000}, 0, 3000},               // no unit known: the sizes as they are
        {{1, 32768, 32769}, 32768, 4 * 32768}, // a thumbnail still takes a cluster
        {{0}, 4096, 0},
        {{5000000000ULL, 5000000000ULL}, 4096, 2 * 5000003584ULL}, // beyond 32 bits
    };
    for (const RoomCase& c : cases)
        EXPECT_EQ(RoomNeeded(c.sizes, c.unit), c.needed);
}

TEST(TransferRoom, OneMessageSaysWhatIsNeededAndWhatIsFree) {
    EXPECT_FALSE((RoomCheck{262145, 262144}).Fits());
    EXPECT_TRUE((RoomCheck{262144, 262144}).Fits());
    EXPECT_EQ(NotEnoughRoomText({262144000, 31457280}),
              "There is not enough free space on the destination: 250.00 MB is needed and "
              "30.00 MB is free.");
    EXPECT_EQ(NotEnoughRoomText({1610612736, 1048576}, ","),
              "There is not enough free space on the destination: 1,50 GB is needed and "
              "1,00 MB is free.");
}

} // namespace
} // namespace pocketreel
