/*
 * Ties each side cell of a curve line to its enu_side select and height sign.
 */
#include "keeper/rmnk/csv/csvlinetexts.h"

const std::vector<VCsvCurveSide>& CsvCurveSides()
{
    static const std::vector<VCsvCurveSide> sides{
        {L"прав", "select id from enu_side where s_name='Л'", -1},
        {L"лев", "select id from enu_side where s_name='П'", 1},
    };
    return sides;
}
