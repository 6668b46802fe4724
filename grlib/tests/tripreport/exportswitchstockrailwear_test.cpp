#include "grlib/tripreport/exportswitchstockrailwear.h"

#include "baselib/text/strlib.h"
#include "calclib/statistics/switchwear.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/tripreport/switchweartrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t NAVY = 0x000080;

class ExportSwitchStockRailWearTest : public VSwitchWearTripTest
{
protected:
    // The stage texts of the section's progress window, in order.
    std::vector<std::wstring> Stages() { return windows.GetProgress().Messages(0); }
    // The gauge calls of the section's progress window.
    std::vector<VProgressCall> GaugeCalls()
    {
        std::vector<VProgressCall> calls;
        for (const VProgressCall& call : windows.GetProgress().GetCalls())
        {
            if (call.operation == "SetRange" || call.operation == "SetPosition" || call.operation == "Step")
                calls.push_back(call);
        }
        return calls;
    }
};

TEST_F(ExportSwitchStockRailWearTest, ModeTwoWritesTheListsPageAndEveryOtherModeItsTable)
{
    struct VCase
    {
        int mode;
        const char* name;
        bool page;
    };
    const VCase cases[] = {{2, "wear_switch.html", true}, {1, "wear_switch.csv", false},
                           {0, "wear_switch0.csv", false}, {7, "wear_switch7.csv", false}};
    const auto dataSet = Open(Spec(), "trip&1.t6f");
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::wstring output = Path(c.name);
        ASSERT_EQ(ExportSwitchStockRailWear(c.mode, *dataSet, VFileName(output), nullptr), L"");
        // The list's own writer, headed by the trip file's name without its folders, escaped on
        // the page.
        const std::wstring expected = Path(std::string("expected_") + c.name);
        const VSwitchWearList& list = dataSet->GetSwitchWears();
        ASSERT_TRUE(c.page ? list.WriteHtml(expected, dataSet->GetAprinfo(), L"trip&amp;1.t6f")
                           : list.WriteTable(expected, dataSet->GetAprinfo(), L"trip&1.t6f"));
        const std::string bytes = ReadBytes(output);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(expected));
        EXPECT_EQ(bytes.find("<h3>trip&amp;1.t6f<br>") != std::string::npos, c.page);
        // Out of developer mode no card is drawn.
        EXPECT_FALSE(Exists(VFileName(output).GetPathWithoutExtension() + L"_images"));
    }
    EXPECT_EQ(dataSet->GetSwitchWears().GetCount(), 3u);
}

TEST_F(ExportSwitchStockRailWearTest, TheGaugeRunsFromOneToFourOfFiveThroughTheStages)
{
    const auto dataSet = Open();
    ASSERT_EQ(ExportSwitchStockRailWear(2, *dataSet, VFileName(Path("wear_switch.html")), nullptr), L"");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт измерений износа рамного рельса");
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(GaugeCalls(), (std::vector<VProgressCall>{{"SetRange", 0, 5, L""},
                                                        {"SetPosition", 0, 1, L""},
                                                        {"SetPosition", 0, 2, L""},
                                                        {"SetPosition", 0, 3, L""},
                                                        {"SetPosition", 0, 4, L""}}));
    EXPECT_EQ(Stages(), (std::vector<std::wstring>{L"Загрузка измерений", L"Получение априорной информации из базы",
                                                   L"Загрузка износа рамного рельса", L"Экспорт отчета",
                                                   L"Завершение работы"}));
}

TEST_F(ExportSwitchStockRailWearTest, WithoutOperatorMarksItEndsBeforeTheAprinfoStep)
{
    VSyntheticTripSpec spec = Spec();
    spec.listItems.clear();
    const auto dataSet = Open(spec);
    VDataSet probe;
    ASSERT_TRUE(probe.Open(dataSet->GetFileName(), 1));
    ASSERT_FALSE(probe.Load(OP_MARKS));
    EXPECT_EQ(ExportSwitchStockRailWear(2, *dataSet, VFileName(Path("wear_switch.html")), nullptr),
              probe.GetLastError());
    EXPECT_EQ(Stages(), std::vector<std::wstring>{L"Загрузка измерений"});
    EXPECT_TRUE(OnlyTheTripIsThere());
}

TEST_F(ExportSwitchStockRailWearTest, AReportThatCannotBeWrittenIsNamedAsAFailure)
{
    const auto dataSet = Open();
    for (int mode : {2, 1})
    {
        SCOPED_TRACE(mode);
        const std::wstring output = Path("missing/wear_switch.html");
        EXPECT_EQ(ExportSwitchStockRailWear(mode, *dataSet, VFileName(output), nullptr),
                  L"Не удалось сохранить файл: " + output);
    }
    EXPECT_TRUE(OnlyTheTripIsThere());
}

// DEVELOPER_MODE is read once per process: the cards are drawn in a child process of their own.
TEST_F(ExportSwitchStockRailWearTest, InDeveloperModeEachMeasuredSwitchGetsItsCard)
{
    ExpectWithDebugOptions("GRLIB_SWITCH_CARDS_HOME", "DEVELOPER_MODE = 1\n", [&] {
        const auto dataSet = Open();
        for (const char* name : {"wear_switch.html", "wear_switch.csv"})
        {
            SCOPED_TRACE(name);
            const VFileName output(Path(name));
            ASSERT_EQ(ExportSwitchStockRailWear(name[12] == 'h' ? 2 : 1, *dataSet, output, nullptr), L"");
            EXPECT_TRUE(Exists(output.GetPath()));
            const std::filesystem::path folder = ToFsPath(output.GetPathWithoutExtension() + L"_images");
            // The switch of unknown side has no measurements and no card.
            ASSERT_TRUE(std::filesystem::is_directory(folder));
            std::vector<std::string> files = FolderFiles(folder);
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, (std::vector<std::string>{"0.png", "2.png"}));
            for (const char* card : {"0.png", "2.png"})
            {
                SCOPED_TRACE(card);
                const VTestPicture picture = ReadPicturePng(folder / card);
                ASSERT_EQ(picture.GetWidth(), 600);
                ASSERT_EQ(picture.GetHeight(), 300);
                EXPECT_GE(CountColour(picture, 50, 0, 600, 250, NAVY, 64), 200u);
                EXPECT_GE(CountColour(picture, 50, 250, 600, 300, NAVY, 64), 10u);
            }
        }
        // A folder that cannot be made ends the section with its name; the report stays.
        const std::wstring blocked = Path("blocked_images");
        WriteBytes(blocked, "not a folder");
        const VFileName output(Path("blocked.html"));
        EXPECT_EQ(ExportSwitchStockRailWear(2, *dataSet, output, nullptr), L"Не удалось сохранить файл: " + blocked);
        EXPECT_TRUE(Exists(output.GetPath()));
        // A card that cannot be saved is named, its reason logged, and the later cards are not drawn.
        const VFileName stuck(Path("stuck.csv"));
        const std::filesystem::path stuckFolder = ToFsPath(Path("stuck_images"));
        std::filesystem::create_directories(stuckFolder / "0.png");
        EXPECT_EQ(ExportSwitchStockRailWear(1, *dataSet, stuck, nullptr),
                  L"Не удалось сохранить файл: " + Path("stuck_images") + L"/0.png");
        EXPECT_TRUE(Exists(stuck.GetPath()));
        EXPECT_FALSE(std::filesystem::exists(stuckFolder / "2.png"));
        EXPECT_TRUE(LoggedAt(Utf8ToWString(WRITE_ERROR), LOG_LEVEL_WARN));
    });
}

} // namespace
