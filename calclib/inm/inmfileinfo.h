#pragma once

// What an INM measurement file holds, for the operator's information page: size and record
// count, the first and the last valid record (coordinate, odometer, system coordinate, time
// base, satellite position), the record version and ride time, and statistics of speed, gauges
// and odometer deltas over the records between them. Failures are kept as a state that the
// table reports; nothing is thrown.

#include "calclib/inm/inmrecorddump.h"
#include "t6flib/files/filename.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Mean, population deviation and median of samples.
struct VSampleStatistics
{
    double mean = 0;
    double deviation = 0;
    // The sample at position n/2 in sorted order (the upper middle one for an even count).
    double median = 0;
    std::vector<double> samples;

    // All three 0 without samples. Reorders the samples.
    void Compute();
};

// The mean (kind 0), mean / median (1), mean / deviation (2) or mean / median / deviation (3),
// fixed with 6 decimals and a point; empty for any other kind.
std::wstring FormatStatistics(const VSampleStatistics& statistics, int kind);

// The first or the last valid record of a file.
struct VInmBoundFrame
{
    static constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t index = NONE;
    double coordinate = 0;
    std::uint32_t dpp = 0;
    std::uint32_t sysCoord = 0;
    std::uint32_t timeBase = 0;
    double latitude = 0; // radians
    double longitude = 0;
    double altitude = 0;
    std::int32_t gnssTime = 0;
    std::uint16_t gnssStatus = 0;

    // Latitude, longitude and satellite time all non-zero (NaN counts as non-zero).
    bool HasGnss() const;
    // "lat / long / alt / time", the angles in degrees; a latitude beyond 3.15 rad as " -- / ".
    std::wstring FormatGnss() const;
};

class VInmFileInfo
{
public:
    enum VState
    {
        STATE_CORRECT = 0,
        STATE_MISSING = 1,
        STATE_NOT_READABLE = 2,
        STATE_BAD_RECORD = 3
    };
    // The sample sets, in this order.
    enum VSample
    {
        SAMPLE_GAUGE,
        SAMPLE_GAUGE_FRONT,
        SAMPLE_GAUGE_BACK,
        SAMPLE_GAUGE_PROFILE,
        SAMPLE_DPP_WEAR,
        SAMPLE_DPP_PROFILE,
        SAMPLE_SPEED,
        SAMPLE_COUNT
    };
    static constexpr std::size_t RECORD_SIZE = 512;

    VInmFileInfo() = default;
    VInmFileInfo(const VInmFileInfo&) = delete;
    VInmFileInfo& operator=(const VInmFileInfo&) = delete;

    // Stores the name, reads size and times, opens the file for reading at its start. False
    // with state 1 when the file does not exist, 2 when it cannot be opened or is no regular file.
    bool Open(const VFileName& file);
    // The first and the last valid record (coordinate inside (0, 20,000,000)), the satellite
    // data nearest them, the version and ride time of the last. False without a change when the
    // file is not open; false with state 3 and the file closed when a record cannot be read.
    bool FindBounds();
    // Only the version of the last valid record (0 without one), searched back from the end
    // without the satellite search of FindBounds: what a dump of the records needs. False when
    // the file is not open; false with state 3 and the file closed when a record cannot be read.
    bool FindLastVersion();
    // The sample sets over the records from the first to the last valid one. False when the file
    // is not open; false with state 3 and the file closed when a record cannot be read or there
    // is no valid record.
    bool CollectStatistics();
    // Open, FindBounds, CollectStatistics up to the first that fails; closes the file when all
    // succeed.
    bool Load(const std::wstring& path);
    void Close();
    // The information rows: HTML table rows, or plain lines "label value".
    void WriteTable(bool html, std::wostream& out) const;

    const VFileName& GetFileName() const { return fileName; }
    const VFileStamp& GetFileStamp() const { return stamp; }
    std::uint64_t GetFrameCount() const { return frameCount; }
    std::int64_t GetRideTime() const { return rideTime; }
    // The whole version word of the last valid record, 0 without one.
    std::uint32_t GetVersion() const { return version; }
    int GetState() const { return state; }
    bool IsStatisticsReady() const { return statisticsReady; }
    const VInmBoundFrame& GetFirst() const { return first; }
    const VInmBoundFrame& GetLast() const { return last; }
    const VSampleStatistics& GetStatistics(VSample sample) const { return statistics[sample]; }
    // The open file, for reading its records in blocks (VInmRecordBlock).
    std::ifstream& GetInput() { return input; }
    bool IsOpen() const { return input.is_open(); }

private:
    // Records searched at once by the bound search.
    static constexpr std::uint64_t SCAN_BLOCK = 256;

    // The first record from the index on, forward or back, that passes the test, and its index
    // (NONE when none does); false with state 3 and the file closed when a record cannot be read.
    bool FindRecord(std::uint64_t from, bool forward, bool (*test)(const std::uint8_t*), std::uint64_t& found,
                    const std::uint8_t*& record);
    void Fail();

    VFileName fileName;
    VFileStamp stamp{0, 0, 0};
    std::uint64_t frameCount = 0;
    std::ifstream input;
    std::int64_t rideTime = 0;
    std::uint32_t version = 0;
    bool statisticsReady = false;
    int state = STATE_CORRECT;
    VInmBoundFrame first;
    VInmBoundFrame last;
    std::array<VSampleStatistics, SAMPLE_COUNT> statistics;
    VInmRecordBlock scanBlock;
};

// The information page of an INM file: the rows between a table's tags on a UTF-8 HTML page,
// written whole at the page path and opened with the command template (OpenWithShell). False,
// with the page not opened, when the page cannot be written; throws what OpenWithShell throws.
bool WriteInmInfoPage(const std::wstring& inmPath, const std::wstring& pagePath, const std::wstring& openCommand);
// The same page written whole at the page path and not opened; false when it cannot be written.
bool SaveInmInfoPage(const std::wstring& inmPath, const std::wstring& pagePath);
