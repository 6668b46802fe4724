/*
 * Evaluates the input as a formula over a small trip and checks that the result has the right
 * shape or that a refusal leaves the output alone. TripPath writes the trip on its first use, and
 * Run opens it in a new data set for each input, gives it kilometre and speed tables through
 * SetAprinfo and then calls VFunctionParser. The seeds are built from the parser's own signatures,
 * so a function added there gets a call here.
 */
#include "calclib/fuzz/functionparserfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/functionparser.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

constexpr double TRIP_LENGTH = 250;
constexpr std::chrono::seconds TIME_LIMIT{1};
// Put into the output before the parser runs, to show whether a refused formula wrote to it.
constexpr float UNTOUCHED = 42;

// The trip of the formulas, written once per process: a station trip of 1000 frames whose level
// is corrupt over 2 m.
const std::wstring& TripPath()
{
    // Declared before the path, whose initialiser uses it; both last until the process ends.
    static const VScratchFile file(".t6f");
    static const std::wstring path = [] {
        VSyntheticTripSpec spec;
        spec.length = TRIP_LENGTH;
        spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH, RICH_LEFT, CORRUPT_BLOCK};
        spec.corrupt = {{LEVEL, spec.startCoordinate + 100, 2}};
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        WriteSyntheticTrip(file.GetPath(), spec);
        return file.GetPath();
    }();
    return path;
}

// A km of pickets from the trip's start, set speeds of 60 km/h over the trip's first half and
// 160 km/h after it, so that the pickets and speed bases of the formulas have something to use.
void SetAprinfo(VDataSet& dataSet)
{
    // Reads the first coordinate, so ABS_COORD must be loaded and hold at least one frame; Run
    // checks this before the call.
    const double start = dataSet.GetAbsCoord().GetItem(0);
    VAprinfoKmRecord km(1, start, start + 1000);
    // Must come before SetKmList, whose braces take a copy of the record.
    km.FillPk();
    VAprinfo& aprinfo = dataSet.GetAprinfo();
    aprinfo.SetKmList({km});
    VAprinfoSpeedRecord slow;
    slow.base = start;
    slow.end = start + TRIP_LENGTH / 2;
    slow.spd = VSpeeds(60, 60);
    VAprinfoSpeedRecord fast = slow;
    // Starts where the slow stretch ends, so the two join without a gap: 0 to 125 m, then 125 to
    // 1000 m from the start.
    fast.base = slow.end;
    fast.end = start + 1000;
    fast.spd = VSpeeds(160, 90);
    aprinfo.ReplaceSpeedList({slow, fast}, 0, L"");
    aprinfo.SetLoadMode(VAprinfo::Manual);
    dataSet.SetLoaded(APRINFO);
}

// The located form of the project's runtime errors: "text [file:line]".
bool IsLocated(const std::string& text)
{
    // For "bad name [a.cpp:12]" open is 8 and colon is 15, and the text between colon and closing
    // bracket is "12". The last colon is taken, so one inside the path, as after a drive letter,
    // does no harm.
    const std::size_t open = text.rfind(" [");
    const std::size_t colon = text.rfind(':');
    // An empty text leaves at the first test, before back() is called on it.
    if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ']')
        return false;
    const std::string line = text.substr(colon + 1, text.size() - colon - 2);
    // The colon must stand past the first character after the bracket, so an empty file name is
    // refused.
    return colon > open + 2 && !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::wstring formula = Utf8ToWString(std::string(reinterpret_cast<const char*>(data), size));
    const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(TripPath()), 1);
    if (!dataSet->IsOpen() || !dataSet->Load(ABS_COORD) || dataSet->GetFrameCount() == 0)
    {
        outcome.failure = "the trip of the formulas does not open";
        return;
    }
    SetAprinfo(*dataSet);

    VParameter out;
    out.Create(1, 0, UNTOUCHED);
    bool refused = false;
    // The clock covers Calculate and its catch handlers; opening the trip and building the tables
    // do not count against the limit.
    const auto start = VThreadCpuClock::now();
    // A VException and a located runtime error count as refusals; other exceptions are not caught
    // here and leave Run.
    try
    {
        VFunctionParser(dataSet).Calculate(formula, out);
    }
    catch (const VException&)
    {
        refused = true;
    }
    catch (const std::runtime_error& e)
    {
        if (!IsLocated(e.what()))
        {
            outcome.failure = std::string("a runtime error not in the located form: ") + e.what();
            return;
        }
        refused = true;
    }
    if (VThreadCpuClock::now() - start > TIME_LIMIT)
    {
        outcome.failure = "the formula takes more than a second of processor time";
        return;
    }
    if (refused)
    {
        if (out.GetCount() != 1 || out.GetItem(0) != UNTOUCHED)
            outcome.failure = "a refused formula changes the output";
        outcome.reached.insert("refused");
        return;
    }
    // A formula that is only a parameter the trip lacks gives that parameter: no values.
    if (out.GetCount() != dataSet->GetFrameCount() && out.GetCount() != 0)
    {
        // An output the parser did not write still has its one value of 42, so against 1000 frames
        // it ends up here.
        outcome.failure = "a result of " + std::to_string(out.GetCount()) + " values for " +
                          std::to_string(dataSet->GetFrameCount()) + " frames";
        return;
    }
    outcome.reached.insert("calculated");
}

} // namespace

VFuzzOutcome FuzzFunctionParser(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the formula", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

std::vector<VFuzzSeed> MakeFunctionParserSeeds()
{
    // The parameter arguments take the trip's channels in turn; the numbers are lengths, filter
    // lengths, kinds and categories that every check of the language takes.
    const std::vector<std::string> channels = {"LEVEL", "WIDTH", "RICH_LEFT"};
    const std::vector<std::string> numbers = {"10", "20"};
    std::vector<VFuzzSeed> seeds;
    for (const VFunctionParser::VSignature& signature : VFunctionParser::GetSignatures())
    {
        const std::string name = WStringToUtf8(signature.name);
        std::string call = name + "(";
        // Separate counters, so each kind cycles through its own list: two channels, a number and
        // a third channel give LEVEL,WIDTH,10,RICH_LEFT.
        std::size_t parameters = 0;
        std::size_t values = 0;
        for (std::size_t i = 0; i < signature.kinds.size(); ++i)
        {
            if (i > 0)
                call += ',';
            call += signature.kinds[i] == 'N' ? numbers[values++ % numbers.size()]
                                              : channels[parameters++ % channels.size()];
        }
        seeds.push_back({"call-" + name, call + ")"});
    }
    // nested(2) gives ABS(ABS(LEVEL)): the depth counts calls, and the parameter inside is not one
    // of them.
    const auto nested = [](std::size_t depth) {
        std::string formula = "LEVEL";
        for (std::size_t i = 0; i < depth; ++i)
            formula = "ABS(" + formula + ")";
        return formula;
    };
    seeds.push_back({"parameter", "PARAMETER(LEVEL)"});
    seeds.push_back({"nested-to-the-limit", nested(VFunctionParser::MAX_DEPTH)});
    seeds.push_back({"nested-past-the-limit", nested(VFunctionParser::MAX_DEPTH + 1)});
    seeds.push_back({"unknown-function", "NO_SUCH_FUNCTION(LEVEL)"});
    seeds.push_back({"unknown-parameter", "ABS(NO_SUCH_PARAMETER)"});
    seeds.push_back({"wrong-argument-count", "SUM(LEVEL)"});
    seeds.push_back({"no-closing-bracket", "SUM(ABS(LEVEL),WIDTH"});
    return seeds;
}
