#pragma once

// The editing rules of the graph setup dialog "Свойства графика", kept apart from its window: the
// dialog moves values between its controls and this class, which edits the layout in place and
// says what each control shows and whether it is enabled. Nothing reaches the disk before
// SaveLayout. Filling a control from the values here is not an edit: the window raises no call
// for it (the consequences that showing an area or a graph has are the Select calls' own).
// GUI thread only.

#include "baselib/core/exception.h"
#include "grlib/layout/chartlayout.h"
#include "t6flib/files/filename.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A two-way choice of the layout page: the text that stores 0 and the text that stands for 1.
struct VLayoutChoice
{
    const wchar_t* zeroText;
    const wchar_t* oneText;

    // oneText for 1, zeroText for any other value.
    std::wstring GetText(std::uint32_t value) const;
    // 0 for exactly zeroText, 1 for any other text (the a-priori source can be typed).
    std::uint32_t GetValue(const std::wstring& text) const;
};

inline constexpr VLayoutChoice APRINFO_SOURCE_CHOICE{L"База данных", L"Файл"};
inline constexpr VLayoutChoice PATH_BOUNDS_CHOICE{L"По измерениям", L"По выбранному участку"};
inline constexpr VLayoutChoice ACTUAL_DATE_CHOICE{L"Текущая", L"Дата поездки"};

// Margins, sizes and positions shown in spin fields of 0 to 100: cut toward zero, then into the range.
int ToSpinValue(double value);

// The line width as its field shows it: two decimals ("0.20").
std::wstring FormatWidth(double width);
// The width when the whole text is a finite, non-negative number with "." as the decimal point
// ("0,5", "", " 1" and "1mm" give nothing).
std::optional<double> ReadWidth(const std::wstring& text);

// The clip mode of a graph and its check box "Обрезать по границам области".
int ClipFromCheck(bool checked);
bool IsClipChecked(int clip);

// Moves the first colour of a colour text into a picker (packed 0xRRGGBBAA, as ParseColor reads
// it; an unreadable colour is 0) and its alpha into the slider, and removes the colour and its ";"
// from the front of the text. An empty text makes the picker opaque white and leaves the slider.
void SetPickerFromColorList(std::uint32_t& picker, int& slider, std::wstring& text);

// One row of ten colour pickers and its slider "Прозрачность" (0 to 255): the line colours or the
// fill colours of a graph. Pickers hold packed colours as they show them; the alpha a picker holds
// is never written, every colour composed gets the slider's value.
class VColorRow
{
public:
    static constexpr std::size_t PICKER_COUNT = 10;

    // White pickers, the slider at 255.
    VColorRow();

    // SetPickerFromColorList for the first to the tenth picker on a copy of the text: pickers
    // beyond a short text are white, the slider holds the alpha of the last colour read.
    void Show(const std::wstring& text);
    // Ten colours "0x" and eight lower-case hexadecimal digits (red, green, blue, the slider's
    // alpha), separated by ";".
    std::wstring Compose() const;

    std::uint32_t GetPicker(std::size_t index) const { return pickers.at(index); }
    const std::array<std::uint32_t, PICKER_COUNT>& GetPickers() const { return pickers; }
    int GetAlpha() const { return alpha; }

    // An index beyond the tenth raises std::out_of_range.
    void SetPicker(std::size_t index, std::uint32_t color);
    // Clamped into 0 .. 255.
    void SetAlpha(int value);
    // The tenth colour goes first, the others one place on.
    void Rotate();
    // The palette of the line row's "Цвет по умолчанию" (not that of a new graph entry).
    void SetDefaultLinePalette();
    // The fill row's "Цвет по умолчанию": ten opaque whites.
    void SetWhite();

private:
    std::array<std::uint32_t, PICKER_COUNT> pickers;
    int alpha = 255;
};

// The minimum or the maximum of the Y limits on the area page: its check box "Автоматически" and
// the text of its field (kept while the box is checked).
struct VLimitControl
{
    bool automatic = true;
    std::wstring text;

    bool operator==(const VLimitControl&) const = default;
};

// The scaling controls of the area page.
struct VScaleControls
{
    // "Предельные значения параметра" on; else "Масштаб" on.
    bool limitsMode = true;
    VLimitControl minimum;
    VLimitControl maximum;

    // The labels "Минимум" and "Максимум" and both check boxes "Автоматически".
    bool AreLimitsEnabled() const { return limitsMode; }
    bool IsMinimumFieldEnabled() const { return limitsMode && !minimum.automatic; }
    bool IsMaximumFieldEnabled() const { return limitsMode && !maximum.automatic; }
    // "Доступные масштабы:", "Масштаб: ", their fields and "Смещать при выходе за границы".
    bool AreScalesEnabled() const { return !limitsMode; }

    bool operator==(const VScaleControls&) const = default;
};

// The data-source controls of the graph page.
struct VDataSourceControls
{
    // "Источник данных" on, its choice enabled and the expression field disabled; else
    // "Редактировать" on, the choice disabled and the field enabled.
    bool predefined = true;
    // The title the choice shows (it keeps it while disabled).
    std::wstring title;
    // The text of the expression field.
    std::wstring expression;

    bool operator==(const VDataSourceControls&) const = default;
};

// How the dialog asks and tells; the window passes its message boxes, tests their answers.
struct VGraphSetupPrompts
{
    // A question with the buttons Yes and No over the dialog; true for Yes.
    std::function<bool(const std::wstring& question, const std::wstring& caption)> ask;
    // A box captioned "Ошибка" with an OK button.
    std::function<void(const std::wstring& text)> showError;
};

class VGraphSetupRules
{
public:
    enum VLevel
    {
        LAYOUT_LEVEL = 0,
        AREA_LEVEL = 1,
        GRAPH_LEVEL = 2
    };
    enum VColorRowKind
    {
        LINE_COLORS,
        FILL_COLORS
    };

    // An empty path makes a new layout named "График" with the filter given. Otherwise the file is
    // loaded; when it cannot be, the layout keeps its defaults, GetLoadError holds the reason for
    // the dialog to show, and SaveLayout asks before it writes over that file.
    VGraphSetupRules(const std::wstring& graphicsFolder, const std::wstring& path, const std::wstring& filter);

    const std::optional<VException>& GetLoadError() const { return loadError; }
    // The file the layout is written to; its name is empty while the layout is new.
    const VFileName& GetFileName() const { return fileName; }
    bool IsNewLayout() const { return fileName.IsNameEmpty(); }

    // The layout edited; the tree adds and removes its areas and graphs here.
    VChartLayout& GetLayout() { return layout; }
    const VChartLayout& GetLayout() const { return layout; }

    // The tree's selection. Indices are taken as given; an index outside its list makes the
    // current entry null, and every edit of it is then ignored.
    void SelectLayout();
    // Shows the area: its axes take the area's name, the scaling controls follow its axes.
    void SelectArea(std::size_t area);
    // Shows the graph: its width is rounded as its field shows it, the data-source controls and
    // both colour rows follow its fields.
    void SelectGraph(std::size_t area, std::size_t graph);
    // A tool of the area: the level and area change, the graph and the pages stay.
    void SelectTool(std::size_t area);
    VLevel GetLevel() const { return level; }
    std::size_t GetAreaIndex() const { return areaIndex; }
    std::size_t GetGraphIndex() const { return graphIndex; }

    // The entries edited by the pages of an area and of a graph; null when the index is not in
    // its list (the tree may have removed the entry).
    VAreaLayout* GetCurrentArea();
    const VAreaLayout* GetCurrentArea() const;
    VGraphLayout* GetCurrentGraph();
    const VGraphLayout* GetCurrentGraph() const;

    // "Имя области": the area's name and its axes' name.
    void SetAreaName(const std::wstring& text);

    // The scaling controls of the current area. The mode writes only the scale method; the
    // limits, scales and "relative" keep their values in either mode.
    const VScaleControls& GetScaleControls() const { return scale; }
    void SetLimitsMode(bool limits);
    // "Автоматически" checked stores "auto", cleared stores the field's text.
    void SetMinimumAutomatic(bool automatic);
    void SetMaximumAutomatic(bool automatic);
    // A field's text is stored only while the field is enabled.
    void SetMinimumText(const std::wstring& text);
    void SetMaximumText(const std::wstring& text);

    // "Толщина линии (мм)": a text that is not a number (ReadWidth) leaves the width as it is.
    void SetWidthText(const std::wstring& text);
    void SetClip(bool checked);
    // "Тип графика": the title of the current graph's type, empty for a type not in the list;
    // a title stores its type (an unknown title the empty type).
    std::wstring GetTypeTitle() const;
    void SetTypeTitle(const std::wstring& title);

    // The data source of the current graph.
    const VDataSourceControls& GetDataSource() const { return source; }
    // "Источник данных" clicked: the expression of the title the choice shows.
    void ChoosePredefinedSource();
    // A title chosen in the choice: its expression.
    void ChooseSourceTitle(const std::wstring& title);
    // "Редактировать" clicked: the text of the expression field.
    void ChooseTypedSource();
    // The expression field's text changed; it is the graph's data source whether enabled or not.
    void SetSourceExpression(const std::wstring& text);

    // The colour rows; every change composes the row and stores it in the current graph
    // (SetColors or SetFillColors).
    const VColorRow& GetColorRow(VColorRowKind kind) const;
    void SetPicker(VColorRowKind kind, std::size_t index, std::uint32_t color);
    void SetAlpha(VColorRowKind kind, int alpha);
    void RotateColors(VColorRowKind kind);
    // "Цвет по умолчанию": the line palette, or white fill colours.
    void SetDefaultColors(VColorRowKind kind);

    // OK: checks, asks and writes. False leaves the dialog open with every edit: the last area
    // reaches beyond the page, a question was answered No, the layout would not read back, or
    // the file could not be written (each but a No reported through the prompts). True when the
    // file was written; a new layout then takes its file name.
    bool SaveLayout(const VGraphSetupPrompts& prompts);

private:
    VColorRow& GetRow(VColorRowKind kind);
    void StoreRow(VColorRowKind kind);

    VChartLayout layout;
    VFileName fileName;
    std::wstring graphicsFolder;
    std::optional<VException> loadError;
    VLevel level = LAYOUT_LEVEL;
    std::size_t areaIndex = 0;
    std::size_t graphIndex = 0;
    VScaleControls scale;
    VDataSourceControls source;
    VColorRow lineColors;
    VColorRow fillColors;
};
