/*
 * Maps each structure word to its kind and a further text; the full and short spellings of a
 * bridge word share both, so either form gives the same result.
 */
#include "keeper/rmnk/csv/csvkinds.h"

const std::vector<VCsvStructureType>& CsvStructureTypes()
{
    static const std::vector<VCsvStructureType> types{
        {L"б/б", VCsvStructure::Bridge, L"б/б"},
        {L"безбалластный", VCsvStructure::Bridge, L"б/б"},
        {L"б", VCsvStructure::Bridge, L"б"},
        {L"балластный", VCsvStructure::Bridge, L"б"},
        {L"тоннель", VCsvStructure::Tunnel, L""},
        {L"переезд", VCsvStructure::Crossing, L""},
    };
    return types;
}
