#pragma once

#include <string>

// The user's text of a failed statement: "Ошибка БД: ", the statement, a blank line and the
// server's text.
std::wstring MakeDbErrorText(const std::wstring& statement, const std::wstring& errorText);
