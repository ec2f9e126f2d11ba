// The programs on the scripted host, headless: the keys are read from standard input (a 0 byte
// and the byte after it are one extended key) and the clock is virtual.
#include "flow/orchard.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <string>

namespace {
constexpr int EXIT_INPUT_ENDED = 3;

std::uint64_t local_time_of_day_us() {
    const std::tm local = platform::local_time(std::time(nullptr));
    return scripted::time_of_day(local.tm_hour, local.tm_min, local.tm_sec);
}
} // namespace

int main(int argc, char** argv) {
    const char* name = argc > 0 ? argv[0] : "orchard-headless";
    scripted::Script script;
    script.keys.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    script.start_time_of_day_us = local_time_of_day_us();
    const scripted::Outcome outcome = scripted::run(script, ORCHARD);
    if (outcome.ending == scripted::Ending::TERMINATED) return outcome.exit_code;
    std::fprintf(stderr, "%s: standard input ended while the program waited for a key\n", name);
    return EXIT_INPUT_ENDED;
}
