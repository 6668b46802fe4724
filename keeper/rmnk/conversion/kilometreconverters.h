#pragma once

// The converter of the kilometres of non-standard length of "kv_kmnest.xml" into TPL_NST_KM, in
// the schema's form: a kilometre of length L runs from metre 1 to metre L + 1. The nonexistent
// kilometres of "kv_nesykm.xml" would be kilometres of length 0, which the schema refuses: each is
// told in the log and counted among the refused statements, and never stored.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <string>

inline constexpr wchar_t RMNK_NONEXISTENT_KM_FILE[] = L"kv_nesykm.xml";

// KM and L as whole numbers; a length of 0 is a nonexistent kilometre.
const VRmnkTableConverter& RmnkNonStandardKmConverter();

// The rule of a row of the nonexistent kilometres: always a refused skip, "Несуществующий
// километр <KM> не загружен: длина 0 не допускается схемой БД".
VRmnkMappedRow MapRmnkNonexistentKm(const VRmnkExportFields& fields);

// The kind's work for one way: the non-standard kilometres, then, when they were converted, the
// nonexistent ones (a missing file of those is told in the log). The schema's trigger is kept from
// recomputing the period's cached kilometre starts after each row; they are recomputed once, after
// the period's rows are written.
void ConvertRmnkNonStandardKm(VRmnkConversionRun& run, const std::wstring& putglId, const std::wstring& wayKey);
