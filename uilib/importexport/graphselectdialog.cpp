/*
 * Puts a tree of chart layouts beside a column of command buttons and lets the user open one of
 * the layouts. The tree holds the selection, and the commands, the enabling of buttons and the
 * final result all work on that one control, so the dialog keeps no copy that could fall out of
 * step. GetSelectedLayout asks the tree at the time of the call.
 */
#include "uilib/importexport/graphselectdialog.h"

#include "baselib/theme/windowtheme.h"
#include "uilib/charts/graphfilecommands.h"
#include "uilib/charts/graphtreectrl.h"
#include "uilib/dialogs/dialogsize.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

// The same ids are used to create the buttons and to bind their handlers, so a new command needs
// an id here, an entry in the button list and a binding.
enum
{
    ID_ADD = 1,
    ID_IMPORT = 2,
    ID_EXPORT = 3,
    ID_EDIT = 5,
    ID_DELETE = 6,
};

} // namespace

VGraphSelectDialog::VGraphSelectDialog(wxWindow* parent, const std::wstring& kind, const std::wstring& name,
                                       const std::wstring& group, const VProgramFolders& folders)
    : wxDialog(parent, wxID_ANY, L"Графики", wxDefaultPosition, GetDialogSize(1),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    tree = new VGraphTreeCtrl(this, kind, folders);
    tree->SetMinSize(wxSize(400, 200));
    tree->SelectGraph(group, name);

    auto* commands = new wxBoxSizer(wxVERTICAL);
    // The first pair names its type in full because the element type of the list is deduced from
    // it; the bare braces after it are converted to that type. The buttons are stacked in this
    // order.
    for (const auto& [id, label] : {std::pair<int, const wchar_t*>{ID_ADD, L"Добавить"},
                                    {ID_IMPORT, L"Импорт"},
                                    {ID_EXPORT, L"Экспорт"},
                                    {ID_EDIT, L"Изменить"},
                                    {ID_DELETE, L"Удалить"}})
        commands->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(tree, 1, wxEXPAND | wxALL, 5);
    row->Add(commands, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, L"Открыть"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    Layout();
    ApplyWindowTheme(this);
    Centre(wxBOTH);

    // Adding and importing get no update handler below, so they stay available when nothing is
    // selected, for example with an empty tree.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { tree->NewGraph(); }, ID_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ImportGraphFile(*tree); }, ID_IMPORT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportGraphFile(*tree); }, ID_EXPORT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { tree->EditGraph(); }, ID_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteGraphFile(*tree); }, ID_DELETE);
    // The ids come from two different enum types, and the braced list needs one element type,
    // hence the conversions to int. OK has no click handler here: the standard dialog handling
    // closes it.
    for (const int id : {int{ID_EXPORT}, int{ID_EDIT}, int{ID_DELETE}, int{wxID_OK}})
        Bind(wxEVT_UPDATE_UI, &VGraphSelectDialog::OnNeedsLayout, this, id);
}

std::shared_ptr<VParameterDrawing> VGraphSelectDialog::GetSelectedLayout() const
{
    return GetSelectedGraph(*tree);
}

void VGraphSelectDialog::OnNeedsLayout(wxUpdateUIEvent& event)
{
    event.Enable(HasSelectedGraph(*tree));
}
