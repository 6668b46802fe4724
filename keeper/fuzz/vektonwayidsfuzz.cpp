/*
 * Hands the input bytes to the CSV parser and checks the file it gives back. A VSimpleException
 * counts as a refusal and ends the run without a failure; a parsed file goes on to the checks of
 * its counts, of the order of its records and of the text of their fields. These checks do not
 * stop at the first break, so a later one replaces the failure text of an earlier one.
 */
#include "keeper/fuzz/vektonwayidsfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/rmnk/csv/vektonwayids.h"
#include "keeper/tests/fixtures/vektonwayidsfiles.h"

#include <string>

namespace
{

// An empty field passes: it holds no separator and equals its trimmed copy.
bool IsCleanField(const std::wstring& field)
{
    return field.find(L';') == std::wstring::npos && field == TrimCopy(field);
}

} // namespace

VFuzzOutcome FuzzVektonWayIds(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН way identifiers", [&](VFuzzOutcome& outcome) {
        VVektonWayIdsFile file;
        try
        {
            file = ParseVektonWayIdsCsv(std::string(reinterpret_cast<const char*>(data), size));
        }
        catch (const VSimpleException&)
        {
            outcome.reached.insert("refused");
            return;
        }
        outcome.reached.insert("read");
        // An empty line is counted in dataLines alone, so the sum may be smaller but not bigger.
        if (file.records.size() + file.badLines.size() > file.dataLines)
            outcome.failure = "more records and bad lines than data lines";
        std::size_t last = 0;
        for (const VVektonWayIdRecord& record : file.records)
        {
            if (record.line <= last || record.line > file.dataLines)
                outcome.failure = "a record out of its line's order";
            last = record.line;
            for (const std::wstring* field : {&record.road, &record.vektonId, &record.direction, &record.way})
                if (!IsCleanField(*field))
                    outcome.failure = "a field with a separator or a blank at its end";
        }
        if (!file.records.empty())
            outcome.reached.insert("records");
        if (!file.badLines.empty())
            outcome.reached.insert("bad lines");
    });
}

std::vector<VFuzzSeed> MakeVektonWayIdsSeeds()
{
    std::vector<VFuzzSeed> seeds;
    for (const VCsvFixtureFile& file : VektonWayIdsFixtureFiles())
        seeds.push_back({file.name, file.text});
    return seeds;
}
