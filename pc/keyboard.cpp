// The BIOS type-ahead buffer and DOS direct character input.
#include "pc/host.hpp"
#include "pc/pc.hpp"

namespace pc {

bool type_key(Key key) {
    KeyBuffer& buffer = the_pc().keyboard;
    if (buffer.count == KEY_BUFFER_SIZE) return false;
    buffer.keys[(buffer.first + buffer.count) % KEY_BUFFER_SIZE] = key;
    ++buffer.count;
    return true;
}

namespace {

Key take_key() {
    KeyBuffer& buffer = the_pc().keyboard;
    while (buffer.count == 0) host::wait_for_key();
    host::key_read();
    const Key key = buffer.keys[buffer.first];
    buffer.first = (buffer.first + 1) % KEY_BUFFER_SIZE;
    --buffer.count;
    return key;
}

} // namespace
} // namespace pc

namespace machine {

BYTE dos_direct_character_input() {
    pc::KeyBuffer& buffer = pc::the_pc().keyboard;
    if (buffer.scan_pending) {
        buffer.scan_pending = false;
        return buffer.pending_scan;
    }
    const pc::Key key = pc::take_key();
    if (key.character == 0) { // an extended key: 0 now, its scan code on the next call
        buffer.scan_pending = true;
        buffer.pending_scan = key.scan;
    }
    return key.character;
}

} // namespace machine
