/*
 * Removes user data of chosen kinds from one trip file, from the menu command to the replaced
 * file. The command handler finds the kinds the file holds, the dialog offers them as check boxes,
 * and its OK handler passes the checked positions to the deletion. A position in the table of
 * kinds is also the index of the held flag and of the box, so all three follow the table's order.
 */
#include "admin/userdatadialog.h"

#include "admin/fileselection.h"
#include "admin/fileoperations.h"
#include "admin/mainframe.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tripfiles/listctrl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

const std::array<VUserDataKind, USER_DATA_KIND_COUNT>& UserDataKinds()
{
    // The braces must hold USER_DATA_KIND_COUNT entries: with fewer the code still compiles, and
    // the last kinds get a null label and no codes.
    static const std::array<VUserDataKind, USER_DATA_KIND_COUNT> kinds = {{
        {L"Ручная отбраковка параметров", {HAND_CORRUPT_BLOCK, HAND_CORRUPT_EXT_BLOCK}},
        {L"Разметка кривых", {CURVE_MARKS}},
        {L"Разметка модельных кривых", {MODEL_CURVES}},
        {L"Разметка прямых", {LINE_MARKS}},
        {L"Разметка профиля", {PROF_MARKS}},
        {L"Боковые пути", {SIDEWAYS}},
        {L"Изображения подвагонной камеры (стандарт)", {PICTURES}},
        {L"Изображения подвагонной камеры (Радиоавионика)", {RA_PICTURES}},
        {L"Путеизмерительная лента", {TRACKMEASURE}},
        {L"Комплексная оценка стыка", {COMPLEX_JOINTS, JOINT_DEFECTS}},
    }};
    return kinds;
}

std::optional<std::array<bool, USER_DATA_KIND_COUNT>> FindUserData(const VFileName& file)
{
    VDataSet dataSet;
    if (!dataSet.OpenFile(file, 1))
        return std::nullopt;
    std::array<bool, USER_DATA_KIND_COUNT> held{};
    for (std::size_t i = 0; i < USER_DATA_KIND_COUNT; ++i)
        for (const std::int32_t code : UserDataKinds()[i].codes)
            held[i] = held[i] || dataSet.FileHasParameter(code);
    return held;
}

std::vector<std::wstring> DeleteUserData(const VFileName& file, const std::vector<std::size_t>& kinds)
{
    if (kinds.empty())
        return {};
    std::vector<std::wstring> all;
    // Gathered up front, because a copy that cannot be made, opened or committed is answered with
    // the whole list.
    for (const std::size_t kind : kinds)
        all.emplace_back(UserDataKinds()[kind].label);

    VFileReplacement copy(ToNativePath(file.GetPath()));
    if (!copy.CreateCopy())
        return all;
    std::vector<std::wstring> failed;
    bool removedAny = false;
    {
        // The block ends the data set's life before the copy is committed or discarded below.
        VDataSet dataSet;
        if (!dataSet.OpenFile(VFileName(Utf8ToWString(copy.GetPath())), 2))
            return all;
        for (const std::size_t kind : kinds)
        {
            // Cleared by one code that does not go: if COMPLEX_JOINTS is deleted and JOINT_DEFECTS
            // is not, the kind counts as failed. The loop still goes on, so that the other failed
            // kinds are named too.
            bool removed = true;
            // A code of the kind whose block the file lacks has nothing to remove.
            for (const std::int32_t code : UserDataKinds()[kind].codes)
                if (dataSet.FileHasParameter(code))
                {
                    if (dataSet.DeleteParameter(code))
                        removedAny = true;
                    else
                        removed = false;
                }
            if (!removed)
                failed.emplace_back(UserDataKinds()[kind].label);
        }
        dataSet.CloseFile();
    }
    // Comes before the test of removedAny: one failed kind gives up the deletions that worked,
    // since the copy is left uncommitted.
    if (!failed.empty())
        return failed;
    // Nothing removed leaves the file as it was, its time included.
    if (!removedAny)
    {
        copy.Discard();
        return {};
    }
    if (!copy.Commit())
        return all;
    return {};
}

VUserDataDialog::VUserDataDialog(wxWindow* parent, const VFileName& file,
                                 const std::array<bool, USER_DATA_KIND_COUNT>& held)
    : wxDialog(parent, wxID_ANY, L"Данные пользователя"), file(file)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (std::size_t i = 0; i < USER_DATA_KIND_COUNT; ++i)
    {
        // The dialog is the parent of the boxes and destroys them; the array only points at them.
        boxes[i] = new wxCheckBox(this, wxID_ANY, UserDataKinds()[i].label);
        boxes[i]->Enable(held[i]);
        sizer->Add(boxes[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_OK, L"OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_CANCEL, L"Отмена"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(sizer);
    // The cancel button has an identifier of its own, so Esc must be directed to it. The base
    // dialog closes on the button with the escape identifier, which is why only OK is bound here.
    SetEscapeId(ID_CANCEL);
    Bind(wxEVT_BUTTON, &VUserDataDialog::OnOk, this, ID_OK);
}

int VUserDataDialog::ShowModal()
{
    Centre();
    return wxDialog::ShowModal();
}

void VUserDataDialog::OnOk(wxCommandEvent&)
{
    // Stays empty when no box is checked; the deletion then reports no failure, and the dialog
    // ends with ID_OK as after a removal.
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < USER_DATA_KIND_COUNT; ++i)
        if (boxes[i]->IsEnabled() && boxes[i]->GetValue())
            chosen.push_back(i);
    const std::vector<std::wstring> failed = DeleteUserData(file, chosen);
    if (!failed.empty())
    {
        // Each label brings its own leading newline, hence no space after the colon in the format.
        std::wstring kinds;
        for (const std::wstring& label : failed)
            kinds += L"\n" + label;
        const std::wstring text =
            (ClassicFormat(L"Не удалось удалить из файла %1%:%2%\nФайл оставлен без изменений.") % file.GetPath() % kinds)
                .str();
        VLogStream(LOG_LEVEL_ERROR) << text;
        ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, this);
        EndModal(ID_CANCEL);
        return;
    }
    ShowMessageBox(L"Операция завершена", MESSAGE_CAPTION, wxOK, this);
    EndModal(ID_OK);
}

void VAdminMainFrame::OnDeleteUserData(wxCommandEvent&)
{
    UpdateSelection();
    if (viewMode != 0)
        return;
    const std::optional<VFileName> only = SingleSelectedFile(GetSelectedFiles(), this);
    if (!only)
        return;
    const VFileName file = *only;
    const auto held = FindUserData(file);
    if (!held)
    {
        ReportNotOpened(file, this);
        return;
    }
    {
        VUserDataDialog dialog(this, file, *held);
        if (dialog.ShowModal() != VUserDataDialog::ID_OK)
            return;
    }
    // Reached only after ID_OK: a cancelled or failed removal left the file unchanged, so the
    // lists need no refresh.
    directory->UpdateFile(file);
    fileList->Refresh();
    RefreshLists();
}
