#pragma once

// What the per-curve tables of the curve packages share: which curves of the marked-curve list
// they describe, the texts of their number fields and their column registration.

#include <cstdint>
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

// The columns of a table just closed, in header order, without descriptions.
void AddColumnsNoDesc(VLIRS_Processor& processor, const std::vector<std::wstring>& columns);

