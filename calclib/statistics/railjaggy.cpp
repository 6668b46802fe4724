/*
 * Condenses the short-wave irregularities of both rails into six statistics per kilometre, one for
 * each pair of base (2, 7, 15) and side, and derives a run count, an index and an HTML table from
 * them. Values come either from the impulse channels of a data set or from a CSV record, and only
 * those inside the threshold band of their base are accumulated. For a trip,
 * VRailJaggyKmList::Load first loads the channels, then Calculate builds one VFrameSource and
 * passes it to every kilometre. That source refers to the data set instead of copying it, so
 * loading has to come first and the data set has to outlive the source. Finished kilometres keep
 * only their numbers and no longer need either.
 */
#include "calclib/statistics/railjaggy.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/html/htmlpage.h"
#include "baselib/log/log.h"
#include "baselib/math/interval.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/sideway.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/accumulators/accumulators.hpp>
#include <boost/accumulators/statistics/count.hpp>
#include <boost/accumulators/statistics/max.hpp>
#include <boost/accumulators/statistics/mean.hpp>
#include <boost/accumulators/statistics/stats.hpp>
#include <boost/accumulators/statistics/variance.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace acc = boost::accumulators;

// The coordinates and channels of the trip, the a-priori switches and speeds, the joints (complex
// joints or the coordinates of the operator marks, ascending) and the crossover sections (frame
// ranges merged and ascending). The frames of a kilometre are judged in ascending order, the marks
// and crossovers by cursors that only move forwards.
struct VRailJaggyKm::VFrameSource
{
    // The first mark and crossover section that may still hold a frame at or after the one it
    // starts at.
    struct VCursor
    {
        // Index into markCoordinates; equal to its size once no mark is left.
        std::size_t mark = 0;
        // Index into crossovers, used in the same way.
        std::size_t crossover = 0;
    };

    // Reads the coordinate, the six impulse channels, the joints and the side tracks from the data
    // set without loading them; see VRailJaggyKmList::Load for the order.
    explicit VFrameSource(VDataSet& dataSet);

    // The cursor for the frames from this one (at x) on.
    VCursor Start(std::size_t frame, double x) const;
    // Whether the frame at x is on a switch, near a joint or on a crossover; the frames of one
    // cursor are asked in ascending order.
    bool IsSkipped(std::size_t frame, double x, VCursor& cursor) const;

    const VTemplateParameter<double>& coordinates;
    // In the order of the statistics: (2, -1), (2, +1), (7, -1), (7, +1), (15, -1), (15, +1).
    std::array<std::span<const float>, 6> channels;
    // Frames that every array holds.
    std::size_t frames = 0;
    const VAprinfo& aprinfo;
    // Stays null when the operator marks supply the joints; IsSkipped chooses its test by this.
    const VComplexJointList* complexJoints = nullptr;
    std::vector<double> markCoordinates;
    // Distance on either side of an operator mark within which frames are skipped, both limits
    // included: with a range of 1, a mark at 100 removes 99 to 101. Complex joints do not use it.
    double range = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> crossovers;
};

namespace {

// The order of BASES and SIDES fixes the order of channels, statistics, CSV values and index
// weights, so they have to change together. Side -1 is the left rail and 1 the right.
constexpr std::int32_t BASES[] = {2, 7, 15};
constexpr std::int32_t SIDES[] = {-1, 1};
constexpr std::size_t STAT_COUNT = 6;

// The channel of statistic k: base k / 2, side k % 2.
constexpr std::int32_t BaseOf(std::size_t k)
{
    // Statistic 3, for example, has base BASES[1] = 7 and side SIDES[1] = 1.
    return BASES[k / 2];
}
constexpr std::int32_t SideOf(std::size_t k)
{
    return SIDES[k % 2];
}

// Count, largest value, mean (sum / count) and the population variance updated at every value.
using VJaggyAccumulator =
    acc::accumulator_set<double, acc::stats<acc::tag::count, acc::tag::max, acc::tag::mean, acc::tag::variance(acc::immediate)>>;

VRailJaggyStat MakeStat(const VJaggyAccumulator& values, double frames, std::size_t k)
{
    VRailJaggyStat stat;
    stat.base = BaseOf(k);
    stat.side = SideOf(k);
    const std::size_t n = acc::count(values);
    // Without values the statistic keeps its base and side, so Find still meets it, and its
    // numbers stay at their defaults. The early return also avoids a division by zero, as zero
    // frames imply zero values.
    if (n == 0)
        return stat;
    stat.max = acc::max(values);
    stat.mean = acc::mean(values);
    stat.sko = std::sqrt(acc::variance(values));
    stat.density = double(n) / frames;
    return stat;
}

std::deque<VRailJaggyStat> MakeStats(const std::array<VJaggyAccumulator, STAT_COUNT>& values, double frames)
{
    std::deque<VRailJaggyStat> stats;
    for (std::size_t k = 0; k < STAT_COUNT; ++k)
        stats.push_back(MakeStat(values[k], frames, k));
    return stats;
}

// The band of a base at a speed in the precision of the float channels, so that a value stored
// as a bound counts as the bound itself.
struct VFloatBand
{
    float lower = 0;
    float upper = 0;

    // Both bounds are excluded, so a band that was never filled (0 to 0) contains nothing.
    bool Contains(float value) const { return lower < value && value < upper; }
};

// Speed of the bands of a CSV record.
constexpr std::int32_t CSV_SPEED = 100;
// Fields of a data line of a CSV record and the first field of its values: fields 3 to 8 are
// the short, medium and long waves, left then right, in the order of the statistics.
constexpr std::size_t CSV_FIELDS = 9;
constexpr std::size_t CSV_FIRST_VALUE = 3;

[[noreturn]] void ThrowCsvError(std::size_t lineNumber, const std::string& line)
{
    throw VSimpleException(L"Некорректная строка файла CSV",
                           (ClassicFormat(L"строка %1%: %2%") % lineNumber % DecodeToWString(line)).str(), V_SOURCE);
}

} // namespace

VRailJaggyKm::VFrameSource::VFrameSource(VDataSet& dataSet)
    : coordinates(dataSet.GetAbsCoord()), aprinfo(dataSet.GetAprinfo())
{
    frames = coordinates.GetCount();
    for (std::size_t k = 0; k < STAT_COUNT; ++k)
    {
        channels[k] = dataSet.GetParameter(GetImpulseSourceCode(BaseOf(k), SideOf(k))).GetValues();
        // A channel may be shorter than the coordinate; the smallest size keeps every later index
        // inside all the arrays.
        frames = std::min(frames, channels[k].size());
    }
    range = DebugOptionValue<debugtags::JOINT_DETECTION_RANGE>();
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"JOINT_COORDINATE_SOURCE").IsValue(L"КОС"))
        complexJoints = &dataSet.GetComplexJoints();
    else
    {
        // Every operator mark stands for a joint, whatever it marks.
        const VOpMarkList& marks = dataSet.GetOpMarks();
        // A mark beyond the last coordinate has no position on the trip and is left out.
        for (std::size_t i = 0; i < marks.GetCount(); ++i)
            if (marks.GetItem(i).frameIndex < coordinates.GetCount())
                markCoordinates.push_back(coordinates.GetItem(marks.GetItem(i).frameIndex));
        // The binary search in Start and the forward cursor in IsSkipped both rely on ascending
        // marks.
        std::sort(markCoordinates.begin(), markCoordinates.end());
    }
    const VSidewayList& sideways = dataSet.GetSideways();
    for (std::size_t i = 0; i < sideways.GetCount(); ++i)
        if (sideways.GetItem(i).kind == VSideway::CROSSOVER)
            crossovers.emplace_back(sideways.GetItem(i).start, sideways.GetItem(i).end);
    std::sort(crossovers.begin(), crossovers.end());
    // Sorting by start does not put the ends in order: 10-90 and 20-30 have ends 90 and 30, which
    // would mislead a search by end. After merging, both starts and ends ascend; 10-20, 15-40 and
    // 41-50 become 10-40 and 41-50.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    for (const auto& section : crossovers)
    {
        if (!merged.empty() && section.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, section.second);
        else
            merged.push_back(section);
    }
    crossovers = std::move(merged);
}

VRailJaggyKm::VFrameSource::VCursor VRailJaggyKm::VFrameSource::Start(std::size_t frame, double x) const
{
    VCursor cursor;
    // Finds the first mark not below x - range by binary search, so a kilometre far into the trip
    // need not step over all earlier marks.
    cursor.mark = std::size_t(std::lower_bound(markCoordinates.begin(), markCoordinates.end(), x - range) -
                              markCoordinates.begin());
    // Finds the first section that ends at or after the frame; the end frame itself still belongs
    // to the section.
    cursor.crossover = std::size_t(std::lower_bound(crossovers.begin(), crossovers.end(), frame,
                                                    [](const auto& section, std::uint64_t f) { return section.second < f; }) -
                                   crossovers.begin());
    return cursor;
}

bool VRailJaggyKm::VFrameSource::IsSkipped(std::size_t frame, double x, VCursor& cursor) const
{
    // An early return leaves the cursor where it is, which does no harm: the loops below catch up
    // at the next frame that reaches them.
    if (aprinfo.HasSwitch(x))
        return true;
    if (complexJoints != nullptr)
    {
        if (complexJoints->HasJointNear(x))
            return true;
    }
    else
    {
        // Marks passed here are never looked at again, so the coordinate must not fall back
        // between calls with one cursor.
        while (cursor.mark < markCoordinates.size() && markCoordinates[cursor.mark] < x - range)
            ++cursor.mark;
        if (cursor.mark < markCoordinates.size() && markCoordinates[cursor.mark] <= x + range)
            return true;
    }
    while (cursor.crossover < crossovers.size() && crossovers[cursor.crossover].second < frame)
        ++cursor.crossover;
    // Earlier sections end before this frame and later ones start after the current one ends, so
    // testing one start is enough.
    return cursor.crossover < crossovers.size() && crossovers[cursor.crossover].first <= frame;
}

// Builds a source for this kilometre alone. The temporary lives until the delegated constructor
// has finished, and nothing in the object refers to it afterwards. For a whole trip, use one
// shared source as Calculate does.
VRailJaggyKm::VRailJaggyKm(const std::wstring& name, VDataSet& dataSet, double start, double end)
    : VRailJaggyKm(name, VFrameSource(dataSet), start, end)
{
}

VRailJaggyKm::VRailJaggyKm(const std::wstring& name, const VFrameSource& source, double start, double end)
    : name(name), start(start), end(end)
{
    std::array<VJaggyAccumulator, STAT_COUNT> values;
    std::size_t frames = 0;
    const VTemplateParameter<double>& coordinates = source.coordinates;
    if (coordinates.GetCount() > 0)
    {
        const std::size_t first = coordinates.FindIndex(start, true);
        // Keeps the last frame from preceding the first, so the unsigned count below is at least
        // 1.
        const std::size_t last = std::max(first, coordinates.FindIndex(end, true));
        // The parameters hide the members of the same name, hence this->. The members take the
        // coordinates of the frames found, which may differ from the limits asked for.
        this->start = coordinates.GetItem(first);
        this->end = coordinates.GetItem(last);
        // Counts every frame of the kilometre, also those skipped below or lying past the end of a
        // channel. Density is therefore a share of the whole kilometre: 200 values in the band out
        // of 4000 frames give 0.05.
        frames = last - first + 1;
        const std::span<const double> xs = coordinates.GetValues();
        // Stands for "no speed yet", so that the first judged frame fills the bands.
        std::int32_t speed = std::numeric_limits<std::int32_t>::min();
        std::array<VFloatBand, 3> bands;
        VFrameSource::VCursor cursor = source.Start(first, xs[first]);
        for (std::size_t i = first; i <= last && i < source.frames; ++i)
        {
            const double x = xs[i];
            if (source.IsSkipped(i, x, cursor))
                continue;
            const std::int32_t frameSpeed = source.aprinfo.GetSpeeds(x).GetMaxSpeed();
            // The thresholds depend on the speed alone for a given base, so they are fetched again
            // only when the speed changes from one judged frame to the next.
            if (frameSpeed != speed)
            {
                speed = frameSpeed;
                for (std::size_t b = 0; b < bands.size(); ++b)
                {
                    const VInterval band = GetImpulseThresholds(BASES[b], speed);
                    bands[b] = {static_cast<float>(band.lower), static_cast<float>(band.upper)};
                }
            }
            for (std::size_t k = 0; k < STAT_COUNT; ++k)
            {
                const float value = source.channels[k][i];
                // Statistics 2b and 2b + 1 are the two sides of base b and share its band. A value
                // outside the band affects no statistic except through the frame count.
                if (bands[k / 2].Contains(value))
                    values[k](value);
            }
        }
    }
    stats = MakeStats(values, double(frames));
}

// Treats the whole CSV file as one nameless kilometre from 0 to 1000, whatever its number of
// lines. Throws VSimpleException when the file cannot be opened or read or a data line is
// malformed.
VRailJaggyKm::VRailJaggyKm(const std::wstring& csvPath) : start(0), end(1000.0)
{
    std::ifstream in(ToNativePath(csvPath), std::ios::binary);
    if (!in)
        throw VSimpleException(L"Не удалось открыть файл CSV", csvPath, V_SOURCE);
    std::array<VInterval, 3> bands;
    for (std::size_t b = 0; b < bands.size(); ++b)
        bands[b] = GetImpulseThresholds(BASES[b], CSV_SPEED);
    std::array<VJaggyAccumulator, STAT_COUNT> values;
    std::size_t dataLines = 0;
    std::size_t lineNumber = 0;
    std::vector<std::string> fields;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        // Binary mode keeps the carriage return of a Windows line end; left in place, it would
        // spoil the last number.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        boost::algorithm::split(fields, line, [](char c) { return c == ';'; });
        // Lines with fewer than nine fields, such as blank ones, are passed over and do not enter
        // the density. Fields after the ninth are ignored.
        if (fields.size() < CSV_FIELDS)
            continue;
        ++dataLines;
        std::array<double, STAT_COUNT> row{};
        try
        {
            // The result is dropped: the cast only checks that the first field is a whole number.
            // Fields 1 and 2 must likewise be numbers, though they are not kept, and an empty
            // field is an error.
            boost::lexical_cast<std::int32_t>(fields[0]);
            for (std::size_t f = 1; f < CSV_FIELDS; ++f)
            {
                const double value = boost::lexical_cast<double>(fields[f]);
                // Field 3 goes to statistic 0 (base 2, left) and field 8 to statistic 5 (base 15,
                // right).
                if (f >= CSV_FIRST_VALUE)
                    row[f - CSV_FIRST_VALUE] = value;
            }
        }
        catch (const boost::bad_lexical_cast&)
        {
            ThrowCsvError(lineNumber, line);
        }
        for (std::size_t k = 0; k < STAT_COUNT; ++k)
            if (bands[k / 2].Contains(row[k]))
                values[k](row[k]);
    }
    // The loop ends at the end of the file and on a read error alike; bad() tells the second, so a
    // partly read file is not taken for a complete one.
    if (in.bad())
        throw VSimpleException(L"Не удалось прочитать файл CSV", csvPath, V_SOURCE);
    stats = MakeStats(values, double(dataLines));
}

// Takes the side before the base, as do the getters that use it. The pointer leads into stats; an
// unknown pair gives nullptr, which the getters turn into 0.
const VRailJaggyStat* VRailJaggyKm::Find(std::int32_t side, std::int32_t base) const
{
    const auto found = std::find_if(stats.begin(), stats.end(), [side, base](const VRailJaggyStat& stat) {
        return stat.side == side && stat.base == base;
    });
    return found == stats.end() ? nullptr : &*found;
}

double VRailJaggyKm::GetMax(std::int32_t side, std::int32_t base) const
{
    const VRailJaggyStat* stat = Find(side, base);
    return stat ? stat->max : 0;
}

double VRailJaggyKm::GetMean(std::int32_t side, std::int32_t base) const
{
    const VRailJaggyStat* stat = Find(side, base);
    return stat ? stat->mean : 0;
}

double VRailJaggyKm::GetSko(std::int32_t side, std::int32_t base) const
{
    const VRailJaggyStat* stat = Find(side, base);
    return stat ? stat->sko : 0;
}

double VRailJaggyKm::GetDensity(std::int32_t side, std::int32_t base) const
{
    const VRailJaggyStat* stat = Find(side, base);
    return stat ? stat->density : 0;
}

double VRailJaggyKm::GetMaxOfSides(std::int32_t base) const
{
    // A rail without values contributes 0.
    return std::max(GetMax(-1, base), GetMax(1, base));
}

std::int32_t VRailJaggyKm::GetRunCount(std::int32_t base) const
{
    const double cut = VSingleton<VCalcOptions>::Instance().GetOption(L"CUT_PER_RUN").GetDouble();
    // Written as a negation so that a NaN is refused along with 0 and negative cuts, before the
    // division.
    if (!(cut > 0))
        return 0;
    // The worse rail decides, by its mean plus two deviations. With a mean of 0.04, a deviation of
    // 0.03 and a cut of 0.05, a is 0.10 and (0.10 + 0.1) / 0.05 gives 4 runs.
    const double a = std::max(GetMean(1, base) + 2 * GetSko(1, base), GetMean(-1, base) + 2 * GetSko(-1, base));
    return static_cast<std::int32_t>(std::lround((a + 0.1) / cut));
}

double VRailJaggyKm::GetIndex(std::int32_t side) const
{
    const bool infotrans = DebugOptionValue<debugtags::RAIL_STATE_INDICATOR_INFOTRANS>();
    // One weight per entry of BASES. The option swaps the weights of bases 7 and 15, so the total
    // is 2.8 either way.
    const double weights[] = {2, infotrans ? 0.5 : 0.3, infotrans ? 0.3 : 0.5};
    double total = 0;
    double density = 0;
    double mean = 0;
    for (std::size_t b = 0; b < std::size(BASES); ++b)
    {
        total += weights[b];
        density += weights[b] * GetDensity(side, BASES[b]);
        mean += weights[b] * GetMean(side, BASES[b]);
    }
    // Product of the weighted mean density and the weighted mean value. If only base 2 has values,
    // with density 0.14 and mean 0.07, this is (0.28 / 2.8) * (0.14 / 2.8) = 0.005.
    return (density / total) * (mean / total);
}

// Leaves the table and its body open: rows follow from WriteHtmlRow, and WriteHtmlTable writes the
// closing tags. The headings describe 21 columns, the kilometre, three groups of six and two
// indices, which each row has to match.
void VRailJaggyKm::WriteHtmlTableHead(VUtf8Stream& writer)
{
    writer << L"<table><thead>";
    writer.WriteNewLines(1);
    writer << L"<tr><th rowspan=3>Км</th><th colspan=6>Длинные волны</th><th colspan=6>Средние волны</th>"
              L"<th colspan=6>Короткие волны</th><th colspan=2, rowspan=2>Индекс</th></tr>"
              L"<tr><th colspan=2>Правая нить</th><th colspan=2>Левая нить</th><th rowspan=2>Max</th>"
              L"<th rowspan=2>К-во</th><th colspan=2>Правая нить</th><th colspan=2>Левая нить</th>"
              L"<th rowspan=2>Max</th><th rowspan=2>К-во</th><th colspan=2>Правая нить</th>"
              L"<th colspan=2>Левая нить</th><th rowspan=2>Max</th><th rowspan=2>К-во</th></tr>";
    writer.WriteNewLines(1);
    writer << L"<tr><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Сред.</th>"
              L"<th>СКО</th><th>Сред.</th><th>СКО</th><th>Сред.</th><th>СКО</th><th>Правая нить</th>"
              L"<th>Левая нить</th></tr>";
    writer.WriteNewLines(1);
    writer << L"</thead>";
    writer.WriteNewLines(2);
    writer << L"<tbody>";
    writer.WriteNewLines(1);
}

void VRailJaggyKm::WriteHtmlRow(VUtf8Stream& writer) const
{
    writer << std::fixed << std::setprecision(2);
    writer << L"<tr><td>" << HtmlEscape(name) << L"</td>";
    // Runs against the order of BASES because the headings begin with the long waves; within each
    // group the right rail precedes the left.
    for (std::int32_t base : {15, 7, 2})
    {
        writer << L"<td>" << GetMean(1, base) << L"</td><td>" << GetSko(1, base) << L"</td>";
        writer << L"<td>" << GetMean(-1, base) << L"</td><td>" << GetSko(-1, base) << L"</td>";
        writer << L"<td>" << GetMaxOfSides(base) << L"</td>";
        writer << L"<td>" << GetRunCount(base) << L"</td>";
        writer.WriteNewLines(1);
    }
    writer << L"<td>" << GetIndex(1) << L"</td><td>" << GetIndex(-1) << L"</td>";
    writer.WriteNewLines(1);
    writer << L"</tr>";
    writer.WriteNewLines(2);
}

bool VRailJaggyKm::WriteHtmlTable(const std::wstring& path) const
{
    VUtf8Stream writer;
    // Set before any number is written, as a locale affects only later output.
    writer.Stream().imbue(NumberLocale());
    writer << HtmlPageBegin(L"", L"", 1);
    WriteHtmlTableHead(writer);
    WriteHtmlRow(writer);
    writer << L"</tbody></table>";
    writer.WriteNewLines(1);
    writer << HtmlPageEnd();
    if (writer.SaveToFile(path))
        return true;
    // A failed save is reported by a warning and the result, not by an exception.
    VLogStream(LOG_LEVEL_WARN) << L"Не удалось записать таблицу коротких неровностей: " << path;
    return false;
}

bool WriteSurfaceWaveTable(const std::wstring& csvPath, const std::wstring& htmlPath)
{
    // Errors of the CSV file leave as exceptions from the constructor; false means only that the
    // HTML file was not saved.
    return VRailJaggyKm(csvPath).WriteHtmlTable(htmlPath);
}

void VRailJaggyKmList::Unload()
{
    // Clearing the flag makes the next Load compute again.
    loaded = false;
    items.clear();
}

// Appends to items without clearing them, which Load does beforehand. A trip without coordinates
// adds nothing, and Load still reports success.
void VRailJaggyKmList::Calculate(VDataSet& dataSet)
{
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    if (coordinates.GetCount() == 0)
        return;
    // Shared by all kilometres, so the joints and crossovers are gathered and sorted only once.
    const VRailJaggyKm::VFrameSource source(dataSet);
    const double first = coordinates.GetItem(0);
    const double last = coordinates.GetLastValue();
    // The limits are put in ascending order in case the coordinate falls along the trip.
    for (const VAprinfoKmRecord& km : dataSet.GetAprinfo().GetKmList(std::min(first, last), std::max(first, last), true))
        items.push_back(VRailJaggyKm((ClassicFormat(L"%1%") % km.km).str(), source, km.base, km.end));
}

bool VRailJaggyKmList::Load(VDataSet& dataSet)
{
    // While a result is held, the data set passed in is not looked at; call Unload first to
    // compute for another one.
    if (loaded)
        return true;
    if (!dataSet.Load(ABS_COORD))
        return false;
    // The results of these loads and of those for joints, marks and side tracks are not checked:
    // only the coordinate and the six impulse channels can make Load fail.
    dataSet.Load(ZAZOR_LEFT);
    dataSet.Load(ZAZOR_RIGHT);
    if (!dataSet.IsLoaded(COMPLEX_JOINTS))
        dataSet.Load(COMPLEX_JOINTS);
    // The joints of the operator marks are those of the trip, whatever was requested before.
    dataSet.Load(OP_MARKS);
    dataSet.Load(SIDEWAYS);
    // Last, so that the data set's error names a channel that failed.
    for (std::size_t k = 0; k < STAT_COUNT; ++k)
        if (!dataSet.Load(GetImpulseSourceCode(BaseOf(k), SideOf(k))))
            return false;
    // Also removes kilometres left by a Calculate that threw part-way, since loaded is set only
    // after it returns.
    items.clear();
    Calculate(dataSet);
    loaded = true;
    return true;
}
