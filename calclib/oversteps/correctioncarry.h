#pragma once

// The operator's corrections of a trip carried over a new decoding of it. A recalculation
// replaces the stored oversteps by those it detected; what the operator corrected by hand must
// not vanish with them. An overstep he inserted stays as it is; a deletion, a switch mark or a
// change of parameters is put again on the overstep detected anew that stands for the corrected
// one (the same type, with the type's side, the same side and degree, the centre within the
// distance under which the worst-overstep selection takes two oversteps for one); a correction
// whose overstep is not found again cannot be carried and is named, so that nobody loses it
// without being told.

#include <cstdint>
#include <string>
#include <vector>

class VOverstepAnalysis;
class VOverstepAnalysisList;

// What a new decoding made of the corrections of the stored list, each named by CorrectionName:
// the insertions first, then the others, each in the stored list's order.
struct VCarriedCorrections
{
    std::vector<std::wstring> kept;
    std::vector<std::wstring> lost;
};

// "Удаление: 11 км 401 м Пр.лв 3": the kind of the correction, then the way coordinate, the
// type and the degree of the overstep it was made on.
std::wstring CorrectionName(int kind, const VOverstepAnalysis& overstep);

// Whether the overstep detected anew stands for the one a correction was made on: equal full
// type, side and degree, and rounded centres at most WAVE_SELECTOR_DISTANCE apart.
bool IsFoundAgain(const VOverstepAnalysis& corrected, const VOverstepAnalysis& detected);

// Carries the corrections of the stored list onto the detected list, which holds the stored forms
// of the new decoding (all in force, none corrected). An insertion joins it as it was; the
// overstep found again for a deletion or a switch mark is hidden behind an excluded copy with the
// same correction, as the operator's command would; for a change of parameters it is hidden
// behind the operator's copy, linked to it by its hash. Each detected overstep takes one
// correction at most: first those whose description is unchanged (equal hash), then the nearest.
// The stored list is not changed.
VCarriedCorrections CarryCorrections(const VOverstepAnalysisList& stored, VOverstepAnalysisList& detected);
