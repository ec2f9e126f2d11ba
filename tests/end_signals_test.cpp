// A hangup and a quit no longer end the process at once: they are heard, so that the game can
// finish what it was writing before it ends.
#include "platform/platform.hpp"

#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

TEST(EndSignals, AHangupAndAQuitAreHeardWithTheirExitCodes) {
    struct sigaction quit {};
    sigaction(SIGQUIT, nullptr, &quit);
    const bool quit_ignored = quit.sa_handler == SIG_IGN; // then it stays so: not raised here

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<platform::EndSignal> heard;
    platform::on_end_signals([&](const platform::EndSignal& signal) {
        const std::lock_guard lock(mutex);
        heard.push_back(signal);
        arrived.notify_one();
    });
    struct Case {
        int number;
        const char* name;
        int exit_code;
    };
    std::vector<Case> cases{{SIGHUP, "SIGHUP", 129}};
    if (!quit_ignored) cases.push_back({SIGQUIT, "SIGQUIT", 131});
    for (const Case& c : cases) {
        std::raise(c.number); // the process goes on
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return !heard.empty(); });
        EXPECT_EQ(heard.back().name, c.name);
        EXPECT_EQ(heard.back().exit_code, c.exit_code);
        EXPECT_FALSE(heard.back().meaning.empty());
        heard.clear();
    }
}

} // namespace
