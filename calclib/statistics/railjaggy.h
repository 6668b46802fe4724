#pragma once

// Per-kilometre statistics of the short irregularities of the rolling surface (RAIL_JAGGY_KM_LIST):
// for both rails and the three measured bases (2, 7 and 15 tenths of a metre) the mean, deviation,
// largest value and share of the frames whose value lies inside the irregularity band of the set
// speed, the passes of a rail-grinding machine they call for and a rail-state index per rail.

#include <cstdint>
#include <deque>
#include <string>

class VDataSet;
class VUtf8Stream;

// One statistic of one rail side and one base.
struct VRailJaggyStat
{
    // The largest counted value; 0 when nothing was counted.
    double max = 0;
    double mean = 0;
    // The population standard deviation.
    double sko = 0;
    // Counted frames divided by the frames of the kilometre (the data lines of a CSV record).
    double density = 0;
    // 2, 7 or 15 tenths of a metre.
    std::int32_t base = 0;
    // -1 left, +1 right.
    std::int32_t side = 0;
};

// The statistics of one kilometre, in the order (2, -1), (2, +1), (7, -1), (7, +1), (15, -1),
// (15, +1). Accessors of a side and base the record holds no statistic of give 0.
class VRailJaggyKm
{
public:
    // The kilometre [start, end] of the data set's trip: the frames of start and end clamped to
    // the trip, whose coordinates become start and end. Frames on a switch, near a joint (the
    // complex joints with JOINT_COORDINATE_SOURCE "КОС", else the operator marks the data set
    // holds, within JOINT_DETECTION_RANGE) or on a crossover are skipped; of the others each
    // short-irregularity channel (IMPULSE_SOURCE) counts its value when it lies strictly inside
    // the band of its base at the frame's set speed. The channels must be loaded.
    VRailJaggyKm(const std::wstring& name, VDataSet& dataSet, double start, double end);
    // The record of a CSV file: lines of at least nine fields separated by ";" (shorter lines are
    // skipped), field 0 an integer, fields 3 to 8 the short, medium and long values of the left
    // and right rail, counted in the bands of 100 km/h. No name, start 0, end 1000. Throws
    // VSimpleException when the file cannot be read or a field of a data line is not a number.
    explicit VRailJaggyKm(const std::wstring& csvPath);

    const std::wstring& GetName() const { return name; }
    double GetStart() const { return start; }
    double GetEnd() const { return end; }
    const std::deque<VRailJaggyStat>& GetStats() const { return stats; }

    double GetMax(std::int32_t side, std::int32_t base) const;
    double GetMean(std::int32_t side, std::int32_t base) const;
    double GetSko(std::int32_t side, std::int32_t base) const;
    double GetDensity(std::int32_t side, std::int32_t base) const;
    // The larger maximum of both sides.
    double GetMaxOfSides(std::int32_t base) const;
    // Passes of the grinding machine: round((a + 0.1) / CUT_PER_RUN), a the larger of mean + 2 sko
    // of both sides; 0 when CUT_PER_RUN is not positive.
    std::int32_t GetRunCount(std::int32_t base) const;
    // The weighted density times the weighted mean of the side, each over the sum of the weights
    // (2, 0.5, 0.3 for bases 2, 7, 15 with RAIL_STATE_INDICATOR_INFOTRANS, else 2, 0.3, 0.5).
    double GetIndex(std::int32_t side) const;

    // The table of the kilometre statistics: "<table><thead>", the three header rows and
    // "<tbody>"; one row per record follows, then "</tbody></table>".
    static void WriteHtmlTableHead(VUtf8Stream& writer);
    // The record's row: its name, then per base 15, 7 and 2 the mean and deviation of the right
    // and the left rail, the larger maximum and the passes, then the right and left index: 21
    // cells, the numbers in fixed notation with 2 decimals.
    void WriteHtmlRow(VUtf8Stream& writer) const;
    // The page of one table row (head rows, then the record's row), written whole or not at all.
    // False, with a warning in the log, when the file cannot be written.
    bool WriteHtmlTable(const std::wstring& path) const;

private:
    friend class VRailJaggyKmList;
    // What the records of a trip are computed from, gathered once for all of them.
    struct VFrameSource;
    VRailJaggyKm(const std::wstring& name, const VFrameSource& source, double start, double end);

    const VRailJaggyStat* Find(std::int32_t side, std::int32_t base) const;

    std::wstring name;
    double start = 0;
    double end = 0;
    std::deque<VRailJaggyStat> stats;
};

// Reads the CSV file into a record and writes its table page to htmlPath; false (with a warning
// in the log) when the page cannot be written. Throws as the CSV constructor does.
bool WriteSurfaceWaveTable(const std::wstring& csvPath, const std::wstring& htmlPath);

// The kilometre records of a trip, in kilometre order along it; computed once.
class VRailJaggyKmList
{
public:
    bool IsLoaded() const { return loaded; }
    // Back to an empty list, not loaded.
    void Unload();

    // Appends a record per a-priori kilometre over the trip, the first and last cut to it.
    void Calculate(VDataSet& dataSet);
    // True at once when loaded. Otherwise loads the coordinate, the gap lists, the complex joints,
    // the operator marks, the side tracks and the six short-irregularity channels, and computes
    // the list when the coordinate and the channels loaded; false, not loaded, with the data
    // set's last error naming what failed, when they did not.
    bool Load(VDataSet& dataSet);

    std::size_t GetCount() const { return items.size(); }
    // Throws std::out_of_range beyond the count.
    const VRailJaggyKm& GetItem(std::size_t index) const { return items.at(index); }

private:
    bool loaded = false;
    std::deque<VRailJaggyKm> items;
};
