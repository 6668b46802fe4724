/*
 * Writes a drawing out as text and compares that text with a stored golden file. PageInventory
 * walks the layers and their elements and has VInventory describe each one, which also numbers the
 * areas, axes and providers it meets. The lists of those objects are complete only after the whole
 * walk, so the element lines are collected in a stream of their own and Head is put in front at
 * the end. InventoryMatchesGolden then either stores the text as the golden or looks for the first
 * line that differs.
 */
#include "grlib/tests/tapes/pageinventory.h"

#include "baselib/text/strlib.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/drawing.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/areaframeelement.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/rmnkareaelements.h"
#include "grlib/elements/rmnkeventelement.h"
#include "grlib/elements/rmnkstatuselements.h"
#include "grlib/elements/rmnkstrip.h"
#include "grlib/elements/switcheselement.h"
#include "grlib/elements/textelement.h"
#include "grlib/elements/waysectiongraph.h"
#include "grlib/elements/xlinegraph.h"
#include "grlib/elements/xmarkgraph.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "baselib/tests/fixtures/filebytes.h"

#include <boost/format.hpp>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace {

// The demangled name is a buffer from malloc, hence std::free as the deleter. If demangling fails,
// the raw type name is returned, so a line still carries a name. Either way the characters are
// copied into the returned string before the buffer goes.
std::string ClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06". Values that differ only beyond the sixth digit read the same in the inventory.
std::string Number(double value)
{
    return (boost::format("%g") % value).str();
}

// Eight lowercase hex digits with leading zeros kept, so 0x000080FF gives "000080ff" and the alpha
// pair stays last.
std::string Colour(std::uint32_t colour)
{
    return (boost::format("%08x") % colour).str();
}

// A dash of 2 on and 1 off reads "2/1".
std::string Dash(const VDash& dash)
{
    return dash.IsSolid() ? "solid" : Number(dash.on) + "/" + Number(dash.off);
}

// Numbers things in the order they are first named.
template <class T>
class VNumbering
{
public:
    // Returns the number the item already has, or gives it the next one, starting at 1. Identity
    // is the address, so two equal but separate objects get two numbers.
    int Of(const T* item)
    {
        const auto found = numbers.find(item);
        if (found != numbers.end())
            return found->second;
        items.push_back(item);
        // The item is already in the list here, so its size is the new number: the first item gets
        // 1. The item at index i therefore has number i + 1, which Head and AreaNumber rely on.
        return numbers[item] = static_cast<int>(items.size());
    }
    const std::vector<const T*>& Items() const { return items; }

private:
    std::map<const T*, int> numbers;
    // Plain pointers that own nothing: the drawing has to keep its objects alive until Head has
    // read them.
    std::vector<const T*> items;
};

// Collects the shared objects of one drawing while its elements are described. Describe has to run
// over all elements before Head is called, since Head lists just what has been named so far.
class VInventory
{
public:
    std::string Area(const std::shared_ptr<VArea>& area) { return "area " + std::to_string(areas.Of(area.get())); }

    std::string Axes(const std::shared_ptr<VAxes>& axes)
    {
        // Called for its numbering alone, the text is dropped. It makes sure the area of the axes
        // is in the list when Head looks it up, even if no element names that area directly.
        Area(axes->GetArea());
        return "axes " + std::to_string(axesNumbers.Of(axes.get()));
    }

    std::string Provider(const std::shared_ptr<VDataProvider>& provider)
    {
        return "provider " + std::to_string(providers.Of(provider.get()));
    }

    std::string Data(const VDataElement& element)
    {
        // Axes and providers count separately, so the order in which the two calls are evaluated
        // cannot change a number.
        return Axes(element.GetAxes()) + ", " + Provider(element.GetProvider());
    }

    // The first cast that succeeds decides the text, so the order of the tests matters: a class
    // derived from another one listed here must be tested before its base. Besides building the
    // text, the call numbers what the element refers to.
    std::string Describe(const VElement& element)
    {
        if (const auto* e = dynamic_cast<const VBackgroundElement*>(&element))
            return "colour " + Colour(e->GetColor());
        if (const auto* e = dynamic_cast<const VTextElement*>(&element))
            return Area(e->GetArea());
        if (const auto* e = dynamic_cast<const VPageNumberElement*>(&element))
            return Area(e->GetArea());
        if (const auto* e = dynamic_cast<const VRMNKSummaryElement*>(&element))
            return Area(e->GetArea());
        if (const auto* e = dynamic_cast<const VRMNKPeregonElement*>(&element))
            return Area(e->GetArea());
        if (const auto* e = dynamic_cast<const VAreaFrameElement*>(&element))
            return Area(e->GetArea()) + ", width " + Number(e->GetWidth()) + ", sides " +
                   std::to_string(e->GetSides());
        if (const auto* e = dynamic_cast<const VRMNKAreaNameElement*>(&element))
            return Area(e->GetArea()) + ", \"" + WStringToUtf8(e->GetName()) + "\", width " + Number(e->GetLineWidth());
        if (const auto* e = dynamic_cast<const VRMNKEventAreaName*>(&element))
            return Area(e->GetArea()) + ", width " + Number(e->GetLineWidth());
        // The events are numbered in the same list as the data providers.
        if (const auto* e = dynamic_cast<const VRMNKEventElement*>(&element))
            return Axes(e->GetAxes()) + ", " + Provider(e->GetEvents());
        // The two dash lengths are put into a VDash so that a solid line reads "solid" here as it
        // does for the graphs.
        if (const auto* e = dynamic_cast<const VConstantLineYElement*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + ", fill " + Colour(e->GetFillColor()) +
                   ", dash " + Dash({e->GetDashOn(), e->GetDashOff()}) + ", width " + Number(e->GetWidth()) +
                   ", clip " + std::to_string(e->GetClipMode()) + ", label mode " + std::to_string(e->GetLabelMode());
        if (const auto* e = dynamic_cast<const VLineGraph*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + " " + Dash(e->GetDash()) + ", flagged " +
                   Colour(e->GetFlaggedColor()) + " " + Dash(e->GetFlaggedDash()) + ", width " +
                   Number(e->GetWidth()) + ", clip " + std::to_string(e->GetClipMode());
        if (const auto* e = dynamic_cast<const VXLineGraph*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + " " + Dash(e->GetDash()) + ", width " +
                   Number(e->GetWidth()) + ", clip " + std::to_string(e->GetClipMode());
        // The value after "mode" is the one from GetPosition.
        if (const auto* e = dynamic_cast<const VXMarkGraph*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + ", flagged " + Colour(e->GetFlaggedColor()) +
                   ", width " + Number(e->GetWidth()) + ", length " + Number(e->GetLength()) + ", mode " +
                   std::to_string(e->GetPosition()) + (e->ShowsLabels() ? ", labels" : ", no labels");
        if (const auto* e = dynamic_cast<const VWaySectionGraph*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + ", fill " + Colour(e->GetFillColor()) +
                   ", width " + Number(e->GetWidth()) + (e->ShowsLabels() ? ", labels" : ", no labels") +
                   (e->AllowsShortLabels() ? ", short labels" : "");
        // For elements with a fill, both colours are printed, since either can change without the
        // other.
        if (const auto* e = dynamic_cast<const VSwitchesElement*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + ", fill " + Colour(e->GetFillColor()) +
                   ", width " + Number(e->GetWidth()) + ", clip " + std::to_string(e->GetClipMode());
        if (const auto* e = dynamic_cast<const VRMNKStyledStrip*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor()) + ", fill " + Colour(e->GetFillColor()) +
                   ", width " + Number(e->GetWidth()) + ", clip " + std::to_string(e->GetClipFlags());
        if (const auto* e = dynamic_cast<const VRMNKColoredStrip*>(&element))
            return Data(*e) + ", colour " + Colour(e->GetColor());
        if (const auto* e = dynamic_cast<const VRMNKStatusStrip*>(&element))
            return Data(*e) + ", clip " + std::to_string(e->GetClipFlags());
        // Must stay the last cast: the graphs and strips above are data elements too and would
        // otherwise lose their colours and widths. A data element with no branch of its own still
        // shows its axes and provider.
        if (const auto* e = dynamic_cast<const VDataElement*>(&element))
            return Data(*e);
        // An element of no listed kind has no fields, and PageInventory then prints its class name
        // without a colon.
        return {};
    }

    // Reads the three lists without adding to them. An area at 50, 0 of 550 by 250 as the first
    // one named gives "  area 1: 50, 0, 550 x 250".
    std::string Head() const
    {
        std::ostringstream out;
        out << "Areas\n";
        for (std::size_t i = 0; i < areas.Items().size(); ++i)
        {
            const VArea& a = *areas.Items()[i];
            out << "  area " << i + 1 << ": " << Number(a.GetLeft()) << ", " << Number(a.GetTop()) << ", "
                << Number(a.GetWidth()) << " x " << Number(a.GetHeight()) << "\n";
        }
        out << "Axes\n";
        for (std::size_t i = 0; i < axesNumbers.Items().size(); ++i)
        {
            const VAxes& a = *axesNumbers.Items()[i];
            // The area is shown by its number, so axes sharing an area can be seen to do so.
            out << "  axes " << i + 1 << ": area " << AreaNumber(a.GetArea().get()) << ", X " << Number(a.GetScaleX())
                << (a.IsReversedX() ? " right to left" : " left to right") << ", Y " << Number(a.GetScaleY())
                << (a.IsReversedY() ? " downward" : " upward") << ", origin " << Number(a.GetOriginY()) << " % at "
                << Number(a.GetOriginValueY()) << "\n";
        }
        out << "Providers\n";
        for (std::size_t i = 0; i < providers.Items().size(); ++i)
        {
            const VDataProvider& p = *providers.Items()[i];
            // typeid of the reference gives the class of the object itself, not VDataProvider.
            out << "  provider " << i + 1 << ": " << ClassName(typeid(p));
            // The class name alone would not tell two constant lines apart, so the value and label
            // at index 0 are added.
            if (const auto* constant = dynamic_cast<const VYConstantData*>(&p))
                out << " " << Number(constant->GetY(0)) << " \"" << WStringToUtf8(constant->GetLabel(0)) << "\"";
            out << "\n";
        }
        return out.str();
    }

private:
    // Looks the number up without assigning one, as Of would. Since numbers start at 1, a result
    // of 0 marks an area that was never named.
    int AreaNumber(const VArea* area) const
    {
        for (std::size_t i = 0; i < areas.Items().size(); ++i)
            if (areas.Items()[i] == area)
                return static_cast<int>(i) + 1;
        return 0;
    }

    // Each kind has its own count, so area 1, axes 1 and provider 1 can all exist side by side.
    VNumbering<VArea> areas;
    VNumbering<VAxes> axesNumbers;
    VNumbering<VDataProvider> providers;
};

} // namespace

// The numbers follow the order of layers and elements, so moving an element can renumber objects
// on lines that are otherwise unchanged.
std::string PageInventory(const VDrawing& drawing)
{
    VInventory inventory;
    std::ostringstream layers;
    for (const std::shared_ptr<VLayer>& layer : drawing.GetLayers())
    {
        layers << "Layer \"" << WStringToUtf8(layer->GetName()) << "\"\n";
        for (const std::shared_ptr<VElement>& element : layer->GetElements())
        {
            // Fetched before the line is written because the separator depends on whether it is
            // empty.
            const std::string fields = inventory.Describe(*element);
            layers << "  " << ClassName(typeid(*element)) << (fields.empty() ? "" : ": " + fields) << "\n";
        }
    }
    const std::string elements = layers.str();
    // Head runs here, after the loop, when every object has its number.
    return inventory.Head() + elements;
}

::testing::AssertionResult InventoryMatchesGolden(const std::string& inventory, const std::string& name)
{
    const std::filesystem::path golden = GetGoldenPath(name);
    // In this mode nothing is compared and the result is a success even if the old golden
    // differed.
    if (IsRewritingGoldens())
    {
        std::filesystem::create_directories(golden.parent_path());
        WriteBytes(golden, inventory);
        return ::testing::AssertionSuccess();
    }
    // The message carries the whole inventory, so the text can be read without writing the golden
    // first.
    if (!std::filesystem::exists(golden))
        return ::testing::AssertionFailure() << "no golden " << golden.string()
                                             << " (SLEDIX_REWRITE_GOLDEN=1 writes it)\n" << inventory;
    const std::string expected = ReadBytes(golden);
    // The full strings decide equality. The walk by lines below serves only to find a readable
    // place for the message.
    if (expected == inventory)
        return ::testing::AssertionSuccess();
    std::istringstream a(inventory);
    std::istringstream b(expected);
    std::string actualLine;
    std::string goldenLine;
    // Lines count from 1. With three lines in the inventory and two in the golden, the third round
    // finds no golden line and reports "<end>" for it.
    for (int line = 1;; ++line)
    {
        // Both lines are read before either is tested, so the two streams stay in step.
        const bool moreActual = static_cast<bool>(std::getline(a, actualLine));
        const bool moreGolden = static_cast<bool>(std::getline(b, goldenLine));
        if (!moreActual && !moreGolden)
            break;
        if (!moreActual || !moreGolden || actualLine != goldenLine)
            return ::testing::AssertionFailure() << golden.string() << " line " << line << ": got \""
                                                 << (moreActual ? actualLine : "<end>") << "\", golden \""
                                                 << (moreGolden ? goldenLine : "<end>") << "\"";
    }
    // Reached when all lines agree but the strings do not. getline drops the line break, so "a"
    // and "a\n" give the same lines and differ only in that final break.
    return ::testing::AssertionFailure() << golden.string() << " differs";
}
