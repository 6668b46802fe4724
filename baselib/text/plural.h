#pragma once

// Russian nouns after numbers. A noun takes one of three forms by the number's last digits: the
// form of one (1, 21, 101, but not 11), the form of a few (2 to 4, 22 to 24, but not 12 to 14)
// and the form of many (0, 5 to 20, 25, 111 …). The caller gives the three forms in the case the
// sentence needs: "проезд", "проезда", "проездов" after "В базе:"; "файла", "файлов", "файлов"
// after "для"; "файле", "файлах", "файлах" after "в".

#include <cstdint>
#include <string>

struct VNounForms
{
    std::wstring one;
    std::wstring few;
    std::wstring many;
};

// The form of the noun for the number (its absolute value counts).
const std::wstring& NounForNumber(std::int64_t number, const VNounForms& forms);

// The number, a blank and the noun in its form: CountText(4, {L"проезд", L"проезда", L"проездов"})
// is "4 проезда".
std::wstring CountText(std::int64_t number, const VNounForms& forms);
