// The page's program, orchard or (given "lower") orchard-lower, on the web host.
#include "flow/keys.hpp"
#include "flow/start.hpp"
#include "hosts/web/web_host.hpp"

#include <string>
#include <string_view>

namespace {

// Every letter the table's screens compare a key with.
std::string command_letters(const KEYTABLE& table) {
    std::string letters;
    for (const COMMANDKEYS& screen : {table.home, table.back, table.endtohome})
        for (WORD i = 0; i < screen.count; ++i) letters += char(screen.keys[i].key);
    return letters;
}

} // namespace

int main(int argc, char** argv) {
    const bool lower = argc > 1 && std::string_view(argv[1]) == "lower";
    const KEYTABLE& keys = lower ? LOWERCASEKEYS : EITHERCASEKEYS;
    web::run(lower ? "orchard-lower" : "orchard", command_letters(keys), [&keys] { START(keys); });
}
