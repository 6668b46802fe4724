/*
 * Converts a mapped recording into a new trip file. The median coordinate step decides which
 * records are kept; the result is one list of record numbers, put in the order of a growing
 * coordinate, through which the parameter channels and the marks are then read, so they share one
 * length and order. ImportStationTrail computes the coordinates separately, because they may have
 * to be mirrored, and passes them along with the list. The data set is created, filled, saved and
 * closed under a temporary name before the commit, and the source stays mapped until then.
 */
#include "calclib/inm/importstationtrail.h"

#include "baselib/core/version.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/stats/medianaccumulator.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/tripheader.h"
#include "calclib/frames/inmfields.h"
#include "calclib/history/operationrecord.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/mappedfile.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t RECORD_SIZE = VInmFrame::SIZE;
constexpr std::uint64_t MIN_RECORDS = 100;
constexpr std::int32_t VERSION = 1;

// Offsets of the record fields the import takes.
constexpr std::size_t COORDINATE = InmOffsetAs<double>("absCoord");
// The record holds these flags as two 16-bit halves; FillParameters joins them into one 32-bit
// value.
constexpr std::size_t CORRUPT_LOW = InmOffsetAs<std::uint16_t>("corrupt");
constexpr std::size_t CORRUPT_HIGH = InmOffsetAs<std::uint16_t>("corrupt2");
constexpr std::size_t BUTTONS_LOW = InmOffsetAs<std::uint8_t>("buttons");
constexpr std::size_t BUTTONS_HIGH = InmOffsetAs<std::uint8_t>("buttons2");
constexpr std::size_t DPP_FIELD = InmOffsetAs<std::uint32_t>("dpp");
constexpr std::size_t GPS_STATUS_FIELD = InmOffsetAs<std::uint16_t>("gpsStat");

struct VFloatField
{
    std::int32_t code;
    std::size_t offset;
};

// A code added here must also go into PARAMETER_CODES, or its channel is filled but not marked as
// changed.
constexpr VFloatField FLOAT_FIELDS[] = {
    {SPEED, InmOffsetAs<float>("speed")},           {WIDTH, InmOffsetAs<float>("width")},
    {WIDTH_FRONT, InmOffsetAs<float>("widthFront")}, {WIDTH_BACK, InmOffsetAs<float>("widthBack")},
    {LEVEL, InmOffsetAs<float>("level")},           {CURV, InmOffsetAs<float>("curv")},
    {GRADIENT, InmOffsetAs<float>("grad")},         {KURS, InmOffsetAs<float>("kurs")},
    {PIT_LEFT, InmOffsetAs<float>("pitLeft")},      {PIT_RIGHT, InmOffsetAs<float>("pitRight")},
    {RICH_LEFT, InmOffsetAs<float>("richLeft")},    {RICH_RIGHT, InmOffsetAs<float>("richRight")},
    {WEAR_LEFT, InmOffsetAs<float>("wearLeft")},    {WEAR_RIGHT, InmOffsetAs<float>("wearRight")},
};

struct VDoubleField
{
    std::int32_t code;
    std::size_t offset;
};

constexpr VDoubleField GPS_FIELDS[] = {
    {GPS_LATITUDE, InmOffsetAs<double>("gpsLat")},
    {GPS_LONGITUDE, InmOffsetAs<double>("gpsLong")},
    {GPS_ALTITUDE, InmOffsetAs<double>("gpsAlt")},
    {GPS_TIME, InmOffsetAs<double>("gpsTime")},
};

constexpr VFloatField GAP_FIELDS[] = {
    {ZAZOR_LEFT, InmOffsetAs<float>("zazorLeft")},
    {ZAZOR_RIGHT, InmOffsetAs<float>("zazorRight")},
    {MAG_ZAZOR_LEFT, InmOffsetAs<float>("mzLeft")},
    {MAG_ZAZOR_RIGHT, InmOffsetAs<float>("mzRight")},
};

// The codes the new file stores, in the order they are marked for the save.
constexpr std::int32_t PARAMETER_CODES[] = {ABS_COORD, CORRUPT_BLOCK, SPEED,     WIDTH,        WIDTH_FRONT, WIDTH_BACK,
                                            LEVEL,     CURV,          GRADIENT,  KURS,         PIT_LEFT,    PIT_RIGHT,
                                            RICH_LEFT, RICH_RIGHT,    WEAR_LEFT, WEAR_RIGHT,   DPP,         GPS_LATITUDE,
                                            GPS_LONGITUDE, GPS_ALTITUDE, GPS_TIME, GPS_STATUS};

const wchar_t SKIPPED_HEADER[] = L"Участки с некорректной координатой (часть измерений пропущена)\n";

// A copy instead of a pointer cast: it works at an offset that is not aligned for T. The bytes are
// taken in the machine's own order.
template <class T>
T Field(const std::uint8_t* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

// The whole records of a measurement file, mapped read-only for as long as the object lives.
class VInmRecords
{
public:
    // The view is released here, before the member file is destroyed.
    ~VInmRecords()
    {
        if (view != nullptr)
            file.UnmapView(view);
    }

    // "Файл не доступен" when the file does not open or its records cannot be mapped, "Число
    // кадров в файле меньше 100" when it holds fewer than 100 whole records; empty otherwise.
    std::wstring Open(const std::wstring& path)
    {
        if (!file.Open(path, VMappedFile::MODE_READ))
            return L"Файл не доступен";
        // The division drops an incomplete last record: with 512-byte records, 51300 bytes give
        // 100 records and 100 bytes are left out.
        count = file.GetSize() / RECORD_SIZE;
        if (count < MIN_RECORDS)
            return L"Число кадров в файле меньше 100";
        view = file.MapView(0, static_cast<std::size_t>(count * RECORD_SIZE));
        if (view == nullptr)
            return L"Файл не доступен";
        return std::wstring();
    }

    std::uint64_t GetCount() const { return count; }
    // No range check: i must be below GetCount() after a successful Open, and the pointer ends
    // with the mapping.
    const std::uint8_t* Record(std::uint64_t i) const { return static_cast<const std::uint8_t*>(view) + i * RECORD_SIZE; }
    double Coordinate(std::uint64_t i) const { return Field<double>(Record(i), COORDINATE); }

private:
    VMappedFile file;
    void* view = nullptr;
    std::uint64_t count = 0;
};

// The typical step of the coordinate from record to record: Boost's P² estimate of the median
// of the steps. A step that is not a number (a record without a coordinate) would make every
// later estimate one too, and so the whole file unreadable: it is left out.
double TypicalStep(const VInmRecords& records)
{
    VMedianAccumulator median;
    double previous = records.Coordinate(0);
    for (std::uint64_t i = 1; i < records.GetCount(); ++i)
    {
        const double x = records.Coordinate(i);
        const double step = x - previous;
        if (std::isfinite(step))
            median.Put(step);
        // The previous value moves on even when the step was left out, so one record without a
        // coordinate costs two steps, the one into it and the one out of it.
        previous = x;
    }
    return median.GetMedian();
}

// The records whose step from the record before has the sign of the typical step and lies
// between a quarter and four times its size; record 0 has no step and is never kept.
std::vector<std::uint64_t> SelectRecords(const VInmRecords& records, double typical)
{
    std::vector<std::uint64_t> kept;
    // For a typical step of -0.2 the bounds are 0.05 and 0.8: a step of -0.3 is kept, 0.3 has the
    // wrong sign and -1 is too long.
    const double low = 0.25 * std::abs(typical);
    const double high = 4 * std::abs(typical);
    double previous = records.Coordinate(0);
    for (std::uint64_t i = 1; i < records.GetCount(); ++i)
    {
        const double x = records.Coordinate(i);
        const double step = x - previous;
        // A typical step of 0 keeps nothing, since the product is not above 0; a step that is NaN
        // fails the comparisons too.
        if (step * typical > 0 && std::abs(step) >= low && std::abs(step) <= high)
            kept.push_back(i);
        // The next step is taken from the record before, not from the last one kept, so a jump
        // costs one record: with a typical step of 1, the coordinates 10, 11, 500, 501 lose 500
        // and keep 501.
        previous = x;
    }
    return kept;
}

// "a - b" and a line feed for every two neighbouring kept records with records dropped between.
std::wstring SkippedStretches(const std::vector<std::uint64_t>& kept)
{
    // Kept records 5, 6, 9 give "6 - 9": the numbers are those of the kept neighbours, and 7 and 8
    // were dropped. Records dropped before the first or after the last kept one are not listed.
    std::wstring lines;
    for (std::size_t j = 1; j < kept.size(); ++j)
        if (kept[j] - kept[j - 1] > 1)
            lines += std::to_wstring(kept[j - 1]) + L" - " + std::to_wstring(kept[j]) + L"\n";
    return lines;
}

// Creates the channel with count zero values, marks the code as loaded and returns the storage for
// the caller to fill. Marking it as changed is left to the end of FillParameters.
template <class T>
std::span<T> Channel(VDataSet& dataSet, VTemplateParameter<T>& parameter, std::int32_t code, std::size_t count)
{
    parameter.Create(count, VERSION, T{});
    dataSet.SetLoaded(code);
    return parameter.Rewrite(VERSION);
}

void FillParameters(VDataSet& dataSet, const VInmRecords& records, const std::vector<std::uint64_t>& kept,
                    const std::vector<double>& coordinates, bool reversed)
{
    const std::size_t n = kept.size();
    std::span<double> x = Channel(dataSet, dataSet.GetAbsCoord(), ABS_COORD, n);
    // Taken from the list and not from the records, whose coordinates lack the mirroring done in
    // ImportStationTrail.
    std::copy(coordinates.begin(), coordinates.end(), x.begin());

    std::span<unsigned int> corrupt = Channel(dataSet, dataSet.GetCorruptBlock(CORRUPT_BLOCK), CORRUPT_BLOCK, n);
    std::span<unsigned int> dpp = Channel(dataSet, dataSet.GetUlongParameter(DPP), DPP, n);
    std::span<unsigned short> gpsStatus = Channel(dataSet, dataSet.GetUshortParameter(GPS_STATUS), GPS_STATUS, n);
    for (std::size_t j = 0; j < n; ++j)
    {
        const std::uint8_t* record = records.Record(kept[j]);
        // High 0x0001 and low 0x8000 give 0x00018000. The cast comes before the shift, because a
        // 16-bit value would be widened to a signed int and 0x8000 << 16 does not fit one.
        corrupt[j] = static_cast<unsigned int>(Field<std::uint16_t>(record, CORRUPT_HIGH)) << 16 |
                     Field<std::uint16_t>(record, CORRUPT_LOW);
        dpp[j] = Field<std::uint32_t>(record, DPP_FIELD);
        gpsStatus[j] = Field<std::uint16_t>(record, GPS_STATUS_FIELD);
    }

    for (const VFloatField& field : FLOAT_FIELDS)
    {
        VParameter& parameter = dataSet.GetParameter(field.code);
        std::span<float> values = Channel(dataSet, parameter, field.code, n);
        // Read against the direction of the recording, the gradient changes its sign.
        const float sign = field.code == GRADIENT && reversed ? -1.0f : 1.0f;
        for (std::size_t j = 0; j < n; ++j)
            values[j] = sign * Field<float>(records.Record(kept[j]), field.offset);
        parameter.ResetCaches();
    }
    for (const VDoubleField& field : GPS_FIELDS)
    {
        std::span<double> values = Channel(dataSet, dataSet.GetDoubleParameter(field.code), field.code, n);
        for (std::size_t j = 0; j < n; ++j)
            values[j] = Field<double>(records.Record(kept[j]), field.offset);
    }
    for (std::int32_t code : PARAMETER_CODES)
        dataSet.MarkChanged(code);
}

void FillMarks(VDataSet& dataSet, const VInmRecords& records, const std::vector<std::uint64_t>& kept)
{
    std::vector<VOpMark> marks;
    std::vector<VMagZazor> magnetic;
    for (std::size_t j = 0; j < kept.size(); ++j)
    {
        const std::uint8_t* record = records.Record(kept[j]);
        const std::uint8_t high = Field<std::uint8_t>(record, BUTTONS_HIGH);
        VOpMark mark;
        // The code is the high byte times 256 plus the low byte: 0x02 and 0x01 give 0x0201. The
        // mark gets j, its place in the new file, not the number of the source record.
        if (mark.FromMarkCode(static_cast<std::uint16_t>(Field<std::uint8_t>(record, BUTTONS_LOW) | high << 8), j))
            marks.push_back(mark);
        VMagZazor gap;
        if (gap.FromMarkByte(high, j))
            magnetic.push_back(gap);
    }
    // Taken before the moves below empty the vectors. An empty list still counts as loaded but is
    // not marked as changed.
    const bool hasMarks = !marks.empty();
    const bool hasMagnetic = !magnetic.empty();
    dataSet.GetOpMarks().Assign(std::move(marks), kept.size());
    dataSet.SetLoaded(OP_MARKS);
    dataSet.GetMagZazors().Assign(std::move(magnetic), kept.size());
    dataSet.SetLoaded(MAG_ZAZOR);
    if (hasMarks)
        dataSet.MarkChanged(OP_MARKS);
    if (hasMagnetic)
        dataSet.MarkChanged(MAG_ZAZOR);

    std::vector<float> series(kept.size());
    for (const VFloatField& field : GAP_FIELDS)
    {
        for (std::size_t j = 0; j < kept.size(); ++j)
            series[j] = Field<float>(records.Record(kept[j]), field.offset);
        // The local pointer keeps the flags alive while FromChannel uses the raw one.
        const std::shared_ptr<VParameterCorrupt> flags = dataSet.GetCorruptFlags().GetFlags(field.code);
        dataSet.GetZazorList(field.code).FromChannel(series, flags.get());
        dataSet.SetLoaded(field.code);
        dataSet.MarkChanged(field.code);
    }
}

} // namespace

std::wstring ImportStationTrail(const VImportStationTrailParams& params, const std::wstring& carNumber)
{
    std::vector<std::uint64_t> kept;
    std::vector<double> coordinates;
    double typical = 0;
    std::wstring skipped;
    VTime rideTime;
    {
        // Declared first in the block, so the mapping outlasts what reads it and is released when
        // the block ends.
        VInmRecords records;
        if (std::wstring error = records.Open(params.SourceFile.GetPath()); !error.empty())
            return error;
        typical = TypicalStep(records);
        kept = SelectRecords(records, typical);
        if (kept.empty())
            return L"Файл не содержит корректных измерений";
        // Must come before the reversal: with falling record numbers the unsigned differences
        // would wrap and look like gaps.
        skipped = SkippedStretches(kept);
        if (typical < 0)
            std::reverse(kept.begin(), kept.end());
        coordinates.resize(kept.size());
        for (std::size_t j = 0; j < kept.size(); ++j)
            coordinates[j] = records.Coordinate(kept[j]);
        // A backward jump among the dropped records can leave the ends the wrong way round.
        const double first = coordinates.front();
        const double last = coordinates.back();
        // Mirrors the coordinates within the same range: 300, 301, 200, 201 become 201, 200, 301,
        // 300, so the first is now the smaller end.
        if (first > last)
            for (double& x : coordinates)
                x = first + last - x;
        // Kms are laid over the whole range: a range no ride can have would take them without end.
        if (!IsRideCoordinateRange(coordinates.front(), coordinates.back()))
            return L"Файл не содержит корректных измерений";
        VFileStamp stamp;
        if (params.SourceFile.GetInfo(&stamp))
            rideTime.SetTimeT(stamp.lastWriteTime);

        // Made under a temporary name, the file takes the target's name only once it is whole.
        VFileReplacement replacement(ToNativePath(params.TargetFile.GetPath()));
        if (!replacement.Create())
            return L"Не удалось создать файл (" + params.TargetFile.GetPath() + L")";
        // Declared after the replacement, so on an early return the data set is destroyed first.
        const boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
        if (!dataSet->CreateFile(VFileName(Utf8ToWString(replacement.GetPath()))))
            return dataSet->GetLastError();

        dataSet->SetDataSource(params.SourceFile.GetName());
        dataSet->SetStationWay(params.StationCode, params.StationName, params.ParkName, params.WayCode);
        dataSet->GetHeader().SetFrameCount(static_cast<std::uint32_t>(kept.size()));
        if (!carNumber.empty())
            dataSet->SetCarNumber(carNumber);
        dataSet->SetTripDate(rideTime);
        // The records are now stored by growing coordinate; the sign of the typical step still
        // tells which way they were recorded.
        dataSet->SetMoveDirection(typical > 0 ? 1 : -1);

        dataSet->GetAprinfo().MakeManual(coordinates.front(), coordinates.back(), 0);
        dataSet->SetLoaded(APRINFO);
        dataSet->MarkChanged(APRINFO);

        FillParameters(*dataSet, records, kept, coordinates, typical < 0);
        FillMarks(*dataSet, records, kept);

        VTime now;
        now.Now();
        // Add takes the data set's open file, so the history entry has to come before CloseFile.
        if (!dataSet->GetHistory().Add(dataSet->GetFile(), OPERATION_FILE_CREATED,
                                       L"Файл создан в программе Следикс " + GetVersionWithBuild() + L" " +
                                           now.ToWStringRu(2)))
            return dataSet->GetHistory().GetStatus();
        dataSet->SetLoaded(HISTORY);
        dataSet->MarkChanged(HISTORY);

        const bool saved = dataSet->Save();
        // The file is closed before the result of the save is looked at, so it is no longer open
        // when Commit gives it the target's name.
        dataSet->CloseFile();
        if (!saved)
            return dataSet->GetLastError();
        if (!replacement.Commit())
            return L"Не удалось записать файл (" + params.TargetFile.GetPath() + L")";
    }
    // A text here still means success: the file is in place and some stretches were dropped. The
    // header line sets it apart from the error texts.
    return skipped.empty() ? std::wstring() : SKIPPED_HEADER + skipped;
}
