/*
 * Holds the chart's description and the parts that depend on it directly: the layers, the
 * placement of areas and page bands, the X range and position, and the saving or undoing of edits.
 * The range comes from the data sets or the way and in turn limits where SetCurrentX may move the
 * axes. Layout can be repeated, since it computes everything anew from the margins and the current
 * size. Questions about unsaved changes and the saving itself go to a save action made for the
 * call.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "dblib/connection/database.h"
#include "grlib/actions/savechangesaction.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/areasizer.h"
#include "grlib/drawing/drawingdevice.h"
#include "grlib/drawing/layer.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

namespace {

// How far the range reaches past the ends of the data, metres.
constexpr double X_RANGE_MARGIN = 100;

// The absolute coordinates of a data set, none when it has none.
std::optional<std::pair<double, double>> GetAbsCoordEnds(VDataSet& dataSet)
{
    const auto values = dataSet.GetAbsCoord().GetValues();
    if (values.empty())
        return std::nullopt;
    // The first and last values serve as the ends without a search, which relies on the
    // coordinates being in ascending order.
    return std::pair{values.front(), values.back()};
}

} // namespace

VParameterDrawing::VParameterDrawing() = default;

VParameterDrawing::~VParameterDrawing()
{
    // Only SaveChanges keeps database work: whatever the operator did not save is undone.
    if (!database || !transaction || transaction->handle == 0)
        return;
    // Both handlers log and swallow the error, because an exception that leaves a destructor
    // terminates the program.
    try
    {
        database->Rollback(*transaction);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.what();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
}

void VParameterDrawing::SetLayoutFile(const std::wstring& path)
{
    layoutFile = path;
    layout.Load(path);
}

const std::wstring& VParameterDrawing::GetName() const
{
    return layout.name;
}

std::wstring VParameterDrawing::GetGroupName() const
{
    return layout.group.empty() ? std::wstring(L"Прочие") : layout.group;
}

void VParameterDrawing::CreateLayers()
{
    for (const auto& name : {LAYER_BACKGROUND, LAYER_PAGE_NUMBERS, LAYER_GRID_LINES, LAYER_FRAMES, LAYER_LEGEND,
                             LAYER_GRAPH, LAYER_ACTIVE, LAYER_DYNAMIC, LAYER_SELECTING})
        AddLayer(name);
    // The layers must exist before this, as each looked-up layer is used at once.
    GetLayer(LAYER_PAGE_NUMBERS)->SetVisible(false);
    GetLayer(LAYER_DYNAMIC)->SetVisible(false);
}

void VParameterDrawing::Layout()
{
    // The description gives millimetres while the placements and the device work in centimetres: a
    // margin of 15 becomes 1.5.
    const double top = layout.topMargin / 10;
    const double left = layout.leftMargin / 10;
    const double bottom = layout.bottomMargin / 10;
    const double right = layout.rightMargin / 10;
    for (const auto& placement : areaPlacements)
        placement->Arrange(top, left, bottom, right, GetWidth(), GetHeight(), GetDevice());

    const VDrawingDevice& device = *GetDevice();
    const double leftPixels = device.CmToPixelsX(left);
    const double rightPixels = device.CmToPixelsX(right);
    // A drawing 1000 pixels wide with margins of 40 and 60 leaves bands of 900.
    const double bandWidth = GetWidth() - leftPixels - rightPixels;
    if (headerArea)
    {
        headerArea->SetPosition(leftPixels, 0);
        headerArea->SetSize(bandWidth, device.CmToPixelsY(top));
    }
    if (footerArea)
    {
        const double bottomPixels = device.CmToPixelsY(bottom);
        // Starting one bottom margin above the lower edge makes the footer end exactly on it.
        footerArea->SetPosition(leftPixels, GetHeight() - bottomPixels);
        footerArea->SetSize(bandWidth, bottomPixels);
    }
}

double VParameterDrawing::GetWayMinX() const
{
    if (!aprinfo)
        return 0;
    // Without a direction code the ends come straight from the a-priori data; otherwise the
    // section's start is converted to an absolute coordinate first.
    return waySection.dirCode.empty() ? aprinfo->absCoordBase : aprinfo->GetAbsCoord(waySection.section.start);
}

double VParameterDrawing::GetWayMaxX() const
{
    if (!aprinfo)
        return 0;
    return waySection.dirCode.empty() ? aprinfo->absCoordEnd : aprinfo->GetAbsCoord(waySection.section.end);
}

double VParameterDrawing::GetMinX() const
{
    // Infinity means "nothing found yet". It survives when pathBounds is 1 or no data set has
    // coordinates, and then the way's start replaces it.
    double result = std::numeric_limits<double>::infinity();
    if (layout.pathBounds != 1)
        for (const auto& dataSet : dataSets)
            if (const auto ends = GetAbsCoordEnds(*dataSet))
                result = std::min(result, ends->first);
    // No data set with coordinates falls back on the way as well.
    if (result == std::numeric_limits<double>::infinity())
        result = GetWayMinX();
    // Trips starting at 5000 and 4800 give 4800, so the range starts at 4700.
    return result - X_RANGE_MARGIN;
}

double VParameterDrawing::GetMaxX() const
{
    // Mirrors GetMinX with the opposite sign, so that any real end is greater than the marker.
    double result = -std::numeric_limits<double>::infinity();
    if (layout.pathBounds != 1)
        for (const auto& dataSet : dataSets)
            if (const auto ends = GetAbsCoordEnds(*dataSet))
                result = std::max(result, ends->second);
    if (result == -std::numeric_limits<double>::infinity())
        result = GetWayMaxX();
    return result + X_RANGE_MARGIN;
}

double VParameterDrawing::GetTripStart() const
{
    // Unlike GetMinX this ignores pathBounds, adds no margin and does not fall back on the way.
    // For the first data set found, value_or compares its start with itself.
    std::optional<double> result;
    for (const auto& dataSet : dataSets)
        if (const auto ends = GetAbsCoordEnds(*dataSet))
            result = std::min(result.value_or(ends->first), ends->first);
    return result.value_or(0);
}

double VParameterDrawing::GetTripEnd() const
{
    std::optional<double> result;
    for (const auto& dataSet : dataSets)
        if (const auto ends = GetAbsCoordEnds(*dataSet))
            result = std::max(result.value_or(ends->second), ends->second);
    return result.value_or(0);
}

double VParameterDrawing::GetCurrentX() const
{
    // The first axes can speak for all of them, since MoveAxesX gives every axes the same origin.
    return axes.empty() ? 0 : axes.front()->GetOriginValueX();
}

void VParameterDrawing::SetCurrentX(double x)
{
    // Both limits are accepted: data from 1000 to 2000 allows positions from 900 to 2100.
    if (x < GetMinX() || x > GetMaxX())
    {
        SetRefresh(false);
        return;
    }
    MoveAxesX(x);
    SetRefresh(true);
}

void VParameterDrawing::MoveAxesX(double x)
{
    for (const auto& item : axes)
        item->SetOriginValueX(x);
}

bool VParameterDrawing::IsChanged() const
{
    // Built from the same data sets, database and transaction as in SaveChanges, so the answer
    // concerns exactly what a save would handle.
    return VSaveChangesAction(dataSets, database, transaction, std::wstring()).IsEnabled();
}

void VParameterDrawing::SaveChanges()
{
    VSaveChangesAction(dataSets, database, transaction, std::wstring()).Execute();
}
