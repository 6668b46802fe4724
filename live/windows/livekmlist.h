#pragma once

// The km list of the live program: one row per closed and rated kilometre with its amounts by
// degree, restriction count, score, restriction, grade, km-level remarks and division. The rows
// only keep the texts: the list holds no reference to the km records.

#include "live/windows/livelistctrl.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

class VLiveKmData;

// What one km row shows, worked out without a window.
struct VLiveKmRow
{
    static constexpr int COLUMN_COUNT = 10;

    // The band key: the low 32 bits of the hash of "<ПЧ>-<ПЧУ>", so a division is one band.
    std::uint32_t key = 0;
    // The theme colour of the row's text: the grade's (0 red, 1 blue, 4 navy) or 3 the normal one.
    int textColour = 3;
    std::array<std::wstring, COLUMN_COUNT> texts;
};

// The row of the km; the score column is the single score under "ГН-617", else the total with
// the three category scores.
VLiveKmRow MakeLiveKmRow(const VLiveKmData& km, bool instruction617);
// The remark of a km passed and not yet rated, and of one whose rating never came.
inline constexpr const wchar_t* KM_PENDING_TEXT = L"ожидает привязки";
inline constexpr const wchar_t* KM_NOT_RATED_TEXT = L"не оценён";
// The row of a km waiting for its rating: its number, the grade "-" and KM_PENDING_TEXT.
VLiveKmRow MakePendingKmRow(std::int32_t km);
// The band key of a division.
std::uint32_t LiveKmRowKey(const std::wstring& pch, const std::wstring& pchu);

class VLiveKmList : public VLiveListCtrl
{
public:
    // The ten columns; the score column's form follows the instruction in force now.
    VLiveKmList(wxWindow* parent, wxWindowID id);

    // The km's row: in place of the oldest row of the same km still waiting for its rating, else
    // appended; a row the control refuses is logged and skipped. The pointer is taken by value:
    // the record stays alive for the call whatever the caller releases meanwhile.
    void AddKm(boost::shared_ptr<VLiveKmData> km);
    // Appends the row of a km the car has passed whose rating is still to come (MakePendingKmRow).
    void AddPendingKm(std::int32_t km);
    // The rows still waiting get KM_NOT_RATED_TEXT: their fragment ended without their rating.
    void EndPending();
    // Removes every row (at the start of a ride).
    void Clear();

private:
    // Sets the texts and colours of a row; a new row also gets its band and is scrolled to.
    void ShowRow(long row, const VLiveKmRow& texts, bool appended);

    bool instruction617;
    // The rows waiting for their rating, oldest first: the km and the row.
    std::deque<std::pair<std::int32_t, long>> pendingRows;
};
