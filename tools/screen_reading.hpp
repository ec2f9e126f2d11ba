#pragma once
// What a player sees on the PC's screen during a game: the apples, the bucket and the text,
// read back from video memory alone.
#include "pc/pc.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace seen {

inline constexpr BYTE APPLE_INDEX = 180; // the colours the game draws its objects in
inline constexpr BYTE BUCKET_INDEX = 198;
inline constexpr int BUCKET_TOP = 180; // the bucket moves along the bottom rows only
inline constexpr std::string_view PRINTABLE =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

struct Apple {
    int x, y;       // its top left pixel on the screen
    int rows_shown; // 10, or fewer where it runs off the bottom
    bool operator==(const Apple&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Apple& apple);

// Every apple drawn, top to bottom.
std::vector<Apple> apples(const pc::Hardware& pc);
// The bucket's left column, or SCREEN_WIDTH when none is drawn.
int bucket_x(const pc::Hardware& pc);
// The characters on one text row, read back through the font ('?' for a cell that shows no
// character in colour 15 on colour 0).
// Only the characters given are looked for.
std::string text(const pc::Hardware& pc, int row, int first_column, int columns,
                 std::string_view characters = PRINTABLE);

} // namespace seen
