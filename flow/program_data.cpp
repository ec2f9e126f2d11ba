#include "flow/program_data.hpp"

#include "picture/photo.hpp"
#include "playfield/count.hpp"
#include "playfield/objects.hpp"

// Only the fields that RESETGAME and RESETAPPLESCOUNT set ever change while the program runs.
void load_program_data() {
    reload_photo_buffers();
    RESETGAME();
    RESETAPPLESCOUNT();
}
