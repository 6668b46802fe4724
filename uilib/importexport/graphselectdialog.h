#pragma once

// The choice of the chart layout a chart window is opened with: the list of the layouts of one
// kind ("main", "station" or "" for every one) with the commands on them. "Экспорт", "Изменить",
// "Удалить" and "Открыть" are enabled only while a layout is selected, so the selection asked for
// after "Открыть" is always a layout's.

#include "t6flib/files/programfolders.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class VGraphTreeCtrl;
class VParameterDrawing;
class wxUpdateUIEvent;

class VGraphSelectDialog : public wxDialog
{
public:
    // The layout of the group and name is selected when listed.
    VGraphSelectDialog(wxWindow* parent, const std::wstring& kind, const std::wstring& name,
                       const std::wstring& group, const VProgramFolders& folders = VProgramFolders::Instance());

    // The chart with the selected layout loaded; null without a selection.
    std::shared_ptr<VParameterDrawing> GetSelectedLayout() const;

    VGraphTreeCtrl* GetTree() const { return tree; }

private:
    void OnNeedsLayout(wxUpdateUIEvent& event);

    VGraphTreeCtrl* tree = nullptr;
};
