// A hangup, a quit and the session's end no longer end the process at once: they are heard, so
// that the game can finish what it was writing before it ends.
#include "platform/platform.hpp"
#include "support/system.hpp"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

TEST(EndSignals, EachIsHeardWithItsExitCode) {
    struct Case {
        fixture::EndSignal signal;
        const char* name;
        int exit_code;
        bool ended_on_return; // heard on the sending thread, which the system ends on return
    };
    std::vector<Case> cases;
    // One the process was started ignoring stays so: not sent here.
    for (const Case& c : {Case{fixture::EndSignal::HANGUP, "SIGHUP", 129, false},
                          Case{fixture::EndSignal::QUIT, "SIGQUIT", 131, false},
                          Case{fixture::EndSignal::SESSION_END, "WM_ENDSESSION", 129, true}})
        if (fixture::can_send(c.signal)) cases.push_back(c);
    if (cases.empty()) GTEST_SKIP() << "the process was started ignoring every end signal";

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
        if (c.ended_on_return) {
            ASSERT_FALSE(heard.empty()) << c.name << " was not heard before the sending returned";
        }
        arrived.wait(lock, [&] { return !heard.empty(); });
        EXPECT_EQ(heard.back().name, c.name);
        EXPECT_EQ(heard.back().exit_code, c.exit_code);
        EXPECT_EQ(heard.back().ended_on_return, c.ended_on_return);
        EXPECT_FALSE(heard.back().meaning.empty());
        heard.clear();
    }
}

} // namespace
