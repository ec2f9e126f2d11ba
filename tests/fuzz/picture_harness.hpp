#pragma once
// Shows bytes as the game's pictures: written under the home and game pictures' names, then read
// by the picture chain and drawn as the game's display list, on the scripted host.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Checks what must hold whatever the bytes were; aborts when it does not.
void show_picture_bytes(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
