// The restore that lets one process run the program again and again brings back every record the
// program writes, whole, to its value at load.
#include "picture/photo.hpp"
#include "playfield/count.hpp"
#include "playfield/objects.hpp"
#include "tools/program_data.hpp"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Takes its count in bytes; the callers pass `sizeof` of whole arrays, which would give a
// pointer's size if one of them became a pointer.
bool all_zero(const BYTE* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](BYTE b) { return b == 0; });
}

TEST(ProgramData, TheRestoreBringsBackEveryRecordAsLoaded) {
    // Each of the five values differs from the loaded one in all three records, so a field that is
    // not restored shows.
    for (OBJECTRECT* record : {&BUCKET, &APPLE1, &APPLE2}) *record = {1, 2, 3, 4, 5};
    // The fill covers the closing '$' too, so the restore has to bring back the terminator as well
    // as the zeros.
    std::fill(std::begin(COUNTAPPLES), std::end(COUNTAPPLES), BYTE{'7'});
    std::fill(std::begin(HEADER), std::end(HEADER), BYTE{0xAA});
    std::fill(std::begin(PALETTE), std::end(PALETTE), BYTE{0xBB});
    std::fill(std::begin(SCRLINE), std::end(SCRLINE), BYTE{0xCC});
    OPENPHOTO = 7;

    load_program_data();

    // Compares all fields at once, including those the playfield never changes.
    const auto same = [](const OBJECTRECT& a, const OBJECTRECT& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    EXPECT_TRUE(same(BUCKET, OBJECTRECT{125, 180, 50, 20, 198}));
    EXPECT_TRUE(same(APPLE1, OBJECTRECT{30, 3, 0, 10, 180}));
    EXPECT_TRUE(same(APPLE2, OBJECTRECT{100, 95, 0, 10, 180}));
    EXPECT_EQ(std::memcmp(COUNTAPPLES, "\0\0\0\0$", 5), 0);
    EXPECT_TRUE(all_zero(HEADER, sizeof HEADER));
    EXPECT_TRUE(all_zero(PALETTE, sizeof PALETTE));
    EXPECT_TRUE(all_zero(SCRLINE, sizeof SCRLINE));
    EXPECT_EQ(OPENPHOTO, NOFILE);
}

} // namespace
