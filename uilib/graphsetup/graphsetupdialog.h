#pragma once

// The dialog "Свойства графика": edits one chart layout (a new one, or the file given) in a tree
// of its areas and graphs and in two notebook pages per tree level. Every edit goes into the
// dialog's own copy of the layout at once; the disk changes only when OK has saved it, and the
// modal run then ends with wxID_OK, the fields "Имя варианта" and "Группа" holding the saved name
// and group. Cancel, Escape and closing end with wxID_CANCEL and write nothing. GUI thread only.
//
// A text put into a field with SetValue raises its handler as typing does. The dialog fills its
// own controls without raising any: what showing an area or a graph changes in the layout is the
// rules' own (VGraphSetupRules::SelectArea, SelectGraph).

#include "uilib/graphsetup/graphsetuprules.h"

#include <wx/dialog.h>

#include <array>
#include <string>

class VGraphicsTree;
class wxAuiNotebook;
class wxCheckBox;
class wxColourPickerCtrl;
class wxComboBox;
class wxPanel;
class wxRadioButton;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTreeEvent;

// The identifiers of the dialog's controls.
enum VGraphSetupControlId
{
    ID_LAYOUT_NAME = 2001,
    ID_LAYOUT_GROUP = 2002,
    ID_LEFT_MARGIN = 2003,
    ID_TOP_MARGIN = 2004,
    ID_RIGHT_MARGIN = 2005,
    ID_BOTTOM_MARGIN = 2006,
    ID_APRINFO_SOURCE = 2007,
    ID_PATH_BOUNDS = 2008,
    ID_ACTUAL_DATE = 2009,
    ID_SCALE_X = 2010,
    ID_AREA_NAME = 2011,
    ID_REL_SIZE = 2012,
    ID_REL_POS = 2013,
    ID_LEGEND_Y = 2014,
    ID_RELATIVE = 2015,
    ID_LIMITS_MODE = 2016,
    ID_SCALE_MODE = 2017,
    ID_MIN_AUTO = 2018,
    ID_MAX_AUTO = 2019,
    ID_MIN_Y = 2020,
    ID_MAX_Y = 2021,
    ID_AVAIL_SCALE_Y = 2022,
    ID_SCALE_Y = 2023,
    ID_GRAPH_NAME = 2024,
    ID_GRAPH_LEGEND = 2025,
    ID_PREDEFINED_SOURCE = 2026,
    ID_DATA_SOURCE = 2027,
    ID_TYPED_SOURCE = 2034,
    ID_EXPRESSION = 2035,
    ID_LINE_COLOR = 2036,
    ID_LINE_ALPHA = 2037,
    ID_FILL_COLOR = 2038,
    ID_FILL_ALPHA = 2039,
    ID_WIDTH = 2040,
    ID_GRAPH_TYPE = 2041,
    ID_SHOW_FRAME = 2047,
    ID_SHOW_X_LINES = 2048,
    ID_SHOW_X_COORD = 2049,
    ID_SHOW_Y_LINES = 2050,
    ID_SHOW_Y_COORD = 2051,
    ID_SHOW_X_SCALE = 2052,
    ID_SHOW_Y_SCALE = 2053,
    ID_SHOW_Y_LEGEND = 2054,
    ID_SHOW_LOCATOR = 2055,
    ID_SHOW_NAME = 2056,
    ID_CLIP = 2057,
    ID_SHOW_LEGEND = 2058,
    ID_SHOW_LABELS = 2059,
    ID_TRACK_MOUSE = 2060,
    ID_ROTATE_LINE = 2061,
    ID_DEFAULT_LINE = 2062,
    ID_ROTATE_FILL = 2063,
    ID_DEFAULT_FILL = 2064,
};

class VGraphSetupDialog : public wxDialog
{
public:
    // The layout of the file at path, or a new layout named "График" with the filter given when
    // the path is empty; a new layout is saved into the graphics folder on OK. A file that cannot
    // be read is reported in a box and the dialog opens with the defaults of a layout.
    VGraphSetupDialog(wxWindow* parent, const std::wstring& graphicsFolder, const std::wstring& path,
                      const std::wstring& filter);

    VGraphicsTree* GetTree() const { return tree; }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    const VChartLayout& GetLayout() const { return rules.GetLayout(); }

private:
    // Put the two pages of a tree level into the notebook and fill them from the rules.
    void ShowLayout();
    void ShowArea(int areaIndex);
    void ShowGraph(int areaIndex, int graphIndex);
    void ReplacePages(wxPanel* first, wxPanel* second);
    void SelectRememberedPage();
    void ShowScaleStates();
    void ShowDataSource();
    void ShowColorRow(VGraphSetupRules::VColorRowKind kind);

    void BuildLayoutPage();
    void BuildAreaPage();
    void BuildGraphPage();
    void BuildDisplayPages();
    void BindHandlers();

    void OnTreeSelChanged(wxTreeEvent& event);
    void OnOk(wxCommandEvent& event);

    VGraphSetupRules rules;
    // The notebook page the user chose last, chosen again whenever the pages change; the page
    // events of that change itself do not count.
    int rememberedPage = 0;
    bool switchingPages = false;

    VGraphicsTree* tree = nullptr;
    wxAuiNotebook* notebook = nullptr;
    wxPanel* layoutPage = nullptr;
    wxPanel* areaPage = nullptr;
    wxPanel* graphPage = nullptr;
    wxPanel* layoutSecondPage = nullptr;
    wxPanel* areaDisplayPage = nullptr;
    wxPanel* graphDisplayPage = nullptr;

    wxTextCtrl* layoutName = nullptr;
    wxTextCtrl* layoutGroup = nullptr;
    std::array<wxSpinCtrl*, 4> margins{};
    wxComboBox* aprinfoSource = nullptr;
    wxTextCtrl* scaleX = nullptr;
    wxComboBox* pathBounds = nullptr;
    wxComboBox* actualDate = nullptr;

    wxTextCtrl* areaName = nullptr;
    wxSpinCtrl* relSize = nullptr;
    wxSpinCtrl* relPos = nullptr;
    wxTextCtrl* legendY = nullptr;
    wxRadioButton* limitsMode = nullptr;
    wxRadioButton* scaleMode = nullptr;
    wxStaticText* minLabel = nullptr;
    wxStaticText* maxLabel = nullptr;
    wxTextCtrl* minY = nullptr;
    wxTextCtrl* maxY = nullptr;
    wxCheckBox* minAuto = nullptr;
    wxCheckBox* maxAuto = nullptr;
    wxStaticText* availScaleLabel = nullptr;
    wxStaticText* scaleLabel = nullptr;
    wxTextCtrl* availScaleY = nullptr;
    wxTextCtrl* scaleY = nullptr;
    wxCheckBox* relative = nullptr;
    wxCheckBox* showFrame = nullptr;
    wxCheckBox* showName = nullptr;
    std::array<wxCheckBox*, 8> axesFlags{};

    wxTextCtrl* graphName = nullptr;
    wxTextCtrl* graphLegend = nullptr;
    wxRadioButton* predefinedSource = nullptr;
    wxComboBox* dataSource = nullptr;
    wxRadioButton* typedSource = nullptr;
    wxTextCtrl* expression = nullptr;
    wxTextCtrl* width = nullptr;
    wxComboBox* graphType = nullptr;
    std::array<wxColourPickerCtrl*, 10> linePickers{};
    wxSlider* lineAlpha = nullptr;
    std::array<wxColourPickerCtrl*, 10> fillPickers{};
    wxSlider* fillAlpha = nullptr;
    wxCheckBox* clip = nullptr;
    wxCheckBox* showLegend = nullptr;
    wxCheckBox* showLabels = nullptr;
    wxCheckBox* trackMouse = nullptr;
};
