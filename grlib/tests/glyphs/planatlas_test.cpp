/*
 * Paints the plan symbols in grids of cells, one picture to a test, and compares the picture with
 * its golden image. The painters have different parameter lists, so small adapters wrap them into
 * closures of one type, VGlyphPaint, with the length, side or placement already bound. A test
 * lists its closures, makes a canvas big enough for the grid and hands both to PaintCells; the
 * comparison comes last. The position in the list decides the cell, so inserting or moving an
 * entry shifts the ones after it and changes the golden picture.
 */
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"

#include "grlib/tests/fixtures/goldenpicture.h"
#include "grlib/tests/glyphs/glyphcanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using VPlanPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&);
using VLengthPainter = VGlyphBox (*)(cairo_t*, const std::shared_ptr<VAxes>&, double);

// Paints each in a cell of its own, row by row, the anchor a quarter pixel into the cell's middle
// pixel so that 1-pixel lines on the anchor's axes are plain.
void PaintCells(VGlyphCanvas& canvas, int columns, int cellWidth, int cellHeight,
                const std::vector<VGlyphPaint>& paints)
{
    // The index alone gives the cell: with 8 columns of 60 by 60 pixels, entry 10 is in column 2
    // of row 1, its anchor at (150.5, 90.25). The canvas is not grown here, so the caller has to
    // make it large enough for the last row.
    for (std::size_t i = 0; i < paints.size(); ++i) {
        const int column = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        canvas.Paint(column * cellWidth + cellWidth / 2 + 0.5, row * cellHeight + cellHeight / 2 + 0.25,
                     paints[i]);
    }
}

VGlyphPaint WithLength(VLengthPainter painter, double length)
{
    // Captures by copy, since the closure runs after this function's parameters are gone.
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) { return painter(cr, axes, length); };
}

VGlyphPaint Placed(VPlanPlacementKind kind, int side, bool variant, VGlyphPaint paint)
{
    return [=](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
        // The placement has to be a named local made before the paint call: it then lasts until
        // the painter has returned, while an unnamed temporary would end with its own statement,
        // before the drawing.
        const VPlanPlacement placement(cr, *axes, kind, side, variant);
        return paint(cr, axes);
    };
}

// A painter with the placement it is drawn in; the side is not stored because EverySide supplies
// it.
struct VPlacedEntry
{
    VPlanPlacementKind kind;
    bool variant;
    VGlyphPaint paint;
};

// Each entry in a column, for the sides -1, 0 and +1 in its three rows.
std::vector<VGlyphPaint> EverySide(const std::vector<VPlacedEntry>& entries)
{
    std::vector<VGlyphPaint> paints;
    // The sides run in the outer loop, so the entries of one side are neighbours. With as many
    // columns as entries, PaintCells then gives each side a row: of 13 entries, entry 2 at side 0
    // has index 15, which is column 2 of row 1.
    for (int side : {-1, 0, 1})
        for (const VPlacedEntry& entry : entries)
            paints.push_back(Placed(entry.kind, side, entry.variant, entry.paint));
    return paints;
}

} // namespace

// The symbols that stand on the axis whatever the object's side, in the order of the classes.
TEST(PlanAtlasTest, FixedSymbolsMatchTheirGolden)
{
    const std::vector<VPlanPainter> painters = {
        DrawEmptyGlyph,           DrawBorder1Plan,          DrawBorder2Plan,          DrawBrakePlan,
        DrawBridge1Plan,          DrawBridge2Plan,          DrawBridge3Plan,          DrawCommunicationLinePlan,
        DrawConcoursePlan,        DrawCrossing1Plan,        DrawCrossing2Plan,        DrawDeadEnd1Plan,
        DrawDeadEnd2Plan,         DrawDeadEnd3Plan,         DrawFootBridgePlan,       DrawGalleryPlan,
        DrawGatePlan,             DrawHump1Plan,            DrawHump2Plan,            DrawIzostyk1Plan,
        DrawIzostyk2Plan,         DrawSwitchPlanLeftBelow,  DrawSwitchPlanRightAbove, DrawSwitchPlanLeftAbove,
        DrawSwitchPlanRightBelow, DrawKickerPlanLeftBelow,  DrawKickerPlanRightAbove, DrawKickerPlanLeftAbove,
        DrawKickerPlanRightBelow, DrawOverpassPlan,         DrawRailBrakePlan,        DrawStopBlock1Plan,
        DrawStopBlock2Plan,       DrawSwitch1Plan,          DrawSwitch2Plan,          DrawSwitch7Plan,
        DrawSwitch8Plan,          DrawTubePlan,             DrawTubingPlan,           DrawUnderpassPlan,
        DrawWheelCounterPlan,     DrawWeightBridge2Plan,
    };
    std::vector<VGlyphPaint> paints(painters.begin(), painters.end());
    // The 42 painters in 8 columns take five full rows and two cells of the sixth.
    VGlyphCanvas canvas(8 * 60, 6 * 60);
    PaintCells(canvas, 8, 60, 60, paints);
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_plan_fixed.png", TEXT_PICTURE));
}

TEST(PlanAtlasTest, PlacedSymbolsMatchTheirGoldenForEverySide)
{
    const std::vector<VPlacedEntry> entries = {
        {VPlanPlacementKind::Building, false, WithLength(DrawBuildingPlan, 0)},
        {VPlanPlacementKind::Building, false, WithLength(DrawPlatform1Plan, 1)},
        {VPlanPlacementKind::Building, false, DrawStolbik1Plan},
        {VPlanPlacementKind::Building, false, DrawStolbik2Plan},
        {VPlanPlacementKind::Station, false, WithLength(DrawStationPlan, 0)},
        {VPlanPlacementKind::Station5, false, WithLength(DrawStationPlan, 0)},
        {VPlanPlacementKind::WeightBridge, false, DrawWeightBridge1Plan},
        {VPlanPlacementKind::Pier, false, DrawPier1Plan},
        {VPlanPlacementKind::Pier, false, DrawPier2Plan},
        {VPlanPlacementKind::Pier, false, DrawPier3Plan},
        {VPlanPlacementKind::Guide1, false, DrawGuide1Plan},
        {VPlanPlacementKind::Guide1, false, DrawInstrumentColumnPlan},
        {VPlanPlacementKind::Guide2, false, DrawGuide2Plan},
    };
    // The width follows the number of entries, 13 times 40 pixels; the height is one row of 100
    // pixels for each of the three sides.
    VGlyphCanvas canvas(static_cast<int>(entries.size()) * 40, 3 * 100);
    PaintCells(canvas, static_cast<int>(entries.size()), 40, 100, EverySide(entries));
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_plan_placed.png", TEXT_PICTURE));
}

// The signs (the third also as a variant sign) for the sides -1, 0 and +1, and below them the
// power line, turned by its side.
TEST(PlanAtlasTest, SignsAndPowerLineMatchTheirGoldenForEverySide)
{
    const std::vector<VPlacedEntry> entries = {
        {VPlanPlacementKind::Sign, false, DrawSign1Plan}, {VPlanPlacementKind::Sign, false, DrawSign2Plan},
        {VPlanPlacementKind::Sign, false, DrawSign3Plan}, {VPlanPlacementKind::Sign, true, DrawSign3Plan},
        {VPlanPlacementKind::Sign, false, DrawSign4Plan}, {VPlanPlacementKind::Sign, false, DrawSign5Plan},
    };
    std::vector<VGlyphPaint> paints = EverySide(entries);
    // Appended after the 18 sign cells, the power lines have the indexes 18 to 20 and fall into
    // the first three cells of the fourth row. Their painter takes the side itself, so they go
    // without a placement.
    for (int side : {-1, 0, 1})
        paints.push_back([side](cairo_t* cr, const std::shared_ptr<VAxes>& axes) {
            return DrawPowerLinePlan(cr, axes, side);
        });
    VGlyphCanvas canvas(static_cast<int>(entries.size()) * 80, 4 * 80);
    PaintCells(canvas, static_cast<int>(entries.size()), 80, 80, paints);
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_plan_signs.png", TEXT_PICTURE));
}

// The symbols of the objects' lengths (1 unit a centimetre): 0, shorter than the minimum or than
// one tick, longer, and running left.
TEST(PlanAtlasTest, LengthSymbolsMatchTheirGolden)
{
    const std::vector<VGlyphPaint> paints = {
        WithLength(DrawBuildingPlan, 0),   WithLength(DrawBuildingPlan, 0.2),  WithLength(DrawBuildingPlan, 1.5),
        WithLength(DrawStationPlan, 0),    WithLength(DrawStationPlan, 1.5),   WithLength(DrawCraneWayPlan, 0),
        WithLength(DrawCraneWayPlan, 1.5), WithLength(DrawViaductPlan, 0),     WithLength(DrawViaductPlan, 0.05),
        WithLength(DrawViaductPlan, 1.5),  WithLength(DrawPlatform1Plan, 0),   WithLength(DrawPlatform1Plan, 1.5),
        WithLength(DrawPlatform1Plan, -1), WithLength(DrawPlatform2Plan, 1.5), WithLength(DrawPlatform2Plan, 0),
    };
    // The 15 lengths fill the 5 by 3 cells exactly; one more needs a further row.
    VGlyphCanvas canvas(5 * 90, 3 * 60);
    PaintCells(canvas, 5, 90, 60, paints);
    EXPECT_TRUE(MatchesGolden(canvas.Picture(), "glyphs_plan_lengths.png", TEXT_PICTURE));
}
