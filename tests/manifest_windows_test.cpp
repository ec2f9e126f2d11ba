// The window programs tell Windows that they follow each monitor's scaling themselves, as Windows
// reads it from their manifest when it starts them: the window is sized in the screen's own
// pixels, never a bitmap stretched to the desktop's scaling and blurred.
#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

struct ManifestCase {
    const char* program;
    const char* file;
};
void PrintTo(const ManifestCase& c, std::ostream* out) {
    *out << c.program;
}

class Manifest : public ::testing::TestWithParam<ManifestCase> {};

// A setting of the manifest the process starts with, as the system reads it for the program.
std::wstring setting_of(HANDLE context, const wchar_t* space, const wchar_t* name) {
    wchar_t value[128] = {};
    SIZE_T length = 0;
    if (!::QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &length))
        return L"(none)";
    return value;
}

TEST_P(Manifest, DeclaresAwarenessOfEachMonitorsScaling) {
    const std::string file = GetParam().file;
    const std::filesystem::path program(std::u8string(file.begin(), file.end()));
    ACTCTXW wanted{};
    wanted.cbSize = sizeof wanted;
    wanted.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    wanted.lpSource = program.c_str();
    wanted.lpResourceName = MAKEINTRESOURCEW(1); // the manifest a process starts with
    const HANDLE context = ::CreateActCtxW(&wanted);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << file << ": no manifest";
    EXPECT_EQ(setting_of(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                         L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(
        setting_of(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
        L"true/pm");
    ::ReleaseActCtx(context);
}

INSTANTIATE_TEST_SUITE_P(WindowPrograms, Manifest,
                         ::testing::Values(ManifestCase{"orchard", ORCHARD_EXE},
                                           ManifestCase{"orchard_lower", ORCHARD_LOWER_EXE}),
                         [](const ::testing::TestParamInfo<ManifestCase>& named) {
                             return std::string(named.param.program);
                         });

} // namespace
