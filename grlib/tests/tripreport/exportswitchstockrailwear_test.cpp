/*
 * Runs ExportSwitchStockRailWear on a made-up trip with three switches and checks what it leaves
 * behind: the bytes of the report, the calls on the progress window, the failure texts and the PNG
 * cards. The expected page and table are built here as whole texts by the helpers below, so a
 * change to one character of the list's output shows up. The fixture's recorded windows supply the
 * stages and gauge calls, and the test folder shows which files were written or left out.
 */
#include "grlib/tripreport/exportswitchstockrailwear.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/statistics/switchwear.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/tripreport/switchweartrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// In the 0xRRGGBB layout that CountColour takes. It has to stay equal to the NAVY of the card
// drawing, red 0, green 0, blue 128, or the pixel counts below find nothing.
constexpr std::uint32_t NAVY = 0x000080;

// Splits the calls recorded by the progress window into stage texts and gauge moves, so that a
// test can compare each list whole and in order.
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
            // Calls of other kinds are left out, and the kept ones stay in the order they were
            // made.
            if (call.operation == "SetRange" || call.operation == "SetPosition" || call.operation == "Step")
                calls.push_back(call);
        }
        return calls;
    }
};

// The canvases of a measured switch of the fixture: 120 samples a quarter metre apart over its
// 30 m zone, every one 2 mm of wear (the trip without noise), dir 1.
std::wstring WearCanvas(int index)
{
    std::wstring samples;
    for (int k = 0; k < 120; ++k)
    {
        // A stream drops trailing zeros, giving 0, 0.25, 0.5 and so on up to 29.75 for k = 119;
        // std::to_wstring would give 0.250000 and the bytes would differ.
        std::wostringstream dx;
        dx << 0.25 * k;
        // The wear is written negated because y grows downwards on a canvas, so 2 mm becomes -2
        // and is drawn above the zero line. The last sample takes no comma.
        samples += L"[" + dx.str() + L",-2]" + (k + 1 < 120 ? L", \n" : L"\n");
    }
    const std::wstring i = std::to_wstring(index);
    // At 10 pixels a metre the last sample, 29.75 m, lies 297.5 pixels from the origin, and at 5
    // pixels a millimetre the 2 mm line runs 10 pixels above zero. The bound 120 in the script is
    // the sample count and must match the loop above.
    return L"<canvas id=wear" + i + L" width=500 height=100>\n<script>\nvar wear=[\n" + samples +
           L"];\nvar context=wear" + i +
           L".getContext('2d');\nvar scale_x=10;\nvar scale_y=5;\ncontext.translate(20,90);\nfor "
           L"(w=-5;w<=15;w+=5) \n{ \nvar x=0; \nvar y=-w*scale_y; \ncontext.beginPath(); \ncontext.moveTo(x,y); "
           L"\ncontext.lineTo(x-5,y); \ncontext.stroke(); \ncontext.strokeText(w, x-20, y); \n} "
           L"\ncontext.beginPath();\ncontext.moveTo(scale_x*wear[0][0],scale_y*wear[0][1]);\nfor "
           L"(i=1;i<120;i+=1)\n{\ncontext.lineTo(scale_x*wear[i][0],scale_y*wear[i][1]);\n}\ncontext.stroke();\n"
           L"</script>\n</canvas>\n";
}

std::wstring SchemeCanvas(int index, int side)
{
    const std::wstring i = std::to_wstring(index);
    // The side multiplies the y of the branch line, so -1 and 1 give mirrored signs: the branch
    // ends at (30, -30) or (30, 30) before the turn. With orientation 1 the turn is (1+1)*90 = 180
    // degrees.
    return L"<canvas id=rail_switch" + i + L" width=100 height=100>\n<script>\nvar context=rail_switch" + i +
           L".getContext('2d');\nvar side=" + std::to_wstring(side) + L";\nvar orientation=1;\nvar x0=rail_switch" + i +
           L".width/2;\nvar y0=rail_switch" + i +
           L".height/2;\nvar size_x=50;\nvar size_y=30;\ncontext.translate(x0,y0);\ncontext.beginPath();\n"
           L"context.rotate((orientation+1)*Math.PI/2);\ncontext.moveTo(-size_x, 0);\ncontext.lineTo(+size_x, "
           L"0);\ncontext.moveTo(0, 0);\ncontext.lineTo(size_y, side*size_y);\ncontext.moveTo(size_y, "
           L"side*size_y);\ncontext.lineTo(size_y, side*(size_y-10));\ncontext.moveTo(size_y, "
           L"side*size_y);\ncontext.lineTo(size_y-10, side*size_y);\ncontext.stroke();\n</script>\n</canvas>\n";
}

// The table of one measured switch of the fixture's page.
std::wstring SwitchTable(int index, const std::wstring& switchText, const std::wstring& start, const std::wstring& end,
                         int side)
{
    // The index goes into both canvas ids, which keeps them distinct within the page. The average
    // and the maximum are both 2 because every sample is 2 mm.
    return L"<table>\n<tr><td class=left><b>Дата:</b> 14.05.2024 10:00:00</td><td class=left><b>ПС:</b> ВИК-01</td></tr>\n"
           L"<tr><td class=left><b>Направление:</b> 12345-1 (Москва - Тверь)</td><td class=left><b>Стрелка:</b> " +
           switchText + L"</td></tr>\n<tr><td class=left><b>Начало:</b> " + start + L"</td><td class=left><b>Конец:</b> " +
           end + L"</td></tr>\n<tr><td class=left><b>График бокового износа рамного рельса</b></td>"
                 L"<td class=left><b>Схема стрелки</b></td></tr>\n<tr><td>" +
           WearCanvas(index) + L"</td><td>" + SchemeCanvas(index, side) +
           L"</td></tr><tr>\n<td class=left><b>Износ средний:</b> 2 мм</td>\n"
           L"<td class=left><b>Износ максимальный:</b> 2 мм</td>\n</tr></table><br>\n";
}

std::string FileBytes(const std::wstring& text)
{
    // The expected texts use plain line feeds; the UTF-8 byte order mark and the CR LF line ends
    // are added in this one place, for the page and the table alike.
    return "\xEF\xBB\xBF" + ToCrLf(WStringToUtf8(text));
}

TEST_F(ExportSwitchStockRailWearTest, ModeTwoWritesTheListsPageAndEveryOtherModeItsTable)
{
    // Switches 1 and 3 (points at 200 and 800 m of km 101, zones from 2.5 m before the points to
    // 27.5 m after them) carry the wear of their sides; switch 2, of no side, gathers none.
    const std::wstring title = L"Боковой износ рамного рельса стрелочных переводов";
    // The canvas ids take the list index (0 and 2) while the text shows the switch number (1 and
    // 3). The zone of switch 1 runs from 197.5 to 227.5 m and is printed in whole metres as 198
    // and 228. The ampersand of the trip's name must arrive escaped in the heading.
    const std::string page =
        FileBytes(HtmlPageBegin(title, L"", 1) + L"<h3>trip&amp;1.t6f<br>" + title + L"</h3>\n" +
                  SwitchTable(0, L"1 лев. ", L"101 км 198 м", L"101 км 228 м", -1) +
                  SwitchTable(2, L"3 прав. ", L"101 км 798 м", L"101 км 828 м", 1) + HtmlPageEnd());
    const std::wstring s = GetListSeparator();
    // The two separators in a row after the orientation leave the frog mark column empty.
    const std::string table =
        FileBytes(L"Номер" + s + L"Ориентация" + s + L"Марка крестовины" + s + L"Начало" + s + L"Конец" + s +
                  L"Средний износ" + s + L"Максимальный износ\n" + L"1" + s + L"лев." + s + s + L"101 км 198 м" + s +
                  L"101 км 228 м" + s + L"2" + s + L"2\n" + L"3" + s + L"прав." + s + s + L"101 км 798 м" + s +
                  L"101 км 828 м" + s + L"2" + s + L"2\n");
    struct VCase
    {
        int mode;
        const char* name;
        const std::string& bytes;
    };
    // Modes 0 and 7 stand for values without a meaning of their own: they must give the same bytes
    // as mode 1. Each case has its own output name, so no case can pass on another's result.
    const VCase cases[] = {{2, "wear_switch.html", page}, {1, "wear_switch.csv", table},
                           {0, "wear_switch0.csv", table}, {7, "wear_switch7.csv", table}};
    VSyntheticTripSpec spec = Spec();
    // Without noise each sample is exactly 2 mm, which the comparison by bytes depends on.
    spec.noiseScale = 0;
    const auto dataSet = Open(spec, "trip&1.t6f");
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::wstring output = Path(c.name);
        ASSERT_EQ(ExportSwitchStockRailWear(c.mode, *dataSet, VFileName(output), nullptr), L"");
        EXPECT_EQ(ReadBytes(output), c.bytes);
        // Out of developer mode no card is drawn.
        EXPECT_FALSE(Exists(VFileName(output).GetPathWithoutExtension() + L"_images"));
    }
    // The switch without a side is still counted in the list, which is why the second measured
    // switch has index 2 and not 1.
    EXPECT_EQ(dataSet->GetSwitchWears().GetCount(), 3u);
}

TEST_F(ExportSwitchStockRailWearTest, TheGaugeRunsFromOneToFourOfFiveThroughTheStages)
{
    const auto dataSet = Open();
    ASSERT_EQ(ExportSwitchStockRailWear(2, *dataSet, VFileName(Path("wear_switch.html")), nullptr), L"");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Экспорт измерений износа рамного рельса");
    // The section is a local object of the export, so its window is already closed when the call
    // returns.
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(GaugeCalls(), (std::vector<VProgressCall>{{"SetRange", 0, 5, L""},
                                                        {"SetPosition", 0, 1, L""},
                                                        {"SetPosition", 0, 2, L""},
                                                        {"SetPosition", 0, 3, L""},
                                                        {"SetPosition", 0, 4, L""}}));
    // The second text is not set by the export itself; it appears while PrepareAprinfo runs. The
    // other four come from the export's own SetStage calls.
    EXPECT_EQ(Stages(), (std::vector<std::wstring>{L"Загрузка измерений", L"Получение априорной информации из базы",
                                                   L"Загрузка износа рамного рельса", L"Экспорт отчета",
                                                   L"Завершение работы"}));
}

TEST_F(ExportSwitchStockRailWearTest, WithoutOperatorMarksItEndsBeforeTheAprinfoStep)
{
    VSyntheticTripSpec spec = Spec();
    // This removes the trip's operator mark, so that the first required load fails.
    spec.listItems.clear();
    const auto dataSet = Open(spec);
    // A second data set on the same trip fails the same load and so supplies the expected error
    // text, which need not be repeated here.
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
        // The folder "missing" is not created, so neither the page nor the table can be written
        // there.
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
            // "wear_switch." is 12 characters long, so name[12] is the first letter of the
            // extension: 'h' selects the page, 'c' the table.
            ASSERT_EQ(ExportSwitchStockRailWear(name[12] == 'h' ? 2 : 1, *dataSet, output, nullptr), L"");
            EXPECT_TRUE(Exists(output.GetPath()));
            // Both names lose their extension and share the folder wear_switch_images, so the
            // second pass writes into a folder that already holds the cards of the first.
            const std::filesystem::path folder = ToFsPath(output.GetPathWithoutExtension() + L"_images");
            // The switch of unknown side has no measurements and no card.
            ASSERT_TRUE(std::filesystem::is_directory(folder));
            std::vector<std::string> files = FolderFiles(folder);
            // A directory iterator promises no order.
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, (std::vector<std::string>{"0.png", "2.png"}));
            for (const char* card : {"0.png", "2.png"})
            {
                SCOPED_TRACE(card);
                const VTestPicture picture = ReadPicturePng(folder / card);
                ASSERT_EQ(picture.GetWidth(), 600);
                ASSERT_EQ(picture.GetHeight(), 300);
                // The rectangle is the wear area of the card. A distance of 64 lets blended edge
                // pixels count as navy, yet leaves out black and white, whose blue differs by 128
                // and 127.
                EXPECT_GE(CountColour(picture, 50, 0, 600, 250, NAVY, 64), 200u);
                // The band below holds the switch's sign, which covers far fewer pixels than the
                // wear line.
                EXPECT_GE(CountColour(picture, 50, 250, 600, 300, NAVY, 64), 10u);
            }
        }
        // A folder that cannot be made ends the section with its name; the report stays.
        const std::wstring blocked = Path("blocked_images");
        // A plain file occupies the folder's path, so the folder cannot be created.
        WriteBytes(blocked, "not a folder");
        const VFileName output(Path("blocked.html"));
        EXPECT_EQ(ExportSwitchStockRailWear(2, *dataSet, output, nullptr), L"Не удалось сохранить файл: " + blocked);
        EXPECT_TRUE(Exists(output.GetPath()));
        // A card that cannot be saved is named, its reason logged, and the later cards are not drawn.
        const VFileName stuck(Path("stuck.csv"));
        const std::filesystem::path stuckFolder = ToFsPath(Path("stuck_images"));
        // A directory named 0.png takes the place of the first card. Its parent is made along with
        // it, so the folder step succeeds and the failure comes from saving the card.
        std::filesystem::create_directories(stuckFolder / "0.png");
        EXPECT_EQ(ExportSwitchStockRailWear(1, *dataSet, stuck, nullptr),
                  L"Не удалось сохранить файл: " + Path("stuck_images") + L"/0.png");
        EXPECT_TRUE(Exists(stuck.GetPath()));
        // Index 2 would be the next card, so its absence shows that the loop stopped at the first
        // failure.
        EXPECT_FALSE(std::filesystem::exists(stuckFolder / "2.png"));
        EXPECT_TRUE(LoggedAt(Utf8ToWString(WRITE_ERROR), LOG_LEVEL_WARN));
    });
}

} // namespace
