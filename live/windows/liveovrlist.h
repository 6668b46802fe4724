#pragma once

// The overstep lists of the live program: one row per overstep the ride's chain finds, filtered
// by the importance the crew asked for, from which the camera pictures of the overstep open; and
// the dialog that holds two of them side by side.

#include "live/windows/livelistctrl.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <string>
#include <vector>

class VBasicOverstep;

// 0 the most important: degree 4, a restriction or a checkpoint code; 1 degree 3 close to its
// upper bound or a rail gap; 2 degree 3; 3 degree 2 close to its upper bound; 4 degree 2; 5 any
// other.
int GetOverstepImportance(const VBasicOverstep& overstep);

// The two caption lines above both gap camera pictures of an overstep: where and when, then
// what and which speeds.
std::vector<std::wstring> MakeOverstepCameraLines(const VBasicOverstep& overstep);

class VLiveOvrList : public VLiveListCtrl
{
public:
    enum
    {
        GAP_CAMERAS = 0,
        UNDER_CAR_CAMERA = 1
    };

    VLiveOvrList(wxWindow* parent, wxWindowID id);

    // Shows and keeps the overstep when its importance is within IndicateOvrs.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    // Removes every row and record, for a new ride.
    void Clear();

    // Makes the record of the row current; a separator row or a row past the end makes none
    // current and answers false.
    bool SelectRecord(long row);
    long GetCurrentRecord() const { return currentRecord; }
    // The record a row shows, -1 for a separator or a row past the end.
    long GetRowRecord(long row) const;
    const std::vector<boost::shared_ptr<VBasicOverstep>>& GetRecords() const { return records; }

    // Opens the pictures of the record modally: the under-car camera's for UNDER_CAR_CAMERA, the
    // two gap cameras' otherwise. An index that names no record is told in a box and answers
    // false; a source that cannot be made is logged and the viewer opens without it.
    bool ShowOverstepImages(int mode, long record);

private:
    void ShowUnderCarImage(const boost::shared_ptr<VBasicOverstep>& overstep, const std::wstring& title);
    void ShowGapImages(const boost::shared_ptr<VBasicOverstep>& overstep, const std::wstring& title);

    std::vector<boost::shared_ptr<VBasicOverstep>> records;
    // The record of each row, in row order; a separator, which the base appends without telling
    // this list, has -1, and rows past the end of this vector are such separators.
    std::vector<long> rowRecords;
    long currentRecord = -1;
};

// Two overstep lists side by side, each filled by its own AddOverstep.
class VLiveOvrsDialog : public wxDialog
{
public:
    // Resizable, 1000 pixels tall and as wide as the two lists need; "Закрыть" and Escape hide it.
    VLiveOvrsDialog(wxWindow* parent, const std::wstring& title);

    VLiveOvrList* GetFirstList() const { return firstList; }
    VLiveOvrList* GetSecondList() const { return secondList; }

private:
    VLiveOvrList* firstList = nullptr;
    VLiveOvrList* secondList = nullptr;
};
