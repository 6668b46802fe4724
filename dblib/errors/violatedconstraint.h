#pragma once

#include <string>

// The name of the constraint that a server error text says was violated (`constraint "NAME"`
// of a key, `CHECK constraint NAME on` of a check), also where the text shows the constraint's
// message in place of its name, as FormatStatusVector writes it; empty when it names none.
std::wstring FindViolatedConstraint(const std::wstring& errorText);
