#pragma once

// Lookups over the overstep type tables (baselib/tables/overstepcodes.h): the short name every
// text shows for a code, the code of a name, the outside classifier's code and the variant marks
// of a type, and the whole table written out as a list.

#include <cstdint>
#include <string>

// The short name of a key (a code, or a code with variant bits); the empty name of key 0 for a
// key that is not in the table.
const std::wstring& GetOverstepShortName(std::uint32_t key);
// The smallest key whose short name equals the text exactly; 0 when none does.
std::int32_t GetOverstepCodeByName(const std::wstring& name);
// The classifier code of a key; "нк" for a key that has none.
const std::wstring& GetOverstepClassifierCode(std::uint32_t key);
// "м " for the bridge bit, "ис " for the insulated joint bit, "гр " for the freight bit, joined
// in this order; empty for a type without variant bits.
std::wstring GetOverstepFlagsText(std::uint32_t type);

// Writes one CP1251 line per key in ascending order, "key, name flags, classifier code" with CR
// LF, into a temporary file beside the target that replaces the target only when written whole.
// Throws VSimpleException naming the path when the file cannot be written; the old file, if any,
// is left as it was.
void WriteOverstepCodeList(const std::wstring& path);
