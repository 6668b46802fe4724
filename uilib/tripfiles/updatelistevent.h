#pragma once

#include "t6flib/files/filename.h"

#include <wx/event.h>

#include <cstdint>
#include <set>
#include <vector>

// Asks the main frame, after a list action ran, to refresh the entries of the files in the lists
// the action names (0 the folder lists, 1 the database trip list).
class VUpdateListEvent : public wxCommandEvent
{
public:
    VUpdateListEvent(std::vector<VFileName> files, std::set<std::int32_t> lists);

    wxEvent* Clone() const override { return new VUpdateListEvent(*this); }

    const std::vector<VFileName>& GetFiles() const { return files; }
    const std::set<std::int32_t>& GetLists() const { return lists; }

private:
    std::vector<VFileName> files;
    std::set<std::int32_t> lists;
};

wxDECLARE_EVENT(EVT_UPDATE_LIST, VUpdateListEvent);
