#pragma once

#include "grlib/drawing/colorlist.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The description of one variant of the trip chart: page margins, where the a-priori data come
// from, the X scale and the areas stacked on the page, each with its axes, graphs and tools.
// Layouts are kept as small XML files that users edit and exchange. Records are plain values.

// One tool (an editable mark set) of an axes entry. Colours are kept as texts.
struct VToolLayout
{
    std::wstring name;
    std::wstring color = L"0x0000ffff";
    std::wstring fillColor = L"0x000000ff";
    double width = 0.2;
    std::wstring dataType = L"OP_MARKS()";
    int clip = 12;

    bool operator==(const VToolLayout&) const = default;
};

// One graph of an axes entry. The colour texts and lists always agree: SetColors and
// SetFillColors store the text and replace the list by ParseColorList of it.
class VGraphLayout
{
public:
    // Legend "$n [$f] $c", the default graph colours, ten opaque reds as fill colours, a line of
    // width 0.2 clipped only at the area's sides, the legend shown and the mouse tracked.
    VGraphLayout();
    explicit VGraphLayout(const std::wstring& name);

    void SetColors(const std::wstring& text);
    void SetFillColors(const std::wstring& text);
    const std::wstring& GetColorsText() const { return colorsText; }
    const std::wstring& GetFillColorsText() const { return fillColorsText; }
    const VColorList& GetColors() const { return colors; }
    const VColorList& GetFillColors() const { return fillColors; }
    // Both lists to their first colour, or both to their next one (back to the first after the
    // last): the chart build draws the providers of one graph in successive colours.
    void RewindColors();
    void NextColors();

    // Equal when every field and both colour texts are equal (the lists follow from the texts).
    bool operator==(const VGraphLayout& other) const;

    std::wstring name;
    std::wstring legend = L"$n [$f] $c";
    double width = 0.2;
    std::wstring type = L"LINE";
    std::wstring dataType = L"PARAMETER(WIDTH)";
    // VArea::ClipAndTranslate flags: 15 clips to the area, 12 only at its left and right edges.
    int clip = 12;
    bool showLabels = false;
    bool showLegend = true;
    bool trackMouse = true;

private:
    std::wstring colorsText;
    VColorList colors;
    std::wstring fillColorsText;
    VColorList fillColors;
};

// The one set of axes of an area. The Y texts are checked when a file is read: the available Y
// scales form a scale list, the Y scale is a positive number, min Y and max Y are numbers or
// "auto" or empty.
struct VAxesLayout
{
    VAxesLayout() = default;
    explicit VAxesLayout(const std::wstring& name) : name(name) {}

    // The flags and texts of a new axes entry; the name and both lists stay.
    void SetDefaults();

    std::vector<VGraphLayout> graphs;
    std::vector<VToolLayout> tools;
    std::wstring name;
    bool showXLines = true;
    bool showXCoord = true;
    bool showYLines = true;
    bool showYCoord = true;
    bool showXScale = false;
    bool showYScale = false;
    bool showYLegend = false;
    bool showLocator = true;
    std::wstring legendY;
    // "Масштаб" selects a fixed Y scale; any other text fitting to the limits.
    std::wstring scaleMethod = L"Предельные значения";
    std::wstring maxY = L"auto";
    std::wstring minY = L"auto";
    std::wstring scaleY = L"1";
    std::wstring availScaleY = L"0.1/100/0.1";
    bool relative = false;

    bool operator==(const VAxesLayout&) const = default;
};

// One area of the page: its height and top in percent of the page inside the margins.
struct VAreaLayout
{
    VAreaLayout() = default;
    // A new area covering the whole height, its axes unnamed with the defaults.
    explicit VAreaLayout(const std::wstring& name) : name(name) {}

    void SetName(const std::wstring& text) { name = text; }

    VAxesLayout axes;
    std::wstring name;
    std::uint32_t relSize = 100;
    std::uint32_t relPos = 0;
    bool showFrame = true;
    bool showName = false;

    bool operator==(const VAreaLayout&) const = default;
};

class VChartLayout
{
public:
    // Files beyond this size are refused before they are parsed.
    static constexpr std::size_t maxFileSize = 4 * 1024 * 1024;

    // Reads the file and appends its areas to this layout, its root attributes overwriting the
    // fields they name. The file is read whole into a new layout first: on any error (a missing,
    // unreadable, too large or malformed file, no root element, a value not of its form) a
    // VException naming the file (and the line, the element and the attribute) is raised and
    // this layout stays as it was. No network access, no external DTD, no entity substitution.
    void Load(const std::wstring& path);
    // Load of the bytes of a file; the name only goes into the errors.
    void LoadText(const std::string& bytes, const std::wstring& fileName);
    // Writes the layout as a file, whole or not at all: the old file stays as it was and a
    // VException is raised when it cannot be written.
    void Save(const std::wstring& path) const;
    // The UTF-8 text Save writes.
    std::string SaveText() const;

    void SetName(const std::wstring& text) { name = text; }
    // Appends the area to the area list.
    void AddArea(VAreaLayout area) { areas.push_back(std::move(area)); }
    void SetGroup(const std::wstring& text) { group = text; }
    void SetFilter(const std::wstring& text) { filter = text; }
    void SetScaleX(const std::wstring& text) { scaleX = text; }

    bool operator==(const VChartLayout&) const = default;

    std::vector<VAreaLayout> areas;
    std::wstring name;
    std::wstring group;
    std::wstring filter = L"main";
    // Millimetres.
    double leftMargin = 15;
    double topMargin = 10;
    double rightMargin = 0;
    double bottomMargin = 0;
    // 0 the database, 1 a file.
    std::uint32_t aprinfoSource = 0;
    // Metres per centimetre along the path.
    std::wstring scaleX = L"100";
    // 0 from the measurements, 1 from the chosen track section.
    std::uint32_t pathBounds = 0;
    // A-priori data valid at: 0 the current date, 1 the trip date.
    std::uint32_t actualDate = 1;
};
