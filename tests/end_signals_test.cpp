// A hangup and a quit no longer end the process at once: they are heard, so that the game can
// finish what it was writing before it ends.
#include "platform/platform.hpp"
#include "support/system.hpp"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

TEST(EndSignals, AHangupAndAQuitAreHeardWithTheirExitCodes) {
    struct Case {
        fixture::EndSignal signal;
        const char* name;
        int exit_code;
    };
    std::vector<Case> cases;
    // One the process was started ignoring stays so: not sent here.
    for (const Case& c : {Case{fixture::EndSignal::HANGUP, "SIGHUP", 129},
                          Case{fixture::EndSignal::QUIT, "SIGQUIT", 131}})
        if (fixture::can_send(c.signal)) cases.push_back(c);
    if (cases.empty())
        GTEST_SKIP() << "no end signal can be sent from within the process: Windows' console "
                        "close, logoff and shutdown come from the system alone";

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<platform::EndSignal> heard;
    platform::on_end_signals([&](const platform::EndSignal& signal) {
        const std::lock_guard lock(mutex);
        heard.push_back(signal);
        arrived.notify_one();
    });
    for (const Case& c : cases) {
        fixture::send(c.signal); // the process goes on
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return !heard.empty(); });
        EXPECT_EQ(heard.back().name, c.name);
        EXPECT_EQ(heard.back().exit_code, c.exit_code);
        EXPECT_FALSE(heard.back().meaning.empty());
        heard.clear();
    }
}

} // namespace
