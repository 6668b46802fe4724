/*
 * Builds the setup dialog for a chart layout and keeps its controls in step with a rules object
 * that owns the data. The constructor makes six panels once; a tree selection then picks an item
 * in the rules, puts two of the panels into the notebook and fills them from the rules. Edits
 * travel the other way: handlers bound in one place write a control's value into the rules, and
 * some then refresh dependent controls. Selecting in the rules has to come before filling, and all
 * controls have to exist before handlers are bound. OK asks the rules to save and closes the
 * dialog only on success.
 */
#include "uilib/graphsetup/graphsetupdialog.h"

#include "grlib/layout/predefinedgraphlist.h"
#include "uilib/charts/graphicstree.h"
#include "uilib/charts/graphtyperegistry.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

#include <functional>
#include <utility>

namespace {

// The three page pairs share these two titles, so the tabs read the same at each tree level while
// the panels behind them change.
const wxString MAIN_PAGE_TITLE = L"Основные настройки";
const wxString SECOND_PAGE_TITLE = L"Дополнительные настройки";

// Serves the percent fields of an area as well as the margins, because both take whole numbers
// from 0 to 100. The parent window owns the control, as with the other controls here, so the raw
// pointers kept in the dialog are not deleted by it.
wxSpinCtrl* NewMarginField(wxWindow* parent, int id)
{
    return new wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0);
}

// The style decides how the choice can be read back: with wxCB_READONLY the text is one of the
// given choices, with wxCB_DROPDOWN the user may type something that is not in the list.
wxComboBox* NewChoice(wxWindow* parent, int id, const wxArrayString& choices, long style)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices, style);
}

// The texts of a fixed choice must equal those its conversion table yields: the Show methods
// select an entry by that text, and the handlers turn the chosen text back into a value.
wxArrayString Choices(std::initializer_list<const wchar_t*> texts)
{
    wxArrayString result;
    for (const wchar_t* text : texts)
        result.Add(text);
    return result;
}

} // namespace

void VGraphSetupDialog::BuildLayoutPage()
{
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    // The flex grid fills its two columns in the order of the Add calls, so the label has to go in
    // before its input. Only column 1 grows, which gives extra width to the inputs.
    const auto row = [&](const wchar_t* label, wxWindow* input) {
        grid->Add(new wxStaticText(layoutPage, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        grid->Add(input, 1, wxALL | wxEXPAND, 5);
    };
    layoutName = new wxTextCtrl(layoutPage, ID_LAYOUT_NAME);
    row(L"Имя варианта", layoutName);
    layoutGroup = new wxTextCtrl(layoutPage, ID_LAYOUT_GROUP);
    row(L"Группа", layoutGroup);
    const wchar_t* marginLabels[] = {L"Отступ слева (мм)", L"Отступ сверху (мм)", L"Отступ справа (мм)",
                                     L"Отступ снизу (мм)"};
    // One index ties a margin's label, control and identifier together, so the four identifiers
    // must stay consecutive in the order left, top, right, bottom. For i = 2 the identifier is
    // 2003 + 2 = 2005, ID_RIGHT_MARGIN. ShowLayout and BindHandlers rely on the same order.
    for (int i = 0; i < 4; ++i)
    {
        margins[i] = NewMarginField(layoutPage, ID_LEFT_MARGIN + i);
        row(marginLabels[i], margins[i]);
    }
    // This is the one choice of the page that also accepts typed text; ShowLayout therefore sets
    // it as text, while the two read-only choices below are set by selecting an entry.
    aprinfoSource = NewChoice(layoutPage, ID_APRINFO_SOURCE, Choices({L"База данных", L"Файл"}), wxCB_DROPDOWN);
    row(L"Источник априорных данных", aprinfoSource);
    scaleX = new wxTextCtrl(layoutPage, ID_SCALE_X);
    row(L"Масштаб по X (м/см)", scaleX);
    pathBounds = NewChoice(layoutPage, ID_PATH_BOUNDS, Choices({L"По измерениям", L"По выбранному участку"}),
                           wxCB_READONLY);
    row(L"Границы пути", pathBounds);
    actualDate = NewChoice(layoutPage, ID_ACTUAL_DATE, Choices({L"Текущая", L"Дата поездки"}), wxCB_READONLY);
    row(L"Дата", actualDate);
    layoutPage->SetSizer(grid);
}

void VGraphSetupDialog::BuildAreaPage()
{
    auto* grid = new wxGridBagSizer(10, 10);
    // Returns the label so that the caller can keep it: the labels of the limits and scales are
    // greyed together with their fields in ShowScaleStates. The others drop the pointer.
    const auto label = [&](const wchar_t* text, int row, int column, int span = 1) {
        auto* control = new wxStaticText(areaPage, wxID_ANY, text);
        grid->Add(control, wxGBPosition(row, column), wxGBSpan(1, span), wxALIGN_CENTER_VERTICAL);
        return control;
    };
    // An input over several columns stretches to fill them, one in a single cell keeps its own
    // size. The area name with span 2 thus covers columns 1 and 2, while the minimum stays in
    // column 1 and leaves column 2 to its check box.
    const auto input = [&](wxWindow* control, int row, int column, int span = 1) {
        grid->Add(control, wxGBPosition(row, column), wxGBSpan(1, span), span > 1 ? wxEXPAND : 0);
    };
    label(L"Имя области", 0, 0);
    areaName = new wxTextCtrl(areaPage, ID_AREA_NAME);
    input(areaName, 0, 1, 2);
    label(L"Относительный размер, %", 1, 0);
    relSize = NewMarginField(areaPage, ID_REL_SIZE);
    input(relSize, 1, 1, 2);
    label(L"Относительное положение, %", 2, 0);
    relPos = NewMarginField(areaPage, ID_REL_POS);
    input(relPos, 2, 1, 2);
    label(L"Легенда по оси Y", 3, 0);
    legendY = new wxTextCtrl(areaPage, ID_LEGEND_Y);
    input(legendY, 3, 1, 2);
    label(L"Режим масштабирования:", 4, 0, 3);
    // wxRB_GROUP starts a radio group on this page. The scale button, created later without the
    // style, joins it, so choosing one clears the other; a further radio button on this page would
    // join too unless it began its own group.
    limitsMode = new wxRadioButton(areaPage, ID_LIMITS_MODE, L"Предельные значения параметра", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    input(limitsMode, 5, 0, 3);
    minLabel = label(L"Минимум", 6, 0);
    minY = new wxTextCtrl(areaPage, ID_MIN_Y);
    input(minY, 6, 1);
    minAuto = new wxCheckBox(areaPage, ID_MIN_AUTO, L"Автоматически");
    input(minAuto, 6, 2);
    maxLabel = label(L"Максимум", 7, 0);
    maxY = new wxTextCtrl(areaPage, ID_MAX_Y);
    input(maxY, 7, 1);
    maxAuto = new wxCheckBox(areaPage, ID_MAX_AUTO, L"Автоматически");
    input(maxAuto, 7, 2);
    scaleMode = new wxRadioButton(areaPage, ID_SCALE_MODE, L"Масштаб");
    input(scaleMode, 8, 0);
    availScaleLabel = label(L"Доступные масштабы:", 9, 0);
    availScaleY = new wxTextCtrl(areaPage, ID_AVAIL_SCALE_Y);
    input(availScaleY, 9, 1, 2);
    scaleLabel = label(L"Масштаб: ", 10, 0);
    scaleY = new wxTextCtrl(areaPage, ID_SCALE_Y);
    input(scaleY, 10, 1, 2);
    relative = new wxCheckBox(areaPage, ID_RELATIVE, L"Смещать при выходе за границы");
    input(relative, 11, 0);
    grid->AddGrowableCol(1);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(grid, 1, wxALL | wxEXPAND, 10);
    areaPage->SetSizer(border);
}

void VGraphSetupDialog::BuildGraphPage()
{
    auto* grid = new wxGridBagSizer(10, 10);
    // The page is laid out on a grid whose columns 0 to 9 match the ten colour pickers. Labels
    // take columns 0 and 1 and wide inputs columns 2 to 9, so both together are as wide as a
    // picker row.
    const auto label = [&](const wchar_t* text, int row) {
        grid->Add(new wxStaticText(graphPage, wxID_ANY, text), wxGBPosition(row, 0), wxGBSpan(1, 2),
                  wxALIGN_CENTER_VERTICAL);
    };
    const auto wide = [&](wxWindow* control, int row) {
        grid->Add(control, wxGBPosition(row, 2), wxGBSpan(1, 8), wxEXPAND);
    };
    const auto left = [&](wxWindow* control, int row) {
        grid->Add(control, wxGBPosition(row, 0), wxGBSpan(1, 2), wxEXPAND);
    };
    label(L"Имя графика", 0);
    graphName = new wxTextCtrl(graphPage, ID_GRAPH_NAME);
    wide(graphName, 0);
    label(L"Легенда графика", 1);
    graphLegend = new wxTextCtrl(graphPage, ID_GRAPH_LEGEND);
    wide(graphLegend, 1);
    // Starts a group of its own with the typed source button below, so that exactly one of the two
    // sources can be marked.
    predefinedSource = new wxRadioButton(graphPage, ID_PREDEFINED_SOURCE, L"Источник данных", wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP);
    left(predefinedSource, 2);
    wxArrayString titles;
    const VPredefinedGraphList& predefined = GetPredefinedGraphList();
    // Titles keep the order of the predefined list, but the handlers pass on the chosen title and
    // not its index, so the rest of the dialog does not depend on that order.
    for (std::size_t i = 0; i < predefined.GetCount(); ++i)
        titles.Add(predefined.GetTitle(i));
    dataSource = NewChoice(graphPage, ID_DATA_SOURCE, titles, wxCB_READONLY);
    // Index 0 exists only when the list has entries. The selection made here stays visible for a
    // graph whose source has no title, since ShowDataSource leaves the choice alone in that case.
    if (!titles.empty())
        dataSource->SetSelection(0);
    wide(dataSource, 2);
    typedSource = new wxRadioButton(graphPage, ID_TYPED_SOURCE, L"Редактировать");
    left(typedSource, 3);
    expression = new wxTextCtrl(graphPage, ID_EXPRESSION, wxEmptyString, wxDefaultPosition, wxSize(350, 80),
                                wxTE_MULTILINE);
    wide(expression, 3);
    label(L"Толщина линии (мм)", 4);
    width = new wxTextCtrl(graphPage, ID_WIDTH);
    wide(width, 4);
    label(L"Тип графика", 5);
    wxArrayString types;
    for (const std::wstring& title : VGraphTypeRegistry::GetTitles())
        types.Add(title);
    graphType = NewChoice(graphPage, ID_GRAPH_TYPE, types, wxCB_READONLY);
    wide(graphType, 5);
    // Takes four grid rows from the given one: title, pickers with the rotate button, alpha
    // slider, default button. Started at 6 it fills rows 6 to 9, so the second block has to start
    // at 10 or later; two items in one cell are an error for the grid bag sizer. The pickers and
    // the slider are handed back through the reference parameters.
    const auto colorRow = [&](const wchar_t* title, int row, int pickerId, int rotateId, int sliderId, int defaultId,
                              std::array<wxColourPickerCtrl*, 10>& pickers, wxSlider*& slider) {
        label(title, row);
        for (int i = 0; i < 10; ++i)
        {
            // The ten pickers of a row share one identifier, so an event cannot be told apart by
            // it. BindHandlers binds to each picker object instead and remembers its index.
            pickers[i] = new wxColourPickerCtrl(graphPage, pickerId, *wxWHITE, wxDefaultPosition, wxSize(36, 28));
            grid->Add(pickers[i], wxGBPosition(row + 1, i), wxGBSpan(1, 1));
        }
        // Column 10 lies just past the last picker, at index 9, and is used by the rotate buttons
        // alone.
        grid->Add(new wxButton(graphPage, rotateId, L">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), wxGBPosition(row + 1, 10), wxGBSpan(1, 1), wxEXPAND);
        label(L"Прозрачность", row + 2);
        // The range 0 to 255 is that of one colour channel, and the slider starts fully opaque
        // until ShowColorRow sets the row's own value.
        slider = new wxSlider(graphPage, sliderId, 255, 0, 255);
        wide(slider, row + 2);
        left(new wxButton(graphPage, defaultId, L"Цвет по умолчанию"), row + 3);
    };
    colorRow(L"Цвета графика", 6, ID_LINE_COLOR, ID_ROTATE_LINE, ID_LINE_ALPHA, ID_DEFAULT_LINE, linePickers, lineAlpha);
    colorRow(L"Цвета заливки", 10, ID_FILL_COLOR, ID_ROTATE_FILL, ID_FILL_ALPHA, ID_DEFAULT_FILL, fillPickers, fillAlpha);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(grid, 1, wxALL | wxEXPAND, 10);
    graphPage->SetSizer(border);
}

void VGraphSetupDialog::BuildDisplayPages()
{
    // Stacks the boxes in a single column in the order of the list, so the order on screen is set
    // by the calls below and not by the order of creation.
    const auto column = [](wxPanel* page, std::initializer_list<wxCheckBox*> boxes) {
        auto* grid = new wxFlexGridSizer(1);
        for (wxCheckBox* box : boxes)
            grid->Add(box, 0, wxALL, 5);
        page->SetSizer(grid);
    };
    const auto box = [](wxPanel* page, int id, const wchar_t* text) { return new wxCheckBox(page, id, text); };
    showFrame = box(areaDisplayPage, ID_SHOW_FRAME, L"Показывать рамку");
    showName = box(areaDisplayPage, ID_SHOW_NAME, L"Показывать имя области");
    const wchar_t* axesTexts[] = {L"Показывать сетку по оси X",     L"Показывать оцифровку по оси X",
                                  L"Показывать сетку по оси Y",     L"Показывать оцифровку по оси Y",
                                  L"Показывать масштаб по оси X",   L"Показывать масштаб по оси Y",
                                  L"Показывать легенду по оси Y",   L"Показывать положение мыши"};
    // The index links a flag's text, its identifier and, in ShowArea and BindHandlers, its member
    // of the axes. For i = 4 these are the X scale text, 2048 + 4 = 2052, which is
    // ID_SHOW_X_SCALE, and showXScale. A new flag has to be added at the same place in all of
    // them.
    for (int i = 0; i < 8; ++i)
        axesFlags[i] = box(areaDisplayPage, ID_SHOW_X_LINES + i, axesTexts[i]);
    column(areaDisplayPage, {showFrame, showName, axesFlags[0], axesFlags[1], axesFlags[2], axesFlags[3], axesFlags[4],
                             axesFlags[5], axesFlags[6], axesFlags[7]});
    clip = box(graphDisplayPage, ID_CLIP, L"Обрезать по границам области");
    showLegend = box(graphDisplayPage, ID_SHOW_LEGEND, L"Показывать легенду графика");
    showLabels = box(graphDisplayPage, ID_SHOW_LABELS, L"Показывать метки");
    trackMouse = box(graphDisplayPage, ID_TRACK_MOUSE, L"Показывать значение в точке пересечения с визиром");
    column(graphDisplayPage, {clip, showLegend, showLabels, trackMouse});
}

VGraphSetupDialog::VGraphSetupDialog(wxWindow* parent, const std::wstring& graphicsFolder, const std::wstring& path,
                                     const std::wstring& filter)
    : wxDialog(parent, wxID_ANY, L"Свойства графика", wxDefaultPosition, GetDialogSize(2),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      rules(graphicsFolder, path, filter)
{
    // The rules have read the layout in the initializer list, before any control exists. A failure
    // is shown but does not stop construction, so the code below works with whatever layout the
    // rules then hold.
    if (rules.GetLoadError())
        ShowVExceptionMessage(*rules.GetLoadError());

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);

    auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3DSASH | wxSP_3DBORDER, L"splitter");
    // The tree gets the address of the rules' layout and not a copy, so it must be created after
    // the rules are set up.
    tree = new VGraphicsTree(splitter, &rules.GetLayout());
    notebook = new wxAuiNotebook(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_SPLIT | wxAUI_NB_SCROLL_BUTTONS |
                                     wxAUI_NB_WINDOWLIST_BUTTON);
    // The loop goes over the addresses of the members so that it can assign them. All panels are
    // children of the notebook but not yet its pages; hiding them keeps them from being drawn over
    // it until ReplacePages adds them.
    for (wxPanel** panel : {&layoutPage, &areaPage, &graphPage, &layoutSecondPage, &areaDisplayPage, &graphDisplayPage})
    {
        *panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
        (*panel)->Hide();
    }
    splitter->SplitVertically(tree, notebook, 250);

    auto* ok = new wxButton(this, wxID_OK, L"ОК");
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Отмена");
    buttonSizer->Add(ok, 0, wxALL, 5);
    buttonSizer->Add(cancel, 0, wxALL, 5);
    mainSizer->Add(splitter, 1, wxEXPAND | wxALL, 5);
    mainSizer->Add(buttonSizer, 0, wxALIGN_RIGHT);

    // The tree is filled before BindHandlers runs, so a selection event raised by filling would
    // not reach OnTreeSelChanged. The Build methods need the panels from above, and BindHandlers
    // needs the controls they create, since it calls Bind through their pointers.
    tree->Fill();
    BuildLayoutPage();
    BuildAreaPage();
    BuildGraphPage();
    BuildDisplayPages();
    BindHandlers();

    SetSizer(mainSizer);
    Centre();
}

// Leaves exactly the two given panels in the notebook. Callers select the item in the rules first,
// fill the controls and finish with SelectRememberedPage.
void VGraphSetupDialog::ReplacePages(wxPanel* first, wxPanel* second)
{
    // Removing and adding pages changes the notebook's selection and raises page events. While the
    // flag is set their handler does not store the index, which would otherwise overwrite the page
    // the user chose.
    switchingPages = true;
    // RemovePage takes a page out without destroying its window, which matters because the six
    // panels are used again; DeletePage would leave dangling pointers. Going from the last page
    // down keeps the index valid until the count is 0.
    while (notebook->GetPageCount() > 0)
        notebook->RemovePage(notebook->GetPageCount() - 1);
    // A removed panel remains a child of the notebook, so the four that are not wanted have to be
    // hidden explicitly.
    for (wxPanel* panel : {layoutPage, areaPage, graphPage, layoutSecondPage, areaDisplayPage, graphDisplayPage})
        panel->Show(panel == first || panel == second);
    notebook->AddPage(first, MAIN_PAGE_TITLE);
    notebook->AddPage(second, SECOND_PAGE_TITLE);
    switchingPages = false;
}

// With two pages the indexes 0 and 1 are accepted; -1, which the notebook reports when nothing is
// selected, and anything past the last page leave the selection as it is. The switching flag is
// already clear here, so a page event raised now just stores the same index again.
void VGraphSetupDialog::SelectRememberedPage()
{
    if (rememberedPage >= 0 && static_cast<std::size_t>(rememberedPage) < notebook->GetPageCount())
        notebook->SetSelection(rememberedPage);
}

void VGraphSetupDialog::ShowLayout()
{
    // Selecting comes first so that the rules already point at the layout itself when the controls
    // are filled. The text fields are filled with ChangeValue, which, unlike SetValue, sends no
    // wxEVT_TEXT; the filling is therefore not stored back as an edit.
    rules.SelectLayout();
    ReplacePages(layoutPage, layoutSecondPage);
    const VChartLayout& shown = rules.GetLayout();
    layoutName->ChangeValue(shown.name);
    layoutGroup->ChangeValue(shown.group);
    const double values[] = {shown.leftMargin, shown.topMargin, shown.rightMargin, shown.bottomMargin};
    for (int i = 0; i < 4; ++i)
        margins[i]->SetValue(ToSpinValue(values[i]));
    aprinfoSource->ChangeValue(APRINFO_SOURCE_CHOICE.GetText(shown.aprinfoSource));
    scaleX->ChangeValue(shown.scaleX);
    pathBounds->SetStringSelection(PATH_BOUNDS_CHOICE.GetText(shown.pathBounds));
    actualDate->SetStringSelection(ACTUAL_DATE_CHOICE.GetText(shown.actualDate));
    SelectRememberedPage();
}

// Derives the marks and the enabled state of the scaling controls from the rules alone, so the
// handlers change the rules first and then call this. It does not touch the texts, so a field
// being edited keeps its content and caret.
void VGraphSetupDialog::ShowScaleStates()
{
    const VScaleControls& scale = rules.GetScaleControls();
    limitsMode->SetValue(scale.limitsMode);
    scaleMode->SetValue(!scale.limitsMode);
    minAuto->SetValue(scale.minimum.automatic);
    maxAuto->SetValue(scale.maximum.automatic);
    // The list type is spelled out because the controls are of different classes, and they share a
    // loop only as wxWindow pointers. The two limit fields are left out: each has its own
    // condition below.
    for (wxWindow* control : std::initializer_list<wxWindow*>{minLabel, maxLabel, minAuto, maxAuto})
        control->Enable(scale.AreLimitsEnabled());
    minY->Enable(scale.IsMinimumFieldEnabled());
    maxY->Enable(scale.IsMaximumFieldEnabled());
    for (wxWindow* control : std::initializer_list<wxWindow*>{availScaleLabel, scaleLabel, availScaleY, scaleY, relative})
        control->Enable(scale.AreScalesEnabled());
}

void VGraphSetupDialog::ShowArea(int areaIndex)
{
    // The selection in the rules decides what GetCurrentArea and GetScaleControls return below. If
    // there is no current area the pages are still switched, but their controls keep their old
    // values.
    rules.SelectArea(static_cast<std::size_t>(areaIndex));
    ReplacePages(areaPage, areaDisplayPage);
    if (const VAreaLayout* area = rules.GetCurrentArea())
    {
        const VAxesLayout& axes = area->axes;
        areaName->ChangeValue(area->name);
        relSize->SetValue(ToSpinValue(area->relSize));
        relPos->SetValue(ToSpinValue(area->relPos));
        legendY->ChangeValue(axes.legendY);
        relative->SetValue(axes.relative);
        // The limit texts come from the rules' scale controls and not from the axes, in line with
        // the handlers, which store them through SetMinimumText and SetMaximumText. The scale
        // texts further down are read from and written to the axes directly.
        minY->ChangeValue(rules.GetScaleControls().minimum.text);
        maxY->ChangeValue(rules.GetScaleControls().maximum.text);
        ShowScaleStates();
        availScaleY->ChangeValue(axes.availScaleY);
        scaleY->ChangeValue(axes.scaleY);
        showFrame->SetValue(area->showFrame);
        showName->SetValue(area->showName);
        // Must list the members in the order of the check boxes in axesFlags, since only the index
        // connects them.
        const bool flags[] = {axes.showXLines, axes.showXCoord, axes.showYLines,  axes.showYCoord,
                              axes.showXScale, axes.showYScale, axes.showYLegend, axes.showLocator};
        for (int i = 0; i < 8; ++i)
            axesFlags[i]->SetValue(flags[i]);
    }
    SelectRememberedPage();
}

// Shows one source as active: the list is enabled for a predefined source, the expression field
// for a typed one, and the expression is displayed in both cases. An empty title leaves the list's
// selection as it was, so it may show an entry that belongs to no current choice.
void VGraphSetupDialog::ShowDataSource()
{
    const VDataSourceControls& source = rules.GetDataSource();
    predefinedSource->SetValue(source.predefined);
    typedSource->SetValue(!source.predefined);
    if (!source.title.empty())
        dataSource->SetStringSelection(source.title);
    dataSource->Enable(source.predefined);
    expression->ChangeValue(source.expression);
    expression->Enable(!source.predefined);
}

// Refreshes the ten pickers and the slider of one row, for the line or for the fill. Rotating and
// restoring the defaults change several colours at once, which is why their handlers call this
// after the rules.
void VGraphSetupDialog::ShowColorRow(VGraphSetupRules::VColorRowKind kind)
{
    const VColorRow& row = rules.GetColorRow(kind);
    const auto& pickers = kind == VGraphSetupRules::LINE_COLORS ? linePickers : fillPickers;
    for (std::size_t i = 0; i < pickers.size(); ++i)
    {
        const std::uint32_t color = row.GetPicker(i);
        pickers[i]->SetColour(wxColour(GetRed(color), GetGreen(color), GetBlue(color), GetAlpha(color)));
    }
    (kind == VGraphSetupRules::LINE_COLORS ? lineAlpha : fillAlpha)->SetValue(row.GetAlpha());
}

void VGraphSetupDialog::ShowGraph(int areaIndex, int graphIndex)
{
    // Both indexes are needed because a graph is addressed within its area; the parent tree item
    // supplies the first one.
    rules.SelectGraph(static_cast<std::size_t>(areaIndex), static_cast<std::size_t>(graphIndex));
    ReplacePages(graphPage, graphDisplayPage);
    if (const VGraphLayout* graph = rules.GetCurrentGraph())
    {
        // The layout's clip value is not used as a plain flag: IsClipChecked converts it for
        // display and the handler stores it back through SetClip, unlike the three flags after it.
        clip->SetValue(IsClipChecked(graph->clip));
        showLegend->SetValue(graph->showLegend);
        showLabels->SetValue(graph->showLabels);
        trackMouse->SetValue(graph->trackMouse);
        graphName->ChangeValue(graph->name);
        graphLegend->ChangeValue(graph->legend);
        width->ChangeValue(FormatWidth(graph->width));
        const std::wstring title = rules.GetTypeTitle();
        // An empty title and one the list does not contain both end in wxNOT_FOUND, which clears
        // the selection, so no wrong type is shown. The second argument makes the search
        // case-sensitive.
        graphType->SetSelection(title.empty() ? wxNOT_FOUND : graphType->FindString(title, true));
        ShowDataSource();
        ShowColorRow(VGraphSetupRules::LINE_COLORS);
        ShowColorRow(VGraphSetupRules::FILL_COLORS);
    }
    SelectRememberedPage();
}

void VGraphSetupDialog::OnTreeSelChanged(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // A change to no item at all keeps the current pages and the current selection in the rules.
    if (!item.IsOk())
        return;
    // Holds back repainting of the dialog until the method returns, so the swapping of pages and
    // the filling of many controls appear as one step.
    const wxWindowUpdateLocker frozen(this);
    // The depth in the tree tells what was chosen: 0 is the layout, 1 an area, 2 a graph or a tool
    // below an area. A tool has no pages of its own, so only the rules are told of its area and
    // the notebook stays as it was.
    switch (tree->GetItemDepth(item))
    {
    case 0:
        ShowLayout();
        break;
    case 1:
        ShowArea(tree->GetItemIndex(item));
        break;
    case 2:
        if (tree->IsGraphSelected())
            ShowGraph(tree->GetItemIndex(tree->GetItemParent(item)), tree->GetItemIndex(item));
        else
            rules.SelectTool(static_cast<std::size_t>(tree->GetItemIndex(tree->GetItemParent(item))));
        break;
    default:
        break;
    }
}

// The event is not skipped, so the standard wxDialog handling of OK does not run and cannot close
// the dialog. When SaveLayout returns false the dialog stays open with the edits kept. The rules
// get their questions and error boxes as callbacks, which leaves the windows to this class.
void VGraphSetupDialog::OnOk(wxCommandEvent&)
{
    VGraphSetupPrompts prompts;
    prompts.ask = [this](const std::wstring& question, const std::wstring& caption) {
        return ShowMessageBox(question, caption, wxYES_NO | wxICON_QUESTION, this) == wxYES;
    };
    prompts.showError = [](const std::wstring& text) { ShowErrorMessage(text); };
    if (rules.SaveLayout(prompts))
        EndModal(wxID_OK);
}

void VGraphSetupDialog::BindHandlers()
{
    // The constructor adds no pages to the notebook; showing the dialog fills in those of the
    // layout. Skip lets the normal handling of the event go on.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        ShowLayout();
        event.Skip();
    });
    tree->Bind(wxEVT_TREE_SEL_CHANGED, &VGraphSetupDialog::OnTreeSelChanged, this);
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        if (!switchingPages)
            rememberedPage = notebook->GetSelection();
        event.Skip();
    });
    Bind(wxEVT_BUTTON, &VGraphSetupDialog::OnOk, this, wxID_OK);

    // Fields: every change of their text.
    const auto onText = [](wxTextCtrl* field, std::function<void(const std::wstring&)> store) {
        field->Bind(wxEVT_TEXT, [field, store](wxCommandEvent&) { store(field->GetValue().ToStdWstring()); });
    };
    // Handlers ask for the current item at the time of the edit, because the selection changes
    // while the bindings stay. The result may be null, and the edit is then dropped.
    const auto area = [this] { return rules.GetCurrentArea(); };
    const auto graph = [this] { return rules.GetCurrentGraph(); };

    // The name is also the label of the tree item, so both are updated with each change of the
    // text. The area and graph names below do the same.
    onText(layoutName, [this](const std::wstring& text) {
        rules.GetLayout().SetName(text);
        tree->RelabelSelected(text);
    });
    onText(layoutGroup, [this](const std::wstring& text) { rules.GetLayout().SetGroup(text); });
    onText(scaleX, [this](const std::wstring& text) { rules.GetLayout().SetScaleX(text); });
    // The members follow the order of the margins array; swapping two entries would store, say,
    // the top margin as the right one.
    double VChartLayout::*marginFields[] = {&VChartLayout::leftMargin, &VChartLayout::topMargin,
                                            &VChartLayout::rightMargin, &VChartLayout::bottomMargin};
    for (int i = 0; i < 4; ++i)
    {
        wxSpinCtrl* field = margins[i];
        double VChartLayout::*margin = marginFields[i];
        const auto store = [this, field, margin](wxCommandEvent&) { rules.GetLayout().*margin = field->GetValue(); };
        // The arrows and the typing of a number raise different events, so both are bound. One
        // function can serve them because a spin event is also a command event. The percent fields
        // of an area are bound the same way.
        field->Bind(wxEVT_SPINCTRL, store);
        field->Bind(wxEVT_TEXT, store);
    }
    // The a-priori source can be typed as well as chosen.
    const auto storeSource = [this](wxCommandEvent&) {
        rules.GetLayout().aprinfoSource = APRINFO_SOURCE_CHOICE.GetValue(aprinfoSource->GetValue().ToStdWstring());
    };
    aprinfoSource->Bind(wxEVT_COMBOBOX, storeSource);
    aprinfoSource->Bind(wxEVT_TEXT, storeSource);
    pathBounds->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        rules.GetLayout().pathBounds = PATH_BOUNDS_CHOICE.GetValue(pathBounds->GetValue().ToStdWstring());
    });
    actualDate->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        rules.GetLayout().actualDate = ACTUAL_DATE_CHOICE.GetValue(actualDate->GetValue().ToStdWstring());
    });

    onText(areaName, [this](const std::wstring& text) {
        rules.SetAreaName(text);
        tree->RelabelSelected(text);
    });
    // The braced list works only while its pairs have one type, so a member of another type needs
    // a loop of its own. The lambda copies field and member by name since C++17 does not allow a
    // structured binding to be captured directly.
    for (auto [field, member] : {std::pair{relSize, &VAreaLayout::relSize}, std::pair{relPos, &VAreaLayout::relPos}})
    {
        const auto store = [area, field = field, member = member](wxCommandEvent&) {
            if (VAreaLayout* current = area())
                current->*member = static_cast<std::uint32_t>(field->GetValue());
        };
        field->Bind(wxEVT_SPINCTRL, store);
        field->Bind(wxEVT_TEXT, store);
    }
    for (auto [field, member] : {std::pair{legendY, &VAxesLayout::legendY}, std::pair{availScaleY, &VAxesLayout::availScaleY},
                                 std::pair{scaleY, &VAxesLayout::scaleY}})
        onText(field, [area, member = member](const std::wstring& text) {
            if (VAreaLayout* current = area())
                current->axes.*member = text;
        });
    // Choosing a mode, or switching a limit to automatic, changes which other fields are usable,
    // hence the refresh after the rules have been updated. The handlers for the limit texts do
    // without it.
    limitsMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        rules.SetLimitsMode(true);
        ShowScaleStates();
    });
    scaleMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        rules.SetLimitsMode(false);
        ShowScaleStates();
    });
    minAuto->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        rules.SetMinimumAutomatic(minAuto->GetValue());
        ShowScaleStates();
    });
    maxAuto->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        rules.SetMaximumAutomatic(maxAuto->GetValue());
        ShowScaleStates();
    });
    onText(minY, [this](const std::wstring& text) { rules.SetMinimumText(text); });
    onText(maxY, [this](const std::wstring& text) { rules.SetMaximumText(text); });

    const auto onCheck = [](wxCheckBox* box, std::function<void(bool)> store) {
        box->Bind(wxEVT_CHECKBOX, [box, store](wxCommandEvent&) { store(box->GetValue()); });
    };
    onCheck(relative, [area](bool checked) {
        if (VAreaLayout* current = area())
            current->axes.relative = checked;
    });
    for (auto [box, member] : {std::pair{showFrame, &VAreaLayout::showFrame}, std::pair{showName, &VAreaLayout::showName}})
        onCheck(box, [area, member = member](bool checked) {
            if (VAreaLayout* current = area())
                current->*member = checked;
        });
    // The same order as the flags in ShowArea is required, or a box would show one setting and
    // change another.
    bool VAxesLayout::*axesMembers[] = {&VAxesLayout::showXLines, &VAxesLayout::showXCoord,  &VAxesLayout::showYLines,
                                        &VAxesLayout::showYCoord, &VAxesLayout::showXScale,  &VAxesLayout::showYScale,
                                        &VAxesLayout::showYLegend, &VAxesLayout::showLocator};
    for (int i = 0; i < 8; ++i)
        onCheck(axesFlags[i], [area, member = axesMembers[i]](bool checked) {
            if (VAreaLayout* current = area())
                current->axes.*member = checked;
        });

    onText(graphName, [this, graph](const std::wstring& text) {
        if (VGraphLayout* current = graph())
        {
            current->name = text;
            tree->RelabelSelected(text);
        }
    });
    onText(graphLegend, [graph](const std::wstring& text) {
        if (VGraphLayout* current = graph())
            current->legend = text;
    });
    // The three ways of choosing a source let the rules work out title and expression and then
    // show the result. The refresh sets the expression with ChangeValue, so it does not come back
    // through the expression's own text handler. Typing in that field only stores the text and
    // leaves the controls alone.
    predefinedSource->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        rules.ChoosePredefinedSource();
        ShowDataSource();
    });
    dataSource->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        rules.ChooseSourceTitle(dataSource->GetValue().ToStdWstring());
        ShowDataSource();
    });
    typedSource->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        rules.ChooseTypedSource();
        ShowDataSource();
    });
    onText(expression, [this](const std::wstring& text) { rules.SetSourceExpression(text); });
    onText(width, [this](const std::wstring& text) { rules.SetWidthText(text); });
    graphType->Bind(wxEVT_COMBOBOX,
                    [this](wxCommandEvent&) { rules.SetTypeTitle(graphType->GetValue().ToStdWstring()); });
    onCheck(clip, [this](bool checked) { rules.SetClip(checked); });
    for (auto [box, member] : {std::pair{showLegend, &VGraphLayout::showLegend},
                               std::pair{showLabels, &VGraphLayout::showLabels},
                               std::pair{trackMouse, &VGraphLayout::trackMouse}})
        onCheck(box, [graph, member = member](bool checked) {
            if (VGraphLayout* current = graph())
                current->*member = checked;
        });

    // The colour rows: each picker, the slider's every scroll event and the two buttons.
    using Kind = VGraphSetupRules::VColorRowKind;
    const auto bindRow = [this](Kind kind, std::array<wxColourPickerCtrl*, 10>& pickers, wxSlider* slider, int rotateId,
                                int defaultId) {
        // The index is copied into each handler, since the pickers share an identifier. The
        // reference to the array is used only during binding and is not captured.
        for (std::size_t i = 0; i < pickers.size(); ++i)
            pickers[i]->Bind(wxEVT_COLOURPICKER_CHANGED, [this, kind, i](wxColourPickerEvent& event) {
                const wxColour colour = event.GetColour();
                rules.SetPicker(kind, i, MakeColor(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
            });
        // Takes the common base class wxEvent, so one function fits both the scroll events and
        // wxEVT_SLIDER. A single move may raise several of them; storing the slider's current
        // value again does no harm.
        const auto storeAlpha = [this, kind, slider](wxEvent&) { rules.SetAlpha(kind, slider->GetValue()); };
        // The list holds plain event numbers, which have lost their event class; the tag puts it
        // back because Bind needs it to check the handler's argument.
        for (wxEventType type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                 wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                                 wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
            slider->Bind(wxEventTypeTag<wxScrollEvent>(type), storeAlpha);
        slider->Bind(wxEVT_SLIDER, storeAlpha);
        // Button events travel up through the parent windows, so they can be bound at the dialog
        // by identifier. The four buttons need different identifiers, as these are what separates
        // line from fill and rotating from restoring.
        Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) {
            rules.RotateColors(kind);
            ShowColorRow(kind);
        }, rotateId);
        Bind(wxEVT_BUTTON, [this, kind](wxCommandEvent&) {
            rules.SetDefaultColors(kind);
            ShowColorRow(kind);
        }, defaultId);
    };
    bindRow(VGraphSetupRules::LINE_COLORS, linePickers, lineAlpha, ID_ROTATE_LINE, ID_DEFAULT_LINE);
    bindRow(VGraphSetupRules::FILL_COLORS, fillPickers, fillAlpha, ID_ROTATE_FILL, ID_DEFAULT_FILL);
}
