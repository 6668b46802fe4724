/*
 * Feeds sequences of booleans to PushChanged one at a time and checks that it answers true only
 * when a value differs from the one pushed just before it.
 */
#include "grlib/elements/pushchanged.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PushChangedTest, TellsAChangeOnlyWhenTwoValuesDiffer)
{
    struct VCase
    {
        std::vector<bool> pushed;
        std::vector<bool> answers;
    };
    // The first push answers false whatever its value, having no predecessor.
    const VCase cases[] = {
        {{true}, {false}},
        {{false}, {false}},
        {{false, true}, {false, true}},
        {{true, true}, {false, false}},
        {{true, false, false, true}, {false, true, false, true}},
        {{false, false, false}, {false, false, false}},
    };
    for (const VCase& c : cases)
    {
        VBoolHistory history;
        std::vector<bool> answers;
        for (const bool value : c.pushed)
            answers.push_back(PushChanged(history, value));
        EXPECT_EQ(answers, c.answers);
        // Slot 1 holds the newest value, even after a single push.
        EXPECT_EQ(history.values[1], c.pushed.back());
    }
}
