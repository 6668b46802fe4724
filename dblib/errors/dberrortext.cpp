/*
 * Joins a statement and its error text, both unchanged.
 */
#include "dblib/errors/dberrortext.h"

std::wstring MakeDbErrorText(const std::wstring& statement, const std::wstring& errorText)
{
    return L"Ошибка БД: " + statement + L"\n\n" + errorText;
}
