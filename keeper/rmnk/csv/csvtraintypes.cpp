/*
 * Lists the train types by the cell, 3 to 6, that holds their speed.
 */
#include "keeper/rmnk/csv/csvlinetexts.h"

const std::vector<VCsvTrainType>& CsvTrainTypes()
{
    static const std::vector<VCsvTrainType> types{
        {3, "4", L"Тарвел"},
        {4, "6", L"Мирена"},
        {5, "5", L"Вельтон"},
        {6, "7", L"Норида"},
    };
    return types;
}
