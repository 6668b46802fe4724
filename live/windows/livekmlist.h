#pragma once

// The km list of the live program: one row per closed and rated kilometre with its amounts by
// degree, restriction count, score, restriction, grade, km-level remarks and division. The rows
// only keep the texts: the list holds no reference to the km records.

#include "live/windows/livelistctrl.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>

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
// The band key of a division.
std::uint32_t LiveKmRowKey(const std::wstring& pch, const std::wstring& pchu);

class VLiveKmList : public VLiveListCtrl
{
public:
    // The ten columns; the score column's form follows the instruction in force now.
    VLiveKmList(wxWindow* parent, wxWindowID id);

    // Appends the km's row; a row the control refuses is logged and skipped. The pointer is taken
    // by value: the record stays alive for the call whatever the caller releases meanwhile.
    void AddKm(boost::shared_ptr<VLiveKmData> km);
    // Removes every row (at the start of a ride).
    void Clear();

private:
    bool instruction617;
};
