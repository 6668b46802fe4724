#pragma once

#include "baselib/tables/inspectionchoices.h"

#include <cstdint>
#include <string>

class wxEnumProperty;

// A choice property offering the list's texts in the list's order, each with its code as the
// property's value, holding the initial code. A code of no choice (CHOICE_NONE) shows no text.
// Unlike an index, the initial value is a code: -1 is a real choice of some lists.
wxEnumProperty* CreateChoiceProperty(const std::wstring& label, const std::wstring& name,
                                     const VChoiceList& choices, std::int32_t initial);
