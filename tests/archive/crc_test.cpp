// The member checksum: its published values, its piecewise reading and its
// difference from the usual CRC-32.
#include <gtest/gtest.h>

#include <zlib.h>

#include "archive/vxkomp.h"
#include "tests/archive/archive_writer.h"

namespace {

vxk::MemoryStream StreamOf(const std::string& bytes) {
    vxk::MemoryStream s;
    s.Write(bytes.data(), bytes.size());
    return s;
}

struct Vector {
    std::string input;
    std::uint32_t crc;
};

class VxkCrcVectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(VxkCrcVectorTest, MatchesTheKnownValue) {
    vxk::MemoryStream s = StreamOf(GetParam().input);
    EXPECT_EQ(static_cast<std::uint32_t>(VXM_GetCRC32(s)), GetParam().crc);
}

INSTANTIATE_TEST_SUITE_P(VxkVectors, VxkCrcVectorTest,
                         ::testing::Values(Vector{"", 0}, Vector{"a", 0x3AB551CE},
                                           Vector{"abc", 0x7E6E26E7},
                                           Vector{"123456789", 0x6EF27D83}));

TEST(VxmCrc, IsNeitherZlibsCrcNorThePlainInitialZeroVariant) {
    const std::string check = "123456789";
    vxk::MemoryStream s = StreamOf(check);
    const auto ours = static_cast<std::uint32_t>(VXM_GetCRC32(s));
    EXPECT_NE(ours, crc32(0, reinterpret_cast<const Bytef*>(check.data()), 9));  // 0xCBF43926
    EXPECT_NE(ours, 0x2DFD2D88u);
}

TEST(VxmCrc, ReadsTheWholeStreamWhateverItsPositionAndLeavesItAtTheEnd) {
    // Longer than one piece of 65000 bytes, and not a multiple of it.
    for (std::size_t size : {64999u, 65000u, 65001u, 200003u}) {
        const std::string bytes = archtest::RandomBytes(size, static_cast<unsigned>(size));
        vxk::MemoryStream s = StreamOf(bytes);
        s.SetPosition(17);
        EXPECT_EQ(VXM_GetCRC32(s), archtest::ReferenceCrc(bytes)) << size;
        EXPECT_EQ(s.Position(), static_cast<std::int64_t>(size));
    }
}

TEST(VxmCrc, RunningStateContinuesAcrossCalls) {
    const std::string bytes = archtest::RandomBytes(1000, 4);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::uint32_t state = vxk::Crc32Update(0, {p, 333});
    state = vxk::Crc32Update(state, {p + 333, 667});
    EXPECT_EQ(static_cast<std::int32_t>(state), archtest::ReferenceCrc(bytes));
}

}  // namespace
