#include "calclib/norms/detecttables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

// A set that has not been installed refuses the penalty rules with an internal error naming it.
TEST(DetectTablesTest, NotInstalledSetIsRefused)
{
    VDetectTables tables;
    EXPECT_FALSE(tables.IsLoaded());
    try
    {
        VSingleton<VDetectTables>::CheckInitialized(tables);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_TRUE(std::regex_match(error.what(),
                                     std::regex(R"(Object VDetectTables is not initialaized\. \[singleton\.h:\d+\])")))
            << error.what();
    }
    tables.SetLoaded(true);
    EXPECT_EQ(&VSingleton<VDetectTables>::CheckInitialized(tables), &tables);
}

TEST(DetectTablesTest, InstallMarksTheProcessWideSet)
{
    InstallDetectTables();
    VDetectTables& installed = VSingleton<VDetectTables>::CheckInitialized(VSingleton<VDetectTables>::Instance());
    EXPECT_EQ(&installed, &VSingleton<VDetectTables>::Instance());
    EXPECT_EQ(FindPenalty(installed.GetPitTable(), 0, 150, 18.5, 5, 1000), 60);
}

// Assign takes the other set's tables, whatever their flags, and keeps its own flag.
TEST(DetectTablesTest, AssignCopiesTablesAndKeepsTheFlag)
{
    VDetectTables installed;
    installed.SetLoaded(true);
    VDetectTables fresh;
    installed.Assign(fresh);
    EXPECT_TRUE(installed.IsLoaded());
    fresh.Assign(installed);
    EXPECT_FALSE(fresh.IsLoaded());
    installed.Assign(installed);
    for (std::size_t slot = 0; slot < PENALTY_SLOT_COUNT; ++slot)
    {
        EXPECT_EQ(installed.GetTable(VPenaltySlot(slot)), fresh.GetTable(VPenaltySlot(slot))) << slot;
        EXPECT_FALSE(installed.GetTable(VPenaltySlot(slot)).empty()) << slot;
    }
}

// Installing again while another thread scores penalties changes no row: every lookup gives the
// same points (the build with the thread sanitizer reports no race here).
TEST(DetectTablesTest, InstallingWhileLookingUpIsSafe)
{
    InstallDetectTables();
    std::atomic<bool> stop = false;
    std::thread installer([&stop] {
        for (int i = 0; i < 20000 && !stop; ++i)
            InstallDetectTables();
    });
    VDetectTables& installed = VSingleton<VDetectTables>::Instance();
    int wrong = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const VDetectTables& tables = VSingleton<VDetectTables>::CheckInitialized(installed);
        wrong += FindPenalty(tables.GetWidenTable(), 1520, 180, 1531, 5, 800) != 1;
        wrong += FindPenalty(tables.GetNarrowTable(), 1540, 100, 1519, 5, 0) != 100;
        wrong += FindPenalty(tables.GetRichTable(), 0, 180, 30, 50, 50000) != 50;
        wrong += FindPenalty(tables.GetLevelTable(), 0, 230, 9, 5, 0) != 1;
    }
    stop = true;
    installer.join();
    EXPECT_EQ(wrong, 0);
}
