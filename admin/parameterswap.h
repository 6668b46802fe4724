#pragma once

// The exchange of parameters that a trip recorded on each other's channels: the two satellite
// coordinates, the two inertial coordinates, or the six pairs of the rail-profile machine's left
// and right rail. GUI thread only; every box goes through ShowMessageBox.

#include "t6flib/files/filename.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;

// The pairs of one check box of the dialog, in the order they are exchanged.
struct VSwapGroup
{
    std::wstring caption;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
};

// The three groups in the order of the dialog: "Широта GPS - Долгота GPS", "Широта - Долгота",
// "ППР левая нить - ППР правая нить".
const std::array<VSwapGroup, 3>& SwapGroups();

// Opens the file for writing, exchanges every pair of the chosen groups (each attempted whatever
// the others gave) and saves only when all went; then "Операция завершена" under the toolkit's
// default caption. Pairs that could not be exchanged, a file that does not open and a failed save
// are said in a box "Ошибка" naming them and saying that the file is unchanged. True when saved.
bool SwapParametersOfFile(wxWindow* parent, const VFileName& file, const std::vector<std::size_t>& groups);

// "Переставить местами параметры": one unchecked box per group, "OK" (5100) and "Отмена" (5101).
class SwapParamDialog : public wxDialog
{
public:
    enum
    {
        ID_OK = 5100,
        ID_CANCEL = 5101,
    };

    SwapParamDialog(wxWindow* parent, const VFileName& file);

    int ShowModal() override;
    // The checked groups, in the order of the dialog.
    std::vector<std::size_t> GetCheckedGroups() const;
    wxCheckBox* GetBox(std::size_t group) const { return boxes.at(group); }
    const VFileName& GetFile() const { return file; }

private:
    void OnButton(wxCommandEvent& event);

    VFileName file;
    std::array<wxCheckBox*, 3> boxes{};
};
