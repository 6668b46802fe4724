// The tools that show and edit the marking of a trip: curves with their passports and marks,
// straights, side tracks and profile elements.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/activecurveactions.h"
#include "grlib/actions/createlevelactions.h"
#include "grlib/actions/curveattributeactions.h"
#include "grlib/actions/curveeditactions.h"
#include "grlib/actions/curvelevelactions.h"
#include "grlib/actions/curvelistactions.h"
#include "grlib/actions/curvemarkingactions.h"
#include "grlib/actions/curvespeedsactions.h"
#include "grlib/actions/deletedataitemaction.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/profileactions.h"
#include "grlib/actions/reloadparameteraction.h"
#include "grlib/actions/setactiveflagsaction.h"
#include "grlib/actions/sidewayactions.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/event.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/activewaysectiongraph.h"
#include "grlib/elements/curvemarksgraph.h"
#include "grlib/elements/curveselements.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/lineselement.h"
#include "grlib/elements/passportelements.h"
#include "grlib/elements/pointgraph.h"
#include "grlib/elements/pointlinegraph.h"
#include "grlib/elements/textgraph.h"
#include "grlib/paramdrawing/axesbuildstate.h"
#include "grlib/paramdrawing/sourcecall.h"
#include "grlib/paramdrawing/toolbaricons.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/providers/curvessource.h"
#include "grlib/providers/linemarkdata.h"
#include "grlib/providers/linesdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/profileelementsdata.h"
#include "grlib/providers/sidewaydata.h"
#include "grlib/providers/slopedata.h"

namespace {

constexpr std::uint32_t BLUE = MakeColor(0, 0, 255, 255);
constexpr std::uint32_t GREEN = MakeColor(0, 255, 0, 255);
constexpr std::uint32_t RED = MakeColor(255, 0, 0, 255);
constexpr std::uint32_t BLACK = MakeColor(0, 0, 0, 255);
constexpr std::uint32_t HALF_BLUE = MakeColor(0, 0, 255, 128);
// Clipped to the area on all four sides.
constexpr int CLIP_ALL = 15;
constexpr double MARK_LINE_WIDTH = 0.2;
// The angle texts take the placement of the graph type XTEXT.
constexpr int TEXT_ORIENTATION = 1;
constexpr int TEXT_PLACEMENT = 4;

// Shared by the reload actions of the curve and the profile marking, so both warn in the same
// words.
const wchar_t* const RELOAD_QUESTION = L"Все несохраненные изменения будут отменены.";

// Kind 0 the measured curves, 1 the model curves, any other the model ones when the trip has them.
std::shared_ptr<VCurvesSource> MakeCurvesSource(const boost::shared_ptr<VDataSet>& dataSet, int kind)
{
    // Kinds 0 and 1 fix the choice, and the comparison is the model flag: 0 passes false, 1 passes
    // true. A kind such as 2 goes to the constructor without the flag, which leaves the choice to
    // the source.
    if (kind == 0 || kind == 1)
        return std::make_shared<VCurvesSource>(dataSet, kind == 1);
    return std::make_shared<VCurvesSource>(dataSet);
}

// Ctrl goes into the second of the three flags of VHotKey; the other two stay off. Called with a
// key alone it gives the bare key, as for Delete, Space and Tab.
VHotKey Key(std::int32_t key, bool ctrl = false)
{
    return VHotKey(key, false, ctrl, false);
}

} // namespace

void VParameterDrawing::CreateCurvesTool(const VToolCall& tool, int kind)
{
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VCurvesElement>(MakeCurvesSource(GetActiveDataSet(), kind), tool.state.axes));
}

// Reads the measured curves (kind 0), while the passport elements below take the model curves
// (kind 1).
void VParameterDrawing::CreateCurvesInfoTool(const VToolCall& tool)
{
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VCurvesInfoElement>(MakeCurvesSource(GetActiveDataSet(), 0), tool.state.axes));
}

void VParameterDrawing::CreateAnpPassportTool(const VToolCall& tool)
{
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VAnpPassportElement>(MakeCurvesSource(GetActiveDataSet(), 1), tool.state.axes));
}

// Adds two elements over the same axes: the straights and, after them, their angles as text. Each
// has its own provider over the active trip.
void VParameterDrawing::CreateModelLinesTool(const VToolCall& tool)
{
    const auto layer = GetLayer(LAYER_GRAPH);
    layer->AddElement(
        std::make_shared<VLinesElement>(std::make_shared<VLinesData>(GetActiveDataSet()), tool.state.axes));
    layer->AddElement(std::make_shared<VTextGraph>(std::make_shared<VLineAngleData>(GetActiveDataSet()),
                                                   tool.state.axes, TEXT_ORIENTATION, TEXT_PLACEMENT));
}

// Draws the passport from the model curves and registers the actions that edit a curve's status,
// comment and speeds. The actions get the trip and not the curves source, so they and the element
// meet only in the trip's data.
void VParameterDrawing::CreateCurvesPassportTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VCurvesPassportElement>(MakeCurvesSource(dataSet, 1), tool.state.axes));
    const std::shared_ptr<VAction> actions[] = {
        std::make_shared<VSetCurveStatusAction>(dataSet, L"Присвоить статус", selectItemDialog),
        std::make_shared<VSetCurveCommentAction>(dataSet, L"Комментарий", selectItemDialog, inputDialog),
        std::make_shared<VSetCurveSpeedsAction>(dataSet, L"Установить скорости", propertyDialog),
        std::make_shared<VResetCurveSpeedsAction>(dataSet, L"Установить скорости по приказу"),
        std::make_shared<VResetAllCurvesSpeedsAction>(dataSet, L"Установить скорости по приказу для всех кривых"),
    };
    for (const auto& action : actions)
        AddAxesAction(action, tool.state.axes);
}

// Built like CreateCurvesPassportTool. The three ways of calculating the cant are offered twice,
// going by their titles first for one curve and then for all curves, so a new way means two
// entries.
void VParameterDrawing::CreateLevelPassportTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VLevelPassportElement>(MakeCurvesSource(dataSet, 1), tool.state.axes));
    const std::shared_ptr<VAction> actions[] = {
        std::make_shared<VCreateLevelOptimalAction>(dataSet, L"Рассчитать возвышение: оптимальное"),
        std::make_shared<VCreateLevelRationalAction>(dataSet, L"Рассчитать возвышение: рациональное"),
        std::make_shared<VCreateLevelFactAction>(dataSet, L"Рассчитать возвышение: близкое к факту"),
        std::make_shared<VCreateLevelOptimalAllCurves>(dataSet, L"Рассчитать возвышение для всех кривых: оптимальное"),
        std::make_shared<VCreateLevelRationalAllCurves>(dataSet,
                                                        L"Рассчитать возвышение для всех кривых: рациональное"),
        std::make_shared<VCreateLevelFactAllCurves>(dataSet, L"Рассчитать возвышение для всех кривых: близкое к факту"),
    };
    for (const auto& action : actions)
        AddAxesAction(action, tool.state.axes);
}

// Builds the editor for one list of curve marks: the editable graph, the actions on the whole list
// and those on the active curve. The list named by the argument goes to the curve actions as well
// as to the marks, so the same tool can serve the measured and the passport marking.
void VParameterDrawing::CreateCurveMarksTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t list = GetParameterCodeByName(tool.call.GetArguments()[0]);
    const auto dataSet = GetActiveDataSet();
    // The graph and the action that deletes a mark share this provider, so both work on the same
    // marks and the same state.
    auto marks = std::make_shared<VCurveMarksData>(dataSet, CURV, list);
    auto graph = std::make_shared<VCurveMarksGraph>(marks, tool.state.axes, BLUE, GREEN, CLIP_ALL);
    AddMarkingElement(graph);
    AddShiftSwitching(graph, false);

    const auto& axes = tool.state.axes;
    AddToolbarAction(std::make_shared<VDeleteAllCurvesAction>(dataSet, L"Удалить все кривые", list), DELETE_ICON);
    AddToolbarAction(std::make_shared<VAutomarkCurvesAction>(dataSet, progressDialog, L"Автоматическая разметка", list),
                     AUTOMATIC_ICON);
    AddToolbarAction(
        std::make_shared<VTransferAprinfoCurvesAction>(dataSet, progressDialog, L"Разметка по паспорту", list),
        FROM_PASSPORT_ICON);
    AddToolbarAction(std::make_shared<VTransferZerolinesCurvesAction>(dataSet, database, progressDialog,
                                                                      L"Разметка по нулевым линиям", list),
                     FROM_ZERO_LINES_ICON);
    // The title names the source, which is the opposite of the list being edited: for CURVE_MARKS
    // the curves come from the passport marking, for any other list from the measured one.
    AddAxesAction(std::make_shared<VCopyCurvesAction>(dataSet,
                                                      list == CURVE_MARKS
                                                          ? L"Копировать кривые из паспортной разметки"
                                                          : L"Копировать кривые из фактической разметки",
                                                      list),
                  axes);
    AddToolbarAction(std::make_shared<VOptimizeCurvesAction>(dataSet, progressDialog, L"Оптимизация кривых", list),
                     OPTIMISE_ICON);
    AddAxesAction(std::make_shared<VDeleteDataItemAction>(marks, L"Удалить метку"), axes);

    auto deleteCurve = std::make_shared<VDeleteActiveCurveAction>(dataSet, L"Удалить кривую (Delete)", list);
    // One object is registered twice, once for the key and once through AddAction, which takes no
    // axes; several actions below do the same. The shortcut in the title is plain text and has to
    // be kept in step with the key.
    AddKeyAction(deleteCurve, Key(DEL_KEY));
    AddAction(deleteCurve);
    AddKeyAction(std::make_shared<VApplyActiveCurve>(dataSet, L"Применить разметку активной кривой (Space)", list),
                 Key(SPACE_KEY));
    // The action gets a bare pointer to this drawing, which carries no ownership, so it must not
    // be run after the drawing is gone.
    auto next = std::make_shared<VActivateNextCurve>(dataSet, this, L"Следующая кривая (Tab)", list);
    AddKeyAction(next, Key(TAB_KEY));
    AddAction(next);
    auto normalize = std::make_shared<VNormalizeCurve>(dataSet, L"Нормализовать кривую (Ctrl+Q)", list);
    // Letter keys are given by their capital letter: L'Q' converts to the key code 81.
    AddKeyAction(normalize, Key(L'Q', true));
    AddAction(normalize);
    AddAction(std::make_shared<VSetRadiusCurve>(dataSet, L"Установить радиусы", propertyDialog, list));
    auto optimize = std::make_shared<VOptimizeCurve>(dataSet, L"Оптимизировать кривую (Ctrl+W)", list);
    AddKeyAction(optimize, Key(L'W', true));
    AddAction(optimize);
    AddAxesAction(std::make_shared<VMarkAsBRC>(dataSet, L"Разметить как кривую большого радиуса", list), axes);
    auto restore = std::make_shared<VRestoreMarks>(dataSet, L"Отменить изменения разметки плана (Ctrl+Z)", list);
    AddKeyAction(restore, Key(L'Z', true));
    AddAction(restore);
    // There are two ways back: the Ctrl+Z action above is given no question, while this reload of
    // the list carries the warning that unsaved changes will be lost.
    AddAction(std::make_shared<VReloadParameterAction>(dataSet, list, L"Восстановить разметку кривых", true,
                                                       RELOAD_QUESTION));
}

// Edits the level marks of a list named the same way as in CreateCurveMarksTool, with LEVEL in
// place of CURV. The actions align these marks with those on the curvature, raise or lower the
// level, or make it constant along a curve.
void VParameterDrawing::CreateLevelMarksTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t list = GetParameterCodeByName(tool.call.GetArguments()[0]);
    const auto dataSet = GetActiveDataSet();
    auto marks = std::make_shared<VCurveMarksData>(dataSet, LEVEL, list);
    auto graph = std::make_shared<VCurveMarksGraph>(marks, tool.state.axes, BLUE, GREEN, CLIP_ALL);
    AddMarkingElement(graph);
    AddShiftSwitching(graph, false);

    const auto& axes = tool.state.axes;
    // The last flag chooses between all level marks (true) and the inner ones (false), as the
    // titles say. Of the two variants, the one for all marks has a key.
    auto fixAll = std::make_shared<VFixLevelCoordinates>(
        dataSet, L"Приравнять координаты всех меток на уровне к меткам на кривизне (Ctrl+V)", list, true);
    AddKeyAction(fixAll, Key(L'V', true));
    AddAxesAction(fixAll, axes);
    AddAxesAction(std::make_shared<VFixLevelCoordinates>(
                      dataSet, L"Приравнять координаты внутренних меток на уровне к меткам на кривизне", list, false),
                  axes);
    AddAxesAction(
        std::make_shared<VEqualizeLevel>(dataSet, L"Установить постоянное значение уровня на всей кривой", list), axes);
    auto increase = std::make_shared<VIncreaseLevelAction>(dataSet, L"Увеличить уровень (Ctrl+Up)", list);
    AddKeyAction(increase, Key(UP_KEY, true));
    AddAxesAction(increase, axes);
    auto decrease = std::make_shared<VDecreaseLevelAction>(dataSet, L"Уменьшить уровень (Ctrl+Down)", list);
    AddKeyAction(decrease, Key(DOWN_KEY, true));
    AddAxesAction(decrease, axes);
    AddAxesAction(std::make_shared<VDeleteDataItemAction>(marks, L"Удалить метку"), axes);
}

// The first argument picks the marking list, the second the parameter handed to the marks.
void VParameterDrawing::CreateLineMarksTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t list = GetParameterCodeByName(tool.call.GetArguments()[0]);
    const std::int32_t code = GetToolParameterCode(tool, 1);
    const auto dataSet = GetActiveDataSet();
    // The provider is told only whether the list is MODEL_CURVES; any other list clears the flag.
    // The action that deletes the whole marking gets the list code itself.
    auto marks = std::make_shared<VLineMarkData>(dataSet, code, list == MODEL_CURVES);
    auto graph = std::make_shared<VPointGraph>(marks, tool.state.axes, BLUE, GREEN, CLIP_ALL, false, 1, 1, 1);
    AddMarkingElement(graph);
    AddShiftSwitching(graph, false);
    AddAxesAction(std::make_shared<VDeleteDataItemAction>(marks, L"Удалить метку"), tool.state.axes);
    AddAxesAction(std::make_shared<VDeleteAllLinesAction>(dataSet, L"Удалить разметку прямых", list), tool.state.axes);
}

// Edits sections with two bounds instead of single marks. The provider is shared by the graph and
// the actions below, and the chart's selection supplies the bounds for new and changed sections.
void VParameterDrawing::CreateSidewaysTool(const VToolCall& tool)
{
    auto sideways = std::make_shared<VSidewayData>(GetActiveDataSet());
    auto graph = std::make_shared<VActiveWaySectionGraph>(sideways, tool.state.axes, BLACK, HALF_BLUE, MARK_LINE_WIDTH);
    GetLayer(LAYER_GRAPH)->AddElement(graph);
    // The graph was put into the layer directly, without AddMarkingElement, and is registered here
    // for mouse move, press and release.
    for (const int type : {EVENT_MOUSE_MOVE, EVENT_LEFT_DOWN, EVENT_LEFT_UP})
        AddEventHandler(type, graph);
    // The second argument is true here and false in the other marking tools.
    AddShiftSwitching(graph, true);

    const auto& axes = tool.state.axes;
    // The number is the kind of section being declared: 1 for an exit to a side track, 2 in the
    // next action for an incomplete curve.
    AddAxesAction(
        std::make_shared<VSelectionToSideway>(sideways, selection, 1, L"Объявить участок съездом на боковой путь"),
        axes);
    AddAxesAction(
        std::make_shared<VSelectionToSideway>(sideways, selection, 2, L"Объявить участок неполной кривой"), axes);
    AddAxesAction(std::make_shared<VDeleteDataItemAction>(sideways, L"Удалить участок"), axes);
    auto bounds = std::make_shared<VSidewayToSelection>(sideways, selection, L"Изменить границы участка");
    AddAxesAction(bounds, axes);
    // One object serves as an axes action and as a handler of the left press, so both entries
    // share its state. It is registered after the graph's handler for the same event.
    AddEventHandler(EVENT_LEFT_DOWN, bounds);
}

// Three providers feed three graphs, but only the profile elements are open to editing: they alone
// are passed to the actions that delete marks or set flags. The ideal line and the slope texts are
// for display.
void VParameterDrawing::CreateProfileElementsTool(const VToolCall& tool)
{
    const auto dataSet = GetActiveDataSet();
    const auto& axes = tool.state.axes;
    auto elements = std::make_shared<VProfileElementsData>(dataSet);
    // Done before the graph and the actions receive the provider, so none of them meets it
    // inactive.
    elements->SetActive(true);
    auto ideal = std::make_shared<VParameterData>(dataSet, APROX_PROFILE);
    auto slopes = std::make_shared<VSlopeAngleData>(dataSet, PROFILE_SLOPE_ELEMENT);

    auto graph = std::make_shared<VPointLineGraph>(elements, axes, BLUE, GREEN, MARK_LINE_WIDTH, CLIP_ALL, false, 1);
    AddMarkingElement(graph);
    GetLayer(LAYER_GRAPH)->AddElement(
        std::make_shared<VLineGraph>(ideal, axes, RED, RED, MARK_LINE_WIDTH, CLIP_ALL, VDash{0, 0}, VDash{0, 0}));
    GetLayer(LAYER_GRAPH)->AddElement(std::make_shared<VTextGraph>(slopes, axes, TEXT_ORIENTATION, TEXT_PLACEMENT));
    AddShiftSwitching(graph, false);

    // These three actions are given no title here, in contrast to the others in this tool.
    AddToolbarAction(std::make_shared<VAutomarkProfileAction>(dataSet, progressDialog), AUTOMATIC_ICON);
    AddToolbarAction(std::make_shared<VOptimizeProfileAction>(dataSet, progressDialog), OPTIMISE_ICON);
    AddToolbarAction(std::make_shared<VTransferMeasuredProfileAction>(dataSet, database, progressDialog),
                     FROM_PASSPORT_ICON);
    // Clears the marks through the provider that the graph draws, whereas the three actions above
    // are given the trip.
    AddToolbarAction(std::make_shared<VDeleteAllAction>(elements, L"Удалить разметку"), DELETE_ICON);
    AddAxesAction(std::make_shared<VDeleteDataItemAction>(elements, L"Удалить метку"), axes);
    AddAxesAction(std::make_shared<VReloadParameterAction>(dataSet, PROF_MARKS, L"Восстановить разметку профиля", true,
                                                           RELOAD_QUESTION),
                  axes);
    // The flag value is the kind of the active element: 1 makes it a vertical curve, and 0 in the
    // next action a straight.
    AddAxesAction(std::make_shared<VSetActiveFlagsAction>(elements, 1, L"Объявить вертикальной кривой"), axes);
    AddAxesAction(std::make_shared<VSetActiveFlagsAction>(elements, 0, L"Объявить прямой"), axes);
    AddAxesAction(std::make_shared<VAdjustProfileMarkHeight>(dataSet, L"Привязать высоты меток к профилю"), axes);
}
