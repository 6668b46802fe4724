#include "live/windows/livekmlist.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/tests/fixtures/livelisttest.h"
#include "live/tests/fixtures/liverecords.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// The low 32 bits of 64-bit FNV-1a over the UTF-16 units of "5-2" and "6-3", worked out apart.
constexpr std::uint32_t KEY_5_2 = 80788943;
constexpr std::uint32_t KEY_6_3 = 336406253;

using VKmPtr = boost::shared_ptr<VLiveKmData>;

// The points 7, 5 and 0 in the main, curve and extra categories.
std::vector<VKmTestOverstep> SevenFiveZero()
{
    return {VKmTestOverstep(1, 2, 100).Penalty(7), VKmTestOverstep(56, 2, 200).Penalty(5),
            VKmTestOverstep(4, 2, 300)};
}

VKmTestOverstep Restricting(std::uint32_t code, std::uint64_t degree, double x)
{
    return VKmTestOverstep(code, degree, x).Restrict(VSpeeds(60, 60));
}

} // namespace

// The amounts count the not excluded group-1 oversteps by degree; the restriction count takes
// the excluded ones too.
TEST(LiveKmRow, AmountsByDegreeAndRestrictionCount)
{
    const VKmPtr km = MakeLiveKm(12, 500, INSTRUCTION_436,
                         {VKmTestOverstep(1, 2, 100).Amount(3), VKmTestOverstep(56, 3, 150).Amount(2),
                          VKmTestOverstep(4, 2, 200).Amount(9), Restricting(1, 4, 300).Excluded(),
                          Restricting(5, 4, 400)});
    const VLiveKmRow row = MakeLiveKmRow(*km, false);
    EXPECT_EQ(std::vector<std::wstring>(row.texts.begin(), row.texts.begin() + 5),
              (std::vector<std::wstring>{L"12", L"3", L"2", L"1", L"2"}));

    const VLiveKmRow empty = MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, {}), false);
    EXPECT_EQ(std::vector<std::wstring>(empty.texts.begin() + 1, empty.texts.begin() + 5),
              std::vector<std::wstring>(4, L"0"));
}

// The single score under "ГН-617", else the total with the category scores.
TEST(LiveKmRow, ScoreColumn)
{
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, SevenFiveZero()), false).texts[5], L"12 (7/5/0)");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_GN515, SevenFiveZero()), false).texts[5], L"12 (7/5/0)");
    // "ГН-617" scores a km of three degree-2 oversteps at 120 km/h with its lowest 10 points.
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_GN617, SevenFiveZero()), true).texts[5], L"10");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, SevenFiveZero()), true).texts[5], L"7");
}

// Grades of "УТН-436/р" at 120 km/h (5 up to 5 points, 4 up to 25, 3 up to 100), their texts and
// text colours.
TEST(LiveKmRow, GradeTextAndColour)
{
    const struct
    {
        const char* name;
        std::vector<VKmTestOverstep> oversteps;
        std::wstring text;
        int colour;
    } cases[] = {
        {"excellent", {VKmTestOverstep(1, 2, 100).Penalty(5)}, L"Отл.", 3},
        {"good", {VKmTestOverstep(1, 2, 100).Penalty(12)}, L"Хор.", 4},
        {"satisfactory", {VKmTestOverstep(1, 2, 100).Penalty(50)}, L"Уд.", 1},
        {"unsatisfactory by points", {VKmTestOverstep(1, 2, 100).Penalty(150)}, L"Неуд.", 0},
        {"unsatisfactory by a restriction", {Restricting(1, 4, 100)}, L"Неуд.", 0},
        {"not rated", {VKmTestOverstep(1, 2, 100).Penalty(150), VKmTestOverstep(10035, 0, 500)}, L"-", 3},
    };
    for (const auto& c : cases)
    {
        const VLiveKmRow row = MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, c.oversteps), false);
        EXPECT_EQ(row.texts[7], c.text) << c.name;
        EXPECT_EQ(row.textColour, c.colour) << c.name;
    }
}

// The km-level oversteps Ш10 (53), К60 (55) and К100 (54) in that order, not excluded ones only.
TEST(LiveKmRow, Remarks)
{
    const struct
    {
        const char* name;
        std::vector<VKmTestOverstep> oversteps;
        std::wstring text;
    } cases[] = {
        {"all three, added in another order",
         {VKmTestOverstep(54, 0, 1), VKmTestOverstep(55, 0, 2), VKmTestOverstep(53, 0, 3)},
         L"Ш10 К60 К100"},
        {"one", {VKmTestOverstep(54, 0, 1)}, L"К100"},
        {"excluded or of another degree",
         {VKmTestOverstep(53, 0, 1).Excluded(), VKmTestOverstep(55, 2, 2), VKmTestOverstep(54, 0, 3)}, L"К100"},
        {"none", {VKmTestOverstep(1, 2, 100)}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, c.oversteps), false).texts[8], c.text) << c.name;
}

// The division with the travelled length rounded to whole metres; a km without frames has 0.
TEST(LiveKmRow, DivisionAndTravelledLength)
{
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, {}, {100, 340.4}), false).texts[9], L"5/2 (240)");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, {}, {1340.6, 1100}), false).texts[9], L"5/2 (241)");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(13, 1700, INSTRUCTION_436, {}), false).texts[9], L"6/3 (0)");
}

// A restriction not below the set speed of its category is left out; the short speed form under
// "УТН-436/р".
TEST(LiveKmRow, RestrictionColumn)
{
    const std::vector<VKmTestOverstep> oversteps = {
        VKmTestOverstep(1, 3, 100).Speeds(VSpeeds(120, 80, 70)).Restrict(VSpeeds(60, 80, 50))};
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_GN515, oversteps), false).texts[6], L"60/-/50");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, oversteps), false).texts[6], L"60/-");
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, {}), false).texts[6], L"-/-");
}

// One key per division: kms of one ПЧ and ПЧУ share it, another ПЧУ has another.
TEST(LiveKmRow, KeyOfTheDivision)
{
    EXPECT_EQ(LiveKmRowKey(L"5", L"2"), KEY_5_2);
    EXPECT_EQ(LiveKmRowKey(L"6", L"3"), KEY_6_3);
    EXPECT_NE(LiveKmRowKey(L"5", L"3"), KEY_5_2);
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(12, 500, INSTRUCTION_436, {}), false).key, KEY_5_2);
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(13, 1200, INSTRUCTION_436, {}), false).key, KEY_5_2);
    EXPECT_EQ(MakeLiveKmRow(*MakeLiveKm(13, 1700, INSTRUCTION_436, {}), false).key, KEY_6_3);
}

namespace {

class LiveKmListWindowTest : public VLiveListWindowTest
{
protected:
    VLiveKmList* MakeList()
    {
        auto* list = new VLiveKmList(frame, 131);
        Place(list);
        return list;
    }
};

std::vector<std::wstring> Headers(const wxListCtrl& list)
{
    std::vector<std::wstring> headers;
    for (int column = 0; column < list.GetColumnCount(); ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(column, item);
        headers.push_back(item.GetText().ToStdWstring());
    }
    return headers;
}

} // namespace

// The score column's header and width follow the instruction in force when the list is made.
TEST_F(LiveKmListWindowTest, ColumnsFollowTheInstruction)
{
    const struct
    {
        const wchar_t* instruction;
        int code;
        const wchar_t* header;
        int width;
        const wchar_t* score;
    } cases[] = {{GN617, INSTRUCTION_GN617, L"баллы", 100, L"10"},
                 {UTN436, INSTRUCTION_436, L"баллы (грк/крв/доп)", 250, L"12 (7/5/0)"},
                 {L"ГН-515", INSTRUCTION_GN515, L"баллы (грк/крв/доп)", 250, L"12 (7/5/0)"}};
    for (const auto& c : cases)
    {
        const VNormOptions options(c.instruction);
        VLiveKmList* list = MakeList();
        list->AddKm(MakeLiveKm(12, 500, c.code, SevenFiveZero()));
        EXPECT_EQ(list->GetItemText(0, 5), c.score);
        EXPECT_EQ(Headers(*list), (std::vector<std::wstring>{L"км", L"2 ст", L"3 ст", L"4 ст", L"# огр", c.header,
                                                             L"огр", L"оценка", L"примечания", L"дист/пчу (длина)"}));
        std::vector<int> widths;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            widths.push_back(list->GetColumnWidth(column));
        EXPECT_EQ(widths, (std::vector<int>{100, 50, 50, 50, 50, c.width, 200, 50, 100, 200}));
        EXPECT_EQ(list->GetMinSize().x, 1000);
        EXPECT_EQ(list->GetId(), 131);
        list->Destroy();
    }
}

// Rows as the ride hands the kms: texts, grade colours, division bands, a separator, a clear.
TEST_F(LiveKmListWindowTest, RowsOfTheKms)
{
    const VNormOptions options(UTN436);
    VLiveKmList* list = MakeList();
    Show();
    list->AddKm(MakeLiveKm(12, 500, INSTRUCTION_436, SevenFiveZero(), {100, 980}));
    list->AddKm(MakeLiveKm(13, 1200, INSTRUCTION_436, {Restricting(1, 4, 1100)}));
    list->AddSeparator();
    list->AddKm(MakeLiveKm(13, 1700, INSTRUCTION_436, {VKmTestOverstep(1, 2, 1800).Penalty(50)}));
    list->AddKm(MakeLiveKm(14, 2200, INSTRUCTION_436, {}));
    list->AddKm(MakeLiveKm(12, 800, INSTRUCTION_436, {}));

    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"12", L"13", L"-----", L"13", L"14", L"12"}));
    EXPECT_EQ(ColumnTexts(*list, 1), (std::vector<std::wstring>{L"2", L"0", L"-----", L"1", L"0", L"0"}));
    EXPECT_EQ(ColumnTexts(*list, 4), (std::vector<std::wstring>{L"0", L"1", L"-----", L"0", L"0", L"0"}));
    EXPECT_EQ(ColumnTexts(*list, 5), (std::vector<std::wstring>{L"12 (7/5/0)", L"0 (0/0/0)", L"-----", L"50 (50/0/0)",
                                                                 L"0 (0/0/0)", L"0 (0/0/0)"}));
    EXPECT_EQ(ColumnTexts(*list, 6), (std::vector<std::wstring>{L"-/-", L"60/60", L"-----", L"-/-", L"-/-", L"-/-"}));
    EXPECT_EQ(ColumnTexts(*list, 7),
              (std::vector<std::wstring>{L"Хор.", L"Неуд.", L"-----", L"Уд.", L"Отл.", L"Отл."}));
    EXPECT_EQ(ColumnTexts(*list, 9), (std::vector<std::wstring>{L"5/2 (880)", L"5/2 (0)", L"-----", L"6/3 (0)",
                                                                 L"6/3 (0)", L"5/2 (0)"}));

    const VThemeColours& colours = list->GetColours();
    const std::vector<wxColour> text = {colours.GetColour(4), colours.GetColour(0), wxNullColour,
                                        colours.GetColour(1), colours.GetColour(3), colours.GetColour(3)};
    // One band per division; the row after the separator starts with colour 5.
    const std::vector<wxColour> background = {colours.GetColour(5), colours.GetColour(5), wxNullColour,
                                              colours.GetColour(5), colours.GetColour(5), colours.GetColour(6)};
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        if (row == 2)
            continue;
        EXPECT_EQ(list->GetItemTextColour(row), text[row]) << "row " << row;
        EXPECT_EQ(list->GetItemBackgroundColour(row), background[row]) << "row " << row;
    }
    EXPECT_EQ(list->GetRowKey(0), KEY_5_2);
    EXPECT_EQ(list->GetRowKey(3), KEY_6_3);

    // The last row is in view.
    EXPECT_GE(list->GetTopItem() + list->GetCountPerPage(), list->GetItemCount());

    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
}

// A km the car has passed shows at once as waiting with its number; its rated row takes that
// place when it comes, the waiting rows after it staying as they are; a km rated without waiting
// is appended; the rows still waiting when the fragment ends say they were not rated.
TEST_F(LiveKmListWindowTest, APassedKmWaitsInItsRowUntilItIsRated)
{
    const VNormOptions options(UTN436);
    VLiveKmList* list = MakeList();
    Show();
    list->AddPendingKm(12);
    list->AddPendingKm(13);
    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"12", L"13"}));
    EXPECT_EQ(ColumnTexts(*list, 7), (std::vector<std::wstring>{L"-", L"-"}));
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L"ожидает привязки", L"ожидает привязки"}));
    EXPECT_EQ(ColumnTexts(*list, 9), (std::vector<std::wstring>{L"", L""}));

    list->AddKm(MakeLiveKm(12, 500, INSTRUCTION_436, SevenFiveZero(), {100, 980}));
    list->AddPendingKm(14);
    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"12", L"13", L"14"}));
    EXPECT_EQ(ColumnTexts(*list, 7), (std::vector<std::wstring>{L"Хор.", L"-", L"-"}));
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L"", L"ожидает привязки", L"ожидает привязки"}));
    EXPECT_EQ(ColumnTexts(*list, 9), (std::vector<std::wstring>{L"5/2 (880)", L"", L""}));
    EXPECT_EQ(list->GetRowKey(0), KEY_5_2);
    EXPECT_EQ(list->GetItemTextColour(0), list->GetColours().GetColour(4));

    list->AddKm(MakeLiveKm(14, 2200, INSTRUCTION_436, {}));
    list->AddKm(MakeLiveKm(15, 3200, INSTRUCTION_436, {}));
    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"12", L"13", L"14", L"15"}));
    EXPECT_EQ(ColumnTexts(*list, 7), (std::vector<std::wstring>{L"Хор.", L"-", L"Отл.", L"Отл."}));

    list->EndPending();
    list->AddSeparator();
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L"", L"не оценён", L"", L"", L"-----"}));
    // A km of the same number after the end waits anew, in a row of its own.
    list->AddPendingKm(13);
    list->AddKm(MakeLiveKm(13, 1700, INSTRUCTION_436, {}));
    EXPECT_EQ(ColumnTexts(*list, 7),
              (std::vector<std::wstring>{L"Хор.", L"-", L"Отл.", L"Отл.", L"-----", L"Отл."}));
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L"", L"не оценён", L"", L"", L"-----", L""}));

    list->AddPendingKm(16);
    list->Clear();
    list->AddKm(MakeLiveKm(16, 4200, INSTRUCTION_436, {}));
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L""}));
}

// The list as the crew sees it, rows appended while it is shown: two division bands, a navy, a
// red and a blue km, a separator.
TEST_F(LiveKmListWindowTest, Picture)
{
    const VNormOptions options(GN617);
    frame->SetClientSize(wxSize(420, 200));
    VLiveKmList* list = MakeList();
    Show();
    list->AddKm(MakeLiveKm(12, 500, INSTRUCTION_436, SevenFiveZero(), {100, 980}));
    list->AddKm(MakeLiveKm(13, 1200, INSTRUCTION_436, {Restricting(1, 4, 1100)}));
    list->AddSeparator();
    list->AddKm(MakeLiveKm(13, 1700, INSTRUCTION_436, {VKmTestOverstep(1, 2, 1800).Penalty(50)}));
    list->AddKm(MakeLiveKm(14, 2200, INSTRUCTION_436, {}));
    list->AddKm(MakeLiveKm(12, 800, INSTRUCTION_436, {}));
    // The black texts of the last rows ("-----", "14", "12" and their zeros) below the header.
    const VTestPicture picture = WaitForScreen(
        list->GetScreenRect(), [](const VTestPicture& shown) { return DarkPixels(shown, wxRect(0, 30, 380, 140)) > 300; },
        "the rows drawn");
    EXPECT_TRUE(MatchesGolden(picture, LiveGolden("kmlist.png"), TEXT_PICTURE));
}
