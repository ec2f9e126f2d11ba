// The names of captures.
#include "hosts/core/captures.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 11 is December; single digits are padded, 9:05:07
// giving 090507.
TEST(CaptureNames, ProgramDateAndTime) {
    std::tm local{};
    local.tm_year = 2026 - 1900, local.tm_mon = 11, local.tm_mday = 30;
    local.tm_hour = 9, local.tm_min = 5, local.tm_sec = 7;
    EXPECT_EQ(core::capture_name("orchard-lower", local, ".png"),
              "orchard-lower-20261230-090507.png");
}

} // namespace
