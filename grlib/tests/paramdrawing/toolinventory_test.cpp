// The actions a chart description with every tool makes, written one per line and compared with
// the reviewed text grlib/tests/golden/toolinventory.txt (SLEDIX_REWRITE_GOLDEN=1 rewrites it).

#include "grlib/tests/paramdrawing/tooldrawing.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "grlib/actions/keycodes.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/paramdrawing/toolbaricons.h"
#include "grlib/tests/fixtures/goldenpicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Special keys by their names, every other key as its character.
std::string KeyText(const VHotKey& key)
{
    // The modifiers are added in a fixed order, so one combination has one spelling in the golden
    // text: D with ctrl and shift gives "CTRL+SHIFT+D".
    std::string text;
    if (key.IsAlt())
        text += "ALT+";
    if (key.IsCtrl())
        text += "CTRL+";
    if (key.IsShift())
        text += "SHIFT+";
    switch (key.GetKey())
    {
    case TAB_KEY:
        return text + "TAB";
    case SPACE_KEY:
        return text + "SPACE";
    case DEL_KEY:
        return text + "DELETE";
    case SHIFT_KEY:
        return text + "SHIFT";
    case UP_KEY:
        return text + "UP";
    case DOWN_KEY:
        return text + "DOWN";
    case NUMPAD_ADD_KEY:
        return text + "NUMPAD+";
    case NUMPAD_SUBTRACT_KEY:
        return text + "NUMPAD-";
    // A key code without a case above is written as the character with that code, so a further
    // special key needs its own case to be readable in the golden text.
    default:
        return text + WStringToUtf8(std::wstring(1, static_cast<wchar_t>(key.GetKey())));
    }
}

std::string IconName(const char* const* picture)
{
    // Pictures are matched by pointer and not by content: a copy of a table picture would come out
    // as "unknown".
    for (const auto& icon : TOOLBAR_ICONS)
        if (icon.picture == picture)
            return icon.name;
    return "unknown";
}

// "list<TAB>name<TAB>hot keys<TAB>event types", one line per place of an action: the drawing
// context, the context of axes n (from 1), the toolbar with its icon, then the actions that
// answer keys only.
std::vector<std::string> Inventory(VToolTestDrawing& drawing)
{
    std::vector<std::string> lines;
    // The raw pointers serve only to tell actions apart; they are not dereferenced.
    std::set<const VAction*> placed;
    // Writes one line and remembers the action as placed. An action found in two places gets two
    // lines with the same keys and event types, because the types are looked up by handler and not
    // by place. Types 3 and 5, for example, are written as "3,5" in registration order.
    const auto line = [&](const std::string& list, const std::shared_ptr<VAction>& action) {
        std::string keys;
        for (const auto& key : action->GetHotkeys())
            keys += (keys.empty() ? "" : " ") + KeyText(key);
        std::string types;
        for (const int type : drawing.GetTypesOf(action))
            types += (types.empty() ? "" : ",") + std::to_string(type);
        lines.push_back(list + "\t" + WStringToUtf8(action->GetName()) + "\t" + keys + "\t" + types);
        placed.insert(action.get());
    };
    for (const auto& action : drawing.GetDrawingActions())
        line("drawing", action);
    // The axes are numbered by their position in GetAxes(), index 0 becoming "axes 1". Walking
    // axesActions itself would bring in an order that depends on its pointer keys.
    for (std::size_t i = 0; i < drawing.GetAxes().size(); ++i)
        for (const auto& action : drawing.axesActions[drawing.GetAxes()[i]])
            line("axes " + std::to_string(i + 1), action);
    for (std::size_t i = 0; i < drawing.GetToolActionCount(); ++i)
        line("toolbar " + IconName(drawing.GetToolAction(i)->GetIcon()), drawing.GetToolAction(i));
    // This pass has to come last, since it lists just the actions the passes above did not place.
    // Handlers that are not actions fail the cast and are skipped. As line() marks the action as
    // placed, one registered for several types still gets a single line here.
    for (const auto& [type, handler] : drawing.registrations)
    {
        const auto action = std::dynamic_pointer_cast<VAction>(handler);
        if (action && !placed.contains(action.get()))
            line("keys", action);
    }
    return lines;
}

VToolLayout Tool(const std::wstring& dataType, const std::wstring& name = std::wstring())
{
    VToolLayout tool;
    tool.name = name;
    tool.dataType = dataType;
    return tool;
}

// Every tool of the descriptions, with the arguments each needs: the marking tools in the first
// area, the corrections, station-way, export and image tools in the second.
VChartLayout EveryToolLayout()
{
    VChartLayout layout;
    layout.aprinfoSource = 1;
    VAreaLayout marking;
    marking.SetName(L"План");
    marking.relSize = 50;
    for (const wchar_t* dataType :
         {L"CURVES", L"MODEL_CURVES", L"ANY_CURVES", L"MODEL_LINES", L"CURVES_INFO", L"CURVES_PASSPORT",
          L"LEVEL_PASSPORT", L"ANP_PASSPORT", L"CURVE_MARKS(CURVE_MARKS)", L"CURVE_MARKS(MODEL_CURVES)",
          L"LEVEL_MARKS(MODEL_CURVES)", L"LINE_MARKS(MODEL_CURVES, CURV)", L"SIDEWAYS", L"PROF_ELEMENTS"})
        marking.axes.tools.push_back(Tool(dataType));
    VAreaLayout corrections;
    corrections.SetName(L"Параметры");
    corrections.relPos = 50;
    corrections.relSize = 50;
    // CORRUPT stands here twice, with key arguments and without, so that both forms are in the
    // inventory.
    for (const wchar_t* dataType :
         {L"CORRUPT(WIDTH, ctrl+D, ctrl+R)", L"CORRUPT(LEVEL)", L"AUTOCORRECTION",
          L"AUTOCORRECTION_NONLINEAR", L"CORRELATION(WIDTH)", L"FIX_COURSE_DEVIATION", L"ALIGN_PARAMETER_MEAN(WIDTH, LEVEL)",
          L"ALIGN_PARAMETER(LEVEL, 2.5)", L"ALIGN_PARAMETER_MEAN_ON_LINES(WIDTH, LEVEL)",
          L"ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS(LEVEL)", L"SHIFT_PARAMETER(WIDTH, 0.1)", L"REVERSE_PARAMETER(WIDTH)",
          L"SWAP_PARAMETERS(WIDTH, LEVEL)", L"SHIFT_COORD", L"SCALE_COORD(0.001)", L"ALIGN_COORD",
          L"EXTRACT_STATION_WAY", L"STATION_WAY_MARKS", L"EXPORT_STATION_WAY(WIDTH)", L"EXPORT_MAIN_WAY(WIDTH)",
          L"SHOW_PPR", L"RAW_PPR", L"SHOW_LV_LEFT", L"SHOW_LV_RIGHT", L"SHOW_JOINT_LEFT", L"SHOW_JOINT_RIGHT",
          L"SHOW_ZAZOR_LEFT"})
        corrections.axes.tools.push_back(Tool(dataType));
    // These four entries carry a name of their own, while those made in the loops leave it empty.
    // SHOW_ZAZOR_LEFT and SHOW_ZAZOR_RIGHT thus cover the same kind of tool without and with a
    // name.
    corrections.axes.tools.push_back(Tool(L"SHIFT_ZAZOR(ZAZOR_LEFT)", L"Сдвинуть зазор"));
    corrections.axes.tools.push_back(Tool(L"COPY_ZAZOR", L"Копировать зазоры"));
    corrections.axes.tools.push_back(Tool(L"SYNC_ZAZOR_PPR(ZAZOR_LEFT)", L"Синхронизировать зазор с ППР"));
    corrections.axes.tools.push_back(Tool(L"SHOW_ZAZOR_RIGHT", L"Зазор справа"));
    // The areas are copied here, so tools added to marking or corrections after this line would
    // not reach the layout.
    layout.areas = {marking, corrections};
    return layout;
}

// Unset, empty and "0" mean no rewriting; every other value turns it on, even "false".
bool IsRewritingGolden()
{
    const char* value = std::getenv("SLEDIX_REWRITE_GOLDEN");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Adds nothing to the fixture but the suite name under which the test is reported.
class ToolInventoryTest : public VToolDrawingTest
{
};

} // namespace

TEST_F(ToolInventoryTest, EveryToolOfTheDescriptionsGivesItsActionsTheirNamesKeysAndPlaces)
{
    std::vector<VFileName> files;
    for (const char* name : {"a.t6f", "b.t6f"})
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        // The trips start at 8 and 9 o'clock, so they differ in start time.
        spec.header.start.hour = static_cast<std::uint16_t>(name[0] == 'a' ? 8 : 9);
        spec.curveMarkBlocks.push_back(154);
        trips.push_back(WriteSyntheticTrip((folder / name).wstring(), spec));
        files.emplace_back(trips.back().fileName);
    }
    // Replaces the whole layout, including the aprinfoSource set by the fixture's constructor,
    // which is why EveryToolLayout sets it again.
    drawing.layout = EveryToolLayout();
    // The answer of the fake dialog has to be in place before Build, which runs to its end without
    // returning to the test.
    selectItem->ChoosePreselected();
    const auto connection = VAprinfoTestDatabase::Get().Connect();
    // Taken after connecting and right before Build, so that earlier log messages do not count
    // against the tools.
    const std::size_t logMark = LogMark();
    drawing.Build(files, connection, VWaySectionEntry());
    // Every tool was made: no failure was logged with its place.
    for (const auto& text : LogTextsSince(logMark))
        EXPECT_EQ(text.find(L".cpp:"), std::wstring::npos) << WStringToUtf8(text);

    const std::vector<std::string> lines = Inventory(drawing);
    const auto golden = GetGoldenPath("toolinventory.txt");
    // When rewriting, the file is written before it is read back, so the comparison below then
    // meets the inventory just made and says nothing about whether it is right. The changed golden
    // file has to be read by a person.
    if (IsRewritingGolden())
    {
        std::string text;
        for (const auto& line : lines)
            text += line + "\n";
        WriteBytes(golden, text);
    }
    EXPECT_EQ(lines, Lines(ReadBytes(golden)));
}
