#include "calclib/fuzz/jaggycsvfuzz.h"

#include "baselib/core/exception.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/statistics/railjaggy.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Speed of the bands a CSV record is counted in.
constexpr std::int32_t CSV_SPEED = 100;

std::string CheckStat(const VRailJaggyStat& stat)
{
    const VInterval band = GetImpulseThresholds(stat.base, CSV_SPEED);
    if (!(stat.density >= 0 && stat.density <= 1) || !(stat.sko >= 0) || !std::isfinite(stat.sko))
        return "a density outside [0, 1] or a deviation below 0";
    if (stat.density == 0)
        return stat.mean == 0 && stat.max == 0 && stat.sko == 0 ? "" : "values of a statistic that counted nothing";
    if (!(stat.mean > band.lower && stat.mean < band.upper) || !(stat.max > band.lower && stat.max < band.upper))
        return "a mean or maximum outside the band of its base";
    return "";
}

// A data line of a CSV record: the kilometre, two fields the record does not read and the six
// values (short, medium and long waves of the left rail, then of the right one) at the share of
// the band of their base, 0 its lower end and 1 its upper end.
std::string CsvLine(std::int32_t km, double share)
{
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << km << ";0;0";
    for (const std::int32_t base : {2, 2, 7, 7, 15, 15})
    {
        const VInterval band = GetImpulseThresholds(base, CSV_SPEED);
        line << ';' << band.lower + share * (band.upper - band.lower);
    }
    return line.str();
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const VScratchFile csv(".csv", data, size);
    std::optional<VRailJaggyKm> km;
    try
    {
        km.emplace(csv.GetPath());
    }
    catch (const VException&)
    {
        outcome.reached.insert("refused");
        return;
    }
    if (km->GetStats().size() != 6)
    {
        outcome.failure = "a record without its six statistics";
        return;
    }
    for (const VRailJaggyStat& stat : km->GetStats())
    {
        outcome.failure = CheckStat(stat);
        if (!outcome.failure.empty())
            return;
    }
    const VScratchFile page(".html");
    if (!km->WriteHtmlTable(page.GetPath()))
    {
        outcome.failure = "the table page is not written";
        return;
    }
    outcome.reached.insert("read");
}

} // namespace

VFuzzOutcome FuzzJaggyCsv(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the CSV record", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeJaggyCsvSeeds()
{
    const std::string header = "km;pk;m\n";
    const std::string inside = CsvLine(1, 0.25) + "\n" + CsvLine(1, 0.5) + "\n" + CsvLine(1, 0.75) + "\n";
    // Values below the bands, on their ends, inside and beyond them.
    const std::string mixed = CsvLine(2, -0.5) + "\n" + CsvLine(2, 0) + "\n" + CsvLine(2, 0.5) + "\n" +
                              CsvLine(2, 1) + "\n" + CsvLine(2, 1.5) + "\n";
    return {{"inside-bands.csv", header + inside},
            {"on-and-beyond-bands.csv", header + mixed},
            {"crlf.csv", CsvLine(3, 0.5) + "\r\n" + CsvLine(3, 0.25) + "\r\n"},
            {"short-lines.csv", "3;0;0;1;1;1;1;1\n" + CsvLine(3, 0.5) + "\n;\n"},
            {"not-a-number.csv", inside + "4;0;0;x;0;0;0;0;0\n"},
            {"decimal-comma.csv", "5;0;0;0,5;0;0;0;0;0\n"},
            {"empty.csv", ""}};
}
