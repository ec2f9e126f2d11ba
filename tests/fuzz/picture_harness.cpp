/*
 * Puts the same bytes in both picture files, runs the loading and drawing inside the scripted
 * host, then inspects the PC state left behind. A check that fails calls abort(), which libFuzzer
 * reports as a crash. The working directory changes once per process, so later calls overwrite the
 * same two files.
 */
#include "fuzz/picture_harness.hpp"
#include "support/system.hpp"

#include "flow/game.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "machine/machine.hpp"
#include "tools/program_data.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {
namespace {

void write(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file) std::abort();
    // Empty input may come with a null pointer, so fwrite is skipped and the file stays empty.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

bool enter_scratch_directory() {
    std::error_code error;
    std::filesystem::current_path(fixture::make_scratch_folder("orchard-fuzz-"), error);
    if (error) std::abort();
    return true;
}

// Unlike assert, this still checks when NDEBUG is defined.
void check(bool holds) {
    if (!holds) std::abort();
}

} // namespace

void show_picture_bytes(const std::uint8_t* data, std::size_t size) {
    static const bool in_scratch = enter_scratch_directory();
    (void)in_scratch;
    write("start.bmp", data, size);
    write("wallgm.bmp", data, size);
    const scripted::Outcome outcome = scripted::run({}, [] {
        load_program_data();
        machine::bios_set_video_mode(machine::VIDEO_MODE_320X200X256);
        PRINTPHOTOBYARRAY(&PHOTOSTARTARRAY);
        UPDATEDISPLAY(&OBJECTSDISPLAY);
    });
    check(outcome.ending == scripted::Ending::RETURNED);
    const pc::Hardware& pc = pc::the_pc();
    // The VGA palette has six bits for each part of a colour, so 63 is the highest value.
    for (const pc::Colour& c : pc.colours) check(c.red < 64 && c.green < 64 && c.blue < 64);
    check(pc.cursor.row < pc::TEXT_ROWS && pc.cursor.column < pc::TEXT_COLUMNS);
    for (int fd : pc.files) check(fd < 0); // every picture closed again
}

} // namespace fuzz
