// Names in any language reach the system whole: a folder or file named in UTF-8, as the program
// names every one, is made, found, read and replaced under that name, whatever code page the
// system keeps for older programs ("Łódź" has letters that Windows' western one lacks).
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The path as the standard library makes it from UTF-8 itself, to check platform::path_of by.
std::filesystem::path from_utf8(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

struct NameCase {
    const char* language;
    const char* folder; // inside the test's folder, "/" between folders
    const char* file;
};
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.language;
}

class Names : public ::testing::TestWithParam<NameCase> {
  protected:
    fixture::ScratchDirectory directory;
};

TEST_P(Names, ReachTheSystemWhole) {
    const NameCase& c = GetParam();
    const std::filesystem::path folder = directory.path() / platform::path_of(c.folder);
    EXPECT_EQ(folder, directory.path() / from_utf8(c.folder));
    EXPECT_EQ(platform::path_of(c.file).string(), c.file); // and back as it was

    std::string error;
    ASSERT_TRUE(platform::make_folders(folder, error)) << error;
    const std::filesystem::path file = folder / platform::path_of(c.file);
    std::FILE* written = platform::open_file(file, "wb");
    ASSERT_NE(written, nullptr);
    std::fputs("volume = 7\n", written);
    std::fclose(written);
    EXPECT_EQ(fixture::contents(directory.path() / from_utf8(c.folder) / from_utf8(c.file)),
              "volume = 7\n");

    const std::vector<std::string> names = platform::names_in(folder.string().c_str());
    EXPECT_EQ(names, std::vector<std::string>{c.file});
    platform::OpenFault fault = platform::OpenFault::OTHER;
    const platform::Handle read = platform::open_for_reading(file.string().c_str(), fault);
    ASSERT_NE(read, platform::NO_FILE);
    char bytes[16] = {};
    EXPECT_EQ(platform::read(read, bytes, sizeof bytes), 11);
    platform::close(read);

    EXPECT_EQ(platform::why_not_replaceable(file), "");
    EXPECT_TRUE(platform::stamp_of(file).exists);
    ASSERT_TRUE(platform::replace_file(file, "mute = true\n", error)) << error;
    EXPECT_EQ(fixture::contents(file), "mute = true\n");
    EXPECT_EQ(platform::names_in(folder.string().c_str()), std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(OutsideTheCodePage, Names,
                         ::testing::Values(NameCase{"French", "Mes jeux/Ørchard", "orchard.ini"},
                                           NameCase{"Polish", "Łódź", "gra Łódź.orchard-replay"},
                                           NameCase{"Spanish", "José/Pictures", "José.png"}),
                         [](const ::testing::TestParamInfo<NameCase>& named) {
                             return named.param.language;
                         });

} // namespace
