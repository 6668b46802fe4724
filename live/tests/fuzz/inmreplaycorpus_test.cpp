#include "live/fuzz/inmreplayfuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SLEDIX_SOURCE_DIR) / "live/fuzz/corpus";

} // namespace

TEST(InmReplayFuzzCorpusTest, InformationSeedsReachEveryStage)
{
    const std::map<std::string, std::set<std::string>> expected = {
        {"ride", {"read"}},
        {"one-frame-and-a-tail", {"not recognised"}},
        {"unknown-version", {"not recognised"}},
        {"cut-in-a-frame", {"read"}},
        {"hardware-flag", {"read"}},
        {"no-decodable-frame", {"refused"}},
        {"one-byte-records", {"not recognised"}},
    };
    const std::vector<VFuzzSeed> seeds = MakeInmInfoSeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzInmInfo, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

TEST(InmReplayFuzzCorpusTest, ReplaySeedsReachEveryStage)
{
    const std::set<std::string> fast = {"read", "fast"};
    const std::set<std::string> paused = {"read", "simulated", "paused"};
    const std::map<std::string, std::set<std::string>> expected = {
        {"ride", fast},
        {"one-frame-and-a-tail", {"not recognised"}},
        {"unknown-version", {"not recognised"}},
        {"cut-in-a-frame", fast},
        {"hardware-flag", fast},
        {"no-decodable-frame", {"refused"}},
        {"one-byte-records", {"not recognised"}},
        {"simulated-ride", paused},
        {"simulated-backwards", paused},
        {"simulated-long-blocks", paused},
        {"simulated-no-speed", paused},
    };
    const std::vector<VFuzzSeed> seeds = MakeInmReplaySeeds();
    EXPECT_EQ(seeds.size(), expected.size());
    for (const VFuzzSeed& seed : seeds)
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzInmReplay, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        ASSERT_TRUE(expected.count(seed.name)) << seed.name;
        EXPECT_EQ(outcome.reached, expected.at(seed.name)) << seed.name;
    }
}

// The saved inputs of both targets, whole and cut short at every 97th byte: frames end anywhere.
TEST(InmReplayFuzzCorpusTest, SavedInputsAndTheirCutsKeepTheProperties)
{
    const std::pair<std::string, VFuzzBody> targets[] = {{"inminfo", FuzzInmInfo}, {"inmreplay", FuzzInmReplay}};
    for (const auto& [target, body] : targets)
    {
        const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(CORPUS / target);
        ASSERT_FALSE(inputs.empty()) << target;
        std::set<std::string> reached;
        for (const VFuzzSeed& input : inputs)
            for (std::size_t length = input.bytes.size();; length = length >= 97 ? length - 97 : 0)
            {
                const VFuzzOutcome outcome = ReplayFuzzInput(body, input.bytes.substr(0, length));
                EXPECT_EQ(outcome.failure, "") << target << " " << input.name << " cut to " << length;
                reached.insert(outcome.reached.begin(), outcome.reached.end());
                if (length == 0)
                    break;
            }
        EXPECT_TRUE(reached.count("read") && reached.count("refused") && reached.count("not recognised")) << target;
    }
}
