#include "calclib/fuzz/jaggycsvfuzz.h"

#include "baselib/core/exception.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/statistics/railjaggy.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cmath>
#include <optional>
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
    VFuzzOutcome outcome;
    try
    {
        Run(data, size, outcome);
    }
    catch (const std::exception& e)
    {
        outcome.failure = std::string("an exception of another type escapes the CSV record: ") + e.what();
    }
    catch (...)
    {
        outcome.failure = "an unknown exception escapes the CSV record";
    }
    return outcome;
}
