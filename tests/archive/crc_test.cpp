// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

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

namespace {

// One step of the checksum exactly as written down: the table entry of
// (b xor K) computed bit by bit, K from the low byte or, with bit 31 set,
// from the low byte of the negated state.
std::uint32_t ReferenceStep(std::uint32_t c, std::uint8_t b) {
    const std::uint32_t k = (c & 0x80000000u) ? ((0u - c) & 0xFFu) : (c & 0xFFu);
    std::uint32_t t = b ^ k;
    for (int i = 0; i < 8; ++i) t = (t & 1u) ? (t >> 1) ^ 0xEDB88320u : t >> 1;
    return (c >> 8) ^ t;
}

TEST(VxmCrc, AgreesWithTheReferenceOnEveryLengthAndFromAnyState) {
    const std::string bytes = archtest::RandomBytes(1500, 11);
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // From 0 over every prefix, as VXM_GetCRC32 sums a stream.
    std::uint32_t expected = 0;
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        vxk::MemoryStream s = StreamOf(bytes.substr(0, n));
        ASSERT_EQ(static_cast<std::uint32_t>(VXM_GetCRC32(s)), expected) << n;
        if (n < bytes.size()) expected = ReferenceStep(expected, p[n]);
    }
    // Running states with bit 31 set and clear and low bytes 0 and 0x80,
    // where the negation rule has its edges.
    for (std::uint32_t state : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000080u, 0x00000080u,
                                0x12345600u, 0xDEADBEEFu}) {
        std::uint32_t c = state;
        for (std::size_t n = 0; n < 300; ++n) c = ReferenceStep(c, p[n]);
        EXPECT_EQ(vxk::Crc32Update(state, {p, 300}), c) << std::hex << state;
    }
    // Runs of equal bytes keep the state's top bit set or clear for long.
    for (char fill : {'\0', '\xFF', '\x80'}) {
        const std::string run(5000, fill);
        vxk::MemoryStream s = StreamOf(run);
        EXPECT_EQ(VXM_GetCRC32(s), archtest::ReferenceCrc(run)) << int(fill);
    }
}

}  // namespace
