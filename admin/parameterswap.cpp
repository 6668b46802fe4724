/*
 * Exchanges pairs of parameters in one selected trip file. The number of a group is its index in
 * the table of SwapGroups, and the dialog's check boxes use the same index, so the checked boxes
 * can be handed straight to the exchange. The exchanges are made in the open data set and saved
 * together at the end, so one failed pair means that nothing is saved. After a save the command
 * updates the directory first and then redraws the lists.
 */
#include "admin/parameterswap.h"

#include "admin/fileselection.h"
#include "admin/mainframe.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/listctrl.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

namespace {

std::wstring Caption(const std::wstring& first, const std::wstring& second)
{
    return first + L" - " + second;
}

void ReportUnchanged(wxWindow* parent, const std::wstring& reason, const VFileName& file)
{
    ShowMessageBox(reason + L"\nФайл " + file.GetPath() + L" не изменён.", L"Ошибка", wxOK | wxICON_ERROR, parent);
}

} // namespace

const std::array<VSwapGroup, 3>& SwapGroups()
{
    // Built on the first call and kept, so the titles are looked up once. The number of groups
    // must match the dialog's array of boxes, which is indexed by the same numbers.
    static const std::array<VSwapGroup, 3> groups = {
        VSwapGroup{Caption(GetParameterTitle(GPS_LATITUDE), GetParameterTitle(GPS_LONGITUDE)),
                   {{GPS_LATITUDE, GPS_LONGITUDE}}},
        VSwapGroup{Caption(GetParameterTitle(LATITUDE), GetParameterTitle(LONGITUDE)), {{LATITUDE, LONGITUDE}}},
        VSwapGroup{Caption(L"ППР левая нить", L"ППР правая нить"),
                   {{PPR_IZN_LEFT, PPR_IZN_RIGHT},
                    {PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT},
                    {PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT},
                    {PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT},
                    {PPR_POD_LEFT, PPR_POD_RIGHT},
                    {PPR_NAK_LEFT, PPR_NAK_RIGHT}}},
    };
    return groups;
}

bool SwapParametersOfFile(wxWindow* parent, const VFileName& file, const std::vector<std::size_t>& groups)
{
    const auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 2);
    if (!dataSet->IsOpen())
    {
        ReportUnchanged(parent, L"Не удалось открыть файл для записи.", file);
        return false;
    }
    std::wstring failed;
    // An unknown group number makes at() throw. An empty list exchanges nothing, yet the file is
    // still saved and reported as finished.
    for (const std::size_t group : groups)
        for (const auto& [a, b] : SwapGroups().at(group).pairs)
            if (!dataSet->SwapParameters(a, b))
                failed += L"\n" + GetParameterTitle(a) + L" и " + GetParameterTitle(b);
    if (!failed.empty())
    {
        // Closed without Save, so the pairs that did go through are dropped too: if one of six
        // fails, the other five are not kept.
        dataSet->CloseFile();
        ReportUnchanged(parent, L"Не удалось переставить параметры:" + failed, file);
        return false;
    }
    if (!dataSet->Save())
    {
        const std::wstring reason = dataSet->GetLastError();
        dataSet->CloseFile();
        ReportUnchanged(parent, L"Не удалось сохранить файл: " + reason, file);
        return false;
    }
    // Closed before the message, so the file is not held open while the box waits for the user.
    dataSet->CloseFile();
    ShowMessageBox(L"Операция завершена", MESSAGE_CAPTION, wxOK, parent);
    return true;
}

SwapParamDialog::SwapParamDialog(wxWindow* parent, const VFileName& file)
    : wxDialog(parent, wxID_ANY, L"Переставить местами параметры"), file(file)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        // The dialog is the parent and deletes the box; the array only points to it.
        boxes[i] = new wxCheckBox(this, wxID_ANY, SwapGroups()[i].caption);
        sizer->Add(boxes[i], 0, wxALL, 8);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_OK, L"OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 4);
    SetSizerAndFit(sizer);
    // The buttons have their own ids instead of wxID_CANCEL, so Esc and the window's close button
    // must be told which one to press.
    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_BUTTON, &SwapParamDialog::OnButton, this, ID_OK);
    Bind(wxEVT_BUTTON, &SwapParamDialog::OnButton, this, ID_CANCEL);
}

int SwapParamDialog::ShowModal()
{
    Centre();
    return wxDialog::ShowModal();
}

std::vector<std::size_t> SwapParamDialog::GetCheckedGroups() const
{
    std::vector<std::size_t> checked;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->IsChecked())
            checked.push_back(i);
    return checked;
}

void SwapParamDialog::OnButton(wxCommandEvent& event)
{
    // The button's id becomes the result of ShowModal, which the command compares with ID_OK.
    EndModal(event.GetId());
}

void VAdminMainFrame::OnSwapParameters(wxCommandEvent&)
{
    UpdateSelection();
    const auto file = SingleSelectedFile(GetSelectedFiles(), this);
    if (!file)
        return;
    SwapParamDialog dialog(this, *file);
    const int answer = setup.showSwapParams ? setup.showSwapParams(dialog) : dialog.ShowModal();
    // The dialog is closed but still exists here, so its boxes can be read. The exchange runs only
    // after OK.
    if (answer != SwapParamDialog::ID_OK || !SwapParametersOfFile(this, *file, dialog.GetCheckedGroups()))
        return;
    directory->UpdateFile(*file);
    fileList->Refresh();
    RefreshLists();
}
