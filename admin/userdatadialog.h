#pragma once

// "Данные пользователя": the data that users or later processing added to one trip file, by kind,
// removed from it. The removal runs on a copy of the file that replaces it only when every block
// chosen went, so that a failure halfway leaves the file as it was. GUI thread only.

#include "t6flib/files/filename.h"

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wxCheckBox;

// One kind of user data: the box's label and the codes whose blocks it removes, in order.
struct VUserDataKind
{
    const wchar_t* label;
    std::vector<std::int32_t> codes;
};

inline constexpr std::size_t USER_DATA_KIND_COUNT = 10;

// The kinds in the dialog's order.
const std::array<VUserDataKind, USER_DATA_KIND_COUNT>& UserDataKinds();

// Which kinds the file holds a block of (one of its codes is enough); nothing when the file does
// not open.
std::optional<std::array<bool, USER_DATA_KIND_COUNT>> FindUserData(const VFileName& file);

// Removes the blocks of the chosen kinds (positions in UserDataKinds) that the file holds, from a
// copy of the file that takes its place only when every one of them went. Returns the labels of
// the kinds that could not be removed, in order: then the file is unchanged. A copy that cannot
// be made, opened or put in place fails every chosen kind. Nothing chosen leaves the file as it
// is and fails nothing.
std::vector<std::wstring> DeleteUserData(const VFileName& file, const std::vector<std::size_t>& kinds);

class VUserDataDialog : public wxDialog
{
public:
    enum
    {
        ID_OK = 5100,
        ID_CANCEL = 5101,
    };

    // The boxes of the kinds the file holds are enabled, all unchecked.
    VUserDataDialog(wxWindow* parent, const VFileName& file, const std::array<bool, USER_DATA_KIND_COUNT>& held);

    // Centred. "OK" removes the checked kinds and ends with ID_OK after "Операция завершена"; a
    // removal that failed is shown with the kinds left and the file unchanged, and ends with
    // ID_CANCEL, as "Отмена" does.
    int ShowModal() override;

    wxCheckBox* GetBox(std::size_t kind) const { return boxes[kind]; }

private:
    void OnOk(wxCommandEvent& event);

    VFileName file;
    std::array<wxCheckBox*, USER_DATA_KIND_COUNT> boxes{};
};
