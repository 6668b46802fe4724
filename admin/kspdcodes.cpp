/*
 * Keeps a fixed table of overstep codes with their short names and answers by binary search
 * whether a code is in it, so the lookup rests on the table's ascending order.
 */
#include "admin/kspdcodes.h"

#include <algorithm>

const std::array<VKspdCode, 50>& KspdCodes()
{
    // A new entry goes in at its place by code, and both array sizes grow with it. Codes have gaps
    // (22 is followed by 37), so an index is no code.
    static const std::array<VKspdCode, 50> codes = {{
        {1, L"Уш"},     {2, L"Суж"},     {3, L"Ошк"},     {4, L"Изн"},      {5, L"Пр.лв"},
        {6, L"Пр.пр"},  {7, L"3Пр.лв"},  {8, L"3Пр.пр"},  {9, L"У"},        {10, L"УР"},
        {11, L"П"},     {12, L"3П"},     {13, L"Р"},      {14, L"Рнр"},     {15, L"3Р.лв"},
        {16, L"3Р.пр"}, {17, L"Р+Пр"},   {18, L"Р+П"},    {19, L"Уск"},     {20, L"Уск_ск"},
        {21, L"Заз.лв"}, {22, L"Заз.пр"}, {37, L"3Р"},    {38, L"3Рнр"},    {39, L"СЗ.лв"},
        {40, L"СЗ.пр"}, {53, L"Ш10"},    {54, L"К100"},   {55, L"К60"},     {56, L"Анп"},
        {57, L"Аг"},    {58, L"Пси"},    {59, L"Укл"},    {74, L"3Пр"},     {75, L"НПШ"},
        {76, L"ПрУ"},   {77, L"Уобр"},   {78, L"СопрКр"}, {79, L"Пу.л"},    {80, L"Пу.пр"},
        {81, L"3Ст"},   {82, L"ОУ"},     {83, L"НШ"},     {84, L"У150"},    {85, L"У75"},
        {86, L"3РП"},   {87, L"8Пр"},    {92, L"Рст"},    {1079, L"Пу.л"},  {1080, L"Пу.пр"},
    }};
    return codes;
}

bool IsKspdCode(std::uint32_t code)
{
    const std::array<VKspdCode, 50>& codes = KspdCodes();
    // The probe's name may be null because the comparison reads the code alone.
    return std::binary_search(codes.begin(), codes.end(), VKspdCode{code, nullptr},
                              [](const VKspdCode& a, const VKspdCode& b) { return a.code < b.code; });
}
