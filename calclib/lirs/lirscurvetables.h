#pragma once

// What the per-curve tables of the curve packages share: which curves of the marked-curve list
// they describe, the texts of their number fields and their column registration.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VCurve;
class VDataSet;
class VLIRS_Processor;

// Whether the curve numbered `number` (its list position from 1) has rows in a curve table:
// false, with the error record "Кривая №<n> имеет неверный порядок меток" or "Кривая №<n> лежит
// за пределами границ пути", when its marks fail the check with signs or its middle lies outside
// the trip's section. Side-track curves are left out before, silently.
bool IsCurveWritable(VDataSet& dataSet, const VCurve& curve, std::uint64_t number);

// Calls `write` with the number and the curve of each curve of the marked-curve list that has
// rows in a curve table: the side-track curves of the processor left out silently, the others
// that fail IsCurveWritable with its error record.
void ForEachWrittenCurve(VLIRS_Processor& processor,
                         const std::function<void(std::uint64_t number, const VCurve& curve)>& write);

// The columns of a table just closed, in header order, without descriptions.
void AddColumnsNoDesc(VLIRS_Processor& processor, const std::vector<std::wstring>& columns);

