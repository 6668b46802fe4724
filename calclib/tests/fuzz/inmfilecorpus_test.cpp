#include "calclib/fuzz/inmfilefuzz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

// Every seed holds the properties, and together they reach the information of files with and
// without valid records, the dump and every way an import ends.
TEST(InmFileFuzzCorpusTest, SeedsReachEveryStage)
{
    std::set<std::string> reached;
    for (const VFuzzSeed& seed : MakeInmFileSeeds())
    {
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzInmFile, seed.bytes);
        EXPECT_EQ(outcome.failure, "") << seed.name;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    EXPECT_EQ(reached, (std::set<std::string>{"information", "information of a file without valid records",
                                              "dumped", "imported", "imported with dropped stretches", "read backwards",
                                              "Число кадров в файле меньше 100",
                                              "Файл не содержит корректных измерений"}));
}

// Every saved input goes through the body and every property holds.
TEST(InmFileFuzzCorpusTest, RegressionInputsReplay)
{
    const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "calclib" / "fuzz" / "corpus" / "inmfile";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::vector<VFuzzSeed> inputs = ReadFuzzInputs(folder);
    for (const VFuzzSeed& input : inputs)
        EXPECT_EQ(ReplayFuzzInput(FuzzInmFile, input.bytes).failure, "") << input.name;
    EXPECT_FALSE(inputs.empty());
}

// Random bytes, a bounded number of inputs from a fixed seed, some of them whole records of
// random coordinates around a ride.
TEST(InmFileFuzzCorpusTest, RandomFilesHoldEveryProperty)
{
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 40; ++run)
    {
        std::string bytes(1 + 512 * (1 + run % 7) + run % 3, '\0');
        for (char& c : bytes)
            c = char(byte(random));
        std::uniform_real_distribution<double> jitter(-0.3, 0.3);
        for (std::size_t offset = 1, i = 0; run % 2 == 0 && offset + 512 <= bytes.size(); offset += 512, ++i)
        {
            const double x = 1000 + 0.25 * double(i) + jitter(random);
            std::memcpy(bytes.data() + offset, &x, sizeof x);
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(FuzzInmFile, bytes);
        ASSERT_EQ(outcome.failure, "") << run;
    }
}
