/*
 * Checks the route name and route section dialogs, first their plain check functions without a
 * window, then the dialogs themselves. The window tests hand RunModalSteps a list of lambdas that
 * run while the dialog is modal; these read and fill the fields, choose list entries and press
 * buttons, while a recorder collects the message boxes. What the dialog returns is checked after
 * the modal loop has ended. The section dialog's tests share one database, built once for their
 * suite, and find the direction list by id 20 and the way list by id 21.
 */
#include "report/routenamedialog.h"
#include "report/routesectiondialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/waysectionentry.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The path starts from the source tree, so the golden pictures are found whatever the working
// directory is.
std::string ReportGolden(const std::string& name)
{
    return (std::filesystem::path(SLEDIX_SOURCE_DIR) / "report/tests/golden" / name).string();
}

// The dialog's text fields in the order they were made.
std::vector<wxTextCtrl*> Fields(wxDialog& dialog)
{
    std::vector<wxTextCtrl*> fields;
    // Only direct children are visited. wxDynamicCast gives null for labels, buttons and combo
    // boxes, so these drop out.
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = wxDynamicCast(child, wxTextCtrl))
            fields.push_back(text);
    return fields;
}

// For the section dialog the four texts come as start kilometre, start metre, end kilometre, end
// metre.
std::vector<std::wstring> FieldTexts(wxDialog& dialog)
{
    std::vector<std::wstring> texts;
    for (wxTextCtrl* field : Fields(dialog))
        texts.push_back(field->GetValue().ToStdWstring());
    return texts;
}

// Fills all fields at once, one text per field in the order of Fields. ChangeValue sends no text
// event, so a handler for typing would not run. A wrong number of texts ends only this function;
// the calling step goes on with the fields unchanged.
void Type(wxDialog& dialog, const std::vector<std::wstring>& texts)
{
    const std::vector<wxTextCtrl*> fields = Fields(dialog);
    ASSERT_EQ(fields.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        fields[i]->ChangeValue(texts[i]);
}

// Throws when the id is unknown or belongs to another kind of window, so callers can use the
// reference without a null check.
wxComboBox& List(wxDialog& dialog, int id)
{
    auto* list = wxDynamicCast(dialog.FindWindow(id), wxComboBox);
    if (!list)
        throw std::logic_error("the dialog has no list " + std::to_string(id));
    return *list;
}

std::vector<std::wstring> Entries(wxComboBox& list)
{
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetString(i).ToStdWstring());
    return entries;
}

// Chooses the entry as the user does: the list shows it and tells the dialog.
void Choose(wxDialog& dialog, int id, const std::wstring& entry)
{
    wxComboBox& list = List(dialog, id);
    // The flag makes the search case-sensitive.
    const int index = list.FindString(entry, true);
    ASSERT_NE(index, wxNOT_FOUND) << WStringToUtf8(entry);
    list.SetSelection(index);
    // SetSelection changes the list without sending an event, so the event a user's choice would
    // cause is built by hand. ProcessEvent runs the handlers before it returns, so a caller can
    // check the refilled lists and fields right after Choose.
    wxCommandEvent choice(wxEVT_COMBOBOX, id);
    choice.SetEventObject(&list);
    choice.SetInt(index);
    list.GetEventHandler()->ProcessEvent(choice);
}

TEST(RouteDialogChecksTest, AnyNameButAnEmptyOneIsAccepted)
{
    // The check returns the text to show, and an empty text means the name is accepted.
    EXPECT_EQ(RouteNameError(L""), L"Маршрут не может иметь пустое имя");
    for (const std::wstring name : {L" ", L"   ", L"Маршрут 1", L"A/B", L"\t"})
        EXPECT_EQ(RouteNameError(name), L"") << WStringToUtf8(name);
}

TEST(RouteDialogChecksTest, TheChecksReadTheLeadingIntegerOfAField)
{
    struct Case
    {
        std::wstring text;
        std::int32_t value;
    };
    // Blanks and tabs before the number are skipped, one sign is taken, and reading stops at the
    // first character that is no digit: "250.7" gives 250 and "  12abc" gives 12. Leading zeros do
    // not make the number octal. The last two rows are the ends of the 32-bit range.
    const Case read[] = {
        {L"250", 250},         {L"250.7", 250},  {L"  12abc", 12},         {L"\t3", 3},
        {L"-5", -5},           {L"+7x", 7},      {L"007", 7},              {L"2147483647", 2147483647},
        {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : read)
        EXPECT_EQ(ReadLeadingInteger(c.text), c.value) << WStringToUtf8(c.text);
    // No digit follows the optional blanks and sign here. "- 5" fails because a blank may stand
    // before the sign but not after it.
    for (const std::wstring text : {L"", L"   ", L"abc", L"+", L"- 5", L".5", L"км"})
        EXPECT_THROW(ReadLeadingInteger(text), std::invalid_argument) << WStringToUtf8(text);
    // The first two lie one past each end of the 32-bit range; the other two do not fit 64 bits
    // either. Too large a number is thus told apart from no number by the type of the exception.
    for (const std::wstring text : {L"2147483648", L"-2147483649", L"99999999999999999999", L"-99999999999999999999"})
        EXPECT_THROW(ReadLeadingInteger(text), std::out_of_range) << WStringToUtf8(text);
}

TEST(RouteDialogChecksTest, ASectionMustLieInsideItsWayAndStartBeforeItEnds)
{
    const std::wstring outside = L"Введённые координаты выходят за границы пути";
    const std::wstring order = L"Координаты начала должны быть меньше координат конца";
    // The way runs from 10 km 1 m to 15 km 500 m, and both ends belong to it.
    const VSectionLimits way{10, 1, 15, 500};
    struct Case
    {
        const char* title;
        VSectionLimits typed;
        std::wstring error;
    };
    // Kilometres decide first and metres only within the same kilometre. 12 km 0 m to 11 km 900 m
    // is out of order although 0 is less than 900, and 15 km 501 m is outside by its metres alone.
    // 9 km 0 m to 9 km 0 m breaks both rules and gets the message about the limits, so that check
    // has to come first.
    const Case cases[] = {
        {"the whole way", {10, 1, 15, 500}, L""},
        {"inside", {12, 0, 12, 1}, L""},
        {"a metre before the start", {10, 0, 15, 500}, outside},
        {"a kilometre before the start", {9, 999, 15, 500}, outside},
        {"a metre after the end", {10, 1, 15, 501}, outside},
        {"a kilometre after the end", {10, 1, 16, 0}, outside},
        {"outside is told before the order", {9, 0, 9, 0}, outside},
        {"start on the end", {10, 500, 10, 500}, order},
        {"start after the end in the kilometre", {12, 0, 11, 900}, order},
        {"start after the end in the metres", {12, 300, 12, 299}, order},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionLimitsError(way, c.typed), c.error) << c.title;
}

TEST(RouteDialogChecksTest, TheFinalConversionTakesOnlyWholeNumbers)
{
    // Kilometres are converted as integers and metres as floating-point numbers, so "500.3" and
    // "1e3" are good metres. A negative kilometre passes too, since this conversion knows nothing
    // of the way's limits.
    const VWaySection section = ConvertSectionFields(L"10", L"500.3", L"-2", L"1e3");
    // None of the four texts carries the size; the conversion sets it itself.
    EXPECT_EQ(section.size, 20u);
    EXPECT_EQ(section.start.km, 10);
    EXPECT_EQ(section.start.m, 500.3f);
    EXPECT_EQ(section.end.km, -2);
    EXPECT_EQ(section.end.m, 1000.0f);
    EXPECT_EQ(ConvertSectionFields(L"0", L"250", L"1", L"0").start.m, 250.0f);
    struct Case
    {
        std::vector<std::wstring> fields;
        std::string text;
    };
    // The whole text must be a number, unlike in ReadLeadingInteger, which takes 12 from "12abc"
    // and skips the blank in " 5". "1.5" is refused because it stands in a kilometre field. The
    // kilometre 2147483648, one past the 32-bit range, gets the same message and exception type as
    // a text without a number.
    const Case refused[] = {
        {{L"12abc", L"0", L"15", L"0"}, "Координата должна быть числом: \"12abc\""},
        {{L"12", L" 5", L"15", L"0"}, "Координата должна быть числом: \" 5\""},
        {{L"12", L"5", L"1.5", L"0"}, "Координата должна быть числом: \"1.5\""},
        {{L"12", L"5", L"15", L""}, "Координата должна быть числом: \"\""},
        {{L"12", L"5", L"15", L"5a"}, "Координата должна быть числом: \"5a\""},
        {{L"2147483648", L"5", L"15", L"0"}, "Координата должна быть числом: \"2147483648\""},
    };
    for (const Case& c : refused)
    {
        // Caught by hand because the message is compared as well as the type. An exception of
        // another type leaves the loop and fails the test.
        try
        {
            ConvertSectionFields(c.fields[0], c.fields[1], c.fields[2], c.fields[3]);
            ADD_FAILURE() << c.text;
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
}

class RouteNameDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // googletest calls TearDown even when SetUp has failed or skipped the test, so the
        // application object is checked before its windows are flushed.
        if (wxTheApp)
            FlushWindows();
    }
};

TEST_F(RouteNameDialogTest, AnEmptyNameKeepsTheDialogOpenAndBlanksAreAName)
{
    // With true the dialog takes the title for creating a route, with false the one for renaming.
    VRouteNameDialog dialog(nullptr, true, L"");
    VMessageBoxRecorder boxes;
    // The first step presses OK on an empty name and must leave the dialog open, or the second
    // step would have no dialog to type into.
    const int result = RunModalSteps(
        dialog,
        {
            [&]
            {
                EXPECT_EQ(dialog.GetTitle(), L"Создание маршрута");
                EXPECT_EQ(FieldTexts(dialog), std::vector<std::wstring>{L""});
                Press(dialog, wxID_OK);
                // A failed ASSERT leaves only this lambda, which is enough to keep the index below
                // from reading an empty list.
                ASSERT_EQ(boxes.GetBoxes().size(), 1u);
                EXPECT_EQ(boxes.GetBoxes()[0].text, L"Маршрут не может иметь пустое имя");
                EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_MASK, wxICON_ERROR);
                EXPECT_TRUE(dialog.IsModal());
            },
            [&]
            {
                Type(dialog, {L"  "});
                Press(dialog, wxID_OK);
            },
        });
    EXPECT_EQ(result, wxID_OK);
    // Still the one box of the first step: the name of two blanks was accepted without a message.
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    // The blanks come back untrimmed.
    EXPECT_EQ(dialog.GetRouteName(), L"  ");
}

TEST_F(RouteNameDialogTest, RenamingStartsFromTheNameAndCancelKeepsIt)
{
    VRouteNameDialog dialog(nullptr, false, L"Осенний");
    VMessageBoxRecorder boxes;
    VTestPicture shot;
    const int result = RunModalSteps(dialog, {[&]
                                              {
                                                  EXPECT_EQ(dialog.GetTitle(), L"Переименование маршрута");
                                                  EXPECT_EQ(FieldTexts(dialog), std::vector<std::wstring>{L"Осенний"});
                                                  // The picture shows the field as the user meets it: with the focus.
                                                  FocusInActiveWindow(*Fields(dialog).at(0));
                                                  // A focus that moves in selects the whole name, one already
                                                  // there does not: the picture shows it selected.
                                                  Fields(dialog).at(0)->SelectAll();
                                                  // The rectangle is the client area in screen
                                                  // coordinates, so the title bar and frame, which
                                                  // depend on the desktop, stay out of the picture. It
                                                  // is grabbed before the new name is typed.
                                                  shot = GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)),
                                                                                    dialog.GetClientSize()));
                                                  // A different name is typed before Cancel; without
                                                  // it the check of GetRouteName below could not tell
                                                  // a discarded edit from no edit.
                                                  Type(dialog, {L"Зимний"});
                                                  Press(dialog, wxID_CANCEL);
                                              }});
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.GetRouteName(), L"Осенний");
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_TRUE(MatchesGolden(shot, ReportGolden("routenamedialog.png"), TEXT_PICTURE));
}

// The directions of the measurement database's fixture, with way "12" beside ways "1", "2" and "3"
// of "90001" (limits 40 km 0 m to 45 km 250 m), the direction "99999" without ways and the
// direction "9Q'" whose only way "1'" runs from 1 km 0 m to 2 km 0 m.
class RouteSectionDialogTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so every test here sees the same rows.
    static void SetUpTestSuite()
    {
        database = std::make_unique<VMeasurementDatabase>();
        // A way gets its limits through a chain of rows: the direction, the way, a period of the
        // way and the section with the kilometres and metres. Way 9901 is added to the existing
        // direction 1001, while direction 9902 gets no way at all. A doubled quote is SQL's way to
        // write one quote inside a text, so '9Q''' stores 9Q' and '1''' stores 1'.
        database->Run({
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9901, 1001, '12')",
            "INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9901, 9901, "
            "'2000-01-01', '9999-12-31')",
            "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
            "end_km, end_m) VALUES (9901, 9901, 1001, 40, 0, 45, 250)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9902, '99999', 'Без путей', 0)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9903, '9Q''', 'Кавычка', 0)",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9903, 9903, '1''')",
            "INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9903, 9903, "
            "'2000-01-01', '9999-12-31')",
            "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
            "end_km, end_m) VALUES (9903, 9903, 1001, 1, 0, 2, 0)",
        });
    }
    // Frees the database when the suite ends; the static pointer alone would hold it until the
    // process exits.
    static void TearDownTestSuite() { database.reset(); }

    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        if (wxTheApp)
            FlushWindows();
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, as the pointer is null outside
    // them.
    static VIBDatabase& Database() { return *database->GetDatabase(); }

    static inline std::unique_ptr<VMeasurementDatabase> database;
};

TEST_F(RouteSectionDialogTest, OkAtOnceGivesTheWholeFirstWayOfTheFirstDirection)
{
    VMessageBoxRecorder boxes;
    VRouteSectionDialog dialog(nullptr, Database(), true);
    VTestPicture shot;
    const int result = RunModalSteps(
        dialog,
        {[&]
         {
             EXPECT_EQ(dialog.GetTitle(), L"Создание участка");
             const std::vector<std::wstring> directions = Entries(List(dialog, 20));
             ASSERT_FALSE(directions.empty());
             EXPECT_EQ(directions.front(), L"90001 - Тестовое направление");
             EXPECT_EQ(List(dialog, 20).GetValue(), L"90001 - Тестовое направление");
             // The ways are sorted as texts, so "12" stands before "2".
             EXPECT_EQ(Entries(List(dialog, 21)), (std::vector<std::wstring>{L"1", L"12", L"2", L"3"}));
             EXPECT_EQ(List(dialog, 21).GetValue(), L"1");
             // The fields start with the limits of the chosen way, so OK without any typing gives
             // the whole way.
             EXPECT_EQ(FieldTexts(dialog), (std::vector<std::wstring>{L"10", L"1", L"15", L"500"}));
             FocusInActiveWindow(List(dialog, 20));
             // Whether the focus moving in selected the list's text depends on where it was before.
             List(dialog, 20).SetInsertionPoint(0);
             shot = GrabScreenWhenStill(wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()));
             Press(dialog, wxID_OK);
         }});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    VWaySectionEntry expected = WaySectionEntry(L"90001", L"1", 10, 1, 15, 500);
    EXPECT_EQ(dialog.GetSection(), expected);
    EXPECT_EQ(dialog.GetSection().section.size, 20u);
    EXPECT_TRUE(MatchesGolden(shot, ReportGolden("routesectiondialog.png"), TEXT_PICTURE));
}

TEST_F(RouteSectionDialogTest, RefusedCoordinatesKeepTheDialogOpenWithTheirReason)
{
    VMessageBoxRecorder boxes;
    VRouteSectionDialog dialog(nullptr, Database(), true);
    struct Case
    {
        const char* title;
        std::vector<std::wstring> fields;
        std::wstring box;
    };
    // OK passes through two stages: the limits are checked on leading integers, then the whole
    // texts are converted. The first four rows fail the limits; 10 km 0 m, for one, lies a metre
    // before the way's start. An empty field has no leading integer to check, yet its box shows
    // the same wording as the conversion's error.
    const Case cases[] = {
        {"start on the end", {L"10", L"500", L"10", L"500"}, L"Координаты начала должны быть меньше координат конца"},
        // The checks compare whole metres: 500.3 and 500.7 are both 500.
        {"within one metre", {L"10", L"500.3", L"10", L"500.7"}, L"Координаты начала должны быть меньше координат конца"},
        {"before the way", {L"10", L"0", L"12", L"0"}, L"Введённые координаты выходят за границы пути"},
        {"after the way", {L"10", L"1", L"15", L"501"}, L"Введённые координаты выходят за границы пути"},
        // 12 km passes the checks; the whole text is no number.
        {"letters after the digits", {L"12abc", L"1", L"15", L"500"}, L"Координата должна быть числом: \"12abc\""},
        {"no digits", {L"", L"1", L"15", L"500"}, L"Координата должна быть числом: \"\""},
    };
    std::vector<std::function<void()>> steps;
    // The lambdas run only later, inside RunModalSteps. Capturing c by reference still works then,
    // because c refers to an element of cases, which outlives the call.
    for (const Case& c : cases)
        steps.push_back(
            [&]
            {
                SCOPED_TRACE(c.title);
                // Cleared for each case, so that exactly one box is expected every time.
                boxes.Clear();
                Type(dialog, c.fields);
                Press(dialog, wxID_OK);
                ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
                EXPECT_EQ(boxes.GetBoxes()[0].text, c.box);
                EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
                EXPECT_TRUE(dialog.IsModal());
                // A refused OK must leave no transaction open on the database the suite shares.
                EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
            });
    // The last step closes the same dialog with good values, which shows that the refusals before
    // it left it usable. The limits are checked with 250, but the result keeps 250.7.
    steps.push_back(
        [&]
        {
            Type(dialog, {L"12", L"250.7", L"15", L"500"});
            Press(dialog, wxID_OK);
        });
    EXPECT_EQ(RunModalSteps(dialog, steps), wxID_OK);
    EXPECT_EQ(dialog.GetSection(), WaySectionEntry(L"90001", L"1", 12, 250.7f, 15, 500));
}

TEST_F(RouteSectionDialogTest, AnEditShowsTheSectionsWayOrTheFirstWhenItIsGone)
{
    VMessageBoxRecorder boxes;
    struct Case
    {
        const char* title;
        VWaySectionEntry section;
        std::wstring direction;
        std::vector<std::wstring> ways;
        std::wstring way;
        std::vector<std::wstring> fields;
        VWaySectionEntry result;
    };
    // The fields show whole metres, rounded: 0.4 becomes 0 and 999.6 becomes 1000. OK reads the
    // fields back, so the section changes even though nobody typed anything, and the expected
    // result is a copy with the rounded metres. The metres 1000 are not carried over into 22 km 0
    // m.
    VWaySectionEntry onWay2 = WaySectionEntry(L"90001", L"2", 20, 0.4f, 21, 999.6f);
    // The dialog has no field for these two; they must come through OK as they were given.
    onWay2.repairProjectId = 7;
    onWay2.useRepairProject = true;
    VWaySectionEntry onWay2Result = onWay2;
    onWay2Result.section.start.m = 0;
    onWay2Result.section.end.m = 1000;
    // When the way or direction is gone, the first one is shown instead, but the coordinates stay
    // those of the section. 11 km 0 m to 12 km 0 m fits inside way "1", which runs from 10 km 1 m
    // to 15 km 500 m, so OK accepts it and the result names the new way.
    const Case cases[] = {
        // Way "2", not "12", which also holds the digit; fields the dialog does not edit stay.
        {"way 2 beside way 12", onWay2, L"90001 - Тестовое направление", {L"1", L"12", L"2", L"3"}, L"2",
         {L"20", L"0", L"21", L"1000"}, onWay2Result},
        {"a way that is gone", WaySectionEntry(L"90001", L"7", 11, 0, 12, 0), L"90001 - Тестовое направление",
         {L"1", L"12", L"2", L"3"}, L"1", {L"11", L"0", L"12", L"0"}, WaySectionEntry(L"90001", L"1", 11, 0, 12, 0)},
        {"a direction that is gone", WaySectionEntry(L"77777", L"9", 13, 0, 14, 0), L"90001 - Тестовое направление",
         {L"1", L"12", L"2", L"3"}, L"1", {L"13", L"0", L"14", L"0"}, WaySectionEntry(L"90001", L"1", 13, 0, 14, 0)},
        {"codes with quotes", WaySectionEntry(L"9Q'", L"1'", 1, 100, 1, 900), L"9Q' - Кавычка", {L"1'"}, L"1'",
         {L"1", L"100", L"1", L"900"}, WaySectionEntry(L"9Q'", L"1'", 1, 100, 1, 900)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        VRouteSectionDialog dialog(nullptr, Database(), false);
        // The section is set before the dialog is shown, and the step then finds the lists and
        // fields already filled from it.
        dialog.SetSection(c.section);
        const int result = RunModalSteps(dialog, {[&]
                                                  {
                                                      EXPECT_EQ(dialog.GetTitle(), L"Редактирование участка");
                                                      EXPECT_EQ(List(dialog, 20).GetValue(), c.direction);
                                                      EXPECT_EQ(Entries(List(dialog, 21)), c.ways);
                                                      EXPECT_EQ(List(dialog, 21).GetValue(), c.way);
                                                      EXPECT_EQ(FieldTexts(dialog), c.fields);
                                                      Press(dialog, wxID_OK);
                                                  }});
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetSection(), c.result);
    }
    // Falling back to the first way or direction happens without a message.
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

TEST_F(RouteSectionDialogTest, ChoosingADirectionOrAWayProposesItsLimits)
{
    VMessageBoxRecorder boxes;
    VRouteSectionDialog dialog(nullptr, Database(), true);
    const int result = RunModalSteps(
        dialog,
        {
            [&]
            {
                // Choosing a way overwrites the fields with its limits, here 40 km 0 m to 45 km
                // 250 m.
                Choose(dialog, 21, L"12");
                EXPECT_EQ(FieldTexts(dialog), (std::vector<std::wstring>{L"40", L"0", L"45", L"250"}));
                // A new direction refills the way list, selects its first way and proposes that
                // way's limits, all within this one choice.
                Choose(dialog, 20, L"9Q' - Кавычка");
                EXPECT_EQ(Entries(List(dialog, 21)), std::vector<std::wstring>{L"1'"});
                EXPECT_EQ(FieldTexts(dialog), (std::vector<std::wstring>{L"1", L"0", L"2", L"0"}));
                EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
                // Without ways the limits cannot be found; the fields keep what they held.
                Choose(dialog, 20, L"99999 - Без путей");
                EXPECT_TRUE(Entries(List(dialog, 21)).empty());
                EXPECT_EQ(List(dialog, 21).GetValue(), L"");
                ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
                EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не найдены границы пути \"\" направления \"99999\"");
                EXPECT_EQ(FieldTexts(dialog), (std::vector<std::wstring>{L"1", L"0", L"2", L"0"}));
                boxes.Clear();
                // OK looks the limits up again, so the same message comes a second time, and the
                // dialog stays open.
                Press(dialog, wxID_OK);
                ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
                EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не найдены границы пути \"\" направления \"99999\"");
                EXPECT_TRUE(dialog.IsModal());
                EXPECT_EQ(Database().GetOpenTransactionCount(), 0u);
            },
            [&]
            {
                // Choosing a direction that has ways makes the dialog usable again. The typed
                // start of 1 km 500 m lies inside way "1'", and the end is the way's own last
                // point.
                Choose(dialog, 20, L"9Q' - Кавычка");
                Type(dialog, {L"1", L"500", L"2", L"0"});
                Press(dialog, wxID_OK);
            },
        });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSection(), WaySectionEntry(L"9Q'", L"1'", 1, 500, 2, 0));
}

TEST_F(RouteSectionDialogTest, WithoutAConnectionEachFailureIsShownAndTheDialogStaysOpen)
{
    // The recorder has to exist before the dialog, because the constructor already reads the
    // database and shows its error.
    VMessageBoxRecorder boxes;
    VIBDatabase unconnected;
    VRouteSectionDialog dialog(nullptr, unconnected, true);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    const int result = RunModalSteps(dialog, {[&]
                                              {
                                                  EXPECT_TRUE(Entries(List(dialog, 20)).empty());
                                                  EXPECT_TRUE(Entries(List(dialog, 21)).empty());
                                                  EXPECT_EQ(FieldTexts(dialog),
                                                            (std::vector<std::wstring>{L"", L"", L"", L""}));
                                                  boxes.Clear();
                                                  Press(dialog, wxID_OK);
                                                  // An EXPECT rather than an ASSERT: a failed ASSERT
                                                  // would leave the lambda before Cancel is pressed,
                                                  // and the dialog would still be open.
                                                  EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
                                                  EXPECT_TRUE(dialog.IsModal());
                                                  Press(dialog, wxID_CANCEL);
                                              }});
    EXPECT_EQ(result, wxID_CANCEL);
    // Nothing was loaded or accepted, so the section still has empty codes and zero coordinates.
    EXPECT_EQ(dialog.GetSection(), WaySectionEntry(L"", L"", 0, 0, 0, 0));
}

} // namespace
