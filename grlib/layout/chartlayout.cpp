/*
 * Converts a chart layout between its in-memory records and XML text. Reading runs from Load
 * through LoadText to ReadRoot and then down through areas and axes to graphs and tools; a record
 * starts with its defaults, and attributes that are present overwrite them. Writing follows the
 * same descent from SaveText, and Save passes the finished text to an atomic file write. Attribute
 * names in the Read and Write functions form pairs: renaming one side alone would make a saved
 * value come back as its default.
 */
#include "grlib/layout/chartlayout.h"

#include "baselib/core/exception.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/safexml.h"
#include "calclib/xml/xmlelementwriter.h"
#include "grlib/axes/scalelist.h"

#include <boost/lexical_cast.hpp>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

namespace {
const wchar_t OPEN_FAILED[] = L"Не удалось открыть файл раскладки графиков";
const wchar_t TOO_LARGE[] = L"Файл раскладки графиков слишком велик";
const wchar_t PARSE_FAILED[] = L"Ошибка разбора файла раскладки графиков";
const wchar_t NO_ROOT[] = L"В файле раскладки графиков нет корневого элемента";
const wchar_t BAD_VALUE[] = L"Неверное значение атрибута в файле раскладки графиков";
const wchar_t WRITE_FAILED[] = L"Не удалось записать файл раскладки графиков";

// libxml2 allocates the attribute text, so it has to go back through xmlFree rather than delete.
// Held in a unique_ptr, it is released even when a conversion throws.
struct VXmlFree
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// A node's children also include text and comments, such as the whitespace between elements, so
// the type is tested too. Element names match regardless of ASCII case, while attribute names must
// match exactly.
bool IsNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// Reads the attributes of one element; a value not of its form raises BAD_VALUE naming the
// file, the element and the attribute.
class VAttributeReader
{
public:
    // Keeps the pointer and the reference without copying, so the node and the file name must
    // outlive the reader.
    VAttributeReader(const xmlNode* node, const std::wstring& fileName) : node(node), fileName(fileName) {}

    // An absent attribute leaves the field as it was, which is how defaults survive. An attribute
    // that is present but empty does overwrite the field with an empty text.
    void Text(const char* attribute, std::wstring& field) const
    {
        Read(attribute, [&](const std::wstring& value) { field = value; });
    }
    void Unsigned(const char* attribute, std::uint32_t& field) const
    {
        // The whole text must convert: "50" gives 50, while "50%" and an empty text raise the
        // error. No limit of 100 is applied to percentages here.
        Read(attribute, [&](const std::wstring& value) { field = boost::lexical_cast<std::uint32_t>(value); });
    }
    // A finite number with a point; whole numbers too.
    void Number(const char* attribute, double& field) const
    {
        Read(attribute, [&](const std::wstring& value) { field = FiniteNumber(value); });
    }
    void Flag(const char* attribute, bool& field) const
    {
        // The accepted forms are digits: "1" is true and "0" is false, while the word "true"
        // raises the error.
        Read(attribute, [&](const std::wstring& value) { field = boost::lexical_cast<bool>(value); });
    }
    void Clip(int& field) const
    {
        // "1" gives 15 and "0" gives 12; without the attribute the field keeps its value.
        Read("clip", [&](const std::wstring& value) { field = boost::lexical_cast<bool>(value) ? 15 : 12; });
    }
    // Checks the text as the trip chart applies it.
    void Check(const char* attribute, const std::wstring& value, const std::function<void(const std::wstring&)>& check) const
    {
        // Takes the value from the caller instead of the node, so a default left in place by a
        // missing attribute is checked as well.
        Apply(attribute, value, check);
    }

    static double FiniteNumber(const std::wstring& value)
    {
        const double number = boost::lexical_cast<double>(value);
        // lexical_cast accepts "inf" and "nan" as doubles, so they have to be refused separately.
        // The same exception type is used so that Apply reports them like any other malformed
        // number.
        if (!std::isfinite(number))
            throw boost::bad_lexical_cast();
        return number;
    }

private:
    void Read(const char* attribute, const std::function<void(const std::wstring&)>& take) const
    {
        // Gives null when the element has no such attribute outside a namespace; the callback is
        // then not run.
        const std::unique_ptr<xmlChar, VXmlFree> text(xmlGetNoNsProp(node, BAD_CAST attribute));
        if (text)
            Apply(attribute, Utf8ToWString(reinterpret_cast<const char*>(text.get())), take);
    }

    void Apply(const char* attribute, const std::wstring& value, const std::function<void(const std::wstring&)>& take) const
    {
        // Two handlers are needed because bad_lexical_cast derives from std::bad_cast, not from
        // std::runtime_error. Exceptions of other types pass through without the attribute
        // details.
        try
        {
            take(value);
        }
        catch (const boost::bad_lexical_cast&)
        {
            Fail(attribute, value);
        }
        catch (const std::runtime_error&)
        {
            Fail(attribute, value);
        }
    }

    [[noreturn]] void Fail(const char* attribute, const std::wstring& value) const
    {
        throw VSimpleException(BAD_VALUE, fileName + L": элемент " + Utf8ToWString(reinterpret_cast<const char*>(node->name)) +
                                              L", атрибут " + Utf8ToWString(attribute) + L" = \"" + value + L"\"",
                               V_SOURCE);
    }

    const xmlNode* node;
    const std::wstring& fileName;
};

// The Y texts are read as the trip chart reads them: "," is taken as the decimal point.
double FiniteYNumber(const std::wstring& value)
{
    const double number = WStringToDouble(value);
    if (!std::isfinite(number))
        throw boost::bad_lexical_cast();
    return number;
}

// An empty text and the exact word "auto" pass without conversion. Otherwise the number serves
// just as a test and is dropped, since the record keeps the text.
void CheckLimit(const std::wstring& value)
{
    if (!value.empty() && value != L"auto")
        FiniteYNumber(value);
}

VToolLayout ReadTool(const xmlNode* node, const std::wstring& fileName)
{
    const VAttributeReader read(node, fileName);
    VToolLayout tool;
    read.Text("name", tool.name);
    read.Text("color", tool.color);
    read.Text("fill_color", tool.fillColor);
    read.Number("width", tool.width);
    read.Text("data_type", tool.dataType);
    read.Clip(tool.clip);
    return tool;
}

VGraphLayout ReadGraph(const xmlNode* node, const std::wstring& fileName)
{
    const VAttributeReader read(node, fileName);
    VGraphLayout graph;
    // The colours start from the graph's own default texts, so a missing attribute sets the same
    // default again. Going through the setters at the end keeps text and list in agreement.
    std::wstring colors = graph.GetColorsText();
    std::wstring fillColors = graph.GetFillColorsText();
    read.Text("name", graph.name);
    read.Text("legend", graph.legend);
    read.Text("color", colors);
    read.Text("fill_color", fillColors);
    read.Number("width", graph.width);
    read.Text("type", graph.type);
    read.Text("data_type", graph.dataType);
    read.Clip(graph.clip);
    read.Flag("show_labels", graph.showLabels);
    read.Flag("show_legend", graph.showLegend);
    read.Flag("track_mouse", graph.trackMouse);
    graph.SetColors(colors);
    graph.SetFillColors(fillColors);
    return graph;
}

VAxesLayout ReadAxes(const xmlNode* node, const std::wstring& fileName)
{
    const VAttributeReader read(node, fileName);
    VAxesLayout axes;
    read.Text("name", axes.name);
    read.Flag("show_x_lines", axes.showXLines);
    read.Flag("show_x_coord", axes.showXCoord);
    read.Flag("show_y_lines", axes.showYLines);
    read.Flag("show_y_coord", axes.showYCoord);
    read.Flag("show_x_scale", axes.showXScale);
    read.Flag("show_y_scale", axes.showYScale);
    read.Flag("show_y_legend", axes.showYLegend);
    read.Flag("show_locator", axes.showLocator);
    read.Text("legend_y", axes.legendY);
    read.Text("scale_method", axes.scaleMethod);
    read.Text("max_y", axes.maxY);
    read.Text("min_y", axes.minY);
    read.Text("scale_y", axes.scaleY);
    read.Text("avail_scale_y", axes.availScaleY);
    read.Flag("relative", axes.relative);
    // The checks run on the final field values, after reading and before the children, so a bad
    // limit or scale ends the load early.
    read.Check("max_y", axes.maxY, CheckLimit);
    read.Check("min_y", axes.minY, CheckLimit);
    read.Check("scale_y", axes.scaleY, [](const std::wstring& value) {
        // Zero and negative numbers are refused here: "0.5" passes, "0" and "-2" do not.
        if (!(FiniteYNumber(value) > 0))
            throw boost::bad_lexical_cast();
    });
    // Constructing the list is the whole test; the object is discarded and the text stays in the
    // record.
    read.Check("avail_scale_y", axes.availScaleY, [](const std::wstring& value) { VScaleList list(value); });
    // Graphs and tools go to separate lists, each in document order. How the two kinds were
    // interleaved is not kept, and other elements are skipped.
    for (const xmlNode* child = node->children; child; child = child->next)
    {
        if (IsNamed(child, "static_graph"))
            axes.graphs.push_back(ReadGraph(child, fileName));
        else if (IsNamed(child, "tool"))
            axes.tools.push_back(ReadTool(child, fileName));
    }
    return axes;
}

VAreaLayout ReadArea(const xmlNode* node, const std::wstring& fileName)
{
    const VAttributeReader read(node, fileName);
    VAreaLayout area;
    read.Text("name", area.name);
    read.Unsigned("rel_size", area.relSize);
    read.Unsigned("rel_pos", area.relPos);
    read.Flag("show_frame", area.showFrame);
    read.Flag("show_name", area.showName);
    // Each axes element replaces the previous one, so the last wins. An area without one keeps the
    // default axes.
    for (const xmlNode* child = node->children; child; child = child->next)
        if (IsNamed(child, "axes"))
            area.axes = ReadAxes(child, fileName);
    return area;
}

// Fills the layout it is given, so attributes missing from the root keep that layout's values and
// new areas go after those already there. The root's own name is not tested.
void ReadRoot(const xmlNode* node, const std::wstring& fileName, VChartLayout& layout)
{
    const VAttributeReader read(node, fileName);
    read.Text("name", layout.name);
    read.Text("group", layout.group);
    read.Text("filter", layout.filter);
    read.Number("left_margin", layout.leftMargin);
    read.Number("top_margin", layout.topMargin);
    read.Number("right_margin", layout.rightMargin);
    read.Number("bottom_margin", layout.bottomMargin);
    read.Unsigned("aprinfo_source", layout.aprinfoSource);
    read.Text("scale_x", layout.scaleX);
    read.Unsigned("abscoord_margins", layout.pathBounds);
    read.Unsigned("actual_date", layout.actualDate);
    for (const xmlNode* child = node->children; child; child = child->next)
        if (IsNamed(child, "area"))
            layout.AddArea(ReadArea(child, fileName));
}

// Whether an element is clipped to its area: all four clip flags.
void WriteClip(VXmlElementWriter& write, int flags)
{
    // Any value other than 15 is written as false and reads back as 12.
    write.Flag("clip", flags == 15);
}

void WriteGraph(VXmlElementWriter& write, const VGraphLayout& graph)
{
    write.Start("static_graph");
    write.Text("name", graph.name);
    write.Text("legend", graph.legend);
    // The texts are written, not the parsed lists; ReadGraph rebuilds the lists from them.
    write.Text("color", graph.GetColorsText());
    write.Text("fill_color", graph.GetFillColorsText());
    // With 17 significant digits any IEEE double survives the way to text and back, which the
    // exact comparison in operator== relies on.
    write.Number("width", graph.width, 17);
    write.Text("type", graph.type);
    write.Text("data_type", graph.dataType);
    WriteClip(write, graph.clip);
    write.Flag("show_labels", graph.showLabels);
    write.Flag("show_legend", graph.showLegend);
    write.Flag("track_mouse", graph.trackMouse);
    write.End();
}

void WriteTool(VXmlElementWriter& write, const VToolLayout& tool)
{
    write.Start("tool");
    write.Text("name", tool.name);
    write.Text("color", tool.color);
    write.Text("fill_color", tool.fillColor);
    write.Number("width", tool.width, 17);
    write.Text("data_type", tool.dataType);
    WriteClip(write, tool.clip);
    write.End();
}

void WriteAxes(VXmlElementWriter& write, const VAxesLayout& axes)
{
    write.Start("axes");
    write.Text("name", axes.name);
    write.Flag("show_x_lines", axes.showXLines);
    write.Flag("show_x_coord", axes.showXCoord);
    write.Flag("show_y_lines", axes.showYLines);
    write.Flag("show_y_coord", axes.showYCoord);
    write.Flag("show_x_scale", axes.showXScale);
    write.Flag("show_y_scale", axes.showYScale);
    write.Flag("show_y_legend", axes.showYLegend);
    write.Flag("show_locator", axes.showLocator);
    write.Text("legend_y", axes.legendY);
    write.Text("scale_method", axes.scaleMethod);
    write.Text("max_y", axes.maxY);
    write.Text("min_y", axes.minY);
    write.Text("scale_y", axes.scaleY);
    write.Text("avail_scale_y", axes.availScaleY);
    write.Flag("relative", axes.relative);
    for (const VGraphLayout& graph : axes.graphs)
        WriteGraph(write, graph);
    for (const VToolLayout& tool : axes.tools)
        WriteTool(write, tool);
    write.End();
}

void WriteArea(VXmlElementWriter& write, const VAreaLayout& area)
{
    write.Start("area");
    write.Text("name", area.name);
    write.Integer("rel_size", area.relSize);
    write.Integer("rel_pos", area.relPos);
    write.Flag("show_frame", area.showFrame);
    write.Flag("show_name", area.showName);
    WriteAxes(write, area.axes);
    write.End();
}
} // namespace

// Uses the setters so that texts and lists are both filled. Each default list has ten entries, so
// NextColors keeps the default pairs aligned.
VGraphLayout::VGraphLayout()
{
    SetColors(L"0x3333ffff;0x008000ff;0x993366ff;0xffcc33ff;0x999900ff;0x3399ccff;0xff00ffff;0x339933ff;0x33ffffff;0x000000ff");
    SetFillColors(L"0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff;0xff0000ff");
}

VGraphLayout::VGraphLayout(const std::wstring& name) : VGraphLayout()
{
    this->name = name;
}

// Takes the defaults from the member initialisers by building a fresh record, so a new field with
// an initialiser is reset without a change here. The lists are moved, not copied.
void VAxesLayout::SetDefaults()
{
    VAxesLayout fresh(name);
    fresh.graphs = std::move(graphs);
    fresh.tools = std::move(tools);
    *this = std::move(fresh);
}

void VGraphLayout::SetColors(const std::wstring& text)
{
    colorsText = text;
    colors = ParseColorList(text);
}

// The current position stays in the lists between calls, so a pass that must begin with the first
// colour needs this call first.
void VGraphLayout::RewindColors()
{
    colors.SetCurrentIndex(0);
    fillColors.SetCurrentIndex(0);
}

// Each list wraps at its own length. With three colours and two fill colours, the third step of a
// pass pairs colour 3 with fill colour 1.
void VGraphLayout::NextColors()
{
    colors.Next();
    fillColors.Next();
}

void VGraphLayout::SetFillColors(const std::wstring& text)
{
    fillColorsText = text;
    fillColors = ParseColorList(text);
}

// The current colour positions are left out, so stepping through colours does not make a graph
// unequal. Unlike the defaulted comparisons of the other records, this one needs each new field
// added by hand.
bool VGraphLayout::operator==(const VGraphLayout& other) const
{
    return name == other.name && legend == other.legend && colorsText == other.colorsText &&
           fillColorsText == other.fillColorsText && width == other.width && type == other.type &&
           dataType == other.dataType && clip == other.clip && showLabels == other.showLabels &&
           showLegend == other.showLegend && trackMouse == other.trackMouse;
}

void VChartLayout::Load(const std::wstring& path)
{
    std::ifstream file(WStringToUtf8(path), std::ios::binary);
    if (!file)
        throw VSimpleException(OPEN_FAILED, path, V_SOURCE);
    // One byte above the limit is enough to detect an oversized file: 4194304 bytes pass, while a
    // larger file fills all 4194305 and is refused without reading the rest.
    std::string bytes(maxFileSize + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eofbit and failbit, which is the normal case here, so
    // only badbit counts as a read error.
    if (file.bad())
        throw VSimpleException(OPEN_FAILED, path, V_SOURCE);
    if (static_cast<std::size_t>(file.gcount()) > maxFileSize)
        throw VSimpleException(TOO_LARGE, path, V_SOURCE);
    // Cuts off the unused zero bytes, which would otherwise reach the parser as content.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    LoadText(bytes, path);
}

void VChartLayout::LoadText(const std::string& bytes, const std::wstring& fileName)
{
    // Repeats the limit for callers that pass bytes directly instead of coming through Load.
    if (bytes.size() > maxFileSize)
        throw VSimpleException(TOO_LARGE, fileName, V_SOURCE);
    // The document owns the whole tree; root and the nodes below it are plain pointers into it, so
    // doc must live until ReadRoot returns.
    const VXmlDocPtr doc = ParseSafeXml(bytes, fileName, {.failure = PARSE_FAILED});
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw VSimpleException(NO_ROOT, fileName, V_SOURCE);
    // Works on a copy, so an exception leaves this layout untouched. Starting from the current
    // content also gives the appending: two areas here plus three in the file make five.
    VChartLayout result = *this;
    ReadRoot(root, fileName, result);
    *this = std::move(result);
}

std::string VChartLayout::SaveText() const
{
    VXmlElementWriter write("utf-8");
    write.Start("graphics");
    write.Text("name", name);
    write.Text("group", group);
    write.Text("filter", filter);
    write.Number("left_margin", leftMargin, 17);
    write.Number("top_margin", topMargin, 17);
    write.Number("right_margin", rightMargin, 17);
    write.Number("bottom_margin", bottomMargin, 17);
    write.Integer("aprinfo_source", aprinfoSource);
    write.Text("scale_x", scaleX);
    write.Integer("abscoord_margins", pathBounds);
    write.Integer("actual_date", actualDate);
    for (const VAreaLayout& area : areas)
        WriteArea(write, area);
    write.End();
    return write.Save(" ");
}

void VChartLayout::Save(const std::wstring& path) const
{
    // SaveText finishes before the write begins, so an exception while building the text leaves
    // the existing file alone.
    if (!WriteFileAtomically(WStringToUtf8(path), SaveText()))
        throw VSimpleException(WRITE_FAILED, path, V_SOURCE);
}
