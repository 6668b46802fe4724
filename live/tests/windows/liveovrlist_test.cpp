/*
 * Drives the live overstep list, and the dialog that holds two of them, with stored oversteps
 * built from small specs, and checks what reaches the screen, the records, the log and the camera
 * peers. An overstep gets an importance level, and the process-wide IndicateOvrs setting decides
 * by that level whether the list takes it, so a case fixes the setting before it adds rows.
 * Picture requests go from a selected row through its record to a modal viewer, which has to be
 * closed from inside its own modal loop. Both fixtures put IndicateOvrs back afterwards, because
 * the singleton outlives the case.
 */
#include "live/windows/liveovrlist.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/settings/liveconfig.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/imageview/dualimageviewdialog.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "uilib/imageview/imageviewdialog.h"
#include "uilib/tests/fixtures/gapcamerapeers.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The base spec that the cases vary. The metre 340.6 is chosen to show rounding: the rows and
// captions read 341. Fields left alone here keep the defaults of the spec type, and the row texts
// rely on them, such as the 10 and the 4 expected in the size and length columns.
VStoredOverstepSpec Spec(std::uint32_t type, std::uint64_t degree)
{
    VStoredOverstepSpec spec;
    spec.type = type;
    spec.degree = degree;
    spec.way = VWayCoord(715, 340.6f);
    spec.speeds = VSpeeds(120, 80, 80);
    return spec;
}

// Takes the spec by value and returns the changed copy, so it can wrap Spec or CloseToUpper in one
// expression. The three speeds appear in full in the camera caption, 60/60/60, but as 60/60 in the
// list's column.
VStoredOverstepSpec Restricting(VStoredOverstepSpec spec)
{
    spec.restricts = true;
    spec.restriction = VSpeeds(60, 60, 60);
    return spec;
}

// The flag moves degree 3 from level 2 to 1 and degree 2 from level 4 to 3, while degree 1 stays
// at 5 with or without it.
VStoredOverstepSpec CloseToUpper(VStoredOverstepSpec spec)
{
    spec.closeToUpper = true;
    return spec;
}

// Level 0 is the most important and 5 the least. An overstep is listed when its level is not above
// IndicateOvrs, so 0 still lets the level 0 ones through.
struct VImportanceCase
{
    const char* name;
    VStoredOverstepSpec spec;
    int level;
};

// Codes: 1 "Уш", 21 "Заз.лв", 22 "Заз.пр", 29 "МО шаблон", 30 "МО уровень", 44 "СКО шаблон",
// 45 "СКО уровень".
std::vector<VImportanceCase> ImportanceCases()
{
    // Several cases meet more than one condition, and these pin the order of the checks: a
    // restricting gap and a gap of degree 4 give 0, not the 1 of a plain gap, and a restricting
    // degree 1 gives 0 instead of 5. The same table feeds the IndicateOvrs case, which adds the
    // specs in this order and tries settings 0 to 5, so a level above 5 would need a longer loop
    // there.
    return {
        {"degree 4", Spec(1, 4), 0},
        {"restricting degree 2", Restricting(Spec(1, 2)), 0},
        {"restricting degree 1", Restricting(Spec(1, 1)), 0},
        {"МО шаблон", Spec(29, 1), 0},
        {"МО уровень", Spec(30, 0), 0},
        {"СКО шаблон", Spec(44, 2), 0},
        {"СКО уровень", Spec(45, 1), 0},
        {"restricting gap", Restricting(Spec(21, 2)), 0},
        {"gap of degree 4", Spec(22, 4), 0},
        {"degree 3 close to upper", CloseToUpper(Spec(1, 3)), 1},
        {"left gap", Spec(21, 2), 1},
        {"right gap of degree 0", Spec(22, 0), 1},
        {"degree 3", Spec(1, 3), 2},
        {"degree 2 close to upper", CloseToUpper(Spec(1, 2)), 3},
        {"degree 2", Spec(1, 2), 4},
        {"degree 1 close to upper", CloseToUpper(Spec(1, 1)), 5},
        {"degree 1", Spec(1, 1), 5},
        {"degree 0", Spec(5, 0), 5},
    };
}

// Calls the level function directly, without a window, so these cases need no display.
TEST(LiveOvrImportanceTest, TheFirstConditionThatHoldsGivesTheLevel)
{
    for (const VImportanceCase& c : ImportanceCases())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOverstepImportance(*MakeStoredOverstep(c.spec)), c.level);
    }
}

TEST(LiveOvrImportanceTest, TheCameraCaptionsTellWhereWhenAndWhat)
{
    // The caption prints local time, so the zone is pinned to UTC; otherwise the expected hour
    // would depend on the machine. The fraction .25 of the time comes out as the milliseconds 250.
    const VScopedTimeZone zone("UTC0");
    const VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-515");
    VStoredOverstepSpec spec = Restricting(Spec(1, 2));
    spec.value = 12;
    spec.time = 1684320127.25; // 17.05.2023 10:42:07 UTC and a quarter second
    spec.directionCode = L"12345";
    spec.wayName = L"2";
    spec.comments = {L"Ш10", L"К60"};
    const std::vector<std::wstring> lines = MakeOverstepCameraLines(*MakeStoredOverstep(spec));
    // An assertion, since the lines below index the vector. The viewer cases also count on two
    // caption lines when they work out the height of the text band.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Дата: 17.05.2023 10:42:07:250 Направление: 12345 Путь: 2 715 км 341 м");
    EXPECT_EQ(lines[1], L"Уш 12 мм Ш10 К60 Уст: 120/80/80 Огр: 60/60/60");
}

// The lists in a frame of their own, fed as the main frame's tick feeds them; IndicateOvrs and
// the instruction come back as they were.
class LiveOvrListWindowTest : public ::testing::Test
{
protected:
    // The macro may skip the case and leave frame and list null. The handler list of wxImage
    // belongs to the whole process and takes ownership of what is added, so the PNG handler is
    // added only if an earlier case has not done so.
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        frame = new wxFrame(nullptr, wxID_ANY, L"Отступления");
        list = new VLiveOvrList(frame, 127);
        frame->SetClientSize(800, 240);
        frame->Show();
        WaitForPainted(*frame);
    }

    // The setting is restored before the early return, so this happens for a skipped case too. The
    // list is a child of the frame and goes with it. Destroy only queues a top-level window for
    // deletion, so the events are flushed before the next case starts.
    void TearDown() override
    {
        VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = indicateOvrs;
        // Nothing was shown when the case was skipped for want of a display.
        if (!frame)
            return;
        frame->Destroy();
        FlushWindows();
    }

    void SetIndicateOvrs(int level) { VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = level; }

    // Returns the overstep even if the list turned it down, so a caller can compare it with the
    // kept records by identity or ask it for the viewer's title.
    boost::shared_ptr<VBasicOverstep> Add(const VStoredOverstepSpec& spec)
    {
        const boost::shared_ptr<VBasicOverstep> overstep = MakeStoredOverstep(spec);
        list->AddOverstep(overstep);
        return overstep;
    }

    // Runs the image request as the main frame's menu does, doing what the step says with the
    // viewer of the title and closing it.
    bool ShowImages(int mode, const std::wstring& title, const std::function<void(wxDialog&)>& look)
    {
        // ShowOverstepImages blocks in the viewer's modal loop, so the look has to run as a step
        // inside that loop. An ASSERT that fails in the look returns from that lambda only, and
        // EndModal still follows, so a failed check does not leave the viewer open. The record is
        // the current one: without a successful SelectRecord before, it is -1 and no viewer opens.
        bool shown = false;
        RunShownModalSteps({{title, [&](wxDialog& dialog) {
                                 look(dialog);
                                 dialog.EndModal(wxID_CANCEL);
                             }}},
                           [&] { shown = list->ShowOverstepImages(mode, list->GetCurrentRecord()); });
        return shown;
    }

    // Read while the fixture is being constructed, that is before SetUp and the body of the case
    // can change the setting. GoogleTest makes a new fixture for each case.
    int indicateOvrs = VSingleton<VLiveConfig>::Instance().IndicateOvrs.value;
    wxFrame* frame = nullptr;
    VLiveOvrList* list = nullptr;
};

TEST_F(LiveOvrListWindowTest, TheColumnsAndTheirWidths)
{
    // The widths add up to 740, and the minimum width checked below is 790, 50 more than the
    // columns. The dialog case relies on the same 790, so a changed column width can mean changing
    // both.
    const struct
    {
        const wchar_t* header;
        int align;
        int width;
    } columns[] = {{L"км", wxLIST_FORMAT_RIGHT, 50},     {L"м", wxLIST_FORMAT_RIGHT, 50},
                   {L"тип", wxLIST_FORMAT_LEFT, 80},     {L"разм", wxLIST_FORMAT_RIGHT, 50},
                   {L"длина", wxLIST_FORMAT_RIGHT, 65},  {L"ст", wxLIST_FORMAT_RIGHT, 35},
                   {L"баллы", wxLIST_FORMAT_RIGHT, 50},  {L"приказ", wxLIST_FORMAT_RIGHT, 105},
                   {L"огр", wxLIST_FORMAT_RIGHT, 105},   {L"примечания", wxLIST_FORMAT_LEFT, 150}};
    ASSERT_EQ(list->GetColumnCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        wxListItem column;
        // The mask names the fields GetColumn is asked to fill in; text and alignment are then
        // read from the item, the width from the list itself.
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list->GetColumn(i, column));
        EXPECT_EQ(column.GetText(), columns[i].header);
        // The first column of a report list is always left-aligned by the toolkit.
        if (i > 0)
        {
            EXPECT_EQ(column.GetAlign(), columns[i].align);
        }
        EXPECT_EQ(list->GetColumnWidth(i), columns[i].width);
    }
    EXPECT_EQ(list->GetMinSize().GetWidth(), 790);
    EXPECT_EQ(list->GetCurrentRecord(), -1);
}

// An overstep is shown, and kept, only when its level is within IndicateOvrs.
TEST_F(LiveOvrListWindowTest, IndicateOvrsChoosesWhatIsShown)
{
    // With this table setting 0 keeps 9 oversteps, 1 keeps 12, 2 keeps 13, 3 keeps 14, 4 keeps 15
    // and 5 all 18. The one list serves all settings, so a new value has to take effect on a list
    // that already exists.
    const std::vector<VImportanceCase> cases = ImportanceCases();
    for (int setting = 0; setting <= 5; ++setting)
    {
        SCOPED_TRACE(setting);
        list->Clear();
        SetIndicateOvrs(setting);
        std::vector<boost::shared_ptr<VBasicOverstep>> expected;
        std::vector<std::wstring> shownTypes;
        for (const VImportanceCase& c : cases)
        {
            const boost::shared_ptr<VBasicOverstep> overstep = Add(c.spec);
            if (c.level <= setting)
            {
                expected.push_back(overstep);
                shownTypes.push_back(overstep->GetFullTypeText());
            }
        }
        // Shared pointers compare by address, so this asks for the very objects that were added,
        // in the order of adding, and not merely for equal contents. The type column then shows
        // that the rows follow the records.
        EXPECT_EQ(list->GetRecords(), expected);
        EXPECT_EQ(ColumnTexts(*list, 2), shownTypes);
    }

    // The crew's default: a degree-3 overstep close to its bound is not shown, a restricting one is.
    list->Clear();
    SetIndicateOvrs(0);
    Add(CloseToUpper(Spec(1, 3)));
    EXPECT_EQ(list->GetItemCount(), 0);
    Add(Restricting(Spec(1, 1)));
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(LiveOvrListWindowTest, RowsShowTheOverstepsTextsInTheirColours)
{
    // Level 5 lets every row through; the last one, a plain degree 2, has level 4 and would be
    // missing under a lower setting.
    SetIndicateOvrs(5);
    const VScopedDetectOption instruction(L"INSTRUCTION", L"УТН-436/р");
    VStoredOverstepSpec widening = Restricting(Spec(1, 2));
    widening.comments = {L"Ш10", L"К60"};
    widening.extra = L"1548";
    widening.penalty = 50;
    VStoredOverstepSpec narrowing = Spec(2, 3);
    narrowing.way = VWayCoord(716, 12.4f);
    narrowing.extra = L"1510";
    VStoredOverstepSpec level = Spec(9, 4);
    level.extra = L"п";
    // An excluded overstep loses its degree, its extra text and its restriction in the row, though
    // the spec sets all three. The last row added below has the same type and degree without the
    // exclusion, and shows its degree 2.
    VStoredOverstepSpec excluded = Restricting(Spec(5, 2));
    excluded.exclusion = L"Путевые работы";
    excluded.extra = L"не показывается";
    Add(widening);
    Add(narrowing);
    Add(level);
    Add(excluded);
    Add(Spec(5, 2));

    EXPECT_EQ(ColumnTexts(*list, 0), (std::vector<std::wstring>{L"715", L"716", L"715", L"715", L"715"}));
    EXPECT_EQ(ColumnTexts(*list, 1), (std::vector<std::wstring>{L"341", L"12", L"341", L"341", L"341"}));
    EXPECT_EQ(ColumnTexts(*list, 3), (std::vector<std::wstring>{L"10", L"10", L"10", L"10", L"10"}));
    EXPECT_EQ(ColumnTexts(*list, 4),
              (std::vector<std::wstring>{L"4 (1548)", L"4 (1510)", L"4 (п)", L"4", L"4"}));
    EXPECT_EQ(ColumnTexts(*list, 5), (std::vector<std::wstring>{L"2", L"3", L"4", L"", L"2"}));
    EXPECT_EQ(ColumnTexts(*list, 6), (std::vector<std::wstring>{L"50", L"", L"", L"", L""}));
    EXPECT_EQ(ColumnTexts(*list, 7), std::vector<std::wstring>(5, L"120/80/80"));
    // The excluded one restricts on paper, but its restriction is not the crew's to apply.
    EXPECT_EQ(ColumnTexts(*list, 8), (std::vector<std::wstring>{L"60/60", L"", L"", L"", L""}));
    EXPECT_EQ(ColumnTexts(*list, 9), (std::vector<std::wstring>{L"Ш10 К60", L"", L"", L"", L""}));
    // The row key is the km.
    EXPECT_EQ(list->GetRowKey(0), 715u);
    EXPECT_EQ(list->GetRowKey(1), 716u);

    // Red for a restriction whatever the degree, blue for degree 3 and 4, the normal text else.
    const VThemeColours& colours = list->GetColours();
    // Indices into the theme's colours. Row 3 is the excluded one: it stays red although its
    // restriction cell is empty, so the colour cannot be derived from the text shown.
    const int expectedColours[] = {0, 1, 1, 0, 3};
    for (long row = 0; row < 5; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->GetItemTextColour(row), colours.GetColour(expectedColours[row]));
    }
    EXPECT_TRUE(MatchesGolden(GrabPainted(*list), LiveGolden("liveovrlist_rows.png"), TEXT_PICTURE));
}

// The dash replaces the points whether there are any or not: the first overstep has 50, which the
// list shows as a number under the other instruction, and the second sets none.
TEST_F(LiveOvrListWindowTest, UnderGn617ThePointsColumnIsADash)
{
    SetIndicateOvrs(5);
    const VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-617");
    VStoredOverstepSpec pointed = Spec(1, 2);
    pointed.penalty = 50;
    Add(pointed);
    Add(Spec(1, 0));
    EXPECT_EQ(ColumnTexts(*list, 6), (std::vector<std::wstring>{L"-", L"-"}));
}

// Rows and records are bound by the row: a separator row has no record, and the row below it
// shows its own overstep's pictures, not those of the record at its row number.
TEST_F(LiveOvrListWindowTest, ASeparatorRowNamesNoRecord)
{
    // Builds rows 0, 1 and 2 with the separator in the middle, but only records 0 and 1, so row 2
    // belongs to record 1. The two oversteps differ in dpp, 500 against 2000, and the counter that
    // reaches the camera tells which one was used.
    SetIndicateOvrs(5);
    VGapCameraPeers peers;
    VStoredOverstepSpec first = Spec(1, 2);
    first.dpp = 500;
    first.moveDirection = 1;
    first.carOrientation = 1;
    VStoredOverstepSpec second = first;
    second.dpp = 2000;
    second.way = VWayCoord(716, 100);
    Add(first);
    list->AddSeparator();
    const boost::shared_ptr<VBasicOverstep> below = Add(second);

    const VMessageBoxRecorder boxes;
    // Selecting the separator fails and leaves no current record. The request for -1 then ends in
    // the message box before a camera is asked.
    EXPECT_FALSE(list->SelectRecord(1));
    EXPECT_EQ(list->GetCurrentRecord(), -1);
    EXPECT_FALSE(list->ShowOverstepImages(VLiveOvrList::GAP_CAMERAS, list->GetCurrentRecord()));
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Неверный индекс отступления");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Отступление");
    EXPECT_TRUE(boxes.GetBoxes()[0].style & wxOK);
    EXPECT_TRUE(peers.left.Requests().empty());

    // Row 3 is just past the last row. The next request passes 2 as a record, which is a valid row
    // number but one past the last record, so it gets the second message box.
    EXPECT_FALSE(list->SelectRecord(3));
    EXPECT_EQ(list->GetCurrentRecord(), -1);
    EXPECT_FALSE(list->ShowOverstepImages(VLiveOvrList::UNDER_CAR_CAMERA, 2));
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);

    // Row and record numbers part here: row 2 gives record 1. The box count stays at 2, since a
    // request that succeeds reports nothing.
    ASSERT_TRUE(list->SelectRecord(2));
    EXPECT_EQ(list->GetCurrentRecord(), 1);
    EXPECT_TRUE(ShowImages(VLiveOvrList::GAP_CAMERAS, L"Отступление: " + below->GetDescription(), [](wxDialog&) {}));
    EXPECT_EQ(VGapCameraPeers::Counters(peers.left), std::vector<std::int32_t>{2000 + VGapCameraPeers::SHIFT});
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);

    // Clear has to drop rows, records and selection together. A row that no longer exists then
    // maps to -1, like a separator.
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(list->GetRecords().empty());
    EXPECT_EQ(list->GetCurrentRecord(), -1);
    EXPECT_EQ(list->GetRowRecord(0), -1);
}

TEST_F(LiveOvrListWindowTest, TheGapCamerasShowBothRailsUnderTheOverstepsCaptions)
{
    SetIndicateOvrs(5);
    VGapCameraPeers peers;
    VStoredOverstepSpec spec = Restricting(Spec(21, 2));
    spec.dpp = 1000;
    spec.moveDirection = 1;
    spec.carOrientation = 1;
    const boost::shared_ptr<VBasicOverstep> overstep = Add(spec);
    ASSERT_TRUE(list->SelectRecord(0));
    const VDebugLogCapture log;
    const std::vector<std::wstring> lines = MakeOverstepCameraLines(*overstep);
    EXPECT_TRUE(ShowImages(VLiveOvrList::GAP_CAMERAS, L"Отступление: " + overstep->GetDescription(), [&](wxDialog& shown) {
        auto* view = dynamic_cast<VDualImageViewDialog*>(&shown);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetParent(), list);
        EXPECT_EQ(view->GetLeftText()->GetValue(), L"Левая сторона :: ДПП 1000");
        EXPECT_EQ(view->GetRightText()->GetValue(), L"Правая сторона :: ДПП 1000");
        // The left camera's red picture on the left, the right one's blue on the right, each
        // under the two caption lines.
        const int band = FrameTextBandHeight(lines.size());
        // The left peer answers with red and the right one with blue, so swapped sides would fail.
        // The sampled pixel lies 10 below the text band, inside the photograph; its channels are
        // packed as 0xRRGGBB, and red 255 gives 0xff0000.
        for (const auto& [panel, colour] : {std::pair<VImagePanel*, std::uint32_t>{view->GetLeftPanel(), 0xff0000},
                                            std::pair<VImagePanel*, std::uint32_t>{view->GetRightPanel(), 0x0000ff}})
        {
            const wxImage& image = panel->GetImage();
            ASSERT_EQ(image.GetSize(), wxSize(VGapCameraPeers::WIDTH, band + VGapCameraPeers::HEIGHT));
            const wxImage::RGBValue pixel(image.GetRed(100, band + 10), image.GetGreen(100, band + 10),
                                          image.GetBlue(100, band + 10));
            EXPECT_EQ((std::uint32_t(pixel.red) << 16) | (std::uint32_t(pixel.green) << 8) | pixel.blue, colour);
            EXPECT_EQ(image.GetRed(5, 5), 255); // the white caption band
        }
    }));
    EXPECT_EQ(VGapCameraPeers::Counters(peers.left), std::vector<std::int32_t>{1000 + VGapCameraPeers::SHIFT});
    EXPECT_EQ(VGapCameraPeers::Counters(peers.right), std::vector<std::int32_t>{1000 + VGapCameraPeers::SHIFT});
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

// A left camera that refuses stops the creation: the right one is not asked either, and the view
// opens without pictures.
TEST_F(LiveOvrListWindowTest, ARefusingLeftCameraOpensTheViewWithoutPictures)
{
    SetIndicateOvrs(5);
    VGapCameraPeers peers(true);
    VStoredOverstepSpec spec = Spec(1, 2);
    spec.moveDirection = -1;
    spec.carOrientation = -1;
    const boost::shared_ptr<VBasicOverstep> overstep = Add(spec);
    ASSERT_TRUE(list->SelectRecord(0));
    const VDebugLogCapture log;
    // The request still returns true: a missing picture is told in the viewer's texts and in the
    // log, not by the result.
    EXPECT_TRUE(ShowImages(VLiveOvrList::GAP_CAMERAS, L"Отступление: " + overstep->GetDescription(), [](wxDialog& shown) {
        auto& view = dynamic_cast<VDualImageViewDialog&>(shown);
        EXPECT_EQ(view.GetLeftText()->GetValue(), L"Левая сторона :: Изображение отсутствует");
        EXPECT_EQ(view.GetRightText()->GetValue(), L"Правая сторона :: Изображение отсутствует");
    }));
    EXPECT_TRUE(peers.right.Requests().empty());
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the very start, so this is a test for a prefix. What
    // follows the word connect is left open and printed on failure.
    EXPECT_EQ(errors[0].rfind(L"Ошибка при получении изображения подвагонной камеры. connect", 0), 0u) << errors[0];
}

TEST_F(LiveOvrListWindowTest, AMissingDirectionOrOrientationIsLoggedAndTheViewStillOpens)
{
    SetIndicateOvrs(5);
    VGapCameraPeers peers;
    struct Case
    {
        std::int32_t direction;
        std::int32_t orientation;
        bool directionLogged;
        bool orientationLogged;
    };
    // Zero stands for a value that was not given. The last case lacks both and expects both
    // messages, so the first gap must not end the checks.
    for (const Case& c : {Case{0, 1, true, false}, Case{1, 0, false, true}, Case{0, 0, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.orientation);
        VStoredOverstepSpec spec = Spec(1, 2);
        spec.moveDirection = c.direction;
        spec.carOrientation = c.orientation;
        list->Clear();
        const boost::shared_ptr<VBasicOverstep> overstep = Add(spec);
        ASSERT_TRUE(list->SelectRecord(0));
        const VDebugLogCapture log;
        // The peers outlive the loop and their requests pile up, so each round counts from here.
        // Two more requests mean that both cameras are asked even without a direction or an
        // orientation.
        const std::size_t asked = peers.left.Requests().size() + peers.right.Requests().size();
        bool opened = false;
        EXPECT_TRUE(ShowImages(VLiveOvrList::GAP_CAMERAS, L"Отступление: " + overstep->GetDescription(),
                               [&](wxDialog&) { opened = true; }));
        EXPECT_TRUE(opened);
        EXPECT_EQ(peers.left.Requests().size() + peers.right.Requests().size(), asked + 2);
        const std::wstring description = overstep->GetDescription();
        EXPECT_EQ(log.Has(LOG_LEVEL_ERROR, L"Для отступления " + description + L" не указано направление движения"),
                  c.directionLogged);
        EXPECT_EQ(log.Has(LOG_LEVEL_ERROR, L"Для отступления " + description + L" не указана ориентация вагона"),
                  c.orientationLogged);
    }
}

TEST_F(LiveOvrListWindowTest, TheUnderCarCameraOpensTheSingleViewer)
{
    SetIndicateOvrs(5);
    const std::string picture = Png(200, 150, 0, 0, 255);
    // The server has to run before the port option is set, as the option takes the port the server
    // got. Only requests of kind 0 are answered with the picture; others get four zero bytes.
    VPprTestServer server([&](const VPprTestServer::VRequest& request) {
        return request.kind == 0 ? VPprTestServer::VReply{PictureAnswer(picture)}
                                 : VPprTestServer::VReply{std::string(4, '\0')};
    });
    const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", L"127.0.0.1");
    const VScopedCalcOption port(L"PPR_SERVER_PORT", std::to_wstring(server.GetPort()));
    VStoredOverstepSpec spec = Spec(1, 2);
    spec.moveDirection = 1;
    spec.carOrientation = 1;
    spec.pprFileCode = 77;
    spec.pprKadrCode = 70001;
    const boost::shared_ptr<VBasicOverstep> overstep = Add(spec);
    ASSERT_TRUE(list->SelectRecord(0));
    EXPECT_TRUE(
        ShowImages(VLiveOvrList::UNDER_CAR_CAMERA, L"Отступление: " + overstep->GetDescription(), [&](wxDialog& shown) {
            auto* view = dynamic_cast<VImageViewDialog*>(&shown);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetParent(), list);
            const wxImage& image = view->GetPanel()->GetImage();
            ASSERT_EQ(image.GetSize(), wxSize(200, FrameTextBandHeight(2) + 150));
            EXPECT_EQ(image.GetBlue(100, FrameTextBandHeight(2) + 10), 255);
        }));
    const std::vector<VPprTestServer::VRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileCode, 77u);
    // Only the low 16 bits of the frame code are sent: 70001 - 65536 = 4465. A code below 65536
    // would not show the cut.
    EXPECT_EQ(requests[0].frameCode, 70001 & 0xFFFF);
    EXPECT_EQ(requests[0].kind, 0);
}

// Each case creates the dialog itself, after setting IndicateOvrs. It has no parent to delete it,
// and closing merely hides it, so TearDown destroys it; the pointer is still null if the case was
// skipped.
class LiveOvrsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = indicateOvrs;
        if (!dialog)
            return;
        dialog->Destroy();
        FlushWindows();
    }

    int indicateOvrs = VSingleton<VLiveConfig>::Instance().IndicateOvrs.value;
    VLiveOvrsDialog* dialog = nullptr;
};

TEST_F(LiveOvrsDialogTest, TheTwoListsStandSideBySideEachFilledByItsOwnCalls)
{
    VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = 5;
    dialog = new VLiveOvrsDialog(nullptr, L"Экспресс-оценка");
    EXPECT_EQ(dialog->GetTitle(), L"Экспресс-оценка");
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog->HasFlag(wxMAXIMIZE_BOX));
    dialog->GetFirstList()->AddOverstep(MakeStoredOverstep(Restricting(Spec(1, 2))));
    for (int i = 0; i < 3; ++i)
        dialog->GetSecondList()->AddOverstep(MakeStoredOverstep(Spec(1, 3)));
    dialog->Show();
    WaitForPainted(*dialog);

    EXPECT_EQ(dialog->GetFirstList()->GetItemCount(), 1);
    EXPECT_EQ(dialog->GetSecondList()->GetItemCount(), 3);
    // Each list at its minimum width with a pixel around it; a screen narrower than both (1280)
    // leaves the second one the rest.
    const wxRect first = dialog->GetFirstList()->GetRect();
    const wxRect second = dialog->GetSecondList()->GetRect();
    const int width = dialog->GetClientSize().GetWidth();
    // Two lists of 790 with a pixel on either side take 2 * 792 = 1584. On a screen 1280 wide the
    // second one starts at 793 and keeps 1280 - 793 - 1 = 486.
    EXPECT_EQ(width, std::min(dialog->GetSizer()->GetMinSize().GetWidth(), wxGetDisplaySize().GetWidth()));
    EXPECT_EQ(first.GetPosition(), wxPoint(1, 1));
    EXPECT_EQ(first.GetWidth(), 790);
    EXPECT_EQ(second.GetTop(), first.GetTop());
    // GetRight is the last pixel inside the rectangle. The first list covers 1 to 790, its border
    // takes 791 and the second list's border 792, which puts the second list at 793.
    EXPECT_EQ(second.GetLeft(), first.GetRight() + 3);
    EXPECT_EQ(second.GetWidth(), std::min(790, width - second.GetLeft() - 1));
    EXPECT_EQ(second.GetHeight(), first.GetHeight());
    // As tall as it opened, the lists over the row of its close button.
    EXPECT_EQ(dialog->GetSize().GetHeight(), 1000);
    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), L"Закрыть");
    // A list of height h starting at 1 ends at h. One border pixel and the button's margin of 5
    // follow, so the button's top is h + 7.
    EXPECT_EQ(first.GetHeight(), close->GetRect().GetTop() - 5 - 2);
    EXPECT_EQ(close->GetRect().GetBottom() + 1 + 5, dialog->GetClientSize().GetHeight());
    EXPECT_EQ(close->GetRect().GetRight() + 1 + 5, dialog->GetClientSize().GetWidth());

    // The red row on the left, three blue ones on the right.
    const VTestPicture picture = GrabPainted(*dialog);
    // Both areas have the same width of 400, so the means can be compared, and 400 also fits the
    // second list when a narrow screen cuts it to 486. Three coloured rows against one give the
    // right side the higher saturation.
    const wxRect firstRows(first.GetLeft(), first.GetTop(), 400, first.GetHeight());
    const wxRect secondRows(second.GetLeft(), second.GetTop(), 400, second.GetHeight());
    EXPECT_GT(MeanSaturation(picture, secondRows), MeanSaturation(picture, firstRows));
    EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(wxRect(dialog->GetSecondList()->GetScreenPosition(), wxSize(400, 90))),
                              LiveGolden("liveovrsdialog_second.png"), TEXT_PICTURE));
}

// Without a window manager the dialog has only its own ways to close: its button and Escape, each
// hiding it with its lists kept, to be shown again.
TEST_F(LiveOvrsDialogTest, TheCloseButtonAndEscapeHideTheDialog)
{
    VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = 5;
    dialog = new VLiveOvrsDialog(nullptr, L"Отступления");
    dialog->GetFirstList()->AddOverstep(MakeStoredOverstep(Spec(1, 2)));
    // Both ways run on the same dialog, so the second round also shows it again after it was
    // hidden, with its row still there.
    for (const char* way : {"button", "Escape"})
    {
        SCOPED_TRACE(way);
        dialog->Show();
        WaitForPainted(*dialog);
        ASSERT_TRUE(dialog->IsShown());
        if (std::string(way) == "button")
            ClickWithMouse(*dialog->FindWindow(wxID_CLOSE));
        else
        {
            // A simulated key goes to the window that has the focus, so Escape is sent only once
            // the list has really taken it.
            dialog->GetFirstList()->SetFocus();
            ASSERT_TRUE(WaitFor([&] { return dialog->GetFirstList()->HasFocus(); }, "the list to take the focus"));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        }
        EXPECT_TRUE(WaitFor([&] { return !dialog->IsShown(); }, "the dialog to hide"));
        EXPECT_EQ(dialog->GetFirstList()->GetItemCount(), 1);
    }
}

} // namespace
