#pragma once

// The gap list of the live program: the rail joint gaps of the ride, the left and the right
// rail's gap of one joint in one row, each row bound to its record by an index kept beside the
// rows (separator rows have none). Activating a row opens the two gap cameras' pictures of the
// joint.

#include "live/windows/livegaprecord.h"
#include "live/windows/livelistctrl.h"

#include <cstddef>
#include <optional>
#include <vector>

class wxListEvent;

class VLiveZazorList : public VLiveListCtrl
{
public:
    VLiveZazorList(wxWindow* parent, wxWindowID id);

    // Pairs the gap with the one waiting (VLiveGapPairing) and shows the record it finishes.
    void AddGap(const VLiveZazor& gap);
    // The gap still waiting gets its row first, so that no joint of the ride before the restart
    // is lost. Hides the base's, which writes nothing: call it on the gap list.
    long AddSeparator();
    // The ride has stopped: the gap still waiting gets its row.
    void EndRide();
    // Every row, record and the waiting gap, for a new ride.
    void Clear();

    // The record index of a row; -1 for a separator row or a row the list does not have.
    int GetRecordIndex(long row) const;
    const std::vector<VLiveGapRecord>& GetRecords() const { return records; }
    const std::optional<VLiveGapRecord>& GetPendingGap() const { return pairing.GetPending(); }

private:
    // Appends the record and its row, scrolled into view.
    void AddRecord(const VLiveGapRecord& record);
    void AddRow(std::size_t index);
    // The first selected row's joint in the two-camera view; "Неверный индекс зазора" for none
    // or a separator.
    void OnItemActivated(wxListEvent& event);

    std::vector<VLiveGapRecord> records;
    // The record index of each row, -1 where no record is behind it.
    std::vector<int> rowRecords;
    VLiveGapPairing pairing;
};
