/*
 * Applies the edits of a graph setup dialog to a chart layout held in memory and keeps the state
 * that its controls show. SelectArea and SelectGraph point at an entry and refill that state from
 * it; setters with such state update it first and the current entry after it, so a missing entry
 * costs only the second step. Colour edits go through a VColorRow and reach the graph as one
 * composed text. SaveLayout checks the layout, asks before overwriting, proves that the text loads
 * again and only then writes the file.
 */
#include "uilib/graphsetup/graphsetuprules.h"

#include "baselib/text/strlib.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/layout/predefinedgraphlist.h"
#include "uilib/charts/graphtyperegistry.h"

#include <boost/format.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {
const wchar_t NEW_LAYOUT_NAME[] = L"График";
const wchar_t AREA_OUTSIDE[] = L"Некорректно задан относительный размер или положение области:\nОбласть не должна выходить за границы";
const wchar_t SAVE_CAPTION[] = L"Сохранение графика";
const wchar_t REPLACE_QUESTION[] = L"График с заданным именем уже существует. Заменить?";
const wchar_t UNREAD_QUESTION[] =
    L"Файл \"%1%\" не удалось прочитать при открытии, и в диалоге показан не он. "
    L"При сохранении его прежнее содержимое будет потеряно. Заменить файл?";
const wchar_t LOAD_FAILED[] = L"Не удалось прочитать файл раскладки графиков";
const wchar_t NOT_SAVED[] = L"График не сохранен.";
const wchar_t LIMITS_METHOD[] = L"Предельные значения";
const wchar_t SCALE_METHOD[] = L"Масштаб";
const wchar_t AUTO_LIMIT[] = L"auto";

constexpr int SPIN_MIN = 0;
constexpr int SPIN_MAX = 100;
constexpr int CLIP_TO_AREA = 15;
constexpr int CLIP_SIDES = 12;
constexpr std::uint32_t WHITE = MakeOpaqueColor(255, 255, 255);

constexpr std::array<std::uint32_t, VColorRow::PICKER_COUNT> LINE_PALETTE{
    MakeOpaqueColor(0x33, 0x33, 0xff), MakeOpaqueColor(0x33, 0xff, 0x33), MakeOpaqueColor(0xff, 0x00, 0xff),
    MakeOpaqueColor(0x99, 0x99, 0x00), MakeOpaqueColor(0x33, 0x99, 0xcc), MakeOpaqueColor(0x99, 0x33, 0x66),
    MakeOpaqueColor(0xff, 0xcc, 0x33), MakeOpaqueColor(0x33, 0x99, 0x33), MakeOpaqueColor(0x33, 0xff, 0xff),
    MakeOpaqueColor(0x00, 0x00, 0x00)};

// The comparison with "auto" is exact: "auto" gives a checked box and an empty field, "12.5" a
// cleared box with that text. Any method other than LIMITS_METHOD shows as scale mode.
VScaleControls ScaleControlsOf(const VAxesLayout& axes)
{
    const auto limit = [](const std::wstring& value) {
        return value == AUTO_LIMIT ? VLimitControl{true, std::wstring()} : VLimitControl{false, value};
    };
    return VScaleControls{axes.scaleMethod == LIMITS_METHOD, limit(axes.minY), limit(axes.maxY)};
}

// The control changes even when field is null. Its text is left alone, so with "5" in the control,
// checking stores "auto" and clearing stores "5" again.
void SetAutomatic(VLimitControl& control, bool automatic, std::wstring* field)
{
    control.automatic = automatic;
    if (field)
        *field = automatic ? std::wstring(AUTO_LIMIT) : control.text;
}
} // namespace

std::wstring VLayoutChoice::GetText(std::uint32_t value) const
{
    return value == 1 ? oneText : zeroText;
}

std::uint32_t VLayoutChoice::GetValue(const std::wstring& text) const
{
    return text == zeroText ? 0 : 1;
}

int ToSpinValue(double value)
{
    // std::clamp would hand a NaN through, and converting it to int is undefined.
    if (std::isnan(value))
        return SPIN_MIN;
    // Clamped while still a double, because converting an infinity or a huge value to int is
    // undefined: 57.9 gives 57, 250 gives 100 and -3.2 gives 0.
    return static_cast<int>(std::clamp(std::trunc(value), double(SPIN_MIN), double(SPIN_MAX)));
}

std::wstring FormatWidth(double width)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%0.2f", width);
    return Utf8ToWString(buffer);
}

std::optional<double> ReadWidth(const std::wstring& text)
{
    // Only ASCII can make up a number; anything wider fails the conversion below.
    std::string narrow;
    for (const wchar_t c : text)
    {
        // Tested before the narrowing cast, which could turn U+0131 into 0x31, the digit 1. The
        // lower bound covers platforms where wchar_t is signed.
        if (c <= 0 || c > 0x7f)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    double value = 0;
    const char* end = narrow.data() + narrow.size();
    // std::from_chars ignores the locale and skips no leading space. With the fixed format "1e3"
    // stops at the "e", so ptr falls short of end and the text is refused. It does read "inf" and
    // "nan", hence the finite test.
    const auto [ptr, error] = std::from_chars(narrow.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || ptr != end || narrow.empty() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

int ClipFromCheck(bool checked)
{
    return checked ? CLIP_TO_AREA : CLIP_SIDES;
}

bool IsClipChecked(int clip)
{
    return clip == CLIP_TO_AREA;
}

// Consumes one colour per call, so repeated calls walk the list. From "0x3333ffff;0x33ff3380" the
// first call sets the slider to 255 and leaves "0x33ff3380"; the second sets it to 128 and leaves
// an empty text.
void SetPickerFromColorList(std::uint32_t& picker, int& slider, std::wstring& text)
{
    if (text.empty())
    {
        picker = WHITE;
        return;
    }
    // Without a separator end is npos and the whole text is the colour. The npos test below keeps
    // end + 1 from wrapping to 0, which would leave the same colour to be read again.
    const std::size_t end = text.find(L';');
    picker = ParseColor(text.substr(0, end));
    slider = GetAlpha(picker);
    text = end == std::wstring::npos ? std::wstring() : text.substr(end + 1);
}

VColorRow::VColorRow()
{
    pickers.fill(WHITE);
}

void VColorRow::Show(const std::wstring& text)
{
    // An empty text reads no colour at all, so alpha then keeps the value from whatever the row
    // showed before.
    std::wstring rest = text;
    for (std::uint32_t& picker : pickers)
        SetPickerFromColorList(picker, alpha, rest);
}

// After Show on colours with different alphas, the first edit gives all ten the slider's. With
// alpha 128 the colour 33 33 ff becomes "0x3333ff80"; ten such items and nine separators make 109
// characters.
std::wstring VColorRow::Compose() const
{
    std::wstring text;
    for (std::size_t i = 0; i < PICKER_COUNT; ++i)
    {
        const std::uint32_t color = pickers[i];
        text += (boost::wformat(L"0x%02x%02x%02x%02x") % GetRed(color) % GetGreen(color) % GetBlue(color) % alpha).str();
        if (i + 1 < PICKER_COUNT)
            text += L';';
    }
    return text;
}

void VColorRow::SetPicker(std::size_t index, std::uint32_t color)
{
    pickers.at(index) = color;
}

void VColorRow::SetAlpha(int value)
{
    alpha = std::clamp(value, 0, 255);
}

void VColorRow::Rotate()
{
    // Over reverse iterators the left rotation by one becomes a right rotation: A B C turns into C
    // A B.
    std::rotate(pickers.rbegin(), pickers.rbegin() + 1, pickers.rend());
}

void VColorRow::SetDefaultLinePalette()
{
    pickers = LINE_PALETTE;
}

void VColorRow::SetWhite()
{
    pickers.fill(WHITE);
}

VGraphSetupRules::VGraphSetupRules(const std::wstring& graphicsFolder, const std::wstring& path, const std::wstring& filter)
    : fileName(path), graphicsFolder(graphicsFolder)
{
    const VPredefinedGraphList& list = GetPredefinedGraphList();
    if (list.GetCount() > 0)
        source.title = list.GetTitle(0);
    if (IsNewLayout())
    {
        layout.SetName(NEW_LAYOUT_NAME);
        layout.SetGroup(std::wstring());
        layout.SetFilter(filter);
        return;
    }
    // These failures are kept rather than thrown, so the object is still constructed and the
    // dialog can open with loadError set.
    try
    {
        layout.Load(fileName.GetPath());
    }
    catch (const VException& error)
    {
        loadError = error;
    }
    catch (const std::exception& error)
    {
        loadError = VSimpleException(LOAD_FAILED, fileName.GetPath() + L": " + Utf8ToWString(error.what()), V_SOURCE);
    }
}

// The indices stay, so GetCurrentArea and GetCurrentGraph can still return entries at this level.
void VGraphSetupRules::SelectLayout()
{
    level = LAYOUT_LEVEL;
}

void VGraphSetupRules::SelectArea(std::size_t area)
{
    level = AREA_LEVEL;
    areaIndex = area;
    // With an index outside the list the scaling controls keep what they showed before.
    if (VAreaLayout* current = GetCurrentArea())
    {
        current->axes.name = current->name;
        scale = ScaleControlsOf(current->axes);
    }
}

void VGraphSetupRules::SelectGraph(std::size_t area, std::size_t graph)
{
    level = GRAPH_LEVEL;
    areaIndex = area;
    graphIndex = graph;
    VGraphLayout* current = GetCurrentGraph();
    if (!current)
        return;
    // Passing the width through its display text makes the stored value equal the shown one: 0.256
    // becomes "0.26" and then 0.26, so merely showing a graph can change the layout. A width of -1
    // is not read back and stays.
    if (const std::optional<double> shown = ReadWidth(FormatWidth(current->width)))
        current->width = *shown;
    const std::wstring& title = GetPredefinedGraphList().FindByExpression(current->dataType);
    // An expression outside the predefined list leaves source.title alone, so the disabled choice
    // still has a title to return to.
    source.predefined = !title.empty();
    if (source.predefined)
        source.title = title;
    source.expression = current->dataType;
    lineColors.Show(current->GetColorsText());
    fillColors.Show(current->GetFillColorsText());
}

void VGraphSetupRules::SelectTool(std::size_t area)
{
    level = GRAPH_LEVEL;
    areaIndex = area;
}

VAreaLayout* VGraphSetupRules::GetCurrentArea()
{
    // Casting const away is allowed because this object is not const; the bounds check then lives
    // in the const overload alone.
    return const_cast<VAreaLayout*>(std::as_const(*this).GetCurrentArea());
}

const VAreaLayout* VGraphSetupRules::GetCurrentArea() const
{
    return areaIndex < layout.areas.size() ? &layout.areas[areaIndex] : nullptr;
}

VGraphLayout* VGraphSetupRules::GetCurrentGraph()
{
    return const_cast<VGraphLayout*>(std::as_const(*this).GetCurrentGraph());
}

const VGraphLayout* VGraphSetupRules::GetCurrentGraph() const
{
    const VAreaLayout* area = GetCurrentArea();
    if (!area || graphIndex >= area->axes.graphs.size())
        return nullptr;
    return &area->axes.graphs[graphIndex];
}

void VGraphSetupRules::SetAreaName(const std::wstring& text)
{
    if (VAreaLayout* area = GetCurrentArea())
    {
        area->SetName(text);
        area->axes.name = text;
    }
}

void VGraphSetupRules::SetLimitsMode(bool limits)
{
    scale.limitsMode = limits;
    if (VAreaLayout* area = GetCurrentArea())
        area->axes.scaleMethod = limits ? LIMITS_METHOD : SCALE_METHOD;
}

void VGraphSetupRules::SetMinimumAutomatic(bool automatic)
{
    VAreaLayout* area = GetCurrentArea();
    SetAutomatic(scale.minimum, automatic, area ? &area->axes.minY : nullptr);
}

void VGraphSetupRules::SetMaximumAutomatic(bool automatic)
{
    VAreaLayout* area = GetCurrentArea();
    SetAutomatic(scale.maximum, automatic, area ? &area->axes.maxY : nullptr);
}

void VGraphSetupRules::SetMinimumText(const std::wstring& text)
{
    // Kept in the control even while the field is disabled, so that clearing the automatic box
    // later stores this text.
    scale.minimum.text = text;
    VAreaLayout* area = GetCurrentArea();
    if (area && scale.IsMinimumFieldEnabled())
        area->axes.minY = text;
}

void VGraphSetupRules::SetMaximumText(const std::wstring& text)
{
    scale.maximum.text = text;
    VAreaLayout* area = GetCurrentArea();
    if (area && scale.IsMaximumFieldEnabled())
        area->axes.maxY = text;
}

void VGraphSetupRules::SetWidthText(const std::wstring& text)
{
    VGraphLayout* graph = GetCurrentGraph();
    const std::optional<double> width = ReadWidth(text);
    if (graph && width)
        graph->width = *width;
}

void VGraphSetupRules::SetClip(bool checked)
{
    if (VGraphLayout* graph = GetCurrentGraph())
        graph->clip = ClipFromCheck(checked);
}

std::wstring VGraphSetupRules::GetTypeTitle() const
{
    const VGraphLayout* graph = GetCurrentGraph();
    return graph ? VGraphTypeRegistry::GetTitle(graph->type) : std::wstring();
}

void VGraphSetupRules::SetTypeTitle(const std::wstring& title)
{
    if (VGraphLayout* graph = GetCurrentGraph())
        graph->type = VGraphTypeRegistry::GetName(title);
}

void VGraphSetupRules::ChoosePredefinedSource()
{
    source.predefined = true;
    SetSourceExpression(GetPredefinedGraphList().FindByTitle(source.title));
}

void VGraphSetupRules::ChooseSourceTitle(const std::wstring& title)
{
    source.title = title;
    SetSourceExpression(GetPredefinedGraphList().FindByTitle(title));
}

void VGraphSetupRules::ChooseTypedSource()
{
    source.predefined = false;
    // The argument refers to the member assigned inside; assigning a std::wstring to itself leaves
    // it unchanged.
    SetSourceExpression(source.expression);
}

void VGraphSetupRules::SetSourceExpression(const std::wstring& text)
{
    source.expression = text;
    if (VGraphLayout* graph = GetCurrentGraph())
        graph->dataType = text;
}

const VColorRow& VGraphSetupRules::GetColorRow(VColorRowKind kind) const
{
    return kind == LINE_COLORS ? lineColors : fillColors;
}

VColorRow& VGraphSetupRules::GetRow(VColorRowKind kind)
{
    return kind == LINE_COLORS ? lineColors : fillColors;
}

// Each colour edit ends here after changing its row. Without a current graph the row keeps the
// change but nothing is stored.
void VGraphSetupRules::StoreRow(VColorRowKind kind)
{
    VGraphLayout* graph = GetCurrentGraph();
    if (!graph)
        return;
    if (kind == LINE_COLORS)
        graph->SetColors(lineColors.Compose());
    else
        graph->SetFillColors(fillColors.Compose());
}

void VGraphSetupRules::SetPicker(VColorRowKind kind, std::size_t index, std::uint32_t color)
{
    GetRow(kind).SetPicker(index, color);
    StoreRow(kind);
}

void VGraphSetupRules::SetAlpha(VColorRowKind kind, int alpha)
{
    GetRow(kind).SetAlpha(alpha);
    StoreRow(kind);
}

void VGraphSetupRules::RotateColors(VColorRowKind kind)
{
    GetRow(kind).Rotate();
    StoreRow(kind);
}

// The slider is left alone, so with alpha 128 the default fill colours are stored as "0xffffff80".
void VGraphSetupRules::SetDefaultColors(VColorRowKind kind)
{
    if (kind == LINE_COLORS)
        lineColors.SetDefaultLinePalette();
    else
        fillColors.SetWhite();
    StoreRow(kind);
}

bool VGraphSetupRules::SaveLayout(const VGraphSetupPrompts& prompts)
{
    // Areas stack in list order, so the last one's end is the end of the stack. Summed wide: the
    // percentages come from a file and must not wrap past the check.
    if (!layout.areas.empty())
    {
        const VAreaLayout& last = layout.areas.back();
        // The limit itself is allowed: position 60 with size 40 passes, while 70 with 40 gives 110
        // and is refused.
        if (std::uint64_t(last.relPos) + last.relSize > 100)
        {
            prompts.showError(AREA_OUTSIDE);
            return false;
        }
    }

    // A copy, so that after a No or a failed write fileName is untouched and a new layout is still
    // new on the next try.
    VFileName target = fileName;
    if (IsNewLayout())
    {
        target.SetFolder(graphicsFolder);
        target.SetName(layout.name + L".xml");
        if (target.Exists() && !prompts.ask(REPLACE_QUESTION, SAVE_CAPTION))
            return false;
    }
    else if (loadError && target.Exists())
    {
        // The layout shown is not the file's: writing it over would lose what the file holds.
        if (!prompts.ask((boost::wformat(UNREAD_QUESTION) % target.GetPath()).str(), SAVE_CAPTION))
            return false;
    }

    try
    {
        // A layout its own reader refuses (a Y limit or scale typed wrong) would make the file
        // unreadable the next time: it is checked as it will be read before it replaces anything.
        VChartLayout check;
        check.LoadText(layout.SaveText(), target.GetPath());
        layout.Save(target.GetPath());
    }
    catch (const VException& error)
    {
        prompts.showError(std::wstring(NOT_SAVED) + L"\n" + error.GetDescription());
        return false;
    }
    // Reached only after Save has returned. IsNewLayout is now false, so later saves go to this
    // file without a question, even if the layout is renamed.
    fileName = target;
    loadError.reset();
    return true;
}
