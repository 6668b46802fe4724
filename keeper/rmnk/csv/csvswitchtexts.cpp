/*
 * Holds the switch texts of the tables and their catalogue numbers, built on first use and looked
 * up by exact text. Spellings of one mark share its number, so "1/11П" and "1/11п" both give 5.
 */
#include "keeper/rmnk/csv/csvswitches.h"

const std::map<std::wstring, int>& CsvSwitchMarks()
{
    static const std::map<std::wstring, int> marks{
        {L"Дв.", 1},
        {L"Дв.перекр.", 1},
        {L"Дв.перек.", 1},
        {L"1/6", 2},
        {L"1/9", 3},
        {L"1/11", 4},
        {L"1/11П", 5},
        {L"1/11п", 5},
        {L"1/18", 6},
        {L"1/18П", 7},
        {L"1/18п", 7},
        {L"1/18П(2870)", 7},
        {L"1/18п(2870)", 7},
        {L"1/22", 8},
        {L"1/22П", 9},
        {L"1/22п", 9},
        {L"Гр.пути", 13},
        {L"Тупик", 14},
        {L"1/7", 21},
        {L"1/5", 22},
    };
    return marks;
}

const std::map<std::wstring, int>& CsvSwitchDirections()
{
    static const std::map<std::wstring, int> directions{{L"пш", -1}, {L"прш", 1}, {L"нет", 0}};
    return directions;
}

const std::map<std::wstring, int>& CsvSwitchSides()
{
    static const std::map<std::wstring, int> sides{{L"Вправо", 1}, {L"Влево", -1}, {L"Прямо", 0}, {L"Не опред.", 0}};
    return sides;
}

// The key is made of texts because the side number is ambiguous: "Прямо" and "Не опред." both give
// 0, but only the first has point object types, 9 and 10.
const std::map<std::pair<std::wstring, std::wstring>, int>& CsvSwitchPointObjects()
{
    static const std::map<std::pair<std::wstring, std::wstring>, int> types{
        {{L"Прямо", L"пш"}, 9},   {{L"Прямо", L"прш"}, 10}, {{L"Влево", L"пш"}, 11},
        {{L"Влево", L"прш"}, 12}, {{L"Вправо", L"пш"}, 13}, {{L"Вправо", L"прш"}, 14},
    };
    return types;
}
