/*
 * Runs three readers of run files through one common check. Run writes the input to a scratch
 * file, creates an empty trip, calls the given reader and compares the record count it returns
 * with the lines of the input and with the contents of the data set. The public functions differ
 * in the reader and in the list of channels it has to fill. The seeds of the formats share one
 * generator, which varies the separator and the leading record number.
 */
#include "uilib/fuzz/runimportfuzz.h"

#include "baselib/tests/fixtures/threadclock.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/filename.h"
#include "uilib/importexport/runimport.h"
#include "t6flib/fuzz/scratchfile.h"


#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>

namespace {
constexpr std::chrono::seconds TIME_LIMIT{1};

const std::filesystem::path& InputFolder()
{
    return ScratchFolderOfProcess("runimport");
}

using VReader = std::function<std::size_t(const std::wstring&, const VAprinfo&, VDataSet&)>;

// The codes name the channels the reader must fill whenever it returns records; a code it leaves
// unfilled fails the input.
void Run(const std::uint8_t* data, std::size_t size, const VReader& read, std::initializer_list<std::int32_t> codes,
         VFuzzOutcome& outcome)
{
    const std::filesystem::path input = InputFolder() / "input.csv";
    const std::filesystem::path trip = InputFolder() / "trip.t6f";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the reader opens it. Truncating drops the tail of a longer earlier input.
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::error_code ignored;
    // The error code overload keeps a missing file, as on the first input, from throwing.
    std::filesystem::remove(trip, ignored);
    VAprinfo aprinfo;
    aprinfo.SetKmList({VAprinfoKmRecord(10, 0, 1000), VAprinfoKmRecord(11, 1000, 2000)});
    // Started before the trip is created, so that work counts towards the limit too.
    const auto start = VThreadCpuClock::now();
    VDataSet dataSet;
    if (!dataSet.CreateFile(VFileName(trip.wstring())))
    {
        outcome.failure = "the trip file cannot be created";
        return;
    }
    const std::size_t records = read(input.wstring(), aprinfo, dataSet);
    // The header takes the first line end, but the last line may lack its own: "h\n1\n2" has two
    // line ends and two lines after the header. The count is therefore an upper bound, and input
    // without a line end allows no record.
    const std::size_t lines = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    if (records > lines)
        outcome.failure = "more records than lines after the header";
    else if (records == 0)
    {
        if (!dataSet.GetChangedCodes().empty() || dataSet.GetAbsCoord().GetCount() != 0)
            outcome.failure = "a run without records changes the data set";
        else
            outcome.reached.insert("no record");
    }
    else
    {
        const auto x = dataSet.GetAbsCoord().GetValues();
        // The header's frame count is set apart from the coordinates, so both are compared with
        // the records. Equal neighbours count as ascending. The finiteness test is needed besides
        // the order: comparisons with NaN are false, so 1, NaN, 2 would pass as sorted.
        if (x.size() != records || dataSet.GetHeader().GetFrameCount() != records)
            outcome.failure = "the coordinates do not hold one value per record";
        else if (!std::is_sorted(x.begin(), x.end()) ||
                 !std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
            outcome.failure = "the coordinates are not finite and ascending";
        for (std::int32_t code : codes)
        {
            // Skipped once something has failed, so the first message stands.
            if (outcome.failure.empty() &&
                (dataSet.GetParameter(code).GetCount() != records || !dataSet.IsChanged(code)))
                outcome.failure = "a channel does not hold one value per record";
        }
        if (outcome.failure.empty())
            outcome.reached.insert(records > 1 ? "records" : "one record");
    }
    // Tested last, so a slow input that also breaks a property is reported for the property.
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the reader takes more than a second of processor time";
}

// A line of fields "base + i", field 0 the coordinate; a numbered line has a record number before.
std::string Line(double coord, char separator, bool numbered, double base = 100)
{
    // Line(1, ';', true) gives "7;1.000000;101.000000;" and so on up to "117.000000": 18 fields
    // after the record number. std::to_string writes six decimals without an exponent, so 1e300
    // becomes 301 digits before the point.
    std::string line = numbered ? "7" + std::string(1, separator) : std::string();
    line += std::to_string(coord);
    for (int i = 1; i < 18; ++i)
        line += separator + std::to_string(base + i);
    return line + "\n";
}

std::vector<VFuzzSeed> Seeds(char separator, bool numbered)
{
    const std::string s(1, separator);
    const auto line = [&](double coord, double base = 100) { return Line(coord, separator, numbered, base); };
    const std::string run = "header\n" + line(100) + line(100.25) + line(100.5);
    std::string crlf = run;
    // The insertion moves the line end to at + 1, so the search goes on from at + 2; from at + 1
    // it would find the same one for ever. The separators below are doubled in the same way.
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.insert(at, "\r");
    std::string doubled = run;
    for (std::size_t at = doubled.find(separator); at != std::string::npos; at = doubled.find(separator, at + 2))
        doubled.insert(at, s);
    std::string comma = line(1);
    // The first point belongs to the coordinate in both layouts, as the record number has none:
    // 1.000000 becomes 1,000000.
    comma.replace(comma.find('.'), 1, ",");
    // In short-lines the cut at 20 characters leaves "5.000000 101.000000 " without a record
    // number and ends inside the second value with one. In bad-numbers substr(1) drops the digit
    // 4, giving a coordinate "nan.000000", or the record number, giving "nan" in its place.
    return {
        {"run", run},
        {"crlf", crlf},
        {"doubled-separators", doubled},
        {"short-lines", "header\n1" + s + "2" + s + "3\n\n" + line(5).substr(0, 20) + "\n"},
        {"bad-numbers", "header\n" + comma + line(2, -1) + s + line(3) + "nan" + line(4).substr(1)},
        {"out-of-order", "header\n" + line(30) + line(10) + line(10) + line(20)},
        {"outside-the-section", "header\n" + line(-500) + line(2500)},
        {"huge-values", "header\n" + line(1e300) + line(5, 1e300) + line(6, -1e300)},
        {"header-only", "header\n"},
        {"empty", ""},
    };
}

std::size_t ReadRadioavionika(const std::wstring& path, const VAprinfo& aprinfo, VDataSet& dataSet)
{
    // The inversion runs over the same records: both ways must hold.
    VDataSet other;
    const std::filesystem::path trip = InputFolder() / "inverted.t6f";
    std::error_code ignored;
    std::filesystem::remove(trip, ignored);
    // The result of the inverted import is dropped: it counts through its exceptions and its time.
    // It gets its own file because Run still holds trip.t6f in use.
    if (other.CreateFile(VFileName(trip.wstring())))
        ImportRadioavionikaTrolleyRun(path, aprinfo, other, true);
    return ImportRadioavionikaTrolleyRun(path, aprinfo, dataSet, false);
}
} // namespace

VFuzzOutcome FuzzTrolleyRun(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the trolley run reader", [&](VFuzzOutcome& outcome) {
        Run(data, size, ImportTrolleyRun,
            {SPEED, KURS, LEVEL, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, KREN, TANGAGE}, outcome);
    });
}

VFuzzOutcome FuzzRadioavionikaRun(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the Радиоавионика run reader", [&](VFuzzOutcome& outcome) {
        Run(data, size, ReadRadioavionika,
            {SPEED, KURS, LEVEL, CURV, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, LATITUDE, LONGITUDE, KREN,
             TANGAGE},
            outcome);
    });
}

VFuzzOutcome FuzzCarRun(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the car run reader", [&](VFuzzOutcome& outcome) {
        Run(data, size, ImportCarRun,
            {SPEED, GRADIENT, LEVEL, CURV, WIDTH, PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT, WEAR_LEFT, WEAR_RIGHT,
             PPR_IZN_LEFT, PPR_IZN_RIGHT},
            outcome);
    });
}

std::vector<VFuzzSeed> MakeTrolleyRunSeeds()
{
    // The trolley format separates fields by spaces and has no record number.
    std::vector<VFuzzSeed> seeds = Seeds(' ', false);
    // Both lines have 18 fields like the generated ones, with a word in the fourth.
    seeds.push_back({"marks", "h\n1 0 60 Strelka 1520 0 45 1 1 0 0 0 55 37 150 0 0 0\n"
                              "2 0 60 Piket 1520 0 45 1 1 0 0 0 55 37 150 0 0 0\n"});
    return seeds;
}

std::vector<VFuzzSeed> MakeRadioavionikaRunSeeds()
{
    std::vector<VFuzzSeed> seeds = Seeds(';', true);
    // The same format without its leading number, so the coordinate stands where the number is
    // expected.
    seeds.push_back({"unnumbered", "h\n" + Line(1, ';', false)});
    return seeds;
}

std::vector<VFuzzSeed> MakeCarRunSeeds()
{
    return Seeds(';', false);
}
