/*
 * Fills two side-by-side lists, one of objects and one of marks, through the same path: the
 * coordinate is turned into cell texts and a key, the row is appended, then coloured, completed
 * and scrolled to. The two lists share no rows; clearing, separators and column widths are applied
 * to both, the widths under a separate layout name for each.
 */
#include "live/windows/liveaprinfopanel.h"

#include "live/text/fixedstream.h"
#include "live/windows/livelistctrl.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
constexpr int LIST_MIN_WIDTH = 400;

// A list in a titled box of the sizer: label column, then "км" and "м".
VLiveListCtrl* AddList(wxWindow* parent, wxSizer* sizer, const wxString& title, const wxString& label, int proportion)
{
    // The list is created as a child of the static box, not of the panel, because the box encloses
    // it on screen.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    auto* list = new VLiveListCtrl(box->GetStaticBox(), wxID_ANY);
    list->InsertColumn(0, label, wxLIST_FORMAT_LEFT, 250);
    list->InsertColumn(1, L"км", wxLIST_FORMAT_RIGHT, 50);
    list->InsertColumn(2, L"м", wxLIST_FORMAT_RIGHT, 50);
    list->SetMinSize(wxSize(LIST_MIN_WIDTH, -1));
    box->Add(list, 1, wxEXPAND | wxALL, 1);
    sizer->Add(box, proportion, wxEXPAND | wxALL, 1);
    return list;
}

void AppendRow(VLiveListCtrl& list, const std::wstring& text, const VWayCoord& coord)
{
    const VLiveAprRow cells = MakeAprRow(coord);
    const long row = list.AppendRow(text, cells.key);
    // A negative index means no row was added, so there is nothing to colour or fill.
    if (row < 0)
        return;
    list.ColourRow(row);
    list.SetItem(row, 1, cells.km);
    list.SetItem(row, 2, cells.metres);
    list.EnsureNewRowVisible(row);
}
}

VLiveAprRow MakeAprRow(const VWayCoord& coord)
{
    // Rounds without a carry into the km: km 12 with 345.7 m gives "12" and "346", and 999.6 m
    // gives "1000" beside the same km.
    std::wostringstream metres = MakeFixedStream(0);
    metres << coord.m;
    return {static_cast<std::uint32_t>(coord.km), std::to_wstring(coord.km), metres.str()};
}

VLiveAprInfoPanel::VLiveAprInfoPanel(wxWindow* parent, bool equalProportions)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The proportions are relative: 3 to 2 gives the objects three fifths of the spare width, 1 to
    // 1 gives half each.
    objects = AddList(this, sizer, L"Априорная информация", L"объект", equalProportions ? 1 : 3);
    marks = AddList(this, sizer, L"Метки оператора", L"метка", equalProportions ? 1 : 2);
    SetSizer(sizer);
}

void VLiveAprInfoPanel::AddObject(const std::wstring& text, const VWayCoord& coord)
{
    AppendRow(*objects, text, coord);
}

void VLiveAprInfoPanel::AddMark(const std::wstring& text, const VWayCoord& coord)
{
    AppendRow(*marks, text, coord);
}

void VLiveAprInfoPanel::Clear()
{
    objects->DeleteAllItems();
    marks->DeleteAllItems();
}

void VLiveAprInfoPanel::AddSeparators()
{
    objects->AddSeparator();
    marks->AddSeparator();
}

void VLiveAprInfoPanel::LoadColumnWidths(const VFileConfig& settings)
{
    objects->LoadColumnWidths(settings, OBJECTS_LAYOUT);
    marks->LoadColumnWidths(settings, MARKS_LAYOUT);
}

void VLiveAprInfoPanel::SaveColumnWidths(VFileConfig& settings) const
{
    objects->SaveColumnWidths(settings, OBJECTS_LAYOUT);
    marks->SaveColumnWidths(settings, MARKS_LAYOUT);
}
