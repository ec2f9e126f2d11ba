#pragma once
// What a test asks of the system that differs between systems: one file per system
// (system_posix.cpp, system_windows.cpp), chosen by the build, as platform/ is.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace fixture {

// A new folder of the test's own in the temporary folder, named PREFIX and six characters.
std::filesystem::path make_scratch_folder(std::string_view prefix);
// A FIFO at the path, which a reader would wait on; false where the system's folders hold
// none (Windows), which a test then says it skips.
bool make_fifo(const std::filesystem::path& path);
// Whether the process has a standard input; and gives it one (the null device) when not.
bool standard_input_open();
// Whether a file keeps the owner's, the group's and the others' bits of its mode (Windows keeps
// only whether it is read-only).
bool modes_kept();
void open_standard_input();
// The bytes the C library's heap gave a block that malloc returned (its size asked, or more).
std::size_t usable_size(void* block);
// The bytes of the C library's heap in use, every block together.
std::size_t heap_in_use();
// How many files the process holds open (on Windows, its handles of every kind).
int open_files();

} // namespace fixture
