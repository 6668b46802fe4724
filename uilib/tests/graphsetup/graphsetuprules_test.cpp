/*
 * Exercises the graph setup rules without a window: a test builds them on a graphics folder and an
 * optional layout file, edits the layout through its reference or the setters, and calls
 * SaveLayout. The questions and errors that saving raises go to a recorder, which replies from a
 * prepared list, and the resulting file is compared with the layout in memory. Setters for areas
 * and graphs act on the current selection, so SelectArea or SelectGraph has to come before them.
 * The conversions between stored values and shown texts, and the row of colour pickers, are tested
 * by themselves first.
 */
#include "uilib/graphsetup/graphsetuprules.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "grlib/drawing/colorlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The narrow form of the path is read as UTF-8, so the Cyrillic file names used below come through
// where the platform's narrow path encoding is UTF-8.
std::wstring Wide(const std::filesystem::path& path)
{
    return Utf8ToWString(path.string());
}

// The boxes the rules asked for, answered from a list of answers given in advance.
struct VPromptRecorder
{
    struct VQuestion
    {
        std::wstring text;
        std::wstring caption;
    };

    // Both callbacks capture this, so the recorder has to outlive the prompts made from it. In
    // these tests it is a local that stays in scope during SaveLayout.
    VGraphSetupPrompts Prompts()
    {
        return VGraphSetupPrompts{[this](const std::wstring& text, const std::wstring& caption) {
                                      questions.push_back({text, caption});
                                      // With the answers used up the reply is No. A test that
                                      // gives no answers therefore also fails its save if an
                                      // unexpected question comes up.
                                      const bool yes = !answers.empty() && answers.front();
                                      if (!answers.empty())
                                          answers.erase(answers.begin());
                                      return yes;
                                  },
                                  [this](const std::wstring& text) { errors.push_back(text); }};
    }

    // Used up from the front, one per question: {false, true} refuses the first, accepts the
    // second and refuses a third.
    std::vector<bool> answers;
    std::vector<VQuestion> questions;
    std::vector<std::wstring> errors;
};

VGraphLayout Graph(const std::wstring& name)
{
    VGraphLayout graph;
    graph.name = name;
    return graph;
}

// Both values are percentages of the page, so Area(40, 60) starts at 40 and ends exactly at the
// edge, 100.
VAreaLayout Area(std::uint32_t relPos, std::uint32_t relSize)
{
    VAreaLayout area;
    area.relPos = relPos;
    area.relSize = relSize;
    return area;
}

// A layout file of two areas, the second with two graphs, as a user has saved it.
VChartLayout SavedLayout()
{
    VChartLayout layout;
    layout.SetName(L"Геометрия");
    layout.SetGroup(L"Путь");
    VAreaLayout first = Area(0, 40);
    first.name = L"Ширина";
    VAreaLayout second = Area(40, 60);
    second.name = L"Уровень";
    // Differs from the area's own name, which makes it visible when selecting the area copies that
    // name to the axes.
    second.axes.name = L"старое имя осей";
    // A fixed minimum beside an automatic maximum gives one layout with both states of the limit
    // controls.
    second.axes.minY = L"-50";
    second.axes.maxY = L"auto";
    second.axes.graphs = {Graph(L"Уровень"), Graph(L"Просадки")};
    second.axes.graphs[1].dataType = L"PARAMETER(PIT_LEFT)";
    // Has one decimal more than the width field shows, so selecting this graph changes the stored
    // width to 0.24.
    second.axes.graphs[1].width = 0.237;
    // Three colours for a row of ten pickers, each with a different alpha. The last one, 0xcc, is
    // where the slider ends up.
    second.axes.graphs[1].SetColors(L"0x11223344;0x55667788;0x99aabbcc");
    layout.areas = {first, second};
    return layout;
}

// Saving here has to fail, which the failed write test depends on; the other tests that use it do
// not save. The closing slash matters because the expected path is made by appending the file name
// directly.
const std::wstring NO_GRAPHICS_FOLDER = L"/nonexistent/graphics/";

} // namespace

TEST(LayoutChoiceTest, ShowsAndStoresTheTwoValues)
{
    struct VCase
    {
        const VLayoutChoice* choice;
        std::uint32_t value;
        std::wstring shown;
    };
    // A stored number other than 0 and 1 is shown with the text of 0: 7 appears as "База данных".
    // Turning that shown text back into a value gives 0, not 7.
    const VCase cases[] = {
        {&APRINFO_SOURCE_CHOICE, 0, L"База данных"}, {&APRINFO_SOURCE_CHOICE, 1, L"Файл"},
        {&APRINFO_SOURCE_CHOICE, 7, L"База данных"}, {&PATH_BOUNDS_CHOICE, 0, L"По измерениям"},
        {&PATH_BOUNDS_CHOICE, 1, L"По выбранному участку"}, {&PATH_BOUNDS_CHOICE, 2, L"По измерениям"},
        {&ACTUAL_DATE_CHOICE, 0, L"Текущая"}, {&ACTUAL_DATE_CHOICE, 1, L"Дата поездки"},
        {&ACTUAL_DATE_CHOICE, 3, L"Текущая"}};
    for (const VCase& c : cases)
        EXPECT_EQ(c.choice->GetText(c.value), c.shown) << c.value;

    struct VTextCase
    {
        const VLayoutChoice* choice;
        std::wstring text;
        std::uint32_t stored;
    };
    // Only the exact text of 0 stores 0; the a-priori source can be typed, anything else is 1.
    const VTextCase texts[] = {{&APRINFO_SOURCE_CHOICE, L"База данных", 0}, {&APRINFO_SOURCE_CHOICE, L"Файл", 1},
                               {&APRINFO_SOURCE_CHOICE, L"база данных", 1}, {&APRINFO_SOURCE_CHOICE, L"", 1},
                               {&PATH_BOUNDS_CHOICE, L"По измерениям", 0}, {&PATH_BOUNDS_CHOICE, L"По выбранному участку", 1},
                               {&ACTUAL_DATE_CHOICE, L"Текущая", 0}, {&ACTUAL_DATE_CHOICE, L"Дата поездки", 1}};
    for (const VTextCase& c : texts)
        EXPECT_EQ(c.choice->GetValue(c.text), c.stored) << c.text;
}

TEST(GraphSetupValuesTest, SpinFieldsShowWholeNumbersInTheirRange)
{
    // The fraction is cut off, not rounded, and the result is held within 0 to 100: 99.99 shows as
    // 99, -0.5 as 0 and 150 as 100.
    const std::pair<double, int> cases[] = {{15, 15}, {15.7, 15}, {99.99, 99}, {-0.5, 0}, {-3, 0}, {150, 100}, {100, 100}};
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(ToSpinValue(value), shown) << value;
}

TEST(GraphSetupValuesTest, WidthIsShownWithTwoDecimalsAndReadOnlyWithAPoint)
{
    // Here the value is rounded, unlike in the spin fields: 0.237 becomes 0.24. Whole widths keep
    // both decimals.
    const std::pair<double, std::wstring> shown[] = {{0.2, L"0.20"}, {0.237, L"0.24"}, {1, L"1.00"}, {12.5, L"12.50"}};
    for (const auto& [width, text] : shown)
        EXPECT_EQ(FormatWidth(width), text);

    // The whole text has to be plain ASCII digits with an optional point. "1mm" is not read as 1,
    // and forms that general number parsers take, such as "nan", "inf" and "1e3", give no value.
    // An empty result differs from 0.0, so the caller can keep the old width.
    const std::pair<std::wstring, std::optional<double>> read[] = {
        {L"0.5", 0.5},          {L"2", 2.0},           {L".5", 0.5},          {L"0", 0.0},
        {L"0,5", std::nullopt}, {L"", std::nullopt},   {L" 1", std::nullopt}, {L"1 ", std::nullopt},
        {L"1mm", std::nullopt}, {L"-1", std::nullopt}, {L"nan", std::nullopt}, {L"inf", std::nullopt},
        {L"1e3", std::nullopt}, {L"٣", std::nullopt}};
    for (const auto& [text, width] : read)
        EXPECT_EQ(ReadWidth(text), width) << text;
}

TEST(GraphSetupValuesTest, ClipCheckBoxStandsForClippingToTheArea)
{
    // The box writes one of two numbers, but reading compares with 15 alone. A stored 1 therefore
    // shows as unchecked, although an unchecked box would write 12.
    EXPECT_EQ(ClipFromCheck(true), 15);
    EXPECT_EQ(ClipFromCheck(false), 12);
    EXPECT_TRUE(IsClipChecked(15));
    EXPECT_FALSE(IsClipChecked(12));
    EXPECT_FALSE(IsClipChecked(1));
}

TEST(ColorRowTest, PickerTakesTheFirstColourOfTheText)
{
    struct VCase
    {
        std::wstring text;
        std::uint32_t picker;
        int slider;
        std::wstring rest;
    };
    // The slider starts at 7 in every case, so an unchanged slider shows.
    const VCase cases[] = {
        {L"", 0xffffffff, 7, L""},
        {L"0x11223344", 0x11223344, 0x44, L""},
        {L"0x11223344;0x55667788", 0x11223344, 0x44, L"0x55667788"},
        {L"0x11223380;", 0x11223380, 0x80, L""},
        {L"red;0x1", 0, 0, L"0x1"},
        {L";0x11223344", 0, 0, L"0x11223344"},
    };
    for (const VCase& c : cases)
    {
        // No case expects this number, so a picker that was left untouched would fail the
        // comparison.
        std::uint32_t picker = 0x12345678;
        int slider = 7;
        std::wstring text = c.text;
        // The call cuts the first colour and its semicolon off the text, so repeated calls walk
        // through a list. The slider receives the lowest byte: 0x11223380 gives 0x80. An empty
        // text means white and leaves the slider alone, while an unreadable item such as "red"
        // sets both to 0 and is still cut off.
        SetPickerFromColorList(picker, slider, text);
        EXPECT_EQ(picker, c.picker) << c.text;
        EXPECT_EQ(slider, c.slider) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(ColorRowTest, ShortTextLeavesTheLaterPickersWhiteAndTheLastAlphaOnTheSlider)
{
    VColorRow row;
    row.Show(L"0x11223344;0x55667788;0x99aabbcc");
    EXPECT_EQ(row.GetPicker(0), 0x11223344u);
    EXPECT_EQ(row.GetPicker(1), 0x55667788u);
    EXPECT_EQ(row.GetPicker(2), 0x99aabbccu);
    // The missing colours are filled with opaque white, but their ff does not reach the slider,
    // which keeps the 0xcc of the third colour.
    for (std::size_t i = 3; i < VColorRow::PICKER_COUNT; ++i)
        EXPECT_EQ(row.GetPicker(i), 0xffffffffu) << i;
    EXPECT_EQ(row.GetAlpha(), 0xcc);
    // Every colour written gets the slider's alpha, whatever alpha its picker holds.
    EXPECT_EQ(row.Compose(), L"0x112233cc;0x556677cc;0x99aabbcc;0xffffffcc;0xffffffcc;0xffffffcc;0xffffffcc;0xffffffcc;"
                             L"0xffffffcc;0xffffffcc");
    // An empty text leaves the slider where the previous graph put it.
    row.Show(L"");
    EXPECT_EQ(row.GetAlpha(), 0xcc);
    EXPECT_EQ(row.GetPicker(0), 0xffffffffu);
}

TEST(ColorRowTest, ButtonsRotateAndResetThePickers)
{
    VColorRow row;
    // The tenth colour ends in ff, which puts the slider at ff. Every composed colour then has the
    // same alpha, and the rotation shows in the other three bytes.
    row.Show(L"0x01010101;0x02020202;0x03030303;0x04040404;0x05050505;0x06060606;0x07070707;0x08080808;0x09090909;"
             L"0x0a0a0aff");
    // The last picker moves to the front and the others shift one place to the right.
    row.Rotate();
    EXPECT_EQ(row.Compose(), L"0x0a0a0aff;0x010101ff;0x020202ff;0x030303ff;0x040404ff;0x050505ff;0x060606ff;0x070707ff;"
                             L"0x080808ff;0x090909ff");
    // 128 is 0x80, the last two digits of each colour composed below. Loading the palette or white
    // afterwards replaces the pickers but keeps this slider value.
    row.SetAlpha(128);
    row.SetDefaultLinePalette();
    EXPECT_EQ(row.Compose(), L"0x3333ff80;0x33ff3380;0xff00ff80;0x99990080;0x3399cc80;0x99336680;0xffcc3380;0x33993380;"
                             L"0x33ffff80;0x00000080");
    row.SetWhite();
    EXPECT_EQ(row.Compose(), L"0xffffff80;0xffffff80;0xffffff80;0xffffff80;0xffffff80;0xffffff80;0xffffff80;0xffffff80;"
                             L"0xffffff80;0xffffff80");
    // Alpha is clamped to one byte, 0 to 255, where a plain cut to the low byte would turn 300
    // into 44.
    row.SetAlpha(300);
    EXPECT_EQ(row.GetAlpha(), 255);
    row.SetAlpha(-4);
    EXPECT_EQ(row.GetAlpha(), 0);
    // Pickers are numbered 0 to 9. An index past the end throws, unlike an alpha out of range.
    EXPECT_THROW(row.SetPicker(10, 0), std::out_of_range);
}

TEST(GraphSetupRulesTest, NewLayoutStartsNamedWithTheCallersFilter)
{
    // An empty file path is what makes the layout new, and the third argument then becomes its
    // filter.
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"station");
    EXPECT_TRUE(rules.IsNewLayout());
    EXPECT_FALSE(rules.GetLoadError());
    EXPECT_EQ(rules.GetLayout().name, L"График");
    EXPECT_EQ(rules.GetLayout().group, L"");
    EXPECT_EQ(rules.GetLayout().filter, L"station");
    EXPECT_EQ(rules.GetLayout().leftMargin, 15);
    EXPECT_EQ(rules.GetLayout().topMargin, 10);
    EXPECT_EQ(APRINFO_SOURCE_CHOICE.GetText(rules.GetLayout().aprinfoSource), L"База данных");
    EXPECT_EQ(PATH_BOUNDS_CHOICE.GetText(rules.GetLayout().pathBounds), L"По измерениям");
    // This choice starts on its second text, while the two above start on their first.
    EXPECT_EQ(ACTUAL_DATE_CHOICE.GetText(rules.GetLayout().actualDate), L"Дата поездки");
    EXPECT_TRUE(rules.GetLayout().areas.empty());
}

TEST(GraphSetupRulesTest, LayoutFileOpensAsItWasSaved)
{
    const VScratchFolder folder;
    // Written by the layout's own Save, so the comparison below covers a full round trip through
    // the file.
    SavedLayout().Save(Wide(folder / "geometry.xml"));
    WriteBytes(folder / "unnamed.xml", "<graphics group='g'/>");

    // The filter argument applies to new layouts. For an opened file it is passed as "ignored" and
    // must not show up in the layout.
    const VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "geometry.xml"), L"ignored");
    EXPECT_FALSE(rules.IsNewLayout());
    EXPECT_FALSE(rules.GetLoadError());
    EXPECT_EQ(rules.GetLayout(), SavedLayout());

    // A file without a name keeps it empty rather than taking the new layout's name.
    const VGraphSetupRules unnamed(Wide(folder.GetPath()), Wide(folder / "unnamed.xml"), L"ignored");
    EXPECT_EQ(unnamed.GetLayout().name, L"");
    // The file gives no filter, and the layout still gets "main" instead of the argument.
    EXPECT_EQ(unnamed.GetLayout().filter, L"main");
}

TEST(GraphSetupRulesTest, OkChecksOnlyTheLastAreaAgainstThePage)
{
    struct VCase
    {
        std::vector<VAreaLayout> areas;
        bool saved;
    };
    // Position plus size of the last area may reach 100 but not pass it: 60 + 40 is saved, 60 + 41
    // is refused. The area at 90 with size 50 ends at 140 and still passes, because another area
    // follows it. In 32 bits 4294967295 + 2 would come out as 1 and look valid.
    const VCase cases[] = {
        {{}, true},
        {{Area(60, 40)}, true},
        {{Area(60, 41)}, false},
        {{Area(90, 50), Area(0, 50)}, true},
        {{Area(0, 50), Area(50, 51)}, false},
        {{Area(100, 0)}, true},
        // Percentages read from a file: their sum must not wrap around to a small number.
        {{Area(4294967295u, 2)}, false},
        {{Area(2, 4294967295u)}, false},
    };
    for (const VCase& c : cases)
    {
        // Each case needs its own folder. A file left by an earlier case would raise the replace
        // question, and the recorder without answers would refuse the save.
        const VScratchFolder folder;
        VGraphSetupRules rules(Wide(folder.GetPath()), L"", L"main");
        rules.GetLayout().areas = c.areas;
        VPromptRecorder recorder;
        EXPECT_EQ(rules.SaveLayout(recorder.Prompts()), c.saved) << c.areas.size();
        EXPECT_EQ(std::filesystem::exists(folder / "График.xml"), c.saved);
        EXPECT_TRUE(recorder.questions.empty());
        // A layout that does not fit the page is refused with one error box and no question, and
        // no file appears.
        if (c.saved)
            EXPECT_TRUE(recorder.errors.empty());
        else
            EXPECT_EQ(recorder.errors,
                      std::vector<std::wstring>{
                          L"Некорректно задан относительный размер или положение области:\nОбласть не должна выходить за границы"});
    }
}

TEST(GraphSetupRulesTest, NewLayoutIsSavedInTheGraphicsFolderUnderItsName)
{
    const VScratchFolder folder;
    // A slash in the name becomes an underscore, so the name cannot lead into another folder:
    // "../Уровень" gives the single file ".._Уровень.xml". Dots and spaces are kept.
    const std::pair<std::wstring, std::string> cases[] = {{L"График", "График.xml"}, {L"Путь 1/2", "Путь 1_2.xml"}, {L"../Уровень", ".._Уровень.xml"}};
    for (const auto& [name, file] : cases)
    {
        VGraphSetupRules rules(Wide(folder.GetPath()), L"", L"main");
        rules.GetLayout().SetName(name);
        VPromptRecorder recorder;
        ASSERT_TRUE(rules.SaveLayout(recorder.Prompts())) << name;
        // A successful save gives the rules a file name, and from then on they count as an opened
        // layout.
        EXPECT_FALSE(rules.IsNewLayout());
        EXPECT_EQ(rules.GetFileName().GetFsPath(), folder / file);
        VChartLayout written;
        written.Load(Wide(folder / file));
        EXPECT_EQ(written, rules.GetLayout());
    }
    // One file for each of the three names: no temporary file is left behind and no subfolder was
    // made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.GetPath()), std::filesystem::directory_iterator()), 3);
}

TEST(GraphSetupRulesTest, NewLayoutAsksBeforeReplacingAFileOfItsName)
{
    const VScratchFolder folder;
    WriteBytes(folder / "Уровень.xml", "someone else's layout");
    VGraphSetupRules rules(Wide(folder.GetPath()), L"", L"main");
    rules.GetLayout().SetName(L"Уровень");

    VPromptRecorder recorder;
    // The first two answers go to the two attempts with the taken name, the third to the second
    // rules object. The save under a free name in between must not use one up.
    recorder.answers = {false, false, true};
    EXPECT_FALSE(rules.SaveLayout(recorder.Prompts()));
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_EQ(recorder.questions[0].text, L"График с заданным именем уже существует. Заменить?");
    EXPECT_EQ(recorder.questions[0].caption, L"Сохранение графика");
    // Refusing leaves the layout new, so the user can still change the name and have the file
    // chosen again.
    EXPECT_TRUE(rules.IsNewLayout());
    EXPECT_EQ(ReadBytes(folder / "Уровень.xml"), "someone else's layout");

    // No again with the same name: asked again, still nothing written.
    EXPECT_FALSE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_EQ(recorder.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(folder / "Уровень.xml"), "someone else's layout");

    // A free name saves without a question; the next name then goes over that file.
    rules.GetLayout().SetName(L"Ширина");
    EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_EQ(recorder.questions.size(), 2u);
    EXPECT_EQ(rules.GetFileName().GetFsPath(), folder / "Ширина.xml");

    // Yes replaces the file.
    VGraphSetupRules second(Wide(folder.GetPath()), L"", L"main");
    second.GetLayout().SetName(L"Уровень");
    EXPECT_TRUE(second.SaveLayout(recorder.Prompts()));
    EXPECT_EQ(recorder.questions.size(), 3u);
    EXPECT_EQ(ReadBytes(folder / "Уровень.xml"), second.GetLayout().SaveText());
    EXPECT_TRUE(recorder.errors.empty());
}

TEST(GraphSetupRulesTest, LayoutOpenedFromAFileIsWrittenOverItWhateverItsName)
{
    const VScratchFolder folder;
    SavedLayout().Save(Wide(folder / "geometry.xml"));
    VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "geometry.xml"), L"main");
    // For an opened layout the name is plain content. The target stays the path it was opened
    // from, and no file of the new name is made.
    rules.GetLayout().SetName(L"Другое имя");
    VPromptRecorder recorder;
    EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_TRUE(recorder.questions.empty());
    VChartLayout written;
    written.Load(Wide(folder / "geometry.xml"));
    EXPECT_EQ(written.name, L"Другое имя");
    EXPECT_FALSE(std::filesystem::exists(folder / "Другое имя.xml"));
}

TEST(GraphSetupRulesTest, FileThatDidNotLoadIsReplacedOnlyWhenTheUserSaysSo)
{
    const VScratchFolder folder;
    // The comma in left_margin is enough to fail the whole load, so neither of the two areas
    // reaches the layout.
    const std::string original = "<graphics name='Мой график' group='Путь' left_margin='15,5'>"
                                 "<area name='Уровень' rel_size='50'/><area name='Ширина'/></graphics>";
    WriteBytes(folder / "mine.xml", original);
    VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "mine.xml"), L"main");
    // The next line dereferences the error, so the test has to stop here if there is none.
    ASSERT_TRUE(rules.GetLoadError());
    EXPECT_NE(rules.GetLoadError()->GetDescription().find(L"left_margin"), std::wstring::npos);
    // Nothing of the file is shown, so OK would write defaults over the user's areas.
    EXPECT_TRUE(rules.GetLayout().areas.empty());

    VPromptRecorder recorder;
    // There are two answers for three saves. If the third save asked as well, it would get No and
    // fail.
    recorder.answers = {false, true};
    EXPECT_FALSE(rules.SaveLayout(recorder.Prompts()));
    ASSERT_EQ(recorder.questions.size(), 1u);
    EXPECT_NE(recorder.questions[0].text.find(Wide(folder / "mine.xml")), std::wstring::npos);
    EXPECT_NE(recorder.questions[0].text.find(L"не удалось прочитать"), std::wstring::npos);
    EXPECT_EQ(recorder.questions[0].caption, L"Сохранение графика");
    // The question comes before any writing, so after No the user's file is still the same byte
    // for byte.
    EXPECT_EQ(ReadBytes(folder / "mine.xml"), original);

    EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_EQ(ReadBytes(folder / "mine.xml"), rules.GetLayout().SaveText());
    // Once written, the file holds what the dialog shows: no more question.
    EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_EQ(recorder.questions.size(), 2u);
    EXPECT_TRUE(recorder.errors.empty());
}

TEST(GraphSetupRulesTest, MissingFileIsReportedAndWrittenWithoutAQuestion)
{
    const VScratchFolder folder;
    VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "gone.xml"), L"main");
    // A missing file counts as a load error just like an unreadable one, but it holds nothing that
    // could be lost, so saving creates it without asking.
    EXPECT_TRUE(rules.GetLoadError());
    VPromptRecorder recorder;
    EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
    EXPECT_TRUE(recorder.questions.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "gone.xml"));
}

TEST(GraphSetupRulesTest, FailedWriteKeepsTheDialogOpenWithItsEdits)
{
    {
        // A new layout whose graphics folder is missing.
        VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
        rules.GetLayout().SetName(L"Уровень");
        rules.GetLayout().areas = {Area(0, 100)};
        VPromptRecorder recorder;
        EXPECT_FALSE(rules.SaveLayout(recorder.Prompts()));
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_NE(recorder.errors[0].find(L"Не удалось записать файл раскладки графиков"), std::wstring::npos);
        EXPECT_NE(recorder.errors[0].find(NO_GRAPHICS_FOLDER + L"Уровень.xml"), std::wstring::npos);
        // The rules take on the file name after a successful write, not before. The next OK works
        // out the path again from the name, and the edits are still in the layout.
        EXPECT_TRUE(rules.IsNewLayout());
        EXPECT_EQ(rules.GetLayout().name, L"Уровень");
        EXPECT_EQ(rules.GetLayout().areas.size(), 1u);
    }
    {
        // An opened file on a full disk stays as it was; the next OK writes it.
        const VScratchFolder folder;
        SavedLayout().Save(Wide(folder / "geometry.xml"));
        const std::string before = ReadBytes(folder / "geometry.xml");
        VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "geometry.xml"), L"main");
        rules.GetLayout().SetName(L"Новое имя");
        VPromptRecorder recorder;
        {
            // The limit lasts until the end of this block. The layout text has to be longer than
            // it for the write to fail, and the second save below needs it gone.
            const VFileSizeLimit limit(64);
            EXPECT_FALSE(rules.SaveLayout(recorder.Prompts()));
        }
        EXPECT_EQ(recorder.errors.size(), 1u);
        // The old content survives a write that fails partway, so the file must not be emptied
        // before the new text is complete.
        EXPECT_EQ(ReadBytes(folder / "geometry.xml"), before);
        EXPECT_EQ(rules.GetLayout().name, L"Новое имя");
        EXPECT_TRUE(rules.SaveLayout(recorder.Prompts()));
        EXPECT_EQ(ReadBytes(folder / "geometry.xml"), rules.GetLayout().SaveText());
    }
}

TEST(GraphSetupRulesTest, LayoutItsReaderWouldRefuseIsNotWritten)
{
    struct VCase
    {
        // A pointer to member lets one loop body put a bad value into a different axes field each
        // time.
        std::wstring VAxesLayout::*field;
        std::wstring value;
    };
    // Zero is a proper number but is refused as a scale, while the other values are not numbers at
    // all.
    const VCase cases[] = {{&VAxesLayout::minY, L"abc"}, {&VAxesLayout::maxY, L"1..2"}, {&VAxesLayout::scaleY, L"0"},
                           {&VAxesLayout::availScaleY, L"много"}};
    for (const VCase& c : cases)
    {
        const VScratchFolder folder;
        SavedLayout().Save(Wide(folder / "geometry.xml"));
        const std::string before = ReadBytes(folder / "geometry.xml");
        VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "geometry.xml"), L"main");
        // Goes straight into the layout, past the setters, so saving itself has to find the bad
        // value. It does so before the old file is touched, and the error quotes the value.
        rules.GetLayout().areas[1].axes.*c.field = c.value;
        VPromptRecorder recorder;
        EXPECT_FALSE(rules.SaveLayout(recorder.Prompts())) << c.value;
        ASSERT_EQ(recorder.errors.size(), 1u);
        EXPECT_NE(recorder.errors[0].find(c.value), std::wstring::npos) << recorder.errors[0];
        EXPECT_EQ(ReadBytes(folder / "geometry.xml"), before);
    }
}

TEST(GraphSetupRulesTest, AreaNameNamesItsAxesToo)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    // GetLayout gives a reference, so a whole layout can be put in place. The selection follows,
    // because its indexes refer to the areas of the new layout.
    rules.GetLayout() = SavedLayout();
    rules.SelectArea(1);
    EXPECT_EQ(rules.GetLevel(), VGraphSetupRules::AREA_LEVEL);
    // Selecting the area is enough to replace the old axes name with the area's name, before any
    // edit is made.
    EXPECT_EQ(rules.GetLayout().areas[1].axes.name, L"Уровень");
    rules.SetAreaName(L"Уровень и просадки");
    EXPECT_EQ(rules.GetLayout().areas[1].name, L"Уровень и просадки");
    EXPECT_EQ(rules.GetLayout().areas[1].axes.name, L"Уровень и просадки");
    EXPECT_EQ(rules.GetLayout().areas[0].name, L"Ширина");
}

TEST(GraphSetupRulesTest, EditsOfAnEntryTheTreeRemovedChangeNothing)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    rules.GetLayout() = SavedLayout();
    rules.SelectGraph(1, 1);
    // The selection still says graph 1, but one graph is left. The current graph therefore has to
    // be looked up by index at each use and found missing; a kept pointer would dangle.
    rules.GetLayout().areas[1].axes.graphs.pop_back();
    // Copied after SelectGraph, because selecting already changes the layout: the width 0.237
    // becomes 0.24.
    const VChartLayout before = rules.GetLayout();
    EXPECT_EQ(rules.GetCurrentGraph(), nullptr);
    rules.SetWidthText(L"3");
    rules.SetClip(true);
    rules.SetTypeTitle(L"Точки");
    rules.ChooseSourceTitle(L"Уровень [мм]");
    rules.SetAlpha(VGraphSetupRules::LINE_COLORS, 1);
    rules.SetDefaultColors(VGraphSetupRules::FILL_COLORS);
    EXPECT_EQ(rules.GetLayout(), before);

    // With two areas, index 5 is accepted without an exception and simply leaves no current area.
    rules.SelectArea(5);
    EXPECT_EQ(rules.GetCurrentArea(), nullptr);
    rules.SetAreaName(L"x");
    rules.SetLimitsMode(false);
    rules.SetMinimumAutomatic(false);
    rules.SetMinimumText(L"3");
    EXPECT_EQ(rules.GetLayout(), before);
}

TEST(GraphSetupRulesTest, LimitFieldsFollowTheirAutomaticBoxes)
{
    struct VCase
    {
        bool maximum;
        std::wstring VAxesLayout::*field;
    };
    for (const VCase& c : {VCase{false, &VAxesLayout::minY}, VCase{true, &VAxesLayout::maxY}})
    {
        VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
        rules.GetLayout().areas = {Area(0, 100)};
        rules.SelectArea(0);
        const auto limit = [&] { return c.maximum ? rules.GetScaleControls().maximum : rules.GetScaleControls().minimum; };
        const auto enabled = [&] {
            return c.maximum ? rules.GetScaleControls().IsMaximumFieldEnabled() : rules.GetScaleControls().IsMinimumFieldEnabled();
        };
        const auto setAutomatic = [&](bool automatic) {
            c.maximum ? rules.SetMaximumAutomatic(automatic) : rules.SetMinimumAutomatic(automatic);
        };
        const auto type = [&](const std::wstring& text) { c.maximum ? rules.SetMaximumText(text) : rules.SetMinimumText(text); };
        // Refers into the areas vector, so it stays valid as long as the loop adds or removes no
        // areas.
        const std::wstring& stored = rules.GetLayout().areas[0].axes.*c.field;

        EXPECT_EQ(limit(), (VLimitControl{true, L""}));
        EXPECT_FALSE(enabled());
        // While the box is ticked the text is kept in the field's control but not stored. Clearing
        // the box then writes the remembered "7".
        type(L"7");
        EXPECT_EQ(stored, L"auto");
        setAutomatic(false);
        EXPECT_TRUE(enabled());
        EXPECT_EQ(stored, L"7");
        // An empty text is stored as it stands and does not turn back into "auto".
        type(L"");
        EXPECT_EQ(stored, L"");
        type(L"-12.5");
        EXPECT_EQ(stored, L"-12.5");
        // Ticking the box stores "auto" but keeps "-12.5" in the disabled field, ready for when
        // the box is cleared again.
        setAutomatic(true);
        EXPECT_EQ(stored, L"auto");
        EXPECT_EQ(limit(), (VLimitControl{true, L"-12.5"}));
    }
}

TEST(GraphSetupRulesTest, ScaleModeSwitchWritesOnlyTheMethod)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    rules.GetLayout() = SavedLayout();
    rules.SelectArea(1);
    // Held by reference, so the checks below see the mode switch without selecting the area again.
    const VScaleControls& scale = rules.GetScaleControls();
    // The stored "-50" gives a cleared box with its text. The stored "auto" gives a ticked box
    // with an empty field.
    EXPECT_EQ(scale, (VScaleControls{true, VLimitControl{false, L"-50"}, VLimitControl{true, L""}}));
    EXPECT_TRUE(scale.AreLimitsEnabled());
    EXPECT_TRUE(scale.IsMinimumFieldEnabled());
    EXPECT_FALSE(scale.IsMaximumFieldEnabled());
    EXPECT_FALSE(scale.AreScalesEnabled());

    const VAxesLayout before = rules.GetLayout().areas[1].axes;
    rules.SetLimitsMode(false);
    EXPECT_EQ(rules.GetLayout().areas[1].axes.scaleMethod, L"Масштаб");
    EXPECT_FALSE(scale.AreLimitsEnabled());
    EXPECT_FALSE(scale.IsMinimumFieldEnabled());
    EXPECT_TRUE(scale.AreScalesEnabled());
    rules.SetLimitsMode(true);
    // The limits survive the trip through the other mode: the minimum is still "-50" although its
    // field was disabled meanwhile.
    EXPECT_EQ(rules.GetLayout().areas[1].axes, before);

    // Only the exact text is the limits mode.
    struct VCase
    {
        std::wstring method;
        bool limits;
    };
    for (const VCase& c : {VCase{L"Предельные значения", true}, VCase{L"Масштаб", false}, VCase{L"предельные значения", false},
                           VCase{L"", false}})
    {
        // The mode is worked out from the text on selection, so the text has to be set first and
        // the area selected after it.
        rules.GetLayout().areas[0].axes.scaleMethod = c.method;
        rules.SelectArea(0);
        EXPECT_EQ(rules.GetScaleControls().limitsMode, c.limits) << c.method;
    }
}

TEST(GraphSetupRulesTest, GraphWidthAndTypeFollowTheirFields)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    rules.GetLayout() = SavedLayout();
    rules.SelectGraph(1, 1);
    VGraphLayout& graph = rules.GetLayout().areas[1].axes.graphs[1];
    // Showing reads the width back as its field shows it.
    EXPECT_DOUBLE_EQ(graph.width, 0.24);
    // A comma makes the text unreadable, and the width keeps its last value instead of becoming 0.
    rules.SetWidthText(L"0,5");
    EXPECT_DOUBLE_EQ(graph.width, 0.24);
    rules.SetWidthText(L"0.5");
    EXPECT_DOUBLE_EQ(graph.width, 0.5);

    EXPECT_EQ(rules.GetTypeTitle(), L"Линия");
    rules.SetTypeTitle(L"Точки соединенные линиями");
    EXPECT_EQ(graph.type, L"POINT_LINE");
    // A type outside the title list shows as an empty title, and asking for the title leaves the
    // stored type alone. Setting an unknown title, as below, does overwrite it with an empty type.
    graph.type = L"PROFILE_MARKS";
    EXPECT_EQ(rules.GetTypeTitle(), L"");
    EXPECT_EQ(graph.type, L"PROFILE_MARKS");
    rules.SetTypeTitle(L"Нет такого");
    EXPECT_EQ(graph.type, L"");

    rules.SetClip(true);
    EXPECT_EQ(graph.clip, 15);
    rules.SetClip(false);
    EXPECT_EQ(graph.clip, 12);
}

TEST(GraphSetupRulesTest, DataSourceShowsAListedExpressionByItsTitle)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    VAreaLayout area = Area(0, 100);
    area.axes.graphs = {Graph(L"a"), Graph(L"b")};
    area.axes.graphs[0].dataType = L"PARAMETER(WIDTH)";
    area.axes.graphs[1].dataType = L"PARAMETER(NOT_LISTED)";
    rules.GetLayout().areas = {area};
    const VGraphLayout& second = rules.GetLayout().areas[0].axes.graphs[1];

    // The choice first shows the list's first title.
    EXPECT_EQ(rules.GetDataSource().title, L"ШК (стандарт) [мм]");
    rules.SelectGraph(0, 0);
    EXPECT_EQ(rules.GetDataSource(), (VDataSourceControls{true, L"ШК (стандарт) [мм]", L"PARAMETER(WIDTH)"}));
    rules.ChooseSourceTitle(L"Уровень [мм]");
    EXPECT_EQ(rules.GetLayout().areas[0].axes.graphs[0].dataType, L"PARAMETER(LEVEL)");

    rules.SelectGraph(0, 1);
    // An expression missing from the list switches to the typed mode. The title is left over from
    // the previous graph, since there is none to show for this one.
    EXPECT_EQ(rules.GetDataSource(), (VDataSourceControls{false, L"Уровень [мм]", L"PARAMETER(NOT_LISTED)"}));
    rules.SetSourceExpression(L"APRINFO_LEVEL");
    EXPECT_EQ(second.dataType, L"APRINFO_LEVEL");
    // Coming back to a graph looks its stored expression up in the list again. APRINFO_LEVEL is
    // listed, so it now appears by its title although it was typed.
    rules.SelectGraph(0, 0);
    rules.SelectGraph(0, 1);
    EXPECT_EQ(rules.GetDataSource(), (VDataSourceControls{true, L"Паспортные линии (уровень)", L"APRINFO_LEVEL"}));

    // "Редактировать", a typed expression, then "Источник данных": the title the choice shows wins.
    rules.ChooseTypedSource();
    EXPECT_FALSE(rules.GetDataSource().predefined);
    rules.SetSourceExpression(L"MARK(0x0001)");
    EXPECT_EQ(second.dataType, L"MARK(0x0001)");
    rules.ChoosePredefinedSource();
    EXPECT_EQ(rules.GetDataSource(), (VDataSourceControls{true, L"Паспортные линии (уровень)", L"APRINFO_LEVEL"}));
    EXPECT_EQ(second.dataType, L"APRINFO_LEVEL");
}

TEST(GraphSetupRulesTest, ColourRowsAreComposedIntoTheirOwnText)
{
    VGraphSetupRules rules(NO_GRAPHICS_FOLDER, L"", L"main");
    rules.GetLayout() = SavedLayout();
    rules.SelectGraph(1, 1);
    const VGraphLayout& graph = rules.GetLayout().areas[1].axes.graphs[1];
    const VColorRow& line = rules.GetColorRow(VGraphSetupRules::LINE_COLORS);
    EXPECT_EQ(line.GetPicker(3), 0xffffffffu);
    EXPECT_EQ(line.GetAlpha(), 0xcc);
    // Showing does not write: the three colours stay three until a picker changes.
    EXPECT_EQ(graph.GetColorsText(), L"0x11223344;0x55667788;0x99aabbcc");

    // One change writes out the whole row: the text grows from three colours to ten, and each
    // takes the slider's 0x80, so 0x99aabbcc becomes 0x99aabb80.
    rules.SetAlpha(VGraphSetupRules::LINE_COLORS, 128);
    EXPECT_EQ(graph.GetColorsText(), L"0x11223380;0x55667780;0x99aabb80;0xffffff80;0xffffff80;0xffffff80;0xffffff80;"
                                     L"0xffffff80;0xffffff80;0xffffff80");
    EXPECT_EQ(graph.GetColors().GetCount(), 10u);
    EXPECT_EQ(graph.GetColors().GetColors()[1], 0x55667780u);

    const std::wstring lineText = graph.GetColorsText();
    // The default of the fill row is white, while the line row gets the palette, as the end of
    // this test shows.
    rules.SetDefaultColors(VGraphSetupRules::FILL_COLORS);
    EXPECT_EQ(graph.GetFillColorsText(), L"0xffffffff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;"
                                         L"0xffffffff;0xffffffff;0xffffffff");
    // Index 9 is the last picker, so the rotation that follows brings this colour, 0x010203ff, to
    // the front.
    rules.SetPicker(VGraphSetupRules::FILL_COLORS, 9, MakeOpaqueColor(1, 2, 3));
    rules.RotateColors(VGraphSetupRules::FILL_COLORS);
    EXPECT_EQ(graph.GetFillColorsText(), L"0x010203ff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;0xffffffff;"
                                         L"0xffffffff;0xffffffff;0xffffffff");
    EXPECT_EQ(graph.GetColorsText(), lineText);

    rules.SetDefaultColors(VGraphSetupRules::LINE_COLORS);
    EXPECT_EQ(graph.GetColorsText(), L"0x3333ff80;0x33ff3380;0xff00ff80;0x99990080;0x3399cc80;0x99336680;0xffcc3380;"
                                     L"0x33993380;0x33ffff80;0x00000080");
}

TEST(GraphSetupRulesTest, EditedLayoutReadsBackAsItWasEdited)
{
    const VScratchFolder folder;
    SavedLayout().Save(Wide(folder / "geometry.xml"));
    VGraphSetupRules rules(Wide(folder.GetPath()), Wide(folder / "geometry.xml"), L"main");
    VChartLayout& layout = rules.GetLayout();
    layout.aprinfoSource = APRINFO_SOURCE_CHOICE.GetValue(L"Файл");
    layout.pathBounds = PATH_BOUNDS_CHOICE.GetValue(L"По выбранному участку");
    layout.actualDate = ACTUAL_DATE_CHOICE.GetValue(L"Текущая");
    layout.leftMargin = 20;
    rules.SelectArea(0);
    rules.SetAreaName(L"Ширина колеи");
    // The box has to be cleared before the text is set, or "30" would stay in the field and "auto"
    // in the layout.
    rules.SetMaximumAutomatic(false);
    rules.SetMaximumText(L"30");
    rules.SetLimitsMode(false);
    // The maximum's field is disabled in the scale mode.
    rules.SetMaximumText(L"40");
    rules.SelectGraph(1, 0);
    rules.SetWidthText(L"0.75");
    rules.SetTypeTitle(L"Вертикальные линии");
    rules.ChooseSourceTitle(L"Уровень [мм]");
    rules.SetAlpha(VGraphSetupRules::LINE_COLORS, 0x40);
    rules.SetClip(true);
    // A tool of the first area: the graph edited stays the one shown.
    rules.SelectTool(0);
    EXPECT_EQ(rules.GetLevel(), VGraphSetupRules::GRAPH_LEVEL);
    EXPECT_EQ(rules.GetGraphIndex(), 0u);

    VPromptRecorder recorder;
    ASSERT_TRUE(rules.SaveLayout(recorder.Prompts()));
    VChartLayout written;
    written.Load(Wide(folder / "geometry.xml"));
    EXPECT_EQ(written, rules.GetLayout());
    EXPECT_EQ(written.aprinfoSource, 1u);
    EXPECT_EQ(written.pathBounds, 1u);
    EXPECT_EQ(written.actualDate, 0u);
    EXPECT_EQ(written.areas[0].axes.name, L"Ширина колеи");
    EXPECT_EQ(written.areas[0].axes.scaleMethod, L"Масштаб");
    // The "40" set while the scale mode was on did not reach the layout, so the file has the
    // earlier value.
    EXPECT_EQ(written.areas[0].axes.maxY, L"30");
    const VGraphLayout& graph = written.areas[1].axes.graphs[0];
    EXPECT_DOUBLE_EQ(graph.width, 0.75);
    EXPECT_EQ(graph.type, L"STICK");
    EXPECT_EQ(graph.dataType, L"PARAMETER(LEVEL)");
    EXPECT_EQ(graph.clip, 15);
    // Setting the alpha composed all ten pickers, so index 9 exists and carries the same 0x40 as
    // the rest.
    EXPECT_EQ(graph.GetColors().GetCount(), 10u);
    EXPECT_EQ(GetAlpha(graph.GetColors().GetColors()[9]), 0x40);
}
