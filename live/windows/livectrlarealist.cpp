/*
 * Shows one row per control-section overstep and keeps the overstep itself in a parallel vector.
 * An added overstep is recorded first, then turned into seven texts, whose order must match the
 * columns set up in the constructor. Clearing empties rows and records together.
 */
#include "live/windows/livectrlarealist.h"

#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/overstepcodetable.h"

namespace {

constexpr int OUT_OF_NORM_SEVERITY = 4;
constexpr int RED = 0;

std::wstring Fixed(double value, int decimals)
{
    return Utf8ToWString(ClassicFixedText(value, decimals));
}

} // namespace

// The difference is taken from the unrounded numbers, so it can differ from what the two cells
// beside it suggest: a value of 1.004 against a norm of 0.996 shows 1.00, 1.00 and 0.01.
std::array<std::wstring, 7> CtrlAreaRowTexts(const VBasicOverstep& overstep)
{
    const VWayCoord& coord = overstep.GetWayCoord();
    return {std::to_wstring(coord.km),
            Fixed(coord.m, 0),
            GetOverstepShortName(overstep.GetCode()),
            Fixed(overstep.GetValue(), 2),
            Fixed(overstep.GetNorma(), 2),
            Fixed(overstep.GetValue() - overstep.GetNorma(), 2),
            overstep.WriteComments()};
}

VLiveCtrlAreaList::VLiveCtrlAreaList(wxWindow* parent, wxWindowID id) : VLiveListCtrl(parent, id)
{
    const struct
    {
        const wchar_t* header;
        wxListColumnFormat alignment;
        int width;
    } columns[] = {{L"км", wxLIST_FORMAT_RIGHT, 50},    {L"м", wxLIST_FORMAT_RIGHT, 50},
                   {L"тип", wxLIST_FORMAT_LEFT, 200},   {L"разм", wxLIST_FORMAT_RIGHT, 90},
                   {L"норма", wxLIST_FORMAT_RIGHT, 90}, {L"дельта", wxLIST_FORMAT_RIGHT, 90},
                   {L"статус", wxLIST_FORMAT_LEFT, 200}};
    for (const auto& column : columns)
        AppendColumn(column.header, column.alignment, column.width);
    SetMinSize(wxSize(MIN_WIDTH, -1));
}

void VLiveCtrlAreaList::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    if (!overstep)
        return;
    // Shares ownership, so the overstep lives at least as long as its entry here.
    records.push_back(overstep);
    const std::array<std::wstring, 7> texts = CtrlAreaRowTexts(*overstep);
    const long row = AppendRow(texts[0], static_cast<std::uint32_t>(overstep->GetWayCoord().km));
    ColourRow(row);
    // Set after the row's general colouring, so that the red is the last text colour applied.
    if (overstep->GetSeverity() == OUT_OF_NORM_SEVERITY)
        SetItemTextColour(row, GetColours().GetColour(RED));
    // Starts at 1 because AppendRow has already written the km into column 0.
    for (int column = 1; column < static_cast<int>(texts.size()); ++column)
        SetItem(row, column, texts[column]);
}

void VLiveCtrlAreaList::Clear()
{
    DeleteAllItems();
    records.clear();
}
