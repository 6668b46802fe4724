/*
 * Holds the fixed tables that turn repair and joint fastening texts into ids, each built on the
 * first call and shared by later ones; another spelling or letter case of a text finds nothing.
 */
#include "keeper/rmnk/csv/csvrepairs.h"

const std::map<std::wstring, int>& CsvRepairTypes()
{
    static const std::map<std::wstring, int> types{
        {L"Усиленный капитальный ремонт пути", 1},
        {L"Капремонт пути на новых материалах", 2},
        {L"Капремонт пути на старых материалах", 3},
        {L"Усиленный средний ремонт пути", 6},
        {L"Средний ремонт пути", 7},
        {L"Подъемочный ремонт пути", 8},
        {L"Реконструкция пути", 26},
    };
    return types;
}

const std::map<std::wstring, int>& CsvJointFastenings()
{
    static const std::map<std::wstring, int> fastenings{{L"болт 36мм", 1}, {L"болт 40мм", 2}, {L"бесстык.", 0}};
    return fastenings;
}
