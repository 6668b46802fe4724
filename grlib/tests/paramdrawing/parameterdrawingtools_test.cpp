/*
 * Checks what a tool entry such as "CORRUPT(WIDTH, ctrl+D, ctrl+R)" adds to a parameter drawing
 * and how that answers keys. A test usually opens synthetic trips with Open, hands an entry to
 * Make or ErrorOf, and then reads the shared drawing: elements of the graph layer, actions of the
 * axes and the tool bar, and event registrations. Open has to come before Make, since the tools
 * work on the trips it opens. Press sends keys through the drawing's own event handling, so a key
 * test covers the registration as well as the action. Tables of cases feed the parametrised
 * fixtures for errors, coordinate shifts and image tools.
 */
#include "grlib/tests/paramdrawing/tooldrawing.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/actionroutes.h"
#include "grlib/actions/imageviewactions.h"
#include "grlib/actions/indexnavigator.h"
#include "grlib/actions/keycodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/curvemarksgraph.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/elements/textelement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Taken from the registry, so tests that use it don't depend on the wording of the title. Two
// CORRUPT tests with keys spell the title out instead and have to follow a change of it.
std::wstring WidthTitle()
{
    return GetParameterTitle(WIDTH);
}

// What the drawing holds of the tools: elements on "Graph", context, drawing-wide and tool-bar
// actions and event registrations.
struct VToolCounts
{
    // Elements of LAYER_GRAPH alone; what a tool put on another layer would not show in this
    // count.
    std::size_t elements = 0;
    std::size_t axesActions = 0;
    std::size_t drawingActions = 0;
    std::size_t toolbarActions = 0;
    std::size_t registrations = 0;

    // The defaulted comparison takes in each member, so a new count joins it by itself, but Counts
    // has to fill it or it stays 0 on both sides.
    bool operator==(const VToolCounts&) const = default;
};

class ParameterDrawingToolsTest : public VToolDrawingTest
{
protected:
    // A snapshot to compare before and after a call. The braces fill VToolCounts by position and
    // the members share one type, so a swapped order would compile and mix up the counts.
    VToolCounts Counts()
    {
        return {drawing.GetLayer(LAYER_GRAPH)->GetElements().size(), AxesActions().size(),
                drawing.GetDrawingActions().size(), drawing.GetToolActionCount(), drawing.registrations.size()};
    }

    // Sends one key event through the drawing, key-down unless the caller says otherwise. The
    // three flags of VHotKey stand for alt, ctrl and shift in that order: Ctrl+D is ('D', false,
    // true, false).
    bool Press(const VHotKey& key, int type = EVENT_KEY_DOWN)
    {
        VKeyEvent event(type, key);
        return drawing.ProcessEvent(event);
    }
};

TEST_F(ParameterDrawingToolsTest, TheToolNamesAreThoseOfTheDescriptionsInTheirOrder)
{
    std::vector<std::wstring> names;
    for (const auto& row : VParameterDrawing::GetToolRows())
        names.push_back(row.name);
    // Both the length and the order have to match, so a tool added to the rows has to be added
    // here at the same place.
    EXPECT_THAT(names,
                ElementsAreArray(std::vector<std::wstring>{
                    L"CURVES", L"MODEL_CURVES", L"ANY_CURVES", L"MODEL_LINES", L"CURVES_INFO", L"CURVES_PASSPORT",
                    L"LEVEL_PASSPORT", L"ANP_PASSPORT", L"CORRUPT", L"SHIFT_ZAZOR", L"SYNC_ZAZOR_PPR", L"COPY_ZAZOR",
                    L"AUTOCORRECTION", L"AUTOCORRECTION_NONLINEAR", L"CORRELATION", L"FIX_COURSE_DEVIATION",
                    L"ALIGN_PARAMETER_MEAN", L"ALIGN_PARAMETER", L"ALIGN_PARAMETER_MEAN_ON_LINES",
                    L"ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS", L"SHIFT_PARAMETER", L"REVERSE_PARAMETER",
                    L"SWAP_PARAMETERS", L"SHIFT_COORD", L"SCALE_COORD", L"ALIGN_COORD", L"CURVE_MARKS",
                    L"LEVEL_MARKS", L"LINE_MARKS", L"SIDEWAYS", L"PROF_ELEMENTS", L"EXTRACT_STATION_WAY",
                    L"STATION_WAY_MARKS", L"EXPORT_STATION_WAY", L"EXPORT_MAIN_WAY", L"SHOW_PPR", L"RAW_PPR",
                    L"SHOW_LV_LEFT", L"SHOW_LV_RIGHT", L"SHOW_JOINT_LEFT", L"SHOW_JOINT_RIGHT", L"SHOW_ZAZOR_LEFT",
                    L"SHOW_ZAZOR_RIGHT"}));
}

// A tool entry that fails, the start of its error and whether the trip has its model curves.
struct VToolErrorCase
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* label;
    const wchar_t* dataType;
    // The whole message up to the place of the throw: the test adds " [" right after it, so text
    // missing at its end makes the case fail.
    std::string error;
    // The source file of the throw: the tool's own, or that of the object that refused.
    std::string thrower = "parameterdrawing";
};

class ParameterDrawingToolErrorTest : public ParameterDrawingToolsTest,
                                      public ::testing::WithParamInterface<VToolErrorCase>
{
};

// Each fails before it makes anything, with the message and the place of the throw.
TEST_P(ParameterDrawingToolErrorTest, FailsBeforeMakingAnything)
{
    Open({"a.t6f"});
    // Taken after Open, so what opening the trip itself registers is in both snapshots and cancels
    // out.
    const VToolCounts before = Counts();
    // For CORRUPT() the expected start is the message, then " [parameterdrawing". The match ends
    // inside the bracket, which leaves the rest of the file name and the position free to change.
    EXPECT_THAT(ErrorOf(GetParam().dataType), StartsWith(GetParam().error + " [" + GetParam().thrower));
    EXPECT_EQ(Counts(), before);
}

// Most cases append the entry exactly as written. The two export tools append just the tool name:
// EXPORT_MAIN_WAY(WIDTH, LEVEL) is reported as "EXPORT_MAIN_WAY", without its arguments.
const std::string WRONG_ARGUMENTS = "Неверные параметры функции: ";

// Names are matched exactly: "curves" is unknown, " CURVES" keeps its blank in the message, and
// "width" is not WIDTH. An argument count is refused when it fits no form of the tool: CORRUPT
// takes one argument or three, so two fail. CORRELATION(WIDTH) has a valid form, but it compares
// trips and just one is open, hence its different message. An entry with a key or a marks list
// that cannot be read fails in the object that reads it, so those cases name another source file.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParameterDrawingToolErrorTest,
    ::testing::Values(
        VToolErrorCase{"UnknownTool", L"NO_SUCH_TOOL(WIDTH)", "Инструмент на поддерживается: NO_SUCH_TOOL"},
        VToolErrorCase{"LowerCaseName", L"curves", "Инструмент на поддерживается: curves"},
        VToolErrorCase{"DefaultDataType", L"OP_MARKS()", "Инструмент на поддерживается: OP_MARKS"},
        VToolErrorCase{"BlankBeforeName", L" CURVES", "Инструмент на поддерживается:  CURVES"},
        VToolErrorCase{"CurveMarksWithoutList", L"CURVE_MARKS()", WRONG_ARGUMENTS + "CURVE_MARKS()"},
        VToolErrorCase{"CurveMarksWithTwoLists", L"CURVE_MARKS(CURVE_MARKS, MODEL_CURVES)",
                       WRONG_ARGUMENTS + "CURVE_MARKS(CURVE_MARKS, MODEL_CURVES)"},
        VToolErrorCase{"CurveMarksOfAParameter", L"CURVE_MARKS(WIDTH)",
                       "Неверный тип данных: WIDTH. Допустимые типы данных: CURVE_MARKS и MODEL_CURVES", "curvemarksdata"},
        VToolErrorCase{"LevelMarksWithoutList", L"LEVEL_MARKS", WRONG_ARGUMENTS + "LEVEL_MARKS"},
        VToolErrorCase{"LevelMarksOfAParameter", L"LEVEL_MARKS(LEVEL)",
                       "Неверный тип данных: LEVEL. Допустимые типы данных: CURVE_MARKS и MODEL_CURVES", "curvemarksdata"},
        VToolErrorCase{"LineMarksWithOneArgument", L"LINE_MARKS(CURVE_MARKS)", WRONG_ARGUMENTS + "LINE_MARKS(CURVE_MARKS)"},
        VToolErrorCase{"CorruptWithTwoArguments", L"CORRUPT(WIDTH, ctrl+D)", WRONG_ARGUMENTS + "CORRUPT(WIDTH, ctrl+D)"},
        VToolErrorCase{"CorruptWithoutArgument", L"CORRUPT()", WRONG_ARGUMENTS + "CORRUPT()"},
        VToolErrorCase{"CorruptUnreadableDiscardKey", L"CORRUPT(WIDTH, ctrl+a+b, ctrl+R)",
                       "Ошибка разбора строки: ctrl+a+b", "hotkey"},
        VToolErrorCase{"CorrelationOfOneTrip", L"CORRELATION(WIDTH)",
                       "Для расчета коэффициента корреляции требуется два проезда"},
        VToolErrorCase{"CorrelationOfThree", L"CORRELATION(WIDTH, LEVEL, CURV)",
                       WRONG_ARGUMENTS + "CORRELATION(WIDTH, LEVEL, CURV)"},
        VToolErrorCase{"ShiftZazorWithoutParameter", L"SHIFT_ZAZOR", WRONG_ARGUMENTS + "SHIFT_ZAZOR"},
        VToolErrorCase{"SyncZazorTwoParameters", L"SYNC_ZAZOR_PPR(ZAZOR_LEFT, ZAZOR_RIGHT)",
                       WRONG_ARGUMENTS + "SYNC_ZAZOR_PPR(ZAZOR_LEFT, ZAZOR_RIGHT)"},
        VToolErrorCase{"AlignMeanOneParameter", L"ALIGN_PARAMETER_MEAN(WIDTH)",
                       WRONG_ARGUMENTS + "ALIGN_PARAMETER_MEAN(WIDTH)"},
        VToolErrorCase{"AlignWithoutValue", L"ALIGN_PARAMETER(LEVEL)", WRONG_ARGUMENTS + "ALIGN_PARAMETER(LEVEL)"},
        VToolErrorCase{"AlignOnLinesOneParameter", L"ALIGN_PARAMETER_MEAN_ON_LINES(WIDTH)",
                       WRONG_ARGUMENTS + "ALIGN_PARAMETER_MEAN_ON_LINES(WIDTH)"},
        VToolErrorCase{"AlignOnCheckSectionsTwo", L"ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS(WIDTH, LEVEL)",
                       WRONG_ARGUMENTS + "ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS(WIDTH, LEVEL)"},
        VToolErrorCase{"ShiftParameterWithoutStep", L"SHIFT_PARAMETER(WIDTH)",
                       WRONG_ARGUMENTS + "SHIFT_PARAMETER(WIDTH)"},
        VToolErrorCase{"ReverseWithoutParameter", L"REVERSE_PARAMETER()", WRONG_ARGUMENTS + "REVERSE_PARAMETER()"},
        VToolErrorCase{"SwapOneParameter", L"SWAP_PARAMETERS(WIDTH)", WRONG_ARGUMENTS + "SWAP_PARAMETERS(WIDTH)"},
        // A name the registry does not know would give the actions code 0: no parameter at all.
        VToolErrorCase{"CorruptOfNoParameter", L"CORRUPT(NO_SUCH)", WRONG_ARGUMENTS + "CORRUPT(NO_SUCH)"},
        VToolErrorCase{"ShiftZazorOfNoParameter", L"SHIFT_ZAZOR(NO_SUCH)", WRONG_ARGUMENTS + "SHIFT_ZAZOR(NO_SUCH)"},
        VToolErrorCase{"SwapWithNoParameter", L"SWAP_PARAMETERS(WIDTH, width)",
                       WRONG_ARGUMENTS + "SWAP_PARAMETERS(WIDTH, width)"},
        VToolErrorCase{"ShiftOfNoParameter", L"SHIFT_PARAMETER(NO_SUCH, 1)", WRONG_ARGUMENTS + "SHIFT_PARAMETER(NO_SUCH, 1)"},
        VToolErrorCase{"LineMarksOnNoParameter", L"LINE_MARKS(CURVE_MARKS, NO_SUCH)",
                       WRONG_ARGUMENTS + "LINE_MARKS(CURVE_MARKS, NO_SUCH)"},
        VToolErrorCase{"ExportStationWayOfNoParameter", L"EXPORT_STATION_WAY(NO_SUCH)",
                       WRONG_ARGUMENTS + "EXPORT_STATION_WAY"},
        VToolErrorCase{"ExportMainWayWithoutParameter", L"EXPORT_MAIN_WAY", WRONG_ARGUMENTS + "EXPORT_MAIN_WAY"},
        VToolErrorCase{"ExportMainWayTwoParameters", L"EXPORT_MAIN_WAY(WIDTH, LEVEL)",
                       WRONG_ARGUMENTS + "EXPORT_MAIN_WAY"}),
    [](const auto& info) { return std::string(info.param.label); });

// Numbers that are no numbers fail as the standard conversion does, before anything is made.
TEST_F(ParameterDrawingToolsTest, ANumberArgumentThatIsNoNumberFailsTheTool)
{
    Open({"a.t6f"});
    const VToolCounts before = Counts();
    // Each entry has an accepted number of arguments, so the failure comes from the conversion and
    // not from the argument check. They run one after another on the same drawing, and the single
    // comparison after the loop covers what any of them might leave behind.
    for (const wchar_t* dataType : {L"ALIGN_PARAMETER(LEVEL, abc)", L"SHIFT_PARAMETER(WIDTH, 0;1)",
                                    L"SHIFT_PARAMETER(WIDTH, x)", L"SHIFT_COORD(x)", L"SCALE_COORD(1..2)"})
        EXPECT_THAT(ErrorOf(dataType), StartsWith("bad lexical cast")) << WStringToUtf8(dataType);
    EXPECT_EQ(Counts(), before);
}

TEST_F(ParameterDrawingToolsTest, CorruptWithOneArgumentMakesThreeActionsWithoutKeys)
{
    Open({"a.t6f"});
    Make(L"CORRUPT(WIDTH)");
    // The order matters to the rest of the test, which reaches the third action by its index.
    // Without keys the names carry no bracketed key text.
    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Отбраковать параметр '" + WidthTitle() + L"'",
                                               L"Восстановить параметр '" + WidthTitle() + L"'",
                                               L"Восстановить отбраковку"));
    for (const auto& action : AxesActions())
        EXPECT_THAT(action->GetHotkeys(), IsEmpty());
    // Without keys there is no event to listen for, so these actions can be reached from the
    // context alone.
    EXPECT_EQ(ToolRegistrationCount(), 0u);
    // The third action drops unsaved changes, which is why it has to ask first.
    EXPECT_TRUE(AxesActions()[2]->NeedsConfirmation());
    EXPECT_EQ(AxesActions()[2]->GetConfirmationQuestion(), L"Все несохраненные изменения будут отменены.");
}

TEST_F(ParameterDrawingToolsTest, CorruptWithKeysNamesItsActionsWithTheKeyTextsAndRunsThemOnTheKeys)
{
    Open({"a.t6f"});
    Make(L"CORRUPT(WIDTH, ctrl+D, ctrl+R)");
    // The key text in the name is in capitals whatever the entry used: "ctrl+D" shows as
    // "[CTRL+D]". The third action takes no key, as the entry has room for two. The check is an
    // ASSERT because the actions are fetched by index next.
    ASSERT_THAT(AxesActionNames(), ElementsAre(L"Отбраковать параметр 'ШК (стандарт)' [CTRL+D]",
                                               L"Восстановить параметр 'ШК (стандарт)' [CTRL+R]",
                                               L"Восстановить отбраковку"));
    const auto discard = AxesActions()[0];
    const auto restore = AxesActions()[1];
    EXPECT_THAT(discard->GetHotkeys(), ElementsAre(VHotKey('D', false, true, false)));
    EXPECT_THAT(restore->GetHotkeys(), ElementsAre(VHotKey('R', false, true, false)));
    // Registered for key-down alone, so releasing the key does not run the action a second time.
    EXPECT_THAT(drawing.GetTypesOf(discard), ElementsAre(EVENT_KEY_DOWN));
    EXPECT_THAT(drawing.GetTypesOf(restore), ElementsAre(EVENT_KEY_DOWN));

    // Ctrl+D discards the width over the selection; Ctrl+R gives it back.
    const auto dataSet = drawing.GetActiveDataSet();
    // The selection from 100 to 200 puts the probe 150 inside and the probe 50 outside, which
    // shows that the action keeps to the selected part.
    drawing.selection->SetStart(curvetrip::Coord(100));
    drawing.selection->SetEnd(curvetrip::Coord(200));
    ASSERT_TRUE(dataSet->Load(WIDTH));
    // Held by reference across both key presses, so the later checks read the state the actions
    // left in the data set and not an earlier copy.
    const auto& width = dataSet->GetParameter(WIDTH);
    // Without this the check after Ctrl+D would prove nothing, since 150 might have been discarded
    // from the start.
    ASSERT_FALSE(width.IsCorrupt(150));
    Press(VHotKey('D', false, true, false));
    EXPECT_TRUE(width.IsCorrupt(150));
    EXPECT_FALSE(width.IsCorrupt(50));
    Press(VHotKey('R', false, true, false));
    EXPECT_FALSE(width.IsCorrupt(150));
}

TEST_F(ParameterDrawingToolsTest, AnUnreadableRestoreKeyLeavesTheDiscardActionWithoutKey)
{
    Open({"a.t6f"});
    // The discard action is already in the context when the third argument is parsed, so it stays
    // there after the error. An unreadable discard key, as in the error table, fails before
    // anything is made.
    EXPECT_THAT(ErrorOf(L"CORRUPT(WIDTH, ctrl+D, ctrl+R+X)"), StartsWith("Ошибка разбора строки: ctrl+R+X"));
    ASSERT_THAT(AxesActionNames(), ElementsAre(L"Отбраковать параметр 'ШК (стандарт)' [CTRL+D]"));
    // The name already shows "[CTRL+D]", but keys are given and registered only once both have
    // been read, so the action has none.
    EXPECT_THAT(AxesActions()[0]->GetHotkeys(), IsEmpty());
    EXPECT_EQ(ToolRegistrationCount(), 0u);
}

TEST_F(ParameterDrawingToolsTest, ParameterActionsAreNamedWithTheTitlesInTheOrderOfTheirTexts)
{
    Open({"a.t6f"});
    const std::wstring level = GetParameterTitle(LEVEL);
    const std::wstring width = WidthTitle();
    // The value goes into the action's name as it was written, "2.5" and "1520", and the blank
    // after the comma is optional.
    Make(L"ALIGN_PARAMETER(LEVEL, 2.5)");
    Make(L"ALIGN_PARAMETER(WIDTH,1520)");
    // The first parameter is the reference and the second is the one corrected, so for (WIDTH,
    // LEVEL) the name puts the level first. The variant on lines below keeps the same order of
    // arguments.
    Make(L"ALIGN_PARAMETER_MEAN(WIDTH, LEVEL)");
    Make(L"ALIGN_PARAMETER_MEAN_ON_LINES(WIDTH, LEVEL)");
    Make(L"ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS(LEVEL)");
    Make(L"REVERSE_PARAMETER(WIDTH)");
    Make(L"SWAP_PARAMETERS(WIDTH, LEVEL)");
    // This tool takes no parameter and does not look at its arguments, so a word that is no
    // parameter name does not fail it.
    Make(L"FIX_COURSE_DEVIATION(ignored)");
    Make(L"ALIGN_COORD");
    EXPECT_THAT(AxesActionNames(),
                ElementsAre(L"Сместить параметр '" + level + L"' к '2.5' (по выделенному участку)",
                            L"Сместить параметр '" + width + L"' к '1520' (по выделенному участку)",
                            L"Корректировать параметр '" + level + L"' по параметру '" + width +
                                L"' (по выделенному участку)",
                            L"Корректировать параметр '" + level + L"' по параметру '" + width + L"' (по прямым)",
                            L"Корректировать параметр '" + level + L"' по контрольным участкам",
                            L"Развернуть порядок измерений параметра '" + width + L"'",
                            L"Переставить местами параметры " + width + L" и " + level,
                            L"Корректировать курсовой угол (по выделенному участку)",
                            L"Установить постоянный шаг измерений"));
}

TEST_F(ParameterDrawingToolsTest, GapToolsAreNamedByTheirEntries)
{
    Open({"a.t6f"});
    // The second argument of Make is the name of the entry in the description, and these three
    // tools take it as the name of their action.
    Make(L"SHIFT_ZAZOR(ZAZOR_LEFT)", L"Сдвиг зазора");
    Make(L"SYNC_ZAZOR_PPR(ZAZOR_LEFT)", L"Синхронизация");
    // Unlike SHIFT_ZAZOR, which refuses an unknown parameter, this tool accepts any argument text.
    Make(L"COPY_ZAZOR(anything)", L"Копия");
    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Сдвиг зазора", L"Синхронизация", L"Копия"));
}

TEST_F(ParameterDrawingToolsTest, ShiftParameterStepsUpAndDownOnCtrlUpAndCtrlDown)
{
    Open({"a.t6f"});
    Make(L"SHIFT_PARAMETER(WIDTH, 0.5)");
    // The tool offers nothing in the context or on the tool bar; it works through its two keys
    // alone.
    EXPECT_THAT(AxesActions(), IsEmpty());
    EXPECT_EQ(drawing.GetToolActionCount(), 0u);
    const auto dataSet = drawing.GetActiveDataSet();
    ASSERT_TRUE(dataSet->Load(WIDTH));
    const double before = dataSet->GetParameter(WIDTH).GetItem(10);
    // The pointer is over the area.
    state.axes->GetArea()->SetActive(true);
    // One press adds the step of the entry, so the value becomes before + 0.5. The parameter is
    // fetched from the data set anew for each check.
    Press(VHotKey(UP_KEY, false, true, false));
    EXPECT_DOUBLE_EQ(dataSet->GetParameter(WIDTH).GetItem(10), before + 0.5);
    // Two presses from before + 0.5 end at before - 0.5. Going below the starting value shows that
    // the key subtracts a step of its own and does not merely undo the last one.
    Press(VHotKey(DOWN_KEY, false, true, false));
    Press(VHotKey(DOWN_KEY, false, true, false));
    EXPECT_DOUBLE_EQ(dataSet->GetParameter(WIDTH).GetItem(10), before - 0.5);
}

// The shift a key press makes of the first coordinate, with the axes at 5 m per centimetre.
struct VShiftCoordCase
{
    const char* label;
    const wchar_t* dataType;
    // The signed change of the coordinate that Ctrl+L makes; Ctrl+R has to take back the same
    // amount.
    double leftShift;
};

class ParameterDrawingShiftCoordTest : public ParameterDrawingToolsTest,
                                       public ::testing::WithParamInterface<VShiftCoordCase>
{
};

TEST_P(ParameterDrawingShiftCoordTest, ShiftsByTheFixedStepOrByTheAxesScale)
{
    Open({"a.t6f"});
    // The cases without a fixed step count on this scale: at 5 they expect 0.1, a fiftieth of it.
    // Another scale here needs other figures in the table.
    state.axes->SetScaleX(5);
    Make(GetParam().dataType);
    const auto dataSet = drawing.GetActiveDataSet();
    // Stops the test if a button is missing, because both are fetched by index next.
    ASSERT_EQ(drawing.GetToolActionCount(), 2u);
    EXPECT_EQ(drawing.GetToolAction(0)->GetName(), L"Сдвинуть влево (Ctrl+L)");
    EXPECT_EQ(drawing.GetToolAction(1)->GetName(), L"Сдвинуть вправо (Ctrl+R)");
    // Besides the two buttons the tool puts one more action into the context of the axes, which
    // SCALE_COORD does not do.
    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Сдвинуть ..."));

    const double first = dataSet->GetAbsCoord().GetItem(0);
    Press(VHotKey(L_KEY, false, true, false));
    EXPECT_NEAR(dataSet->GetAbsCoord().GetItem(0), first + GetParam().leftShift, 1e-6);
    // The opposite key has to land on the starting coordinate again, so a step that differed
    // between the two directions would show here.
    Press(VHotKey(R_KEY, false, true, false));
    EXPECT_NEAR(dataSet->GetAbsCoord().GetItem(0), first, 1e-6);
}

// Two arguments are not refused: SHIFT_COORD(1, 2) steps by the scale just as SHIFT_COORD does.
// With one argument the step is fixed and the scale plays no part. The step 0.3 is held as a
// float, about 0.300000012, so the expected value goes through the same cast.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParameterDrawingShiftCoordTest,
    ::testing::Values(VShiftCoordCase{"NoArgument", L"SHIFT_COORD", -0.1},
                      VShiftCoordCase{"TwoArguments", L"SHIFT_COORD(1, 2)", -0.1},
                      // The step is read in single precision.
                      VShiftCoordCase{"OneStep", L"SHIFT_COORD(0.3)", -static_cast<double>(0.3f)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ParameterDrawingToolsTest, ScaleCoordGoesToTheToolbarWithAltKeys)
{
    Open({"a.t6f"});
    Make(L"SCALE_COORD(2)");
    ASSERT_EQ(drawing.GetToolActionCount(), 2u);
    const auto compress = drawing.GetToolAction(0);
    const auto stretch = drawing.GetToolAction(1);
    EXPECT_EQ(compress->GetName(), L"Сжать (Alt -)");
    EXPECT_EQ(stretch->GetName(), L"Растянуть (Alt +)");
    EXPECT_THAT(compress->GetHotkeys(), ElementsAre(VHotKey(MINUS_KEY, true, false, false)));
    // The plus of the label is found on the key of the equals sign, so the key to compare with is
    // EQUALS_KEY, pressed with alt.
    EXPECT_THAT(stretch->GetHotkeys(), ElementsAre(VHotKey(EQUALS_KEY, true, false, false)));
    EXPECT_THAT(drawing.GetTypesOf(compress), ElementsAre(EVENT_KEY_DOWN));
    EXPECT_THAT(AxesActions(), IsEmpty());
}

TEST_F(ParameterDrawingToolsTest, CorrelationShowsItsFigureInTheArea)
{
    Open({"a.t6f"});
    // With two parameters one trip is enough, as they are compared with each other; with one
    // parameter the comparison needs a second trip.
    Make(L"CORRELATION(WIDTH, LEVEL)");
    const auto& elements = drawing.GetLayer(LAYER_GRAPH)->GetElements();
    // The element is fetched by index next, so an empty layer has to stop the test here.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<VTextElement>(elements[0]));
}

TEST_F(ParameterDrawingToolsTest, CorrelationOfThreeTripsAsksForTheReferenceTrip)
{
    Open({"a.t6f", "b.t6f", "c.t6f"});
    // Called for its side effect: a question about the active file is settled before the count is
    // taken, so the one question that follows can be put down to the tool.
    drawing.GetActiveDataSet();
    const std::size_t asked = selectItem->shown.size();
    Make(L"CORRELATION(WIDTH)");
    ASSERT_EQ(selectItem->shown.size(), asked + 1);
    EXPECT_EQ(selectItem->shown.back().title, L"Выбор эталонного файла");
    // The figure is still made after the question, since the operator's answer supplies the trip
    // to compare with.
    EXPECT_EQ(drawing.GetLayer(LAYER_GRAPH)->GetElements().size(), 1u);
}

TEST_F(ParameterDrawingToolsTest, CurveAndLevelMarksAreInactiveWhileShiftIsHeld)
{
    Open({"a.t6f"});
    Make(L"CURVE_MARKS(MODEL_CURVES)");
    Make(L"LEVEL_MARKS(MODEL_CURVES)");
    std::vector<std::shared_ptr<VElement>> marking;
    // The layer may hold other elements as well, so the marking is picked out by type. CURVE_MARKS
    // and LEVEL_MARKS both give a VCurveMarksGraph, hence two are expected.
    for (const auto& element : drawing.GetLayer(LAYER_GRAPH)->GetElements())
        if (std::dynamic_pointer_cast<VCurveMarksGraph>(element))
            marking.push_back(element);
    ASSERT_EQ(marking.size(), 2u);
    for (const auto& element : marking)
    {
        EXPECT_TRUE(element->IsActive());
        // The event types are compared in the order of registration, so registering them in
        // another order fails the test as well.
        EXPECT_THAT(drawing.GetTypesOf(element), ElementsAre(EVENT_LEFT_DOWN, EVENT_LEFT_UP, EVENT_MOUSE_MOVE));
    }

    // The press carries the shift flag and the release below does not. The elements have to react
    // to both events, or they would stay inactive once shift had been used.
    Press(VHotKey(SHIFT_KEY, false, false, true));
    for (const auto& element : marking)
        EXPECT_FALSE(element->IsActive());
    Press(VHotKey(SHIFT_KEY, false, false, false), EVENT_KEY_UP);
    for (const auto& element : marking)
        EXPECT_TRUE(element->IsActive());
}

TEST_F(ParameterDrawingToolsTest, SideTracksAreEditableOnlyWhileShiftIsHeldAfterTheFirstRelease)
{
    Open({"a.t6f"});
    Make(L"SIDEWAYS(ignored)");
    const auto& elements = drawing.GetLayer(LAYER_GRAPH)->GetElements();
    ASSERT_EQ(elements.size(), 1u);
    const auto graph = elements[0];
    EXPECT_THAT(drawing.GetTypesOf(graph), ElementsAre(EVENT_MOUSE_MOVE, EVENT_LEFT_DOWN, EVENT_LEFT_UP));
    // Active from the start although shift is not held; the first release of shift switches it
    // off. From then on it is the reverse of the curve marks, which are active while shift is up.
    EXPECT_TRUE(graph->IsActive());
    Press(VHotKey(SHIFT_KEY, false, false, false), EVENT_KEY_UP);
    EXPECT_FALSE(graph->IsActive());
    Press(VHotKey(SHIFT_KEY, false, false, true));
    EXPECT_TRUE(graph->IsActive());

    EXPECT_THAT(AxesActionNames(), ElementsAre(L"Объявить участок съездом на боковой путь",
                                               L"Объявить участок неполной кривой", L"Удалить участок",
                                               L"Изменить границы участка"));
    // Changing the bounds needs a mouse press on the chart, so this action is registered for the
    // left button.
    EXPECT_THAT(drawing.GetTypesOf(AxesActions()[3]), ElementsAre(EVENT_LEFT_DOWN));
}

TEST_F(ParameterDrawingToolsTest, CurveMarksNameTheirCopyByTheList)
{
    Open({"a.t6f"});
    Make(L"CURVE_MARKS(CURVE_MARKS)");
    // The second tool goes onto axes of its own, so the loop below has to walk the actions of each
    // axes and not just those of the latest.
    AddAxes();
    Make(L"CURVE_MARKS(MODEL_CURVES)");
    std::vector<std::wstring> copies;
    for (const auto& [axes, actions] : drawing.axesActions)
        for (const auto& action : actions)
            if (action->GetName().starts_with(L"Копировать кривые"))
                copies.push_back(action->GetName());
    // Compared without regard to order, so the result doesn't depend on the order in which the
    // axes are walked.
    EXPECT_THAT(copies, ::testing::UnorderedElementsAre(L"Копировать кривые из паспортной разметки",
                                                        L"Копировать кривые из фактической разметки"));
}

TEST_F(ParameterDrawingToolsTest, DisplayToolsMakeOneElementWhateverTheirArguments)
{
    Open({"a.t6f"});
    // Mixes entries without arguments, with an empty list and with meaningless ones. None is
    // refused, because these tools do not look at their arguments.
    for (const wchar_t* dataType : {L"CURVES", L"MODEL_CURVES(1, 2)", L"ANY_CURVES()", L"CURVES_INFO(x)",
                                    L"ANP_PASSPORT"})
    {
        const std::size_t before = drawing.GetLayer(LAYER_GRAPH)->GetElements().size();
        Make(dataType);
        EXPECT_EQ(drawing.GetLayer(LAYER_GRAPH)->GetElements().size(), before + 1) << WStringToUtf8(dataType);
    }
    // This one adds two elements: the five entries of the loop give five, and the total below is
    // 7.
    Make(L"MODEL_LINES");
    EXPECT_EQ(drawing.GetLayer(LAYER_GRAPH)->GetElements().size(), 7u);
    EXPECT_THAT(AxesActions(), IsEmpty());
    EXPECT_EQ(ToolRegistrationCount(), 0u);
}

TEST_F(ParameterDrawingToolsTest, AnyCurvesOfATripWithoutModelCurvesTakeTheMeasuredOnes)
{
    // The false asks for a trip without model curves, which sends the tool to its second choice,
    // CURVE_MARKS.
    Open({"a.t6f"}, false);
    Make(L"ANY_CURVES");
    const auto dataSet = drawing.GetActiveDataSet();
    EXPECT_FALSE(dataSet->IsLoaded(MODEL_CURVES));
    EXPECT_TRUE(dataSet->IsLoaded(CURVE_MARKS));
}

TEST_F(ParameterDrawingToolsTest, AnyCurvesOfATripWithModelCurvesLeaveTheMeasuredOnesUnread)
{
    // With model curves present the tool stops at its first choice, so the other list must not
    // even be read.
    Open({"a.t6f"}, true);
    Make(L"ANY_CURVES");
    const auto dataSet = drawing.GetActiveDataSet();
    EXPECT_TRUE(dataSet->IsLoaded(MODEL_CURVES));
    EXPECT_FALSE(dataSet->IsLoaded(CURVE_MARKS));
}

// Shift hands the mouse from the marking elements to the selection and back, as the built chart
// registers both.
TEST_F(ParameterDrawingToolsTest, ShiftMakesTheMarkingInactiveAndTheSelectionActiveInABuiltChart)
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.curveMarkBlocks.push_back(154);
    // The trip has to be in the list before Build, which is given the file name of its first
    // entry.
    trips.push_back(WriteSyntheticTrip((folder / "a.t6f").wstring(), spec));
    VAreaLayout area;
    VToolLayout curveMarks;
    curveMarks.dataType = L"CURVE_MARKS(MODEL_CURVES)";
    VToolLayout levelMarks;
    levelMarks.dataType = L"LEVEL_MARKS(MODEL_CURVES)";
    area.axes.tools = {curveMarks, levelMarks};
    drawing.layout.areas = {area};
    // The tools go in through the layout and Build instead of Make, so that the selection of the
    // chart is created and registered beside the marking, as the shift key has to reach both.
    drawing.Build({VFileName(trips[0].fileName)}, VAprinfoTestDatabase::Get().Connect(), VWaySectionEntry());

    std::vector<std::shared_ptr<VElement>> marking;
    for (const auto& element : drawing.GetLayer(LAYER_GRAPH)->GetElements())
        if (std::dynamic_pointer_cast<VCurveMarksGraph>(element))
            marking.push_back(element);
    ASSERT_EQ(marking.size(), 2u);
    const auto selection = drawing.GetSelection();
    // The chart starts with the mouse given to the marking; both elements and selection hearing
    // the mouse at once would mix drawing marks with selecting.
    EXPECT_FALSE(selection->IsActive());

    Press(VHotKey(SHIFT_KEY, false, false, true));
    EXPECT_TRUE(selection->IsActive());
    for (const auto& element : marking)
        EXPECT_FALSE(element->IsActive());
    Press(VHotKey(SHIFT_KEY, false, false, false), EVENT_KEY_UP);
    EXPECT_FALSE(selection->IsActive());
    for (const auto& element : marking)
        EXPECT_TRUE(element->IsActive());
}

// The image tools: the action, its name, its side and its navigator over the trip's frames.
struct VImageToolCase
{
    const char* label;
    const wchar_t* dataType;
    // Used as the action's name by the gap tools, which fall back to a general text when it is
    // empty. The PPR case gives a name and still expects the fixed text.
    const wchar_t* entryName;
    std::wstring actionName;
    // -1 for the left rail, 1 for the right one and 0 for a tool that has no side.
    std::int32_t side;
};

class ParameterDrawingImageToolTest : public ParameterDrawingToolsTest,
                                      public ::testing::WithParamInterface<VImageToolCase>
{
};

TEST_P(ParameterDrawingImageToolTest, OffersTheImageInTheContextOfTheAxes)
{
    Open({"a.t6f"});
    Make(GetParam().dataType, GetParam().entryName);
    ASSERT_THAT(AxesActionNames(), ElementsAre(GetParam().actionName));
    const auto action = std::dynamic_pointer_cast<VShowImageAction>(AxesActions()[0]);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->GetSide(), GetParam().side);
    EXPECT_EQ(action->GetNavigator()->GetLower(), 0u);
    // The upper bound is the last valid frame and not the count: a trip of 10 frames would give
    // the range 0 to 9.
    EXPECT_EQ(action->GetNavigator()->GetUpper(), trips[0].frameCount - 1);
    EXPECT_THAT(action->GetHotkeys(), IsEmpty());
    EXPECT_EQ(ToolRegistrationCount(), 0u);
}

// Left and right variants of a tool share one action name and can be told apart only by their
// side. SHOW_LV_RIGHT(x) shows that an argument is ignored.
INSTANTIATE_TEST_SUITE_P(
    Tools, ParameterDrawingImageToolTest,
    ::testing::Values(VImageToolCase{"Ppr", L"SHOW_PPR", L"Имя", L"Показать кадр ППР", 0},
                      VImageToolCase{"LinearVideoLeft", L"SHOW_LV_LEFT", L"", L"Показать изображение линейного видео", -1},
                      VImageToolCase{"LinearVideoRight", L"SHOW_LV_RIGHT(x)", L"",
                                     L"Показать изображение линейного видео", 1},
                      VImageToolCase{"JointLeft", L"SHOW_JOINT_LEFT", L"", L"Показать ступеньку в стыке", -1},
                      VImageToolCase{"JointRight", L"SHOW_JOINT_RIGHT", L"", L"Показать ступеньку в стыке", 1},
                      VImageToolCase{"GapWithoutName", L"SHOW_ZAZOR_LEFT", L"", L"Показать изображение", -1},
                      VImageToolCase{"GapWithName", L"SHOW_ZAZOR_RIGHT", L"Зазор справа", L"Зазор справа", 1}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
