#pragma once

#include <memory>
#include <string>

class VDataSet;
class VFileName;
class VIBDatabase;

// The title of the joint pages as stored: its eighth letter is a Latin "c".
inline constexpr wchar_t COMPLEX_JOINTS_PAGE_TITLE[] = L"Комплекcная оценка стыка";

// "Комплекcная оценка стыка": two rows per joint of the complex joint assessment (COMPLEX_JOINTS, in
// list order), the left and the right rail, with the sleeper type, the track-database coordinate,
// each rail's coordinate, joint, fishplate and fastening types, gap, deviation and dip oversteps,
// joint-bar mark, temperature, steps and the eleven defect grades. A rail without a joint shows
// "-" for its types and gap. Empty on success, else why nothing was written.
std::wstring ExportComplexJointsToHtml(VDataSet& dataSet, const VFileName& output,
                                       const std::shared_ptr<VIBDatabase>& database);
