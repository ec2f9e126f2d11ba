/*
 * Copies the load-time values back over the game's records, zeroes three buffers and marks no
 * picture as open.
 */
#include "tools/program_data.hpp"

#include "picture/photo.hpp"
#include "playfield/count.hpp"
#include "playfield/objects.hpp"

#include <algorithm>
#include <iterator>

void load_program_data() {
    BUCKET = BUCKETATLOAD;
    APPLE1 = APPLE1ATLOAD;
    APPLE2 = APPLE2ATLOAD;
    // The length comes from COUNTATLOAD, so COUNTAPPLES must be at least as long.
    std::copy(std::begin(COUNTATLOAD), std::end(COUNTATLOAD), std::begin(COUNTAPPLES));
    std::fill(std::begin(HEADER), std::end(HEADER), BYTE{0});
    std::fill(std::begin(PALETTE), std::end(PALETTE), BYTE{0});
    std::fill(std::begin(SCRLINE), std::end(SCRLINE), BYTE{0});
    OPENPHOTO = NOFILE;
}
