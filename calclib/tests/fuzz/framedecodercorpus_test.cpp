#include "calclib/fuzz/framedecoderfuzz.h"

#include "calclib/frames/framedecoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

// The seeds are frames of every version step: every property holds and every stage is reached.
TEST(FrameDecoderFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeFrameDecoderSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzFrameDecoder, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"decoded", "rail profile only", "own rail-profile bits", "status bits",
                                              "rail-profile camera coordinate"}));
}

// Every saved input goes through the body and every property holds.
TEST(FrameDecoderFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder =
        std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "framedecoder";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzFrameDecoder, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}

// Random frames, a bounded number of them from a fixed seed: random bytes, and random bytes
// under each version so that every version branch meets garbage.
TEST(FrameDecoderFuzzCorpusTest, RandomFramesKeepEveryChannelInRange)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 3000; ++run)
    {
        std::string bytes(MEASUREMENT_FRAME_SIZE + 1, '\0');
        for (char& c : bytes)
            c = char(byte(random));
        if (run % 2 == 0)
        {
            bytes[504] = char(run / 2 % 12);
            bytes[505] = 0;
        }
        const VFuzzOutcome outcome = FuzzFrameDecoder(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_EQ(outcome.failure, "") << run;
    }
}
