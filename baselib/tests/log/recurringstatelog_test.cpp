#include "baselib/log/recurringstatelog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// Plays a script of "B<second>" (the state begins), "E" (it ends) and "T" (the unlogged count is
// taken) on a log of a 60 s interval. The trace: "L<unlogged>" for a logged beginning, "l" for a
// logged end, "T<count>" for a taking, "-" for anything left unlogged.
std::string Play(const std::string& script)
{
    VRecurringStateLog log(60s);
    const VRecurringStateLog::VClock::time_point start{};
    std::istringstream steps(script);
    std::string trace;
    for (std::string step; steps >> step;)
    {
        std::string made;
        if (step[0] == 'B')
        {
            const auto logged = log.Begin(start + std::chrono::seconds(std::stoll(step.substr(1))));
            made = logged ? "L" + std::to_string(*logged) : "-";
        }
        else if (step == "E")
            made = log.End() ? "l" : "-";
        else
            made = "T" + std::to_string(log.TakeUnlogged());
        trace += (trace.empty() ? "" : " ") + made;
    }
    return trace;
}

TEST(RecurringStateLogTest, LogsTheFirstTimeAndThenOnceAnIntervalWithTheCount)
{
    const struct
    {
        const char* name;
        const char* script;
        const char* trace;
    } cases[] = {
        {"the first time, begun and ended", "B0 E", "L0 l"},
        {"again within the interval: counted, neither line logged", "B0 E B1 E B59 E", "L0 l - - - -"},
        {"at the interval: logged with the count before it", "B0 E B1 E B2 E B60 E", "L0 l - - - - L2 l"},
        {"the interval runs from the last logged beginning", "B0 E B50 E B61 E B100 E B121 E",
         "L0 l - - L1 l - - L1 l"},
        {"a long pause logs at once, with nothing left before it", "B0 E B1000 E", "L0 l L0 l"},
        {"a logged state that lasts past the interval ends logged", "B0 B90 E", "L0 - l"},
        {"a beginning while begun is no new time", "B0 E B1 B2 B3 E B70 E", "L0 l - - - - L1 l"},
        {"an end without a beginning is nothing", "E B0 E E", "- L0 l -"},
        {"the count taken once, then from 0", "B0 E B1 E B2 E T T B3 E B60", "L0 l - - - - T2 T0 - - L1"},
        {"nothing to take after a logged time", "B0 E T", "L0 l T0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Play(c.script), c.trace) << c.name;
}

} // namespace
