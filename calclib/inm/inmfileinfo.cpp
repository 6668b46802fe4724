/*
 * Describes a recording as an HTML or plain table: its bounds, satellite data and statistics. Load
 * runs the steps in a fixed order, since the search for the bounds needs the open stream and the
 * frame count, and the statistics run from the first to the last bound found. A failed read closes
 * the stream and sets the state. The table is written from the stored state and figures without
 * the stream, and stops at the point where the state says no more is known.
 */
#include "calclib/inm/inmfileinfo.h"

#include "baselib/html/htmlpage.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/frames/inmfields.h"
#include "calclib/inm/inmrecorddump.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>

namespace {

// Records read at once by the statistics.
constexpr std::size_t STATISTICS_BLOCK = 1024;

std::wostringstream NumberStream()
{
    std::wostringstream text;
    text.imbue(NumberLocale());
    return text;
}

// The bounds are exclusive, and a NaN fails both comparisons, so a coordinate of 0 or NaN makes
// the record invalid.
bool IsValidRecord(const std::uint8_t* record)
{
    const double coordinate = ReadInmField<double>(record, InmOffsetAs<double>("absCoord"));
    return coordinate > 0 && coordinate < 20000000;
}

bool HasGnssData(double latitude, double longitude, std::int32_t time)
{
    // A NaN compares unequal to 0, so it counts as data.
    return latitude != 0 && longitude != 0 && time != 0;
}

// The time is converted to int32 before the test, the same way TakeGnss stores it, so a record
// found here also passes HasGnss.
bool IsGnssRecord(const std::uint8_t* record)
{
    return HasGnssData(ReadInmField<double>(record, InmOffsetAs<double>("gpsLat")),
                       ReadInmField<double>(record, InmOffsetAs<double>("gpsLong")),
                       TruncateInmInt32(ReadInmField<double>(record, InmOffsetAs<double>("gpsTime"))));
}

// Kept apart from TakeGnss, because a bound's position and its satellite data may come from
// different records.
void TakePosition(VInmBoundFrame& bound, std::uint64_t index, const std::uint8_t* record)
{
    bound.index = index;
    bound.coordinate = ReadInmField<double>(record, InmOffsetAs<double>("absCoord"));
    bound.dpp = ReadInmField<std::uint32_t>(record, InmOffsetAs<std::uint32_t>("dpp"));
    bound.sysCoord = ReadInmField<std::uint32_t>(record, InmOffsetAs<std::uint32_t>("raSysCoord"));
    bound.timeBase = ReadInmField<std::uint32_t>(record, InmOffsetAs<std::uint32_t>("torv6Time"));
}

void TakeGnss(VInmBoundFrame& bound, const std::uint8_t* record)
{
    bound.latitude = ReadInmField<double>(record, InmOffsetAs<double>("gpsLat"));
    bound.longitude = ReadInmField<double>(record, InmOffsetAs<double>("gpsLong"));
    bound.altitude = ReadInmField<double>(record, InmOffsetAs<double>("gpsAlt"));
    bound.gnssTime = TruncateInmInt32(ReadInmField<double>(record, InmOffsetAs<double>("gpsTime")));
    bound.gnssStatus = ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("gpsStat"));
}

} // namespace

// Sums the mean first, as the deviation needs it, and divides the squares by n. The median step
// reorders the samples, so their recording order is lost. For 1, 2, 3, 4 the mean is 2.5, the
// deviation the root of 5 / 4, about 1.118, and the median the element at index 2, which is 3. No
// samples leave three zeros.
void VSampleStatistics::Compute()
{
    mean = deviation = median = 0;
    if (samples.empty())
        return;
    const double n = double(samples.size());
    double sum = 0;
    for (double sample : samples)
        sum += sample;
    mean = sum / n;
    double squares = 0;
    for (double sample : samples)
        squares += (sample - mean) * (sample - mean);
    deviation = std::sqrt(squares / n);
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    median = *middle;
}

// Kind 0 gives the mean, 1 adds the median, 2 adds the deviation and 3 adds both in that order;
// other kinds give an empty text.
std::wstring FormatStatistics(const VSampleStatistics& statistics, int kind)
{
    if (kind < 0 || kind > 3)
        return {};
    std::wostringstream text = NumberStream();
    text << std::fixed << std::setprecision(6) << statistics.mean;
    if (kind == 1 || kind == 3)
        text << L" / " << statistics.median;
    if (kind == 2 || kind == 3)
        text << L" / " << statistics.deviation;
    return text.str();
}

bool VInmBoundFrame::HasGnss() const
{
    return HasGnssData(latitude, longitude, gnssTime);
}

// Latitude and longitude are held in radians and shown in degrees: a latitude of 0.5 becomes
// 28.647890.
std::wstring VInmBoundFrame::FormatGnss() const
{
    constexpr double pi = 3.141592653589793;
    std::wostringstream text = NumberStream();
    // A latitude beyond half a turn is no position; the fixed notation of a latitude shown stays
    // for the rest, without one they follow in the default notation.
    if (std::fabs(latitude) > 3.15)
        text << L" -- / ";
    else
        text << std::fixed << std::setprecision(6) << latitude * 180 / pi << L" / ";
    text << longitude * 180 / pi << L" / " << altitude << L" / " << gnssTime;
    return text.str();
}

bool VInmFileInfo::Open(const VFileName& file)
{
    fileName = file;
    if (!file.Exists())
    {
        Close();
        state = STATE_MISSING;
        return false;
    }
    file.GetInfo(&stamp);
    // Set before the open, so the table can show the size and the count for a file that cannot be
    // read. An incomplete last record is not counted.
    frameCount = stamp.size > 0 ? std::uint64_t(stamp.size) / RECORD_SIZE : 0;
    Close();
    // Closing keeps the stream's end and error flags from an earlier file; they are cleared before
    // the next open.
    input.clear();
    // A folder or a device opens too, but holds no records to read.
    if (stamp.size >= 0)
        input.open(file.GetFsPath(), std::ios::binary);
    if (!input.is_open())
    {
        Close();
        state = STATE_NOT_READABLE;
        return false;
    }
    input.seekg(0);
    state = STATE_CORRECT;
    return true;
}

void VInmFileInfo::Close()
{
    if (input.is_open())
        input.close();
}

void VInmFileInfo::Fail()
{
    Close();
    state = STATE_BAD_RECORD;
}

// False means a failed read; a search without a hit returns true with found as NONE. The record
// points into scanBlock and holds until the next call, so the callers copy its fields first. A
// start at frameCount or beyond ends a forward search at once, as in an empty file.
bool VInmFileInfo::FindRecord(std::uint64_t from, bool forward, bool (*test)(const std::uint8_t*),
                              std::uint64_t& found, const std::uint8_t*& record)
{
    found = VInmBoundFrame::NONE;
    record = nullptr;
    // Whole blocks: a file without satellite data is read through once, not record by record.
    std::uint64_t next = from;
    while (forward ? next < frameCount : next != VInmBoundFrame::NONE)
    {
        // With blocks of 4, a backward search from record 9 reads 6 to 9, then 2 to 5, then 0 and
        // 1; within a block the records are tested from the end given by the direction.
        const std::uint64_t begin = forward ? next : next - std::min<std::uint64_t>(next, SCAN_BLOCK - 1);
        const std::uint64_t end = forward ? std::min<std::uint64_t>(frameCount, next + SCAN_BLOCK) : next + 1;
        if (!scanBlock.Read(input, begin, std::size_t(end - begin)))
        {
            Fail();
            return false;
        }
        for (std::uint64_t k = 0; k < end - begin; ++k)
        {
            const std::uint64_t index = forward ? begin + k : end - 1 - k;
            if (test(scanBlock.GetRecord(std::size_t(index - begin))))
            {
                found = index;
                record = scanBlock.GetRecord(std::size_t(index - begin));
                return true;
            }
        }
        // After the block at 0 a backward search has nothing left, and NONE ends the loop instead
        // of 0 - 1.
        next = forward ? end : begin == 0 ? VInmBoundFrame::NONE : begin - 1;
    }
    return true;
}

bool VInmFileInfo::FindBounds()
{
    if (!IsOpen())
        return false;
    first = last = VInmBoundFrame();
    version = 0;
    rideTime = 0;
    std::uint64_t found = 0;
    const std::uint8_t* record = nullptr;
    bool gnssFromFirst = false;
    if (!FindRecord(0, true, IsValidRecord, found, record))
        return false;
    if (found != VInmBoundFrame::NONE)
    {
        TakePosition(first, found, record);
        // Starts at the first valid record, so the satellite data may belong to a later record
        // than the position.
        if (!FindRecord(first.index, true, IsGnssRecord, found, record))
            return false;
        gnssFromFirst = found != VInmBoundFrame::NONE;
        if (gnssFromFirst)
            TakeGnss(first, record);
    }
    if (frameCount > 0)
    {
        if (!FindRecord(frameCount - 1, false, IsValidRecord, found, record))
            return false;
        if (found != VInmBoundFrame::NONE)
        {
            TakePosition(last, found, record);
            version = ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("version"));
            // Two 16-bit halves of a time in seconds: 15258 and 51712 give 1000000000. The cast to
            // 64 bits comes first, since a high half above 32767 times 65536 does not fit an int.
            rideTime =
                std::int64_t(ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("timeHigh"))) * 65536 +
                ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("timeLow"));
            // Without satellite data from the first valid record to the end, only the records
            // before it may hold any.
            const std::uint64_t from = gnssFromFirst ? last.index : first.index - 1;
            // If the first valid record is number 0 there is nothing before it: 0 - 1 wraps to the
            // largest value, which the test against NONE has to catch.
            if (from != VInmBoundFrame::NONE && !FindRecord(from, false, IsGnssRecord, found, record))
                return false;
            if (from != VInmBoundFrame::NONE && found != VInmBoundFrame::NONE)
                TakeGnss(last, record);
        }
    }
    // A stamp before 2001-09-09 was never set by the measuring computer.
    if (rideTime < 1000000000)
        rideTime = stamp.lastWriteTime;
    state = STATE_CORRECT;
    return true;
}

// Needs an open file but no FindBounds. The version stays 0 when the file has no valid record,
// which is not a failure.
bool VInmFileInfo::FindLastVersion()
{
    if (!IsOpen())
        return false;
    version = 0;
    if (frameCount == 0)
        return true;
    std::uint64_t found = 0;
    const std::uint8_t* record = nullptr;
    if (!FindRecord(frameCount - 1, false, IsValidRecord, found, record))
        return false;
    if (found != VInmBoundFrame::NONE)
        version = ReadInmField<std::uint16_t>(record, InmOffsetAs<std::uint16_t>("version"));
    return true;
}

bool VInmFileInfo::CollectStatistics()
{
    if (!IsOpen())
        return false;
    for (VSampleStatistics& set : statistics)
        set = VSampleStatistics();
    // A file without a valid record passes FindBounds and is turned down here, before its NONE
    // bounds are used for counting.
    if (first.index == VInmBoundFrame::NONE || last.index == VInmBoundFrame::NONE || last.index < first.index)
    {
        Fail();
        return false;
    }
    auto samples = [this](VSample sample) -> std::vector<double>& { return statistics[sample].samples; };
    for (VSampleStatistics& set : statistics)
        set.samples.reserve(std::size_t(last.index - first.index + 1));
    VInmRecordBlock block;
    for (std::uint64_t from = first.index; from <= last.index; from += STATISTICS_BLOCK)
    {
        // From record 10 to 1500 the blocks hold 1024 and then 467 records, both bounds included.
        const std::size_t count = std::size_t(std::min<std::uint64_t>(STATISTICS_BLOCK, last.index - from + 1));
        if (!block.Read(input, from, count))
        {
            Fail();
            return false;
        }
        for (std::size_t k = 0; k < count; ++k)
        {
            const std::uint8_t* record = block.GetRecord(k);
            samples(SAMPLE_GAUGE).push_back(ReadInmField<float>(record, InmOffsetAs<float>("width")));
            samples(SAMPLE_GAUGE_FRONT).push_back(ReadInmField<float>(record, InmOffsetAs<float>("widthFront")));
            samples(SAMPLE_GAUGE_BACK).push_back(ReadInmField<float>(record, InmOffsetAs<float>("widthBack")));
            const float profileGauge = ReadInmField<float>(record, InmOffsetAs<float>("pprWidth"));
            // Values outside 1400 to 1600 give no sample, so this set may be shorter than the
            // gauge sets above or empty; WriteTable leaves out the row of an empty one.
            if (profileGauge > 1400 && profileGauge < 1600)
                samples(SAMPLE_GAUGE_PROFILE).push_back(profileGauge);
            samples(SAMPLE_SPEED).push_back(ReadInmField<float>(record, InmOffsetAs<float>("speed")));
            // Held as double, so the differences below can be negative: 100 - 105 gives -5, where
            // unsigned numbers would wrap.
            const double dpp = ReadInmField<std::uint32_t>(record, InmOffsetAs<std::uint32_t>("dpp"));
            const std::int32_t wearDpp = ReadInmField<std::int32_t>(record, InmOffsetAs<std::int32_t>("wearDpp"));
            if (wearDpp > 0)
                samples(SAMPLE_DPP_WEAR).push_back(dpp - wearDpp);
            const std::int32_t profileDpp = ReadInmField<std::int32_t>(record, InmOffsetAs<std::int32_t>("pprDpp"));
            if (profileDpp > 0)
                samples(SAMPLE_DPP_PROFILE).push_back(dpp - profileDpp);
        }
        if (last.index - from < STATISTICS_BLOCK)
            break;
    }
    for (VSampleStatistics& set : statistics)
        set.Compute();
    statisticsReady = true;
    state = STATE_CORRECT;
    return true;
}

bool VInmFileInfo::Load(const std::wstring& path)
{
    // The order matters, and the first failure ends the chain with its state set for WriteTable.
    if (!Open(VFileName(path)) || !FindBounds() || !CollectStatistics())
        return false;
    Close();
    return true;
}

void VInmFileInfo::WriteTable(bool html, std::wostream& out) const
{
    std::wostringstream text = NumberStream();
    text << std::fixed << std::setprecision(6);
    // Label and value go out as they are: text that may hold markup must be escaped by the caller,
    // as the path is below.
    auto row = [&](const std::wstring& label, const std::wstring& value)
    {
        if (html)
            out << L"<tr><th class=left>" << label << L"</th><td>" << value << L"</td></tr>\n";
        else
            out << label << value << L"\n";
    };
    auto error = [&](const std::wstring& message)
    {
        if (html)
            out << L"<tr><td colspan=2>" << message << L"</td></tr>\n";
        else
            out << message << L"\n";
    };
    // The value of the streamed items, fixed with 6 decimals.
    auto value = [&text](const auto&... items)
    {
        // Emptying the text keeps the fixed notation and the precision set above.
        text.str(std::wstring());
        (text << ... << items);
        return text.str();
    };

    row(L"Имя файла ", html ? HtmlEscape(fileName.GetPath()) : fileName.GetPath());
    // Open returns for a missing file before it takes the size and the frame count, so the rows
    // below would have nothing of this file to show.
    if (state == STATE_MISSING)
    {
        error(L"Невозможно выполнить stat() для файла");
        return;
    }
    row(L"Размер файла: ", value(stamp.size, L" байт (", stamp.size / 1048576, L" МБ)"));
    row(L"Всего кадров в файле ", value(frameCount));
    row(L"Время создания файла ", VTime(stamp.lastWriteTime).ToWStringRu());
    if (state == STATE_NOT_READABLE)
    {
        error(L"Невозможно открыть файл на чтение");
        return;
    }
    if (state == STATE_BAD_RECORD)
    {
        error(L"Невозможно прочитать запись из файла");
        return;
    }
    row(L"Версия записи ", value(version));
    if (version >= 4)
        row(L"Время проезда ", VTime(rideTime).ToWStringRu() + value(L" [", rideTime, L"]"));
    row(L"Границы файла, № кадра ", value(first.index, L" - ", last.index));
    row(L"Границы файла, абс.коорд ", value(first.coordinate, L" - ", last.coordinate));
    row(L"Длина файла, м ", value(last.coordinate - first.coordinate));
    const bool dpp = first.dpp != 0 || last.dpp != 0;
    const bool sysCoord = first.sysCoord != 0 || last.sysCoord != 0;
    if (dpp)
        row(L"Границы файла, дпп ", value(first.dpp, L" - ", last.dpp));
    if (sysCoord)
        row(L"Границы файла, сист. коорд ", value(first.sysCoord, L" - ", last.sysCoord));
    if (first.HasGnss())
        row(L"GPS: Начало поездки (шир / длг / взв / вр) ", first.FormatGnss());
    if (last.HasGnss())
        row(L"GPS: Конец поездки (шир / длг / взв / вр) ", last.FormatGnss());
    // The cast makes the subtraction 64-bit, so two int32 times cannot overflow it.
    if (first.HasGnss() && last.HasGnss())
        row(L"GPS: Время проезда, сек: ", value(std::int64_t(last.gnssTime) - first.gnssTime));
    if (first.timeBase > 1000000 && last.timeBase > 1000000)
    {
        row(L"Начало поездки (torv6Time): ", VTime(first.timeBase).ToWString());
        row(L"Конец поездки (torv6Time): ", VTime(last.timeBase).ToWString());
        row(L"Время проезда (torv6Time), сек: ", value(std::uint32_t(last.timeBase - first.timeBase)));
    }
    // The frames from the first to the last valid one, both counted.
    const double frames = double(last.index - first.index + 1);
    row(L"Средний шаг, м: ", value((last.coordinate - first.coordinate) / frames));
    // The difference is taken modulo 2^32, so a counter that passed its end still counts right:
    // from 4294967290 to 10 it is 16.
    if (dpp)
        row(L"Средний шаг, дпп: ", value(double(std::uint32_t(last.dpp - first.dpp)) / frames));
    if (sysCoord)
        row(L"Средний шаг, сист. коорд: ", value(double(std::uint32_t(last.sysCoord - first.sysCoord)) / frames));
    // With the bounds found but no statistics collected, the table ends here.
    if (!statisticsReady)
        return;
    row(L"Скор.ваг (сред) ", FormatStatistics(statistics[SAMPLE_SPEED], 0));
    row(L"ШК (сред / ско) ", FormatStatistics(statistics[SAMPLE_GAUGE], 2));
    row(L"ШК спереди (сред / ско) ", FormatStatistics(statistics[SAMPLE_GAUGE_FRONT], 2));
    row(L"ШК сзади (сред / ско) ", FormatStatistics(statistics[SAMPLE_GAUGE_BACK], 2));
    if (!statistics[SAMPLE_GAUGE_PROFILE].samples.empty())
        row(L"ШК ППР (сред / ско) ", FormatStatistics(statistics[SAMPLE_GAUGE_PROFILE], 2));
    if (dpp && !statistics[SAMPLE_DPP_WEAR].samples.empty())
        row(L"Дельта дпп - верт.изн (сред / мед) ", FormatStatistics(statistics[SAMPLE_DPP_WEAR], 1));
    if (dpp && !statistics[SAMPLE_DPP_PROFILE].samples.empty())
        row(L"Дельта дпп - ступ (сред / мед) ", FormatStatistics(statistics[SAMPLE_DPP_PROFILE], 1));
}

// The page is opened after a successful write; whether the shell opened it does not change the
// result.
bool WriteInmInfoPage(const std::wstring& inmPath, const std::wstring& pagePath, const std::wstring& openCommand)
{
    if (!SaveInmInfoPage(inmPath, pagePath))
        return false;
    OpenWithShell(openCommand, pagePath);
    return true;
}

// The result tells whether the page was written, not whether the recording could be read.
bool SaveInmInfoPage(const std::wstring& inmPath, const std::wstring& pagePath)
{
    VInmFileInfo info;
    // The rows say what failed.
    info.Load(inmPath);
    std::wostringstream page;
    page << HtmlPageBegin(HtmlEscape(inmPath), L"", 1) << L"<table><tbody>\n";
    info.WriteTable(true, page);
    page << L"</tbody></table>\n" << HtmlPageEnd();
    return WriteFileAtomically(ToNativePath(pagePath), WStringToUtf8(page.str()));
}
