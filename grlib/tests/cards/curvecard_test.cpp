// The curve card built over the card trip: its scales, areas, the lines each option and list
// chooses, the acceleration norms, its failures and the pictures it renders.

#include "grlib/cards/curvecard.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/colorlist.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"
#include "grlib/elements/constantlineyelement.h"
#include "grlib/elements/legendelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/rangeyelement.h"
#include "grlib/elements/stickgraph.h"
#include "grlib/elements/waysectiongraph.h"
#include "grlib/providers/anpdata.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tests/cards/cardtrip.h"
#include "grlib/tests/drawing/savedfiles.h"
#include "grlib/tests/fixtures/drawingpicture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/fixtures/picture.h"
#include "t6flib/coords/speeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Colours are written as red, green, blue and alpha bytes, so 0x000080ff is blue 0x80 with full
// opacity.
constexpr std::uint32_t NAVY = 0x000080ff;
constexpr std::uint32_t BLACK = 0x000000ff;

// Leading zeros are kept, so a colour is eight digits long: NAVY gives 000080ff. The expected
// legend texts spell colours out in the same form. Eight digits and the terminating zero fit the
// buffer of 16.
std::string Hex(std::uint32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", color);
    return text;
}

// A stream prints six significant digits by default and drops trailing zeros: 30.0 becomes "30",
// and a sum such as 0.7 + 0.2, which is not exactly the double 0.9, still prints as "0.9". The
// expected texts depend on this.
std::string Number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// What a provider draws: its parameter code and name, or its kind.
std::string Source(const std::shared_ptr<VDataProvider>& provider)
{
    // The name is appended in quotes only when there is one. Marks, constants and passport curves
    // are reported without it, while parameters and accelerations keep it, so a renamed line of
    // those kinds fails the comparison.
    std::string name = provider->GetName().empty() ? "" : " '" + WStringToUtf8(provider->GetName()) + "'";
    if (auto parameter = std::dynamic_pointer_cast<VParameterData>(provider))
        return "p" + std::to_string(parameter->GetCode()) + name;
    if (std::dynamic_pointer_cast<VCurveMarksData>(provider))
        return "marks";
    // A constant provider is told apart by its value, read at the first point, so the zero line
    // becomes "y0".
    if (std::dynamic_pointer_cast<VYConstantData>(provider))
        return "y" + Number(provider->GetY(0));
    if (std::dynamic_pointer_cast<VAprinfoCurvesData>(provider))
        return "passport plan";
    if (std::dynamic_pointer_cast<VAprinfoLevelData>(provider))
        return "passport level";
    if (std::dynamic_pointer_cast<VCurveAnpData>(provider))
        return "anp" + name;
    if (std::dynamic_pointer_cast<VAnpModelData>(provider))
        return "model anp" + name;
    // An unforeseen provider still leaves a text, so that it shows up in a failed comparison
    // instead of vanishing from it.
    return "other" + name;
}

// Builds the same text that Graphs makes from a drawn line: source, colour, flagged colour, width
// and clip mode. Expectations are written through this helper, so both sides share one format and
// a new property has to be added to both.
std::string Line(const std::string& source, std::uint32_t color, std::uint32_t flagged, double width, int clip)
{
    return "line " + source + " " + Hex(color) + "/" + Hex(flagged) + " " + Number(width) + " " + std::to_string(clip);
}

// Has to agree with what Source returns for a parameter: the letter p, the code and, if there is
// one, the name in quotes.
std::string Param(std::int32_t code, const std::string& name = "")
{
    return "p" + std::to_string(code) + (name.empty() ? "" : " '" + name + "'");
}

// The graph elements of a layer drawn through the axes, described by kind, provider and style.
std::vector<std::string> Graphs(const VCurveCard& card, const std::shared_ptr<VAxes>& axes)
{
    // The texts keep the order of the elements in the layer, so comparing the vectors checks the
    // drawing order as well as the content.
    std::vector<std::string> found;
    for (const auto& element : card.GetLayer(L"Graph")->GetElements())
    {
        // Elements that draw no data are passed over, and so are those of other areas. The axes
        // are compared by pointer, so the caller must pass the card's own object.
        auto data = std::dynamic_pointer_cast<VDataElement>(element);
        if (!data || data->GetAxes() != axes)
            continue;
        if (auto line = std::dynamic_pointer_cast<VLineGraph>(element))
            found.push_back(Line(Source(line->GetProvider()), line->GetColor(), line->GetFlaggedColor(),
                                 line->GetWidth(), line->GetClipMode()));
        else if (std::dynamic_pointer_cast<VStickGraph>(element))
            found.push_back("sticks " + Source(data->GetProvider()));
        else if (auto norm = std::dynamic_pointer_cast<VConstantLineYElement>(element))
            found.push_back("norm " + Number(norm->GetProvider()->GetY(0)) + " '" +
                            WStringToUtf8(norm->GetProvider()->GetLabel(0)) + "'");
        else if (std::dynamic_pointer_cast<VRangeYElement>(element))
            found.push_back("band " + Number(data->GetProvider()->GetY(0)) + " " +
                            Number(data->GetProvider()->GetSizeY(0)));
        else
            found.push_back("other " + Source(data->GetProvider()));
    }
    // Every data element of the axes has left one text, since the last branch takes the kinds not
    // named before it. An extra element therefore makes the vector longer than expected.
    return found;
}

// Returns the elements of a layer that are of type T or derived from it, in layer order. Tests
// that pick a result by index rely on that order.
template <class T>
std::vector<std::shared_ptr<T>> ElementsOf(const VCurveCard& card, const wchar_t* layer)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& element : card.GetLayer(layer)->GetElements())
        if (auto typed = std::dynamic_pointer_cast<T>(element))
            found.push_back(typed);
    return found;
}

// The legend entries of the axes: the providers' names and colours.
std::vector<std::string> Legend(const VCurveCard& card, const std::shared_ptr<VAxes>& axes)
{
    std::vector<std::string> found;
    for (const auto& element : card.GetLayer(L"Legend")->GetElements())
    {
        auto legend = std::dynamic_pointer_cast<VLegendElement>(element);
        if (!legend)
            continue;
        // A legend belongs to its axes: it is the one drawn in the same area.
        bool own = false;
        // Looks for a graph element that draws one of the legend's entries through the given axes;
        // a single match claims the whole legend. A legend without entries can't match, so an
        // empty result does not tell an empty legend from an absent one.
        for (const auto& graph : card.GetLayer(L"Graph")->GetElements())
            if (auto data = std::dynamic_pointer_cast<VDataElement>(graph))
                for (const auto& entry : legend->GetEntries())
                    own = own || (data->GetProvider() == entry && data->GetAxes() == axes);
        if (!own)
            continue;
        // Names and colours are paired by index, so the legend must hold a colour for each of its
        // entries.
        for (std::size_t k = 0; k < legend->GetEntries().size(); ++k)
            found.push_back(WStringToUtf8(legend->GetEntries()[k]->GetName()) + " " + Hex(legend->GetColors()[k]));
    }
    return found;
}

class CurveCardTest : public VCardTripTest
{
protected:
    // Makes the card for the first curve of the list and draws it at once, so options set before
    // the call count both for construction and for drawing. A test that needs them apart has to
    // make the card itself. The caller owns the result.
    std::unique_ptr<VCurveCard> Draw(std::int32_t listCode, bool showWear, double width = 800, double height = 600)
    {
        auto card = std::make_unique<VCurveCard>(dataSet, listCode, showWear, 0);
        DrawCurveCard(*card, width, height);
        return card;
    }

    // Gives the coordinate of a frame in metres, read from the ABS_COORD channel that SetUp loads.
    // With 4 frames a metre from 1000 m, frame 400 lies at 1100 m.
    double Coord(std::uint64_t frame) { return dataSet->GetAbsCoord().GetItem(frame); }
};

// The model list holds a single curve, yet index 7 is accepted and stored: list code and index are
// examined only when the card is drawn. Until then each lookup made here answers null or empty.
TEST_F(CurveCardTest, ConstructionStoresItsArgumentsAndDrawsNothing)
{
    const VCurveCard card(dataSet, MODEL_CURVES, true, 7);
    EXPECT_EQ(card.GetDataSet(), dataSet);
    EXPECT_EQ(card.GetListCode(), MODEL_CURVES);
    EXPECT_TRUE(card.GetShowWear());
    EXPECT_EQ(card.GetCurveIndex(), 7u);
    EXPECT_EQ(card.GetLayerCount(), 0u);
    EXPECT_EQ(card.GetArea(CARD_PLAN_AREA), nullptr);
    EXPECT_EQ(card.GetAxes(CARD_WEAR_AXES), nullptr);
    EXPECT_EQ(card.GetCoordinates(), nullptr);
    EXPECT_EQ(card.GetLine(CARD_CURVATURE), nullptr);
    EXPECT_EQ(card.GetPlanOffset(), nullptr);
    EXPECT_TRUE(card.GetPlacements().empty());
    EXPECT_FALSE(VCurveCard(dataSet, CURVE_MARKS, false, 0).GetShowWear());
}

// A stretch of 1000 m (10 m either side of the curve) gives the X scales 50 to 100 m/cm in steps
// of 1, and every axes fits it at the smallest of them at which it fits the area.
TEST_F(CurveCardTest, XScalesFollowTheLengthOfTheStretch)
{
    // 1100 m to 2080 m: 980 m of curve.
    SetCurves(CURVE_MARKS, {MakeCurve({400, 640, 3880, 4320}, {0, 600, 600, 0}, {0, 100, 100, 0}, false)});
    const auto card = Draw(CURVE_MARKS, true);
    const double x0 = Coord(400) - 10;
    const double x1 = Coord(4320) + 10;
    // The checks below divide the literal 1000 by the scale, so the test stops here if the stretch
    // has another length.
    ASSERT_DOUBLE_EQ(x1 - x0, 1000);
    for (VCurveCardAxes which : {CARD_PLAN_AXES, CARD_LEVEL_AXES, CARD_ANP_AXES, CARD_WEAR_AXES})
    {
        SCOPED_TRACE(static_cast<int>(which));
        VAxes& axes = *card->GetAxes(which);
        // The fit is measured in centimetres of the drawn area. At 800 pixels the area is 725
        // pixels wide, about 19.18 cm. Scale 53 needs 1000 / 53 = 18.87 cm and fits, while 52
        // needs 19.23 cm and does not, so 53 is chosen.
        const double areaCm = axes.PixelsToCmX(axes.GetArea()->GetWidth());
        // Read before the zooming below, which changes the scale of the same axes.
        const double scale = axes.GetScaleX();
        EXPECT_EQ(scale, std::round(scale));
        EXPECT_LE(1000 / scale, areaCm);
        EXPECT_GT(1000 / (scale - 1), areaCm);
        EXPECT_DOUBLE_EQ(axes.GetOriginValueX(), (x0 + x1) / 2);
        // The list, walked from its smallest to its largest scale.
        for (int k = 0; k < 200; ++k)
            axes.ZoomInX();
        // The list has 51 scales, so 200 steps are more than enough to reach its smallest one;
        // further zooming in leaves the scale there.
        std::vector<double> walked = {axes.GetScaleX()};
        for (int k = 0; k < 200 && walked.size() < 200; ++k)
        {
            // Zooming out at the largest scale changes nothing, and that unchanged scale marks the
            // end of the list. The bounds on the loop only stop a list that would never settle.
            axes.ZoomOutX();
            if (axes.GetScaleX() == walked.back())
                break;
            walked.push_back(axes.GetScaleX());
        }
        // At 50 m/cm the 1000 m take 20 cm, at 100 m/cm they take 10 cm. Whole numbers are exact
        // as doubles, so the two vectors can be compared directly.
        std::vector<double> expected;
        for (int s = 50; s <= 100; ++s)
            expected.push_back(s);
        EXPECT_EQ(walked, expected);
    }
}

TEST_F(CurveCardTest, PlanAndLevelYScalesRunFrom20To200)
{
    // The 19 scales from 20 to 200 are walked like the X scales: zoom in until the smallest must
    // be reached, then zoom out until the scale stops changing.
    const auto card = Draw(CURVE_MARKS, true);
    for (VCurveCardAxes which : {CARD_PLAN_AXES, CARD_LEVEL_AXES})
    {
        VAxes& axes = *card->GetAxes(which);
        for (int k = 0; k < 100; ++k)
            axes.ZoomInY();
        std::vector<double> walked = {axes.GetScaleY()};
        for (int k = 0; k < 100; ++k)
        {
            axes.ZoomOutY();
            if (axes.GetScaleY() == walked.back())
                break;
            walked.push_back(axes.GetScaleY());
        }
        std::vector<double> expected;
        for (int s = 20; s <= 200; s += 10)
            expected.push_back(s);
        EXPECT_EQ(walked, expected) << static_cast<int>(which);
    }
}

TEST_F(CurveCardTest, LayersAndAreasArePlacedInPercentInsideOneCentimetreSideMargins)
{
    const double width = 800, height = 600;
    const auto card = Draw(CURVE_MARKS, true, width, height);
    // At 96 pixels an inch and 2.54 cm an inch, a centimetre is about 37.8 pixels. The side
    // margins below are computed from the same figure.
    EXPECT_DOUBLE_EQ(card->GetDevice()->GetPixelsPerCmX(), 96 / 2.54);
    EXPECT_DOUBLE_EQ(card->GetDevice()->GetPixelsPerCmY(), 96 / 2.54);
    EXPECT_EQ(card->GetWidth(), width);
    EXPECT_EQ(card->GetHeight(), height);
    ASSERT_EQ(card->GetLayerCount(), 5u);
    for (const wchar_t* layer : {L"Background", L"Frames", L"GridLines", L"Graph", L"Legend"})
        EXPECT_NO_THROW(card->GetLayer(layer)) << WStringToUtf8(layer);

    struct Row
    {
        VCurveCardArea area;
        double x, y, w, h;
    };
    const Row rows[] = {
        {CARD_PLAN_AREA, 0, 0, 100, 25}, {CARD_LEVEL_AREA, 0, 25, 100, 25}, {CARD_ANP_AREA, 0, 50, 100, 20},
        {CARD_WEAR_AREA, 0, 70, 100, 20}, {CARD_SPEED_AREA, 0, 94, 100, 3}, {CARD_REPAIR_AREA, 0, 97, 100, 3},
    };
    const double cm = 96 / 2.54;
    // Only the sides have margins: horizontal percentages apply to the width without them,
    // vertical ones to the full height.
    const double inner = width - 2 * cm;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(static_cast<int>(row.area));
        const VArea& area = *card->GetArea(row.area);
        // Each edge is rounded down on its own and the size is the difference of the rounded
        // edges, so neighbouring areas meet without a gap or overlap. At 800 pixels the left edge
        // is 37 and the right one 762, which makes 725, although the inner width is only 724.4.
        const double left = std::floor(cm + inner * row.x / 100);
        const double top = std::floor(height * row.y / 100);
        EXPECT_EQ(area.GetLeft(), left);
        EXPECT_EQ(area.GetTop(), top);
        EXPECT_EQ(area.GetWidth(), std::floor(cm + inner * (row.x + row.w) / 100) - left);
        EXPECT_EQ(area.GetHeight(), std::floor(height * (row.y + row.h) / 100) - top);
    }
    EXPECT_EQ(card->GetPlacements().size(), 6u);
    // The band from 90 to 94 percent holds no area.
    for (std::size_t a = 0; a < CARD_AREA_COUNT; ++a)
    {
        // At 600 pixels the free band runs from 540 to 564: the wear area ends on its upper edge
        // and the speed strip starts on its lower one.
        const VArea& area = *card->GetArea(static_cast<VCurveCardArea>(a));
        const bool below = area.GetTop() + area.GetHeight() <= std::floor(height * 0.90);
        const bool above = area.GetTop() >= std::floor(height * 0.94);
        EXPECT_TRUE(below || above) << a;
    }
}

// The plan and level areas by the three options of the cards and the curve's instruction; the
// main lines never have a legend entry.
TEST_F(CurveCardTest, PlanAndLevelLinesFollowTheOptionsAndTheInstruction)
{
    struct Case
    {
        const char* name;
        const wchar_t* lines;
        const wchar_t* marks;
        const wchar_t* passport;
        int instruction;
        std::vector<std::string> plan;
        std::vector<std::string> level;
        std::vector<std::string> planLegend;
        std::vector<std::string> levelLegend;
    };
    // The last byte is the alpha: 0x50 is 80 of 255, so these lines are partly transparent beside
    // the opaque navy main line.
    const std::uint32_t faintGreen = 0x00800050, faintNavy = 0x00008050, passport = 0x00800080;
    const std::string curvature = Param(CURV, "Кривизна"), elevation = Param(LEVEL, "Возвышение[мм]");
    // Each expected list is in drawing order, with the main line first. Instruction 2 switches
    // that line to the AWMA parameters, while 0 and 3 both give the MID ones. The legend names the
    // added parameter line in opaque navy, not in the translucent colours the line itself is drawn
    // with.
    const Case cases[] = {
        {"everything",
         L"Да",
         L"Да",
         L"Да",
         0,
         {Line(Param(MID_CURV_FROM_KURS), NAVY, NAVY, 0.5, 12), Line(curvature, faintGreen, faintNavy, 0.25, 12),
          Line("marks", BLACK, BLACK, 0.25, 12), "sticks marks", Line("y0", BLACK, BLACK, 0.25, 15),
          Line("passport plan", passport, passport, 0.25, 12)},
         {Line(Param(MID_LEVEL), NAVY, NAVY, 0.5, 12), Line(elevation, faintGreen, faintNavy, 0.25, 12),
          Line("marks", BLACK, BLACK, 0.25, 12), "sticks marks", Line("y0", BLACK, BLACK, 0.25, 15),
          Line("passport level", passport, passport, 0.25, 12)},
         {"Кривизна 000080ff"},
         {"Возвышение[мм] 000080ff"}},
        {"nothing", L"Нет", L"Нет", L"Нет", 0, {Line(Param(MID_CURV_FROM_KURS), NAVY, NAVY, 0.5, 12)},
         {Line(Param(MID_LEVEL), NAVY, NAVY, 0.5, 12)}, {}, {}},
        {"marks only", L"Нет", L"Да", L"Нет", 0,
         {Line(Param(MID_CURV_FROM_KURS), NAVY, NAVY, 0.5, 12), Line("marks", BLACK, BLACK, 0.25, 12), "sticks marks",
          Line("y0", BLACK, BLACK, 0.25, 15)},
         {Line(Param(MID_LEVEL), NAVY, NAVY, 0.5, 12), Line("marks", BLACK, BLACK, 0.25, 12), "sticks marks",
          Line("y0", BLACK, BLACK, 0.25, 15)},
         {},
         {}},
        {"instruction 436", L"Нет", L"Нет", L"Нет", 2, {Line(Param(AWMA_CURV), NAVY, NAVY, 0.5, 12)},
         {Line(Param(AWMA_LEVEL), NAVY, NAVY, 0.5, 12)}, {}, {}},
        {"another instruction", L"Нет", L"Нет", L"Нет", 3, {Line(Param(MID_CURV_FROM_KURS), NAVY, NAVY, 0.5, 12)},
         {Line(Param(MID_LEVEL), NAVY, NAVY, 0.5, 12)}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The options are held by named locals of the loop body, so they stay in force while the
        // card is made and drawn and while it is examined.
        VScopedCalcOption lines(L"SHOW_CURV_AND_LEVEL", c.lines);
        VScopedCalcOption marks(L"SHOW_MARKS", c.marks);
        VScopedCalcOption passports(L"SHOW_PASSPORT_CURVES", c.passport);
        VCurve curve = curvetrip::FixtureCurve(100, false);
        // The instruction is a property of the curve and not an option, so the list has to be set
        // anew for each case before drawing.
        curve.instruction = c.instruction;
        SetCurves(CURVE_MARKS, {curve});
        const auto card = Draw(CURVE_MARKS, true);
        EXPECT_EQ(Graphs(*card, card->GetAxes(CARD_PLAN_AXES)), c.plan);
        EXPECT_EQ(Graphs(*card, card->GetAxes(CARD_LEVEL_AXES)), c.level);
        EXPECT_EQ(Legend(*card, card->GetAxes(CARD_PLAN_AXES)), c.planLegend);
        EXPECT_EQ(Legend(*card, card->GetAxes(CARD_LEVEL_AXES)), c.levelLegend);
        // Every graph area keeps its legend, empty or not, and a frame each area.
        EXPECT_EQ(ElementsOf<VLegendElement>(*card, L"Legend").size(), 4u);
        EXPECT_EQ(card->GetLayer(L"Frames")->GetElements().size(), 6u);
        // A line that an option switches off is not created at all, and GetLine then answers null.
        // One line stands here for each of the three options.
        EXPECT_EQ(card->GetLine(CARD_CURVATURE) != nullptr, std::wstring(c.lines) == L"Да");
        EXPECT_EQ(card->GetLine(CARD_LEVEL_MARKS) != nullptr, std::wstring(c.marks) == L"Да");
        EXPECT_EQ(card->GetLine(CARD_PASSPORT_PLAN) != nullptr, std::wstring(c.passport) == L"Да");
    }
}

// The Y range of the plan and level areas spans the parameter over the curve's frames (its last
// frame excluded) and the marks, 10 units wider on each side.
TEST_F(CurveCardTest, PlanAndLevelYRangesSpanTheCurveAndItsMarks)
{
    // For the level the limits are -10 and 115 + 10 = 125, with the middle at 57.5. If the spike
    // of 150 at the frame EXIT were taken in, the upper limit would be 160 and the middle 75, so
    // the check tells the two apart.
    const auto card = Draw(CURVE_MARKS, true);
    const double planLow = CURV_LOW - 10, planHigh = curvetrip::CURVATURE + 10;
    EXPECT_NEAR(card->GetAxes(CARD_PLAN_AXES)->GetOriginValueY(), (planLow + planHigh) / 2, 1e-3);
    const double levelLow = 0 - 10, levelHigh = LEVEL_HIGH + 10;
    EXPECT_NEAR(card->GetAxes(CARD_LEVEL_AXES)->GetOriginValueY(), (levelLow + levelHigh) / 2, 1e-3);
}

// The wear area by SHOW_SECONDARY_WEAR, and the deviation variant that SHOW_PLAN_OFFSET forces.
TEST_F(CurveCardTest, WearAreaShowsTheChosenSecondLineAndFollowsTheSumOfWear)
{
    struct Case
    {
        const wchar_t* secondary;
        double sumPeak;
        std::vector<std::string> graphs;
        std::vector<std::string> legend;
    };
    const std::uint32_t green = 0x00ff00ff, olive = 0x808000ff, faint = 0x80800040;
    // The expected names are taken from the parameter registry, so the test follows a changed
    // title. Both wear lines share the faint flagged colour and differ in their own.
    const std::string uni = Line(Param(UNI_WEAR, WStringToUtf8(GetParameterTitle(UNI_WEAR))), green, faint, 0.5, 12);
    const std::string uniLegend = WStringToUtf8(GetParameterTitle(UNI_WEAR)) + " 00ff00ff";
    const auto second = [&](std::int32_t code) {
        return Line(Param(code, WStringToUtf8(GetParameterTitle(code))), olive, faint, 0.5, 12);
    };
    const auto secondLegend = [&](std::int32_t code) {
        return WStringToUtf8(GetParameterTitle(code)) + " 808000ff";
    };
    const Case cases[] = {
        {L"суммарный", 30, {uni, second(SUM_WEAR)}, {uniLegend, secondLegend(SUM_WEAR)}},
        {L"по нерабочей грани", 30, {uni, second(EXT_WEAR)}, {uniLegend, secondLegend(EXT_WEAR)}},
        {L"Нет", 30, {uni}, {uniLegend}},
        // The upper limit stays at 20 when the sum keeps below it, whatever line is shown.
        {L"Нет", 8, {uni}, {uniLegend}},
        {L"по нерабочей грани", 8, {uni, second(EXT_WEAR)}, {uniLegend, secondLegend(EXT_WEAR)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.secondary) + " " + std::to_string(c.sumPeak));
        VScopedDetectOption secondary(L"SHOW_SECONDARY_WEAR", c.secondary);
        // Sets the peak anew for each case, before the drawing that takes the limits from it.
        // Beyond the curve the sum stands at 150, which must not count.
        SetSumWear(c.sumPeak);
        const auto card = Draw(CURVE_MARKS, true);
        // The remaining checks make sense only for the wear variant, so the case ends here if the
        // card shows deviations instead.
        ASSERT_TRUE(card->GetShowWear());
        EXPECT_EQ(Graphs(*card, card->GetAxes(CARD_WEAR_AXES)), c.graphs);
        EXPECT_EQ(Legend(*card, card->GetAxes(CARD_WEAR_AXES)), c.legend);
        EXPECT_EQ(card->GetPlanOffset(), nullptr);
        // The limit follows the sum of wear even in the cases that don't draw it. A peak of 30
        // gives the range -2 to 30 with its middle at 14; a peak of 8 leaves 20 as the upper limit
        // and the middle at 9.
        const double upper = std::max(20.0, c.sumPeak);
        EXPECT_NEAR(card->GetAxes(CARD_WEAR_AXES)->GetOriginValueY(), (-2 + upper) / 2, 1e-6);
    }
}

TEST_F(CurveCardTest, PlanOffsetOptionTurnsEveryCardIntoTheDeviationVariant)
{
    struct Case
    {
        std::int32_t listCode;
        const wchar_t* option;
        bool askWear;
        bool deviation;
        std::int32_t code;
    };
    // The card shows deviations if the option is on or if wear was not asked for; only the last
    // row meets neither condition. The list decides which deviation is drawn: marked curves use
    // PLAN_OFFSET, model curves MODEL_PLAN_OFFSET.
    const Case cases[] = {
        {CURVE_MARKS, L"Да", true, true, PLAN_OFFSET},
        {MODEL_CURVES, L"Да", true, true, MODEL_PLAN_OFFSET},
        {MODEL_CURVES, L"Нет", false, true, MODEL_PLAN_OFFSET},
        {CURVE_MARKS, L"Нет", false, true, PLAN_OFFSET},
        {CURVE_MARKS, L"Нет", true, false, UNI_WEAR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.listCode) + " " + WStringToUtf8(c.option) + " " + std::to_string(c.askWear));
        // Set before Draw because the card takes this option when it is constructed.
        VScopedCalcOption option(L"SHOW_PLAN_OFFSET", c.option);
        const auto card = Draw(c.listCode, c.askWear);
        EXPECT_EQ(card->GetShowWear(), !c.deviation);
        const auto graphs = Graphs(*card, card->GetAxes(CARD_WEAR_AXES));
        ASSERT_FALSE(graphs.empty());
        if (!c.deviation)
        {
            EXPECT_EQ(card->GetPlanOffset(), nullptr);
            continue;
        }
        // The band of MAX_PLAN_OFFSET (15 cm) from -15 to +15.
        EXPECT_EQ(graphs, (std::vector<std::string>{
                              Line(Param(c.code, "Отклонения[см]"), 0x00ff00ff, 0x80800040, 0.5, 12), "band -15 30"}));
        // The legend entry has its own colour, olive, although the deviation line is drawn in
        // green.
        EXPECT_EQ(Legend(*card, card->GetAxes(CARD_WEAR_AXES)), (std::vector<std::string>{"Отклонения[см] 808000ff"}));
        ASSERT_NE(card->GetPlanOffset(), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<VParameterData>(card->GetPlanOffset())->GetCode(), c.code);
        // The range spans the values over the curve's frames, at least -30 to 30.
        EXPECT_NEAR(card->GetAxes(CARD_WEAR_AXES)->GetOriginValueY(), (OFFSET_LOW + OFFSET_HIGH) / 2, 1e-6);
    }
}

// SHOW_PLAN_OFFSET counts when the card is made, the other options when it is drawn.
TEST_F(CurveCardTest, OptionsAreReadWhenTheCardIsMadeOrDrawn)
{
    // Declared outside the block so that the card outlives the options it was made under. Both
    // options are then reversed before drawing: the wear variant proves that the first value of
    // one was used, and the absent lines prove that the second value of the other was.
    std::unique_ptr<VCurveCard> card;
    {
        const VScopedCalcOption offset(L"SHOW_PLAN_OFFSET", L"Нет");
        const VScopedCalcOption lines(L"SHOW_CURV_AND_LEVEL", L"Да");
        card = std::make_unique<VCurveCard>(dataSet, CURVE_MARKS, true, 0);
    }
    const VScopedCalcOption offset(L"SHOW_PLAN_OFFSET", L"Да");
    const VScopedCalcOption lines(L"SHOW_CURV_AND_LEVEL", L"Нет");
    DrawCurveCard(*card, 800, 600);
    EXPECT_TRUE(card->GetShowWear());
    EXPECT_EQ(card->GetPlanOffset(), nullptr);
    EXPECT_EQ(card->GetLine(CARD_CURVATURE), nullptr);
    EXPECT_EQ(card->GetLine(CARD_ELEVATION), nullptr);
}

// The norm lines of the unbalanced-acceleration area, of the values given.
std::vector<std::string> NormLines(const std::vector<std::string>& values)
{
    // Number prints a whole value without decimals while its label carries one, so 0 becomes "norm
    // 0 '0.0'" and 1.1 becomes "norm 1.1 '1.1'".
    std::vector<std::string> lines;
    for (const std::string& value : values)
        lines.push_back("norm " + value + " '" + (value.find('.') == std::string::npos ? value + ".0" : value) + "'");
    return lines;
}

// The permitted unbalanced accelerations at 3000 m, m/s²: 0.9 for the passenger, freight and
// empty freight trains, 0.5 average weighted, 1.1 Тарвел (3000 m and more), 1.4 Вельтон, the
// Мирена option's 0.7 plus 0.2 above 400 m, 1.2 Норида and Тальго, 1.7 Норида with its tilting
// body, 0.9 the Орвенский экспресс, the fast freight trains and the experiment. The average norms
// at 0 m that bound the area: 0.7 passenger above, 0.3 average weighted below.
constexpr double PASSENGER_AVERAGE_NORM = 0.7;
constexpr double AVERAGE_WEIGHTED_AVERAGE_NORM = 0.3;

TEST_F(CurveCardTest, MarkedCurveDrawsALinePerCategoryWithAPermittedSpeed)
{
    // The norm lines come after the speed lines in ascending order, starting at zero. Passenger
    // and freight share 0.9, so the three speed lines bring only two norms above zero.
    const auto card = Draw(CURVE_MARKS, true);
    // Of the a-priori speeds 120/80/70 the curve takes the passenger and freight ones, and adds
    // the derived average weighted speed (the empty freight's is left out).
    const std::vector<std::string> expected = {Line("anp 'Аг пасс'", 0x3333ffff, 0x3333ffff, 0.5, 12),
                                               Line("anp 'Аг груз'", 0x008000ff, 0x008000ff, 0.5, 12),
                                               Line("anp 'Аг ср взв'", 0x993366ff, 0x993366ff, 0.5, 12),
                                               "norm 0 '0.0'", "norm 0.5 '0.5'", "norm 0.9 '0.9'"};
    EXPECT_EQ(Graphs(*card, card->GetAxes(CARD_ANP_AXES)), expected);
    EXPECT_EQ(Legend(*card, card->GetAxes(CARD_ANP_AXES)),
              (std::vector<std::string>{"Аг пасс 3333ffff", "Аг груз 008000ff", "Аг ср взв 993366ff"}));
    // From minus the average weighted norm to the largest norm, 0.9.
    EXPECT_NEAR(card->GetAxes(CARD_ANP_AXES)->GetOriginValueY(), (-AVERAGE_WEIGHTED_AVERAGE_NORM + 0.9) / 2, 1e-9);
}

// A model curve with the speeds of nearly every category: a line for each but the empty freight
// ("прж"), colours again from the first after the tenth, one norm line for every distinct norm.
TEST_F(CurveCardTest, ModelCurveDrawsALinePerSetSpeedAndReusesTheColours)
{
    VCurve curve = curvetrip::FixtureCurve(100, true);
    // Passenger 120, freight 80, empty freight 70, the fast freight trains 120, the special kinds
    // 140; the average weighted train has no speed.
    curve.speeds = VSpeeds(120, 80, 70, 140);
    SetCurves(MODEL_CURVES, {curve});
    // Asking for no wear turns the lowest graph area into deviations; the acceleration area
    // checked below does not depend on it.
    const auto card = Draw(MODEL_CURVES, false);

    const auto graphs = Graphs(*card, card->GetAxes(CARD_ANP_AXES));
    const char* const names[] = {"пасс",        "груз",     "тарвел",       "вельтон",      "мирена",
                                 "норида",      "норида с нк", "о.эксп.",   "тальго",       "груз. до 120",
                                 "груз. до 140", "эксперимент"};
    // There are ten colours for twelve lines, so the eleventh line takes the first colour again
    // and the twelfth the second. The index k % 10 below follows the size of this table.
    const std::uint32_t palette[] = {0x3333ffff, 0x008000ff, 0x993366ff, 0xffcc33ff, 0x999900ff,
                                     0x3399ccff, 0xff00ffff, 0x339933ff, 0x33ffffff, 0x000000ff};
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < std::size(names); ++k)
        expected.push_back(Line("model anp 'Аг " + std::string(names[k]) + "'", palette[k % 10], palette[k % 10], 0.5, 12));
    // Thirteen categories share six norms besides 0; Мирена's 0.7 + 0.2 is 0.9 as the others'.
    const std::vector<std::string> norms = NormLines({"0", "0.9", "1.1", "1.2", "1.4", "1.7"});
    // The norm lines are expected after all the speed lines, in ascending order and one for each
    // distinct value.
    expected.insert(expected.end(), norms.begin(), norms.end());
    EXPECT_EQ(graphs, expected);

    // The norm lines: dashes 3/3 mm in black at alpha 100, 0.2 mm, clipped up and down, labels left.
    for (const auto& norm : ElementsOf<VConstantLineYElement>(*card, L"Graph"))
    {
        EXPECT_EQ(norm->GetDashOn(), 3);
        EXPECT_EQ(norm->GetDashOff(), 3);
        EXPECT_EQ(norm->GetColor(), 0x00000064u);
        EXPECT_EQ(norm->GetWidth(), 0.2);
        EXPECT_EQ(norm->GetClipMode(), CLIP_TOP | CLIP_HEIGHT);
        EXPECT_EQ(norm->GetLabelMode(), VConstantLineYElement::labelLeft);
    }
    // From -0.3 to the highest norm, 1.7 of the Норида with its tilting body.
    EXPECT_NEAR(card->GetAxes(CARD_ANP_AXES)->GetOriginValueY(), (-AVERAGE_WEIGHTED_AVERAGE_NORM + 1.7) / 2, 1e-9);
}

TEST_F(CurveCardTest, CurveWithoutCategoriesHasOneNormLineAtZero)
{
    VCurve curve = curvetrip::FixtureCurve(100, true);
    // Default speeds give no category a line, so neither a speed line nor a legend entry is left
    // and the zero line stands alone.
    curve.speeds = VSpeeds();
    SetCurves(MODEL_CURVES, {curve});
    const auto card = Draw(MODEL_CURVES, false);
    EXPECT_EQ(Graphs(*card, card->GetAxes(CARD_ANP_AXES)), (std::vector<std::string>{"norm 0 '0.0'"}));
    EXPECT_TRUE(Legend(*card, card->GetAxes(CARD_ANP_AXES)).empty());
    VAxes& axes = *card->GetAxes(CARD_ANP_AXES);
    EXPECT_TRUE(axes.HasYLimits());
    // With no norm to take as a limit, the area falls back on the two average norms, -0.3 and 0.7,
    // with the middle at 0.2.
    const double lower = -AVERAGE_WEIGHTED_AVERAGE_NORM;
    const double upper = PASSENGER_AVERAGE_NORM;
    EXPECT_NEAR(axes.GetOriginValueY(), (lower + upper) / 2, 1e-9);
    // The axes may show more than the limits ask for, but must not cut either of them off.
    EXPECT_LE(axes.GetVisibleMinY(), lower);
    EXPECT_GE(axes.GetVisibleMaxY(), upper);
}

TEST_F(CurveCardTest, StripsShowTheAPrioriSpeedAndRepairSectionsOfTheStretch)
{
    const auto card = Draw(CURVE_MARKS, true);
    // The stretch is the curve with 10 m added on either side, as for the X scales.
    const double x0 = Coord(ENTRY) - 10, x1 = Coord(EXIT) + 10;
    const auto strips = ElementsOf<VWaySectionGraph>(*card, L"Graph");
    // The count is asserted before the strips are picked by index. The speed strip comes first in
    // the layer and the repair strip second.
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<VAprinfoSpeedSectionData>(strips[0]->GetProvider()), nullptr);
    EXPECT_EQ(strips[0]->GetAxes()->GetArea(), card->GetArea(CARD_SPEED_AREA));
    EXPECT_NE(std::dynamic_pointer_cast<VAprinfoRepairSectionData>(strips[1]->GetProvider()), nullptr);
    EXPECT_EQ(strips[1]->GetAxes()->GetArea(), card->GetArea(CARD_REPAIR_AREA));
    // Both cut to the stretch, which the speeds and the repair overlap on either side.
    ASSERT_EQ(strips[0]->GetProvider()->GetCount(), 1u);
    EXPECT_DOUBLE_EQ(strips[0]->GetProvider()->GetX(0), x0);
    EXPECT_DOUBLE_EQ(strips[0]->GetProvider()->GetSizeX(0), x1 - x0);
    ASSERT_EQ(strips[1]->GetProvider()->GetCount(), 1u);
    EXPECT_DOUBLE_EQ(strips[1]->GetProvider()->GetX(0), x0);
    EXPECT_DOUBLE_EQ(strips[1]->GetProvider()->GetSizeX(0), x1 - x0);
}

TEST_F(CurveCardTest, AWrongListOrIndexRaisesAndLeavesNothingDrawn)
{
    // 24 is a code the card does not accept as a curve list. The error names it in brackets in its
    // details, so the message stays the same for any wrong code.
    VCurveCard wrongList(dataSet, 24, true, 0);
    try
    {
        DrawCurveCard(wrongList, 800, 600);
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& failure)
    {
        EXPECT_EQ(failure.GetMessage(), L"Некорректный код параметра");
        EXPECT_NE(failure.GetDetails().find(L"(24)"), std::wstring::npos);
    }
    // Nothing has been added to the card, so the list code must be examined before the layers and
    // areas are created.
    EXPECT_EQ(wrongList.GetLayerCount(), 0u);
    EXPECT_EQ(wrongList.GetArea(CARD_PLAN_AREA), nullptr);

    // The list holds one curve, so index 1 is the first one past its end. This failure is a
    // std::out_of_range, unlike the VException for a wrong list, and it too must come before the
    // first layer is added.
    VCurveCard pastTheEnd(dataSet, CURVE_MARKS, true, 1);
    EXPECT_THROW(DrawCurveCard(pastTheEnd, 800, 600), std::out_of_range);
    EXPECT_EQ(pastTheEnd.GetLayerCount(), 0u);
    EXPECT_TRUE(pastTheEnd.GetPlacements().empty());
}

TEST_F(CurveCardTest, PngOfTheCardHasItsSizeNavyPlanLinesAndBlackFrames)
{
    const auto card = Draw(CURVE_MARKS, true);
    std::ostringstream out;
    card->SavePNGToStream(out);
    const std::string bytes = out.str();
    // Kept beside the test program for a reader to look at.
    const std::filesystem::path kept =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "curvecard-800x600.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // picture is read back from the same path just below and needs the complete file.
    std::ofstream(kept, std::ios::binary) << bytes;
    RecordProperty("picture", kept.string());
    const VTestPicture picture = ReadPicturePng(kept);
    // Asserted because the loops below address pixels by the areas' positions, which are meant for
    // a picture of exactly this size.
    ASSERT_EQ(picture.GetWidth(), 800);
    ASSERT_EQ(picture.GetHeight(), 600);

    // Navy: blue well above red and green; the frames' thin lines dark grey to black.
    const auto navy = [](std::uint32_t rgb) {
        // The pixel holds red, green and blue from the third byte down. NAVY has blue 0x80 and
        // passes; black has no blue and fails, so frames and marks are not counted.
        return (rgb >> 16) < 0x40 && ((rgb >> 8) & 0xff) < 0x40 && (rgb & 0xff) >= 0x60;
    };
    const auto dark = [](std::uint32_t rgb) {
        // All three channels are limited, which lets grey edge pixels of a thin line pass but
        // keeps the white background out.
        return (rgb >> 16) < 0x90 && ((rgb >> 8) & 0xff) < 0x90 && (rgb & 0xff) < 0x90;
    };
    for (std::size_t a = 0; a < CARD_AREA_COUNT; ++a)
    {
        SCOPED_TRACE(a);
        const VArea& area = *card->GetArea(static_cast<VCurveCardArea>(a));
        const int left = int(area.GetLeft()), top = int(area.GetTop());
        const int right = int(area.GetLeft() + area.GetWidth()), bottom = int(area.GetTop() + area.GetHeight());
        int inside = 0, frame = 0;
        // Two pixels are left out along each edge, so the frame and whatever touches it are not
        // counted as content.
        for (int y = top + 2; y < bottom - 2; ++y)
            for (int x = left + 2; x < right - 2; ++x)
                inside += navy(picture.At(x, y));
        // The left edge: the frame's line lies on the area's first column or beside it.
        for (int y = top + 2; y < bottom - 2; ++y)
            frame += dark(picture.At(left, y)) || dark(picture.At(left - 1, y)) || dark(picture.At(left + 1, y));
        // Each row between the margins must have a dark pixel at the left edge, so the frame has
        // no gaps: the loop visits bottom - top - 4 rows and all of them must count.
        EXPECT_EQ(frame, bottom - top - 4);
        // Only the plan and level areas draw their main line in navy, so the count is checked for
        // these two alone.
        if (a == CARD_PLAN_AREA || a == CARD_LEVEL_AREA) {
            EXPECT_GT(inside, 300);
        }
    }
}

TEST_F(CurveCardTest, SvgOfTheCardParsesWithItsSize)
{
    // The size differs from the default of Draw, so the attributes must come from the size passed
    // in. stod reads the leading number and would ignore a unit after it.
    const auto card = Draw(CURVE_MARKS, true, 640, 480);
    std::ostringstream out;
    card->SaveSVGToStream(out);
    const auto root = SvgRootAttributes(out.str());
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(std::stod(root.at("width")), 640);
    EXPECT_EQ(std::stod(root.at("height")), 480);
}

TEST_F(CurveCardTest, SmallCardMatchesItsGoldenPicture)
{
    // Compares the whole rendered picture, so a change in layout, colours, lines or text can show
    // up here even when the checks on single elements still pass.
    const auto card = Draw(CURVE_MARKS, true, 400, 300);
    EXPECT_TRUE(MatchesGolden(*card, "curvecard.png", TEXT_PICTURE));
}

// Built on the plain curve fixture and not on the card trip, whose SetUp would already have opened
// the rising trip. The test therefore opens, loads and fills its own data set in its body.
class FallingCurveCardTest : public VCurvesTripTest
{
};

// Ridden against the kilometres, the curve's first frame lies at its upper coordinate: the card
// shows the same stretch as on the rising trip, at the same scale.
TEST_F(FallingCurveCardTest, TripAgainstTheKilometresShowsTheSameStretch)
{
    // Open reports its failures by fatal assertions, which only leave the function they occur in.
    // The wrapper ends the test here instead of letting it go on with a trip that was not opened.
    ASSERT_NO_FATAL_FAILURE(Open(MakeFallingCurveTripSpec()));
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    SetCurves(CURVE_MARKS, {curvetrip::FixtureCurve(100, false, true)});
    VCurveCard card(dataSet, CURVE_MARKS, true, 0);
    DrawCurveCard(card, 800, 600);
    // The bounds come from the fixture's rising coordinates and not from the data set, in which
    // the first frame of this trip has the upper coordinate. x0 is thus the lower end.
    const double x0 = curvetrip::Coord(curvetrip::ENTRY_START) - 10;
    const double x1 = curvetrip::Coord(curvetrip::EXIT_END) + 10;
    for (VCurveCardAxes which : {CARD_PLAN_AXES, CARD_LEVEL_AXES, CARD_ANP_AXES, CARD_WEAR_AXES})
    {
        const VAxes& axes = *card.GetAxes(which);
        // The tolerance of 0.3 m is a little more than the quarter metre between frames at 4
        // frames a metre, so the middle may be off by one frame.
        EXPECT_NEAR(axes.GetOriginValueX(), (x0 + x1) / 2, 0.3) << static_cast<int>(which);
        const double areaCm = axes.PixelsToCmX(axes.GetArea()->GetWidth());
        EXPECT_LE((x1 - x0) / axes.GetScaleX(), areaCm);
        // The smallest scale in the list is the length divided by 20 and rounded down, as 1000 m
        // gives 50; a chosen scale can't lie below it.
        EXPECT_GE(axes.GetScaleX(), std::floor((x1 - x0) / 20));
    }
}

} // namespace
