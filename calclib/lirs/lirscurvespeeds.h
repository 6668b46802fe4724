#pragma once

// The speed columns the curve tables share: the permitted speed Vдп as the smallest of three
// permitted speeds interval by interval, and its field text (a speed list is written by
// SpeedListText of calclib/tripreport/curvecells.h).

#include "calclib/curves/curvecache.h"

#include <string>
#include <vector>

using VCurveSpeedList = std::vector<VCurveSpeedSegment>;

// Starts from Vkr and takes, index by index, the interval of Vpr and then of Viz whose speed is
// smaller (signed, so a missing speed -1 wins; on a tie the earlier list's interval stays).
// VSimpleException "Ошибка поиска Vдп"/"Разные длины векторов скоростей" when the lengths differ.
VCurveSpeedList FindVdp(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz);

// The Vдп field of a table: the text of FindVdp, or empty with the full description of the
// failure in the log when the lists cannot be compared.
std::wstring VdpText(const VCurveSpeedList& vkr, const VCurveSpeedList& vpr, const VCurveSpeedList& viz);
