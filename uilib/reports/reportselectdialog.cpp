#include "uilib/reports/reportselectdialog.h"

#include "baselib/core/exception.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/messages/errormessages.h"
#include "uilib/reports/reportparametersgrid.h"
#include "uilib/reports/reporttemplatetree.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include <boost/format.hpp>

#include <exception>

namespace {

const int MIN_PANE = 250;
const wxSize MIN_SIZE(640, 480);
const wchar_t* const NOTHING_FOUND_TEXT = L"Шаблоны не найдены ни в папке пользователя %1%, ни в папке программы %2%";

} // namespace

VReportSelectDialog::VReportSelectDialog(wxWindow* parent, const wxString& title, const wxString& mainFolder,
                                         const wxString& userFolder, std::shared_ptr<VIBDatabase> database,
                                         const wxString& kind, int protect)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(1), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      database(std::move(database))
{
    SetMinSize(MIN_SIZE);
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, L"splitter");
    splitter->SetMinimumPaneSize(MIN_PANE);
    tree = new VReportTemplateTree(splitter, ID_TEMPLATE_TREE);
    grid = new VReportParametersGrid(splitter, ID_PARAMETERS_GRID);
    splitter->SplitVertically(tree, grid);
    splitter->SetSashGravity(0.5);

    auto* run = new wxButton(this, wxID_OK, L"Выполнить");
    run->Disable();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(run, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Закрыть"), 0, wxALL, 5);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(splitter, 1, wxEXPAND | wxALL, 5);
    main->Add(buttons, 0, wxEXPAND);
    SetSizer(main);
    Layout();
    splitter->SetSashPosition(splitter->GetSize().GetWidth() / 2);

    tree->LoadTemplates(mainFolder, userFolder, kind, protect);
    if (tree->GetGroupItems().empty())
    {
        // An empty tree alone looks like a fault: say where the templates were looked for.
        const std::wstring text = (boost::wformat(NOTHING_FOUND_TEXT) % userFolder.ToStdWstring() %
                                   mainFolder.ToStdWstring()).str();
        main->Insert(0, new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, L"nothing_found"),
                     0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
        Layout();
    }
    // On the dialog, so that the tree has taken its selection first.
    Bind(wxEVT_TREE_SEL_CHANGED, &VReportSelectDialog::OnTemplateSelected, this, ID_TEMPLATE_TREE);
    Bind(wxEVT_UPDATE_UI, &VReportSelectDialog::OnUpdateRun, this, wxID_OK);
    Centre();
}

std::vector<std::shared_ptr<VXMLReportBuilder>> VReportSelectDialog::GetSelection() const
{
    return tree->GetCheckedTemplates();
}

wxString VReportSelectDialog::GetCheckedText() const
{
    return tree->GetCheckedText();
}

bool VReportSelectDialog::RestoreChecked(const wxString& text)
{
    return tree->RestoreChecked(text);
}

void VReportSelectDialog::LoadParameters(wxConfigBase& config)
{
    tree->LoadParameterValues(config);
}

void VReportSelectDialog::SaveParameters(wxConfigBase& config) const
{
    tree->SaveParameterValues(config);
}

void VReportSelectDialog::OnTemplateSelected(wxTreeEvent& event)
{
    event.Skip();
    const std::shared_ptr<VXMLReportBuilder> selected = tree->GetSelectedTemplate();
    if (!selected)
        return;
    // A template whose parameters cannot be shown is reported, and the dialog goes on.
    try
    {
        grid->SetTemplate(selected, database);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

void VReportSelectDialog::OnUpdateRun(wxUpdateUIEvent& event)
{
    event.Enable(tree->HasCheckedTemplates());
}
