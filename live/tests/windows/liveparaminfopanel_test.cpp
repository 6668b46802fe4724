/*
 * Checks how one record of live values becomes lines of text, and how a panel of small boxes lays
 * out, shows, keeps and clears them. FullRecord() is the input, and FULL_TEXTS is what
 * MakeParamTexts() should make of it, in order. The first tests compare the texts without a
 * window; the window tests put a VLiveParamInfoPanel in a frame, pass it the same record through
 * Update() and read the lines back through GetBox(). A value changed in FullRecord() therefore
 * needs its text changed in FULL_TEXTS and the golden picture taken anew.
 */
#include "live/windows/liveparaminfopanel.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/ride/currentvalues.h"
#include "live/tests/fixtures/livegolden.h"
#include "uilib/controls/screenbox.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Box = VLiveParamBox;

// A record with a value of its own in every field the page shows.
VLiveCurrentValues FullRecord()
{
    VLiveCurrentValues values;
    // The largest 32-bit unsigned value: a signed conversion on the way to the text would print
    // -1.
    values.dpp = 4294967295u;
    values.path = 12345.6;
    values.raCoord = 987654;
    // Most numbers carry one digit more than their line shows, so the expected text also proves
    // the rounding: 1.24 becomes 1.2 and the -2.36 below becomes -2.4.
    values.pitLeft = 1.24f;
    values.pitRight = -2.36f;
    values.richLeft = 3.1f;
    values.richRight = -4.2f;
    values.wearLeft = 5.5f;
    values.wearRight = 6.6f;
    values.tempLeft = 21.3f;
    values.tempRight = -7.8f;
    // A gap of 0 is a measured one and gets the text "0"; only a negative gap counts as
    // unmeasured.
    values.zazorLeft = 0;
    values.zazorRight = 12.7f;
    values.magZazorLeft = 8.2f;
    // The one field here that yields no text, so that the full comparison also covers a skipped
    // line.
    values.magZazorRight = -1;
    values.latitude = 55.654321;
    values.longitude = 37.123449;
    values.level = 10.44f;
    values.gradient = 2.06f;
    values.curv = 0.51f;
    values.kurs = 123.47f;
    values.gpsLatitude = 55.123456;
    values.gpsLongitude = 37.987654;
    values.gpsAltitude = 151.26;
    values.uskVert = 0.31f;
    values.uskHor = -0.42f;
    values.uskLinear = 0.06f;
    values.widthFront = 1520.4f;
    values.width = 1521.1f;
    values.widthBack = 1519.8f;
    values.pprWidth = 1520.9f;
    values.pprIznLeft = 1.1f;
    values.pprIznRight = 2.2f;
    values.pprIznIntLeft = 5.1f;
    values.pprIznIntRight = 6.2f;
    values.pprIznExtLeft = 3.3f;
    values.pprIznExtRight = 4.4f;
    values.pprIznVertLeft = 7.3f;
    values.pprIznVertRight = 8.4f;
    values.pprPodLeft = 18.5f;
    values.pprPodRight = 19.6f;
    values.pprNakLeft = -0.7f;
    values.pprNakRight = 0.8f;
    values.kren = 0.12345f;
    values.tangage = -0.0456f;
    // Left and right alternate here: indexes 0 and 1 are the 0.2 m pair, 2 and 3 the 0.7 m pair, 4
    // and 5 the 1.5 m pair.
    values.shortIrregularities = {1.1f, 2.2f, 3.3f, 4.4f, 5.5f, 6.6f};
    values.railLenLeft = 25.04f;
    values.railLenRight = 12.46f;
    values.buksXLeft = 0.111f;
    values.buksYLeft = 0.222f;
    values.buksZLeft = 0.333f;
    values.buksXRight = -0.444f;
    // As a float, 0.555 is stored slightly above its decimal value, so two decimals give 0.56 and
    // not 0.55.
    values.buksYRight = 0.555f;
    values.buksZRight = 0.666f;
    return values;
}

// What an update writes from FullRecord, in its order; the magnetic right gap (-1) is missing.
const std::vector<VLiveParamText> FULL_TEXTS = {
    {Box::DPP, 0, L"4294967295"},
    {Box::DPP, 1, L"12346"},
    {Box::DPP, 2, L"987654"},
    {Box::PITS, 0, L"1.2"},
    {Box::PITS, 1, L"-2.4"},
    {Box::RICH, 0, L"3.1"},
    {Box::RICH, 1, L"-4.2"},
    {Box::WEAR, 0, L"5.5"},
    {Box::WEAR, 1, L"6.6"},
    {Box::TEMPERATURE, 0, L"21.3"},
    {Box::TEMPERATURE, 1, L"-7.8"},
    {Box::ZAZOR_OPTICAL, 0, L"0"},
    {Box::ZAZOR_OPTICAL, 1, L"13"},
    {Box::ZAZOR_MAGNETIC, 0, L"8"},
    {Box::INERTIAL, 0, L"55.6543"},
    {Box::INERTIAL, 1, L"37.1234"},
    {Box::LEVEL_SLOPE, 0, L"10.4"},
    {Box::LEVEL_SLOPE, 1, L"2.1"},
    {Box::PLAN, 0, L"0.5"},
    {Box::PLAN, 1, L"123.5"},
    {Box::GNSS, 0, L"55.1235"},
    {Box::GNSS, 1, L"37.9877"},
    {Box::GNSS, 2, L"151.3"},
    {Box::ACCELERATIONS, 0, L"0.3"},
    {Box::ACCELERATIONS, 1, L"-0.4"},
    {Box::ACCELERATIONS, 2, L"0.1"},
    {Box::GAUGE, 0, L"1520.4"},
    {Box::GAUGE, 1, L"1521.1"},
    {Box::GAUGE, 2, L"1519.8"},
    {Box::PROFILE, 0, L"1520.9"},
    {Box::PROFILE, 1, L"1.1"},
    {Box::PROFILE, 2, L"2.2"},
    {Box::PROFILE_OUTER_WEAR, 0, L"3.3"},
    {Box::PROFILE_OUTER_WEAR, 1, L"4.4"},
    {Box::PROFILE_INNER_WEAR, 0, L"5.1"},
    {Box::PROFILE_INNER_WEAR, 1, L"6.2"},
    {Box::PROFILE_VERTICAL_WEAR, 0, L"7.3"},
    {Box::PROFILE_VERTICAL_WEAR, 1, L"8.4"},
    {Box::PROFILE_CANT, 0, L"18.5"},
    {Box::PROFILE_CANT, 1, L"19.6"},
    {Box::PROFILE_TILT, 0, L"-0.7"},
    {Box::PROFILE_TILT, 1, L"0.8"},
    {Box::ROLL_PITCH, 0, L"0.123"},
    {Box::ROLL_PITCH, 1, L"-0.046"},
    {Box::SHORT_IRREGULARITIES, 0, L"1.1"},
    {Box::SHORT_IRREGULARITIES, 1, L"2.2"},
    {Box::SHORT_IRREGULARITIES, 2, L"3.3"},
    {Box::SHORT_IRREGULARITIES, 3, L"4.4"},
    {Box::SHORT_IRREGULARITIES, 4, L"5.5"},
    {Box::SHORT_IRREGULARITIES, 5, L"6.6"},
    {Box::RAIL_LENGTH, 0, L"25.0"},
    {Box::RAIL_LENGTH, 1, L"12.5"},
    {Box::BUKS_ACCELERATIONS, 0, L"0.11"},
    {Box::BUKS_ACCELERATIONS, 1, L"0.22"},
    {Box::BUKS_ACCELERATIONS, 2, L"0.33"},
    {Box::BUKS_ACCELERATIONS, 3, L"-0.44"},
    {Box::BUKS_ACCELERATIONS, 4, L"0.56"},
    {Box::BUKS_ACCELERATIONS, 5, L"0.67"},
};

TEST(ParamInfoTextsTest, EveryFieldGoesToItsLineInTheUpdatesOrder)
{
    // Comparing whole vectors checks order and length as well as texts. An additional entry, such
    // as one for PROFILE_STEP, fails here. No two lines of one box share a text, so values swapped
    // between left and right fail too.
    EXPECT_EQ(MakeParamTexts(FullRecord()), FULL_TEXTS);
}

// The text of the line, none when the update leaves it alone.
std::optional<std::wstring> TextOf(const std::vector<VLiveParamText>& texts, Box box, std::size_t line)
{
    // The first match wins; a box and line pair is expected at most once in an update.
    for (const VLiveParamText& text : texts)
        if (text.box == box && text.line == line)
            return text.text;
    // None differs from an empty text: an empty text would wipe the line on screen, while a line
    // with no entry keeps what it shows.
    return std::nullopt;
}

// One change to the full record and the text expected on one line because of it. The other fields
// keep their values from FullRecord().
struct VFormatCase
{
    const char* name;
    // Changes the record in place; an empty function leaves it as FullRecord() made it.
    std::function<void(VLiveCurrentValues&)> set;
    Box box;
    std::size_t line;
    // None means that the update must hold no entry for the line.
    std::optional<std::wstring> text;
};

TEST(ParamInfoTextsTest, ValuesAreRoundedAndUnmeasuredOnesLeftAlone)
{
    // The limits differ by kind: a rail length of 0 is left out while a gap of 0 is written. The
    // gap of -0.2 shows that the sign is tested before rounding, since rounding first would make
    // it a plain zero. The system coordinate 0x80000000 must print as 2147483648, which a signed
    // 32-bit value could not hold.
    const VFormatCase cases[] = {
        {"roll", [](VLiveCurrentValues& v) { v.kren = 0.12345f; }, Box::ROLL_PITCH, 0, L"0.123"},
        {"gnss latitude", [](VLiveCurrentValues& v) { v.gpsLatitude = 55.123456; }, Box::GNSS, 0, L"55.1235"},
        {"dpp of 32 bits", [](VLiveCurrentValues& v) { v.dpp = 0xFFFFFFFFu; }, Box::DPP, 0, L"4294967295"},
        {"system coordinate", [](VLiveCurrentValues& v) { v.raCoord = 0x80000000u; }, Box::DPP, 2, L"2147483648"},
        {"rail length", [](VLiveCurrentValues& v) { v.railLenRight = 25.04f; }, Box::RAIL_LENGTH, 1, L"25.0"},
        {"rail length 0", [](VLiveCurrentValues& v) { v.railLenLeft = 0; }, Box::RAIL_LENGTH, 0, std::nullopt},
        {"rail length -1", [](VLiveCurrentValues& v) { v.railLenLeft = -1; }, Box::RAIL_LENGTH, 0, std::nullopt},
        {"optical gap 0", [](VLiveCurrentValues& v) { v.zazorRight = 0; }, Box::ZAZOR_OPTICAL, 1, L"0"},
        {"optical gap -1", [](VLiveCurrentValues& v) { v.zazorLeft = -1; }, Box::ZAZOR_OPTICAL, 0, std::nullopt},
        {"optical gap -0.2", [](VLiveCurrentValues& v) { v.zazorLeft = -0.2f; }, Box::ZAZOR_OPTICAL, 0, std::nullopt},
        {"magnetic gap", [](VLiveCurrentValues& v) { v.magZazorRight = 4.6f; }, Box::ZAZOR_MAGNETIC, 1, L"5"},
        {"magnetic gap -1", [](VLiveCurrentValues& v) { v.magZazorLeft = -1; }, Box::ZAZOR_MAGNETIC, 0, std::nullopt},
        {"path", [](VLiveCurrentValues& v) { v.path = 99.4; }, Box::DPP, 1, L"99"},
        {"step left X", [](VLiveCurrentValues&) {}, Box::PROFILE_STEP, 0, std::nullopt},
        {"step right Y", [](VLiveCurrentValues&) {}, Box::PROFILE_STEP, 3, std::nullopt},
    };
    for (const VFormatCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that no change carries over to the next one.
        VLiveCurrentValues values = FullRecord();
        c.set(values);
        EXPECT_EQ(TextOf(MakeParamTexts(values), c.box, c.line), c.text);
    }
}

// The panel alone in a frame.
class ParamInfoPanelWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // At the screen's left edge: the page is nearly as wide as the test's screen.
        frame = new wxFrame(nullptr, wxID_ANY, L"Параметры", wxPoint(0, 20), wxSize(400, 300));
        panel = new VLiveParamInfoPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        // Fitting replaces the 400 by 300 size given above with the smallest size that holds the
        // page, so the picture test sees the page at its minimum size.
        frame->SetSizerAndFit(sizer);
        frame->Show();
        // The tests read focus, positions and pixels, which are settled only once the window has
        // been shown and painted.
        WaitForPainted(*frame);
    }

    void TearDown() override
    {
        // TearDown() runs even when SetUp() ends early, and then no frame exists yet.
        if (frame)
            frame->Destroy();
        // Destroy() on a frame only schedules its deletion, so pending window work is run here,
        // before the next test opens its own frame.
        FlushWindows();
    }

    // The box must exist and have that line; nothing is checked here.
    wxString Text(Box box, std::size_t line) const { return panel->GetBox(box)->GetText(line); }

    wxFrame* frame = nullptr;
    // Owned by the frame, which deletes it as its child; it must not be deleted separately.
    VLiveParamInfoPanel* panel = nullptr;
};

// Where one box belongs and what it holds. The position counts rows first, and inProfile tells
// which grid it counts in: {0, 0} is DPP on the page but PROFILE inside the rail-profile frame.
struct VBoxLayoutCase
{
    Box box;
    bool inProfile;
    wxGBPosition position;
    wxGBSpan span;
    wxString title;
    std::vector<wxString> lines;
    // The widest value a line shows, which it holds whole.
    const wchar_t* widest;
};

TEST_F(ParamInfoPanelWindowTest, TheValuePanelsSitInTheirCells)
{
    // The cells interlock: in column 7, SHORT_IRREGULARITIES takes rows 0 and 1 and PLAN row 2,
    // while in columns 3 to 6 the profile frame fills rows 1 and 2. Moving one box usually means
    // changing the rows of its neighbours too.
    const std::vector<VBoxLayoutCase> cases = {
        {Box::DPP, false, {0, 0}, {1, 1}, L"ДПП", {L"код дпп", L"пр. путь", L"сист.коорд"}, L"4294967295"},
        {Box::PITS, false, {0, 1}, {1, 1}, L"Просадки", {L"левая", L"правая"}, L"1580.0"},
        {Box::RICH, false, {0, 2}, {1, 1}, L"Рихтовки", {L"левая", L"правая"}, L"1580.0"},
        {Box::TEMPERATURE, false, {0, 3}, {1, 1}, L"Температура", {L"левая", L"правая"}, L"1580.0"},
        {Box::WEAR, false, {0, 4}, {1, 1}, L"Износы", {L"левый", L"правый"}, L"1580.0"},
        {Box::ZAZOR_OPTICAL, false, {0, 5}, {1, 1}, L"Зазор опт.", {L"левый", L"правый"}, L"1580.0"},
        {Box::ZAZOR_MAGNETIC, false, {0, 6}, {1, 1}, L"Зазор магн.", {L"левый", L"правый"}, L"1580.0"},
        {Box::SHORT_IRREGULARITIES, false, {0, 7}, {2, 1}, L"Короткие неровности",
         {L"левый 0.2м", L"правый 0.2м", L"левый 0.7м", L"правый 0.7м", L"левый 1.5м", L"правый 1.5м"}, L"1580.0"},
        {Box::BUKS_ACCELERATIONS, false, {0, 8}, {2, 1}, L"Ускорения буксы",
         {L"Лев. X", L"Лев. Y", L"Лев. Z", L"Прав. X", L"Прав. Y", L"Прав. Z"}, L"-100.00"},
        {Box::GNSS, false, {1, 0}, {1, 1}, L"Коорд. СНС", {L"широта", L"долгота", L"высота"}, L"-180.0000"},
        {Box::ACCELERATIONS, false, {1, 1}, {1, 1}, L"Ускорения", {L"верт", L"гор", L"продол"}, L"1580.0"},
        {Box::GAUGE, false, {1, 2}, {1, 1}, L"ШК", {L"спереди", L"главная", L"сзади"}, L"1580.0"},
        {Box::INERTIAL, false, {2, 0}, {1, 1}, L"Коорд. ИНС", {L"широта", L"долгота"}, L"-180.0000"},
        {Box::LEVEL_SLOPE, false, {2, 1}, {1, 1}, L"Уровень/Уклон", {L"уровень", L"уклон"}, L"1580.0"},
        {Box::ROLL_PITCH, false, {2, 2}, {1, 1}, L"Крен/Тангаж", {L"крен", L"тангаж"}, L"-180.000"},
        {Box::PLAN, false, {2, 7}, {1, 1}, L"План", {L"кривизна", L"курс"}, L"1580.0"},
        {Box::RAIL_LENGTH, false, {2, 8}, {1, 1}, L"Длина рельса", {L"левая", L"правая"}, L"1580.0"},
        {Box::PROFILE, true, {0, 0}, {1, 1}, L"", {L"шк", L"изн. лев", L"изн. пр"}, L"1580.0"},
        {Box::PROFILE_INNER_WEAR, true, {0, 1}, {1, 1}, L"Износ внутр.", {L"левый", L"правый"}, L"1580.0"},
        {Box::PROFILE_OUTER_WEAR, true, {0, 2}, {1, 1}, L"Износ внешн.", {L"левый", L"правый"}, L"1580.0"},
        {Box::PROFILE_VERTICAL_WEAR, true, {0, 3}, {1, 1}, L"Износ верт.", {L"левый", L"правый"}, L"1580.0"},
        {Box::PROFILE_CANT, true, {1, 0}, {1, 1}, L"Подуклонка", {L"левая", L"правая"}, L"1580.0"},
        {Box::PROFILE_TILT, true, {1, 1}, {1, 1}, L"Наклон", {L"левый", L"правый"}, L"1580.0"},
        {Box::PROFILE_STEP, true, {1, 2}, {1, 2}, L"Ступенька", {L"левый X", L"прав X", L"левый Y", L"прав Y"}, L"1580.0"},
    };
    // Ties the table to the enumeration: a box added to the panel fails here until it gets a row
    // above.
    ASSERT_EQ(cases.size(), PARAM_BOX_COUNT);
    auto* page = dynamic_cast<wxGridBagSizer*>(panel->GetSizer());
    ASSERT_NE(page, nullptr);
    // The rail-profile frame takes rows 1 and 2 of columns 3 to 6.
    wxGBSizerItem* profileItem = page->FindItemAtPosition({1, 3});
    ASSERT_NE(profileItem, nullptr);
    auto* profile = dynamic_cast<wxStaticBoxSizer*>(profileItem->GetSizer());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetStaticBox()->GetLabel(), L"Полный профиль рельса");
    EXPECT_EQ(profileItem->GetSpan(), wxGBSpan(2, 4));

    for (const VBoxLayoutCase& c : cases)
    {
        // Converted as UTF-8 so that the Cyrillic label stays readable in the failure message
        // whatever the locale.
        SCOPED_TRACE(c.lines.front().ToStdString(wxConvUTF8));
        VScreenBox* box = panel->GetBox(c.box);
        ASSERT_NE(box, nullptr);
        auto* grid = dynamic_cast<wxGridBagSizer*>(box->GetContainingSizer());
        ASSERT_NE(grid, nullptr);
        // Both sides are booleans, so one line checks two cases: a page box must sit in the page
        // grid, and a profile box must sit in another one.
        EXPECT_EQ(grid == page, !c.inProfile);
        // Windows inside a wxStaticBoxSizer belong to its static box as children, not to the panel
        // around it.
        EXPECT_EQ(box->GetParent() == profile->GetStaticBox(), c.inProfile);
        wxGBSizerItem* item = grid->FindItem(box);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetPos(), c.position);
        EXPECT_EQ(item->GetSpan(), c.span);
        EXPECT_EQ(item->GetBorder(), 1);
        // The mask drops other flags, such as alignment, so that only the border on every side and
        // the expansion are compared.
        EXPECT_EQ(item->GetFlag() & (wxALL | wxEXPAND), wxALL | wxEXPAND);

        // The titled frame is the parent of the fields rather than the VScreenBox itself, so it is
        // reached through the first field. When that parent is no static box, the title counts as
        // empty.
        auto* frameBox = dynamic_cast<wxStaticBox*>(box->GetField(0)->GetParent());
        EXPECT_EQ(frameBox ? frameBox->GetLabel() : wxString(), c.title);
        ASSERT_EQ(box->GetCount(), c.lines.size());
        for (std::size_t line = 0; line < c.lines.size(); ++line)
        {
            VScreenBox::Value* field = box->GetField(line);
            wxStaticText* label = nullptr;
            // Keeps the first static text among the children and passes over later ones, so the
            // label must be created before any other static text in the field.
            for (wxWindow* child : field->GetChildren())
                if (!label)
                    label = dynamic_cast<wxStaticText*>(child);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetLabel(), c.lines[line]);
            // Beside the value the field's frame and padding take 18 pixels in the test's theme.
            wxTextCtrl* text = field->GetTextCtrl();
            // The needed width is measured in the control's own font: the BUKS_ACCELERATIONS lines
            // must have room for "-100.00" although the record here shows nothing wider than
            // "-0.44".
            EXPECT_GE(text->GetMinSize().x, text->GetTextExtent(c.widest).x + 18) << WStringToUtf8(c.widest);
            EXPECT_FALSE(field->GetTextCtrl()->IsEditable());
        }
    }
    // "Ступенька" in two columns: right X beside left X, left Y below it.
    VScreenBox* step = panel->GetBox(Box::PROFILE_STEP);
    // Fields run row by row, so index 1 shares the row of index 0 and index 2 starts the next row.
    EXPECT_EQ(step->GetField(1)->GetPosition().y, step->GetField(0)->GetPosition().y);
    EXPECT_GT(step->GetField(1)->GetPosition().x, step->GetField(0)->GetPosition().x);
    EXPECT_GT(step->GetField(2)->GetPosition().y, step->GetField(0)->GetPosition().y);
    // The panel must pass on the size its grid needs, because the frame around it is fitted to
    // that size.
    EXPECT_EQ(panel->GetMinSize(), page->GetMinSize());
}

TEST_F(ParamInfoPanelWindowTest, AnUpdateFillsTheLinesAndUnmeasuredValuesKeepTheirText)
{
    panel->Update(FullRecord());
    for (const VLiveParamText& text : FULL_TEXTS)
    {
        SCOPED_TRACE(text.text);
        EXPECT_EQ(Text(text.box, text.line), text.text);
    }
    // The magnetic gap was missing in the first update already, so there is no earlier text to
    // keep and the line is still empty.
    EXPECT_EQ(Text(Box::ZAZOR_MAGNETIC, 1), L"");
    for (std::size_t line = 0; line < 4; ++line)
        EXPECT_EQ(Text(Box::PROFILE_STEP, line), L"");

    // The next frame measured no gap and no rail length: the values before stay on screen.
    VLiveCurrentValues next = FullRecord();
    // Unlike the magnetic gap above, these four lines already hold texts from the first update, so
    // skipping them must leave 0, 13, 25.0 and 12.5 in place.
    next.zazorLeft = -1;
    next.zazorRight = -1;
    next.railLenLeft = 0;
    next.railLenRight = -1;
    // Measured for the first time, so the empty line gets its text now. Together with the new roll
    // it proves that the second update did run.
    next.magZazorRight = 3.2f;
    next.kren = 1.5f;
    panel->Update(next);
    EXPECT_EQ(Text(Box::ZAZOR_OPTICAL, 0), L"0");
    EXPECT_EQ(Text(Box::ZAZOR_OPTICAL, 1), L"13");
    EXPECT_EQ(Text(Box::RAIL_LENGTH, 0), L"25.0");
    EXPECT_EQ(Text(Box::RAIL_LENGTH, 1), L"12.5");
    EXPECT_EQ(Text(Box::ZAZOR_MAGNETIC, 1), L"3");
    EXPECT_EQ(Text(Box::ROLL_PITCH, 0), L"1.500");
}

TEST_F(ParamInfoPanelWindowTest, ClearingKeepsOnlyRollAndPitch)
{
    panel->Update(FullRecord());
    panel->Clear();
    for (std::size_t index = 0; index < PARAM_BOX_COUNT; ++index)
    {
        // The cast relies on the box values running from 0 to PARAM_BOX_COUNT - 1 without gaps.
        const Box box = static_cast<Box>(index);
        for (std::size_t line = 0; line < panel->GetBox(box)->GetCount(); ++line)
        {
            SCOPED_TRACE(testing::Message() << "box " << index << " line " << line);
            // One comparison covers both directions: lines of other boxes must be empty, and roll
            // and pitch must not be.
            EXPECT_EQ(Text(box, line).empty(), box != Box::ROLL_PITCH);
        }
    }
    // Not being empty is too weak a check here: the texts must be those from before Clear(), not
    // zeros.
    EXPECT_EQ(Text(Box::ROLL_PITCH, 0), L"0.123");
    EXPECT_EQ(Text(Box::ROLL_PITCH, 1), L"-0.046");
}

// A line only shows: a click leaves the focus where it was and the keys typed then change nothing;
// neither does a line take the focus from the keyboard.
TEST_F(ParamInfoPanelWindowTest, ALineTakesNeitherTheFocusNorTheKeys)
{
    panel->Update(FullRecord());
    // The frame shown gave none of its lines the focus.
    for (std::size_t index = 0; index < PARAM_BOX_COUNT; ++index)
        for (std::size_t line = 0; line < panel->GetBox(static_cast<Box>(index))->GetCount(); ++line)
            EXPECT_FALSE(panel->GetBox(static_cast<Box>(index))->GetField(line)->GetTextCtrl()->HasFocus())
                << index << " " << line;
    // A second, editable field gives the focus a place to be and shows where the typed keys end
    // up.
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    frame->GetSizer()->Add(other);
    // The frame is already laid out and shown, so the added field gets its place only through a
    // new layout.
    frame->Layout();
    other->SetFocus();
    // The focus may arrive only after events have run, and clicking before that would prove
    // nothing about the focus staying.
    ASSERT_TRUE(WaitFor([other] { return other->HasFocus(); }, "the other field to take the focus"));
    wxTextCtrl* gauge = panel->GetBox(Box::GAUGE)->GetField(1)->GetTextCtrl();
    // Ten pixels in from the left and halfway down lands inside the text control and not on its
    // border.
    MovePointerTo(gauge->GetScreenRect().GetPosition() + wxPoint(10, gauge->GetSize().y / 2));
    wxUIActionSimulator user;
    user.MouseClick();
    // Two digits less one backspace leave "7" in the other field; reaching the gauge line instead,
    // the same keys could alter its 1521.1.
    user.Text("77");
    user.Char(WXK_BACK);
    ASSERT_TRUE(WaitFor([other] { return other->GetValue() == L"7"; }, "the keys to reach the other field"));
    EXPECT_FALSE(gauge->HasFocus());
    EXPECT_EQ(gauge->GetValue(), L"1521.1");
    // Covers the keyboard route, such as the Tab key, which the click above does not touch.
    for (std::size_t index = 0; index < PARAM_BOX_COUNT; ++index)
        for (std::size_t line = 0; line < panel->GetBox(static_cast<Box>(index))->GetCount(); ++line)
            EXPECT_FALSE(panel->GetBox(static_cast<Box>(index))->GetField(line)->GetTextCtrl()->CanAcceptFocusFromKeyboard())
                << index << " " << line;
}

TEST_F(ParamInfoPanelWindowTest, ThePageShowsTheValues)
{
    panel->Update(FullRecord());
    // Compares the whole frame, so a change of layout, label or sample value calls for a new
    // picture.
    EXPECT_TRUE(MatchesGolden(GrabPainted(*frame), LiveGolden("paraminfopanel.png"), TEXT_PICTURE));
}

} // namespace
