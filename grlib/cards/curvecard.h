#pragma once

// The card of one curve of a trip: a drawing of its plan, elevation, unbalanced accelerations,
// side wear (or deviation from the ideal plan), and the a-priori speed and repair sections, all
// over the stretch of track from 10 m before the curve to 10 m after it. The measurement
// database keeps it as the curve's picture; the exports render it as an image.

#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/drawing.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class VArea;
class VAxes;
class VCoordinatesData;
class VDataProvider;
class VDataSet;

// The card's areas from the top, in the order of its members.
enum VCurveCardArea : std::size_t
{
    CARD_PLAN_AREA = 0,
    CARD_LEVEL_AREA = 1,
    CARD_ANP_AREA = 2,
    CARD_SPEED_AREA = 3,
    CARD_REPAIR_AREA = 4,
    CARD_WEAR_AREA = 5,
    CARD_AREA_COUNT = 6
};

// The card's axes kept as members: those of the graph areas.
enum VCurveCardAxes : std::size_t
{
    CARD_PLAN_AXES = 0,
    CARD_LEVEL_AXES = 1,
    CARD_ANP_AXES = 2,
    CARD_WEAR_AXES = 3,
    CARD_AXES_COUNT = 4
};

// The plan and level providers the card keeps.
enum VCurveCardLine : std::size_t
{
    CARD_CURVATURE = 0,
    CARD_PLAN_MAIN = 1,
    CARD_ELEVATION = 2,
    CARD_LEVEL_MAIN = 3,
    CARD_PLAN_MARKS = 4,
    CARD_LEVEL_MARKS = 5,
    CARD_PASSPORT_PLAN = 6,
    CARD_PASSPORT_LEVEL = 7,
    CARD_LINE_COUNT = 8
};

class VCurveCard : public VDrawing
{
public:
    // listCode is CURVE_MARKS or MODEL_CURVES; index the curve's place in that list. Nothing is
    // drawn yet. The calculation option SHOW_PLAN_OFFSET "Да" turns showWear off: the card then
    // shows the deviation from the ideal plan whatever the caller asked.
    VCurveCard(boost::shared_ptr<VDataSet> dataSet, std::int32_t listCode, bool showWear, std::uint64_t curveIndex);
    ~VCurveCard() override;

    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    std::int32_t GetListCode() const { return listCode; }
    bool GetShowWear() const { return showWear; }
    std::uint64_t GetCurveIndex() const { return curveIndex; }
    // Empty until DrawCurveCard; the providers of the options that are off stay empty.
    const std::shared_ptr<VArea>& GetArea(VCurveCardArea area) const { return areas.at(area); }
    const std::shared_ptr<VAxes>& GetAxes(VCurveCardAxes axes) const { return graphAxes.at(axes); }
    const std::shared_ptr<VCoordinatesData>& GetCoordinates() const { return coordinates; }
    const std::shared_ptr<VDataProvider>& GetLine(VCurveCardLine line) const { return lines.at(line); }
    const std::shared_ptr<VDataProvider>& GetPlanOffset() const { return planOffset; }
    const std::vector<VAreaSizer>& GetPlacements() const { return placements; }

private:
    friend void DrawCurveCard(VCurveCard& card, double width, double height);

    boost::shared_ptr<VDataSet> dataSet;
    std::int32_t listCode;
    bool showWear;
    std::uint64_t curveIndex;
    std::array<std::shared_ptr<VArea>, CARD_AREA_COUNT> areas;
    std::array<std::shared_ptr<VAxes>, CARD_AXES_COUNT> graphAxes;
    std::shared_ptr<VCoordinatesData> coordinates;
    std::array<std::shared_ptr<VDataProvider>, CARD_LINE_COUNT> lines;
    std::shared_ptr<VDataProvider> planOffset;
    // Declared last, so released first.
    std::vector<VAreaSizer> placements;
};

// Builds the content of a freshly made card for a picture of width x height pixels at 96 dpi.
// The data set must hold the card's curve list and the absolute coordinate. A list code other
// than CURVE_MARKS and MODEL_CURVES raises "Некорректный код параметра" with the code in
// brackets, an index past the list the list's range error; the card is then to be discarded.
void DrawCurveCard(VCurveCard& card, double width, double height);
