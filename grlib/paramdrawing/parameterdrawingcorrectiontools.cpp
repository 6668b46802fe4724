// The tools that correct the measurements of the active trip: failed measurements, joint gaps,
// parameters, coordinates and the course, and the correlation figures.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/actions/aligncoordinatesaction.h"
#include "grlib/actions/alignparameter.h"
#include "grlib/actions/autocorrectionaction.h"
#include "grlib/actions/corruptparameteraction.h"
#include "grlib/actions/fixcoursedeviation.h"
#include "grlib/actions/keycodes.h"
#include "grlib/actions/reloadparameteraction.h"
#include "grlib/actions/reverseparameteraction.h"
#include "grlib/actions/scalecoordinatesaction.h"
#include "grlib/actions/shiftcoordinatesaction.h"
#include "grlib/actions/shiftparameteraction.h"
#include "grlib/actions/swapparametersaction.h"
#include "grlib/actions/zazoractions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/hotkey.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/textelement.h"
#include "grlib/paramdrawing/axesbuildstate.h"
#include "grlib/paramdrawing/sourcecall.h"
#include "grlib/paramdrawing/toolbaricons.h"
#include "grlib/providers/correlationinfo.h"

#include <boost/lexical_cast.hpp>

namespace {

const std::wstring& Title(std::int32_t code)
{
    return GetParameterTitle(code);
}

} // namespace

// Offers a discard and a restore action for one parameter, plus one that reloads the discard
// marks. The call gives either the parameter alone or the parameter with two key texts, discard
// first and restore second; without the keys the actions are registered with the axes only.
void VParameterDrawing::CreateCorruptTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1, 3});
    const auto& arguments = tool.call.GetArguments();
    const std::int32_t code = GetToolParameterCode(tool, 0);
    const auto dataSet = GetActiveDataSet();
    const bool withKeys = arguments.size() == 3;
    const auto& axes = tool.state.axes;

    // The key texts are read while the names are made, so a restore key that cannot be read
    // leaves the discard action in place.
    VHotKey discardKey;
    std::wstring discardName = (ClassicFormat(L"Отбраковать параметр '%1%'") % Title(code)).str();
    if (withKeys)
    {
        // The key is read before the action is made because the name shows it. The name uses the
        // text HotKeyToText gives for the parsed key, not the argument as written.
        discardKey = ParseHotKey(arguments[1]);
        discardName =
            (ClassicFormat(L"Отбраковать параметр '%1%' [%2%]") % Title(code) % HotKeyToText(discardKey)).str();
    }
    // The third argument sets the direction: true discards, false restores. Both actions share the
    // chart's selection, the trip and the parameter code.
    auto discard = std::make_shared<VCorruptParameterAction>(selection, dataSet, true, code, discardName);
    AddAxesAction(discard, axes);

    VHotKey restoreKey;
    std::wstring restoreName = (ClassicFormat(L"Восстановить параметр '%1%'") % Title(code)).str();
    if (withKeys)
    {
        restoreKey = ParseHotKey(arguments[2]);
        restoreName =
            (ClassicFormat(L"Восстановить параметр '%1%' [%2%]") % Title(code) % HotKeyToText(restoreKey)).str();
    }
    auto restore = std::make_shared<VCorruptParameterAction>(selection, dataSet, false, code, restoreName);
    AddAxesAction(restore, axes);

    // This action is given CORRUPT rather than the tool's parameter, so it is not tied to one code
    // as the two above are. The last text warns that unsaved changes will be lost.
    AddAxesAction(std::make_shared<VReloadParameterAction>(dataSet, CORRUPT, L"Восстановить отбраковку", true,
                                                           L"Все несохраненные изменения будут отменены."),
                  axes);
    // Keys are bound last, after both texts have been read, so a text that fails to parse leaves
    // neither key bound. The same objects serve the axes and the keys.
    if (withKeys)
    {
        AddKeyAction(discard, discardKey);
        AddKeyAction(restore, restoreKey);
    }
}

// The title comes from the tool's entry in place of being built from the parameter's title, and
// the chart's input dialog is handed to the action.
void VParameterDrawing::CreateShiftZazorTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    AddAxesAction(
        std::make_shared<VShiftZazorAction>(tool.state.axes, GetActiveDataSet(), code, tool.entry.name, inputDialog),
        tool.state.axes);
}

void VParameterDrawing::CreateSyncZazorPPRTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    AddAxesAction(std::make_shared<VSyncZazorPPRAction>(tool.state.axes, GetActiveDataSet(), code, tool.entry.name),
                  tool.state.axes);
}

// Unlike the two tools above, this one reads no parameter code: the action gets the axes, the
// active trip and the entry's name.
void VParameterDrawing::CreateCopyZazorTool(const VToolCall& tool)
{
    AddAxesAction(std::make_shared<VCopyZazorAction>(tool.state.axes, GetActiveDataSet(), tool.entry.name),
                  tool.state.axes);
}

// Both variants are held as a plain VAction, so one registration path serves them. The flag picks
// the class here and the toolbar icon below, and the two choices have to stay in step.
void VParameterDrawing::CreateAutocorrectionTool(const VToolCall& tool, bool nonlinear)
{
    std::shared_ptr<VAction> action;
    if (nonlinear)
        action = std::make_shared<VAutocorrectionNonlinearAction>(GetActiveDataSet());
    else
        action = std::make_shared<VAutocorrectionAction>(GetActiveDataSet());
    AddAxesAction(action, tool.state.axes);
    AddToolbarAction(action, nonlinear ? FROM_PASSPORT_ICON : AUTOMATIC_ICON);
}

// Shows a correlation figure as text over the axes, in one of two forms. With one argument the
// parameter is compared between the active and the reference trip; with two, both parameters are
// taken from the active trip.
void VParameterDrawing::CreateCorrelationTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1, 2});
    const std::int32_t first = GetToolParameterCode(tool, 0);
    std::shared_ptr<VTextProvider> info;
    if (tool.call.GetArguments().size() == 1)
    {
        // The first form needs a second trip to compare with, so the count is checked before
        // GetReferenceDataSet is called. With one trip loaded the tool throws and no text element
        // is added.
        if (dataSets.size() < 2)
            throw RUNTIME_ERROR("Для расчета коэффициента корреляции требуется два проезда");
        const auto dataSet = GetActiveDataSet();
        info = std::make_shared<VCorrelationInfo>(dataSet, GetReferenceDataSet(), first);
    }
    else
    {
        const std::int32_t second = GetToolParameterCode(tool, 1);
        info = std::make_shared<VParameterCorrelationInfo>(GetActiveDataSet(), first, second);
    }
    GetLayer(LAYER_GRAPH)->AddElement(std::make_shared<VTextElement>(tool.state.axes->GetArea(), GetDevice(), info));
}

// Reads no arguments: the action class implies the course, and the stretch to correct comes from
// the chart's selection.
void VParameterDrawing::CreateFixCourseDeviationTool(const VToolCall& tool)
{
    AddAxesAction(std::make_shared<VFixCourseDeviation>(selection, GetActiveDataSet(),
                                                        L"Корректировать курсовой угол (по выделенному участку)"),
                  tool.state.axes);
}

void VParameterDrawing::CreateAlignParameterMeanTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t first = GetToolParameterCode(tool, 0);
    const std::int32_t second = GetToolParameterCode(tool, 1);
    // The titles go in reversed: for a call with parameters A and B the text reads "correct B by
    // A", while the action still gets the codes in the order A, B. Swapping only one of the two
    // would make the menu text contradict the action.
    const std::wstring name =
        (ClassicFormat(L"Корректировать параметр '%1%' по параметру '%2%' (по выделенному участку)") % Title(second) %
         Title(first))
            .str();
    AddAxesAction(std::make_shared<VAlignParameterMean>(selection, GetActiveDataSet(), first, second, name),
                  tool.state.axes);
}

void VParameterDrawing::CreateAlignParameterTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    // lexical_cast accepts the text only if all of it is a number: "12.5" gives 12.5, while "12.5
    // mm" throws bad_lexical_cast before the action is added.
    const double value = boost::lexical_cast<double>(tool.call.GetArguments()[1]);
    const std::wstring name =
        (ClassicFormat(L"Сместить параметр '%1%' к '%2%' (по выделенному участку)") % Title(code) % value).str();
    AddAxesAction(std::make_shared<VAlignParameter>(selection, GetActiveDataSet(), code, value, name), tool.state.axes);
}

// Takes the same pair as CreateAlignParameterMeanTool, with the titles reversed in the same way,
// but works along the straights, so no selection is passed.
void VParameterDrawing::CreateAlignParameterMeanOnLinesTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t first = GetToolParameterCode(tool, 0);
    const std::int32_t second = GetToolParameterCode(tool, 1);
    const std::wstring name =
        (ClassicFormat(L"Корректировать параметр '%1%' по параметру '%2%' (по прямым)") % Title(second) % Title(first))
            .str();
    AddAxesAction(std::make_shared<VAlignParameterMeanOnLines>(GetActiveDataSet(), first, second, name),
                  tool.state.axes);
}

// One parameter is enough, because the check sections take the place of the second one.
void VParameterDrawing::CreateAlignParameterMeanOnCheckSectionsTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    const std::wstring name =
        (ClassicFormat(L"Корректировать параметр '%1%' по контрольным участкам") % Title(code)).str();
    AddAxesAction(std::make_shared<VAlignParameterMeanOnCheckSections>(GetActiveDataSet(), code, name),
                  tool.state.axes);
}

// One step size makes two actions that differ in sign: a step of 0.5 gives +0.5 on Ctrl+Up and
// -0.5 on Ctrl+Down, and a negative step would swap the directions. They are bound to keys only
// and are not registered with the axes.
void VParameterDrawing::CreateShiftParameterTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    const double step = ReadSourceFloat(tool.call.GetArguments()[1]);
    const auto dataSet = GetActiveDataSet();
    AddKeyAction(std::make_shared<VShiftParameterAction>(tool.state.axes, dataSet, code, step, L"Сдвинуть вверх"),
                 VHotKey(UP_KEY, false, true, false));
    AddKeyAction(std::make_shared<VShiftParameterAction>(tool.state.axes, dataSet, code, -step, L"Сдвинуть вниз"),
                 VHotKey(DOWN_KEY, false, true, false));
}

// The action gets neither the selection nor the axes, just the trip and the code.
void VParameterDrawing::CreateReverseParameterTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {1});
    const std::int32_t code = GetToolParameterCode(tool, 0);
    const std::wstring name = (ClassicFormat(L"Развернуть порядок измерений параметра '%1%'") % Title(code)).str();
    AddAxesAction(std::make_shared<VReverseParameterAction>(GetActiveDataSet(), code, name), tool.state.axes);
}

void VParameterDrawing::CreateSwapParametersTool(const VToolCall& tool)
{
    CheckToolArguments(tool, {2});
    const std::int32_t first = GetToolParameterCode(tool, 0);
    const std::int32_t second = GetToolParameterCode(tool, 1);
    const std::wstring name =
        (ClassicFormat(L"Переставить местами параметры %1% и %2%") % Title(first) % Title(second)).str();
    AddAxesAction(std::make_shared<VSwapParametersAction>(tool.state.axes, GetActiveDataSet(), first, second, name),
                  tool.state.axes);
}

// Makes a left and a right action, each with a key and a toolbar button, and a third one with the
// input dialog. One argument fixes the step, so 5 gives -5 and +5; any other count takes the
// branch that follows the scale.
void VParameterDrawing::CreateShiftCoordTool(const VToolCall& tool)
{
    const auto& arguments = tool.call.GetArguments();
    const auto dataSet = GetActiveDataSet();
    const std::wstring leftName = L"Сдвинуть влево (Ctrl+L)";
    const std::wstring rightName = L"Сдвинуть вправо (Ctrl+R)";
    std::shared_ptr<VShiftCoordinatesAction> left;
    std::shared_ptr<VShiftCoordinatesAction> right;
    if (arguments.size() == 1)
    {
        const double step = ReadSourceFloat(arguments[0]);
        left = std::make_shared<VShiftCoordinatesAction>(dataSet, -step, leftName);
        right = std::make_shared<VShiftCoordinatesAction>(dataSet, step, rightName);
    }
    else
    {
        // The size of a step follows the axes' X scale when the key is pressed.
        left = std::make_shared<VShiftCoordinatesAction>(dataSet, -1, tool.state.axes, leftName);
        right = std::make_shared<VShiftCoordinatesAction>(dataSet, 1, tool.state.axes, rightName);
    }
    // These key codes must match the shortcuts written in the titles above, which are plain text
    // and do not follow a change made here.
    AddKeyAction(left, VHotKey(L_KEY, false, true, false));
    AddKeyAction(right, VHotKey(R_KEY, false, true, false));
    AddToolbarAction(left, SHIFT_LEFT_ICON);
    AddToolbarAction(right, SHIFT_RIGHT_ICON);
    // Starts from a step of 0 and carries the input dialog in place of a fixed amount; it has no
    // key or button.
    AddAxesAction(std::make_shared<VShiftCoordinatesAction>(dataSet, 0, L"Сдвинуть ...", inputDialog), tool.state.axes);
}

// Mirrors CreateShiftCoordTool with factors in place of steps, but has no variant with a dialog
// and registers nothing with the axes.
void VParameterDrawing::CreateScaleCoordTool(const VToolCall& tool)
{
    const auto& arguments = tool.call.GetArguments();
    const auto dataSet = GetActiveDataSet();
    const std::wstring compressName = L"Сжать (Alt -)";
    const std::wstring stretchName = L"Растянуть (Alt +)";
    std::shared_ptr<VScaleCoordinatesAction> compress;
    std::shared_ptr<VScaleCoordinatesAction> stretch;
    if (arguments.size() == 1)
    {
        const double factor = ReadSourceFloat(arguments[0]);
        // The opposite of a factor is its negative, not its inverse: an argument of 2 passes -2
        // and +2, not 1/2 and 2.
        compress = std::make_shared<VScaleCoordinatesAction>(dataSet, -factor, compressName);
        stretch = std::make_shared<VScaleCoordinatesAction>(dataSet, factor, stretchName);
    }
    else
    {
        compress = std::make_shared<VScaleCoordinatesAction>(dataSet, -1, tool.state.axes, compressName);
        stretch = std::make_shared<VScaleCoordinatesAction>(dataSet, 1, tool.state.axes, stretchName);
    }
    // Alt is the first flag after the key, Ctrl the second. The plus sign shares its key with the
    // equals sign on common keyboard layouts, so the action titled "Alt +" is bound to EQUALS_KEY.
    AddKeyAction(compress, VHotKey(MINUS_KEY, true, false, false));
    AddKeyAction(stretch, VHotKey(EQUALS_KEY, true, false, false));
    AddToolbarAction(compress, COMPRESS_ICON);
    AddToolbarAction(stretch, STRETCH_ICON);
}

void VParameterDrawing::CreateAlignCoordTool(const VToolCall& tool)
{
    AddAxesAction(std::make_shared<VAlignCoordinatesAction>(GetActiveDataSet(), L"Установить постоянный шаг измерений"),
                  tool.state.axes);
}
