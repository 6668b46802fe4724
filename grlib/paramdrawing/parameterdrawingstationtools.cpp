// The tools that join the active trip with the database and the image stores: station ways and
// their marks, the exports for the operator's track system and the image viewers.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/deletedataitemaction.h"
#include "grlib/actions/exportwayactions.h"
#include "grlib/actions/extractstationway.h"
#include "grlib/actions/groupaction.h"
#include "grlib/actions/imageviewactions.h"
#include "grlib/actions/indexnavigator.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/rawppr.h"
#include "grlib/actions/refreshdataaction.h"
#include "grlib/actions/stationobjectactions.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/profileobjectselement.h"
#include "grlib/paramdrawing/axesbuildstate.h"
#include "grlib/paramdrawing/sourcecall.h"
#include "grlib/providers/mousepositiondata.h"
#include "grlib/providers/stationoperatormarkdata.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "grlib/queries/namedquery.h"
#include "t6flib/files/filename.h"

namespace {

constexpr std::uint32_t RED = MakeColor(255, 0, 0, 255);
constexpr std::uint32_t WHITE = MakeColor(255, 255, 255, 255);
constexpr std::uint32_t BLACK = MakeColor(0, 0, 0, 255);
// 15 is 12 + 3: the edges of CLIP_SIDES and the two remaining bits.
constexpr int CLIP_ALL = 15;
// Clipped at the left and right edges only.
constexpr int CLIP_SIDES = 12;
// The objects on both sides and on the axis of the way.
const wchar_t* const ALL_SIDES = L"-1,0,1";

// Over every frame of the trip.
std::shared_ptr<VIndexNavigator> MakeFrameNavigator(VDataSet& dataSet)
{
    // The count is unsigned, so 0 - 1 would wrap to a huge last index. A trip of 100 frames gives
    // 0 to 99, an empty one 0 to 0.
    const std::uint64_t count = dataSet.GetFrameCount();
    return std::make_shared<VIndexNavigator>(0, count == 0 ? 0 : count - 1);
}

} // namespace

// Needs an active trip, as the data set is dereferenced at once for its station code, direction
// and peregon.
void VParameterDrawing::CreateExtractStationWayTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    auto action = std::make_shared<VExtractStationWay>(dataSet, database, transaction, selection, selectItemDialog,
                                                       dataSet->GetStationCode(), dataSet->GetDirName(),
                                                       dataSet->GetPeregon(), L"Выделить путь в новый файл");
    AddAxesAction(action, tool.state.axes);
    // The key gets the same action object as the axes, so both ways of starting it share one
    // state.
    AddKeyAction(action, VHotKey(SPACE_KEY, false, false, false));
}

// Puts two providers on the same axes, the operator's marks and the objects of the station way,
// and ties them together with one refresh action. The marks are drawn by a marking element, the
// objects by an ordinary element of the graph layer. Needs an active trip.
void VParameterDrawing::CreateStationWayMarksTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    const auto& axes = tool.state.axes;
    const std::wstring stationCode = dataSet->GetStationCode();
    const std::wstring parkName = dataSet->GetPeregon();
    const std::wstring wayCode = dataSet->GetWayCode();
    // The trip is found by its file name as a bound value, in the table of its kind of way.
    const std::wstring trailId = FindTrailIdText(*database, *transaction, dataSet->GetFileName().GetName(),
                                                 waySection.dirCode.empty());
    // The trail id ties the marks to this trip's record. An empty direction code in waySection
    // tells the search which kind of way the trip belongs to.
    auto marks = std::make_shared<VStationOperatorMarkData>(database, transaction, dataSet, trailId);
    auto graph = std::make_shared<VPointGraph>(marks, axes, RED, WHITE, CLIP_ALL, true, 0, 1, 1);
    AddMarkingElement(graph);

    // Kept in a variable because the element draws this provider and the refresh action below
    // reloads it; both must hold the same object.
    auto objects = std::make_shared<VStationWayObjectData>(database, transaction, dataSet, true, ALL_SIDES);
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VProfileObjectsElement>(objects, axes, BLACK, BLACK, CLIP_SIDES));
    AddShiftSwitching(graph, false);

    // One action used in three places: after a change of the marks and as the last step of the
    // attach and detach groups.
    auto refresh = std::make_shared<VRefreshDataAction>(objects, L"Обновить отображение объектов");
    // Links the marks to the objects: a change reported by the marks provider starts the refresh,
    // so the objects drawn do not lag behind the marks.
    marks->SetChangeAction(refresh);

    // A group makes one menu entry out of two steps. The refresh is added after the attaching,
    // since the objects have to be read again once the new link is stored.
    auto attachGroup = std::make_shared<VGroupAction>(L"Привязать метку к объекту");
    attachGroup->Add(std::make_shared<VAttachStationObject>(marks, database, transaction, selectItemDialog,
                                                                  stationCode, parkName, wayCode,
                                                                  L"Привязать метку к объекту"));
    attachGroup->Add(refresh);
    AddAxesAction(attachGroup, axes);

    // The same pairing for removing links. The detaching action takes neither the selection dialog
    // nor the way code, which the attaching one needs.
    auto detachGroup = std::make_shared<VGroupAction>(L"Удалить привязки метки к объектам");
    detachGroup->Add(std::make_shared<VDetachStationObject>(marks, database, transaction, stationCode, parkName,
                                                                  L"Удалить привязки метки к объектам"));
    detachGroup->Add(refresh);
    AddAxesAction(detachGroup, axes);

    AddAxesAction(std::make_shared<VDeleteDataItemAction>(marks, L"Удалить метку"), axes);
}

// One method for two exports: mainWay chooses the action class, while the caption, the dialogs and
// the parameter code are the same for both. The argument is checked before the active trip is
// fetched.
void VParameterDrawing::CreateExportWayTool(const VToolCall& tool, bool mainWay)
{
    const auto& arguments = tool.call.GetArguments();
    // A missing argument, too many arguments and an unknown parameter name all end as code 0 and
    // so raise the same error.
    const std::int32_t code = arguments.size() == 1 ? GetParameterCodeByName(arguments[0]) : 0;
    if (code == 0)
        throw SOURCE_ARGUMENT_ERROR(tool.call.GetName());
    const auto dataSet = GetActiveDataSet();
    const std::wstring name = L"Экспорт данных для ОРТЕК НС";
    std::shared_ptr<VAction> action;
    if (mainWay)
        action = std::make_shared<VExportMainWayAction>(database, transaction, dataSet, selectDirDialog, progressDialog,
                                                        name, code, false);
    else
        action = std::make_shared<VExportStationWayAction>(database, transaction, dataSet, selectDirDialog,
                                                           progressDialog, name, code);
    AddAxesAction(action, tool.state.axes);
}

// The action gets the mouse position of these axes and a navigator over all the frames of the
// trip. The navigator is made here for this tool alone, whereas imageView is the chart's own and
// goes to the other image tools as well. Needs an active trip, because the navigator reads its
// frame count.
void VParameterDrawing::CreateShowPPRTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    AddAxesAction(std::make_shared<VShowPPR>(tool.state.axes, dataSet, tool.state.mousePosition,
                                             MakeFrameNavigator(*dataSet), imageView),
                  tool.state.axes);
}

// Works from the selection and a file dialog instead of the mouse position, so it takes neither a
// navigator nor the image view.
void VParameterDrawing::CreateRawPPRTool(const VToolCall& tool)
{
    AddAxesAction(std::make_shared<VRawPPR>(tool.state.axes, GetActiveDataSet(), selection, saveFileDialog),
                  tool.state.axes);
}

// Built like CreateShowPPRTool, with the side handed on unchanged, so one method can serve the
// tool entries of different sides.
void VParameterDrawing::CreateShowLVTool(const VToolCall& tool, std::int32_t side)
{
    const auto dataSet = GetActiveDataSet();
    AddAxesAction(std::make_shared<VShowLV>(tool.state.axes, dataSet, tool.state.mousePosition,
                                            MakeFrameNavigator(*dataSet), imageView, side),
                  tool.state.axes);
}

// Differs from CreateShowLVTool in the action class alone.
void VParameterDrawing::CreateShowJointTool(const VToolCall& tool, std::int32_t side)
{
    const auto dataSet = GetActiveDataSet();
    AddAxesAction(std::make_shared<VShowJoint>(tool.state.axes, dataSet, tool.state.mousePosition,
                                               MakeFrameNavigator(*dataSet), imageView, side),
                  tool.state.axes);
}

// Also passes the name of the tool's entry, so the action can tell apart entries that share this
// method.
void VParameterDrawing::CreateShowZazorTool(const VToolCall& tool, std::int32_t side)
{
    const auto dataSet = GetActiveDataSet();
    AddAxesAction(std::make_shared<VShowZazor>(tool.state.axes, dataSet, tool.state.mousePosition,
                                               MakeFrameNavigator(*dataSet), imageView, side, tool.entry.name),
                  tool.state.axes);
}
