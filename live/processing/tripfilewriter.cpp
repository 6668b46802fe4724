/*
 * Converts the recording buffers of one section folder into a trip file. WriteTripFile reads the
 * section's descriptions, settles the frame count and direction from the coordinate buffer in a
 * VFrameOrder, and lets the transfer functions bring one buffer after another into the data set by
 * that order. A missing description or coordinate ends the conversion, while another missing
 * buffer only leaves its parameter out. The hand masks have to be read before the gap lists, which
 * take their flags from them. The file is created once the buffers are in memory, gets its header
 * and is saved; curve marks follow in a second save.
 */
#include "live/processing/tripfilewriter.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/dataset/aprinfofile.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/lists/spalamarker.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parametercorrupt.h"
#include "calclib/parameters/zazorlist.h"
#include "live/processing/jsonstring.h"
#include "live/processing/recordsection.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/tempfilereader.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <wx/defs.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

namespace {

constexpr std::int32_t VERSION = 1;

VFileName SectionFile(const VFileName& folder, const wchar_t* name)
{
    return VFileName(folder, std::wstring(name) + SECTION_FILE_EXTENSION);
}

// The values of "descr" the trip file takes, each with its default when absent.
struct VSectionHeader
{
    std::int64_t fileTime = 0;
    std::int64_t rideTime = 0;
    std::wstring source;
    std::wstring dfxPath;
    std::wstring chief;
    std::wstring road;
    std::int64_t dirType = 0;
    std::int64_t trailType = 0;
};

// Gives 0 both for an absent key and for an empty time. WriteTripFile relies on this: a ride time
// below 1 is replaced there by the file time.
std::int64_t TimeOf(const VMultiData& store, const wchar_t* key)
{
    if (!store.Has(key))
        return 0;
    const VTime& time = store.GetTime(key);
    return time.IsEmpty() ? 0 : time.ToTimeT();
}

// The frame order of the trip file: the file order of an ascending ride, reversed otherwise.
struct VFrameOrder
{
    std::size_t n = 0;
    bool descending = false;
    // A section the program never closed: its buffers reached the disk at different moments, so
    // each of them holds at least the n records converted.
    bool recovered = false;

    // A buffer of exactly n records, or of at least n in a recovered section.
    bool Covers(std::size_t count) const { return recovered ? count >= n : count == n; }

    // The mapping is its own inverse: with n = 5 on a descending ride, output frame 1 reads record
    // 3 and record 3 lands at output frame 1. So it also turns a file index into an output index,
    // as TransferRfid needs. i must be below n, or the unsigned subtraction wraps.
    std::size_t Source(std::size_t i) const { return descending ? n - 1 - i : i; }
};

// Copies the first n records of a buffer in output order into a new array of the trip file.
template <class T, class P>
void Transfer(const VTempFileReader<T>& reader, const VFrameOrder& order, VTemplateParameter<P>& parameter,
              bool negate = false)
{
    // The reader must hold at least order.n records, since its operator[] does not check the
    // index. Records beyond them are not read.
    parameter.Create(order.n, VERSION, P{});
    std::span<P> values = parameter.Rewrite(VERSION);
    for (std::size_t i = 0; i < order.n; ++i)
        values[i] = static_cast<P>(reader[order.Source(i)]);
    // The change of sign is compiled for floating-point targets only; for an integer array negate
    // has no effect.
    if constexpr (std::is_floating_point_v<P>)
        if (negate)
            for (P& value : values)
                value = -value;
}

// Compares only the n records to be converted, so a longer buffer counts as constant even if its
// surplus differs. n must be at least 1, because record 0 is read before the loop.
template <class T>
bool AllEqual(const VTempFileReader<T>& reader, std::size_t n)
{
    // NaN compares unequal to itself, so a file holding one is never constant.
    const T first = reader[0];
    for (std::size_t i = 0; i < n; ++i)
        if (!(reader[i] == first))
            return false;
    return true;
}

// Brings the buffers of one section folder into one data set. It holds references, so the data
// set, the folder name and the order must outlive it, and a change to the order would act on the
// transfers still to come.
class VTripFileTransfer
{
public:
    VTripFileTransfer(VDataSet& dataSet, const VFileName& folder, const VFrameOrder& order)
        : dataSet(dataSet), folder(folder), order(order)
    {
    }

    VFileName Path(const wchar_t* name) const { return SectionFile(folder, name); }

    // The count is 0 when the file is missing, empty or cannot be mapped, since a reader that
    // failed to open holds no record.
    void Unavailable(const VFileName& path, std::size_t count, const wchar_t* unit, int level = LOG_LEVEL_WARN) const
    {
        VLogStream(level) << L"Файл недоступен или поврежден (" << path.GetPath() << L") - число " << unit << L" "
                          << count;
    }

    // A float or double buffer into the parameter of the code.
    template <class T>
    void Measured(const wchar_t* name, std::int32_t code)
    {
        LogParameterWrite(name);
        VTempFileReader<T> reader;
        const VFileName path = Path(name);
        // The result needs no test of its own: after a failed open the count is 0, which the check
        // below turns away.
        reader.Open(path);
        const std::size_t count = reader.GetCount();
        // A surplus is accepted here even for a closed section, unlike with Covers. At n = 1000 a
        // buffer of 999 records is refused, while one of 1003 gives its first 1000 and a warning
        // at the end. The test for n = 0 protects AllEqual, which reads record 0.
        if (count < order.n || order.n == 0)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Файл " << path.GetPath() << L" недоступен или поврежден - число записей "
                                        << count << L" при ожидаемых " << order.n;
            return;
        }
        // Any repeated value counts, 7.5 throughout as much as 0. Such a parameter is neither
        // created nor marked as loaded, unless WRITE_ZEROS is at 1 or more.
        if (AllEqual(reader, order.n) && DebugOptionValue<debugtags::WRITE_ZEROS>() < 1)
        {
            if constexpr (std::is_same_v<T, float>)
                VLogStream(LOG_LEVEL_DEBUG) << L"Файл " << path.GetPath() << L" содержит нули";
        }
        else if constexpr (std::is_same_v<T, float>)
        {
            VParameter& parameter = dataSet.GetParameter(code);
            // Against the direction of the recording the gradient changes its sign.
            Transfer(reader, order, parameter, code == GRADIENT && order.descending);
            parameter.ResetCaches();
            Stored(code);
        }
        else
        {
            Transfer(reader, order, dataSet.GetDoubleParameter(code));
            Stored(code);
        }
        if (count > order.n)
            VLogStream(LOG_LEVEL_WARN) << L"Файл " << path.GetPath() << L" содержит записей " << count
                                       << L" при ожидаемых " << order.n;
    }

    // A u32 buffer of exactly n records into the unsigned parameter; constant ones left out when
    // asked. The reader stays open for the caller.
    bool Unsigned(VTempFileReader<std::uint32_t>& reader, const wchar_t* name, VTemplateParameter<unsigned int>& target,
                  std::int32_t code, bool checkConstant, bool report)
    {
        // False means that nothing was stored, whether the buffer was unusable or constant. After
        // true the reader is still open on this buffer and holds at least order.n records, which
        // TakeGapFlags depends on.
        LogParameterWrite(name);
        const VFileName path = Path(name);
        // For a closed section the count must match exactly: 1001 records at n = 1000 are refused.
        // In a recovered section the same buffer passes and its last record is ignored.
        if (!reader.Open(path) || !order.Covers(reader.GetCount()))
        {
            if (report)
                Unavailable(path, reader.GetCount(), L"кадров");
            return false;
        }
        if (checkConstant && reader.IsConstant())
            return false;
        Transfer(reader, order, target);
        Stored(code);
        return true;
    }

    // A float buffer of at least n records into the gap list of the code, one gap at the first
    // frame of every run of equal values that are not negative, with the hand flags of its frames.
    void Gap(const wchar_t* name, std::int32_t code, const VParameterCorrupt& flags)
    {
        LogParameterWrite(name);
        VTempFileReader<float> reader;
        const VFileName path = Path(name);
        if (!reader.Open(path) || reader.GetCount() < order.n)
        {
            Unavailable(path, reader.GetCount(), L"кадров");
            return;
        }
        // The values are put into output order before the list is built, because a run's first
        // frame depends on the direction. The records 5, 5, 7 of a descending ride become 7, 5, 5,
        // so the gap of 5 sits at output frame 1, not 0. The flags are in output order as well.
        std::vector<float> values(order.n);
        for (std::size_t i = 0; i < order.n; ++i)
            values[i] = reader[order.Source(i)];
        reader.Close();
        dataSet.GetZazorList(code).FromChannel(values, &flags);
        dataSet.MarkChanged(code);
    }

    // Sets both marks. ReleaseSavedMeasurements reads them after the first save: it leaves alone a
    // parameter that is not loaded or that still counts as changed.
    void Stored(std::int32_t code)
    {
        dataSet.SetLoaded(code);
        dataSet.MarkChanged(code);
    }

private:
    VDataSet& dataSet;
    const VFileName& folder;
    const VFrameOrder& order;
};

// Buffers of floats copied in this order when they carry information.
constexpr const wchar_t* MEASURED_FIRST[] = {
    L"speed",      L"pitLeft",   L"pitRight", L"richLeft", L"richRight", L"width",    L"widthFront", L"widthBack",
    L"wearLeft",   L"wearRight", L"tempLeft", L"tempRight", L"curv",     L"kurs",     L"level",      L"gradient",
    L"kren",       L"tangage",   L"gyroLat",  L"gyroLong", L"uskVert",   L"usrHor",   L"uskLinear"};
// Each name's trip code is also the key under which the hand flags of that list were gathered, so
// these are read after the hand masks.
constexpr const wchar_t* GAPS[] = {L"zazorLeft",    L"zazorRight",  L"magZazorLeft",
                                   L"magZazorRight", L"railLenLeft", L"railLenRight"};
// These buffers hold doubles and are read with Measured<double>; with another record type the
// count and the values would both come out wrong.
constexpr const wchar_t* SATELLITE[] = {L"gpsLat", L"gpsLong", L"gpsAlt", L"gpsTime"};
constexpr const wchar_t* RAIL_PROFILE[] = {
    L"pprPodLeft",      L"pprPodRight",     L"pprNakLeft",     L"pprNakRight",     L"pprWidth",
    L"pprWearLeft",     L"pprWearRight",    L"pprWearIntLeft", L"pprWearIntRight", L"pprWearExtLeft",
    L"pprWearExtRight", L"pprWearVertLeft", L"pprWearVertRight"};
constexpr const wchar_t* RAIL_PROFILE_GAPS[] = {L"pprZazorLeft", L"pprZazorRight"};
constexpr const wchar_t* RAIL_PROFILE_MORE[] = {
    L"pprTempRight",      L"pprTempLeft",
    L"pprImpulseLeft",    L"pprImpulseRight",    L"pprStepVertLeft",   L"pprStepVertRight",  L"pprStepHorLeft",
    L"pprStepHorRight",   L"pprBallastArmLeft",  L"pprBallastArmRight", L"pprSleeperBoxLeft", L"pprSleeperBoxRight",
    L"pprEquivCon",       L"shnLeft02",          L"shnRight02",        L"shnLeft07",         L"shnRight07",
    L"shnLeft15",         L"shnRight15",         L"uskBuksXLeft",      L"uskBuksYLeft",      L"uskBuksZLeft",
    L"uskBuksXRight",     L"uskBuksYRight",      L"uskBuksZRight",     L"rkvLeft",           L"rkvRight",
    L"bkLeft",            L"bkRight"};

// The index found is used unchecked, so the name must be one that stands in SECTION_BUFFERS.
std::int32_t TripCode(const wchar_t* name)
{
    return SECTION_BUFFERS[FindSectionBuffer(name)].tripCode;
}

// Takes the first recorded time that lies after the start of the year 2000 and before now, both
// bounds excluded. Records of 0 or of a clock running ahead are passed over. With no such record,
// or no buffer, the described time stands.
std::int64_t RideStartTime(const VFileName& folder, std::int64_t described)
{
    VTempFileReader<std::uint32_t> reader;
    if (!reader.Open(SectionFile(folder, L"rideTime")))
        return described;
    std::tm start{};
    // The year counts from 1900, so 100 is 2000, and the month left at 0 is January. The -1 lets
    // mktime find out itself whether summer time applies.
    start.tm_year = 100;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    const std::int64_t lowest = std::mktime(&start);
    const std::int64_t now = std::time(nullptr);
    for (std::size_t i = 0; i < reader.GetCount(); ++i)
        if (reader[i] > lowest && reader[i] < now)
            return reader[i];
    return described;
}

// A source named in the description wins. Otherwise the first byte of the buffer decides, and a
// missing or empty buffer counts like a first byte of 0. The count is tested before record 0 is
// read.
std::wstring DataSource(const VFileName& folder, const std::wstring& source)
{
    if (!source.empty())
        return source;
    VTempFileReader<std::uint8_t> reader;
    const bool realTime = reader.Open(SectionFile(folder, L"hadrware")) && reader.GetCount() > 0 && reader[0] != 0;
    return realTime ? L"сеть (бортлайн)" : L"сеть (следикс)";
}

// The hand flags of the gap lists, by list code, in output order.
using VGapFlags = std::map<std::int32_t, VParameterCorrupt>;

// Spreads the bits of the per-frame masks over the flag sets of the gap lists. With bit 3, the
// mask 10 (binary 1010) gives (10 >> 3) & 1 = 1 and flags the frame; with bit 2 it gives 0. The
// flag goes to the output index, the mask comes from the record behind it. The masks must hold at
// least order.n records.
template <std::size_t N>
void TakeGapFlags(const VTempFileReader<std::uint32_t>& masks, const std::array<VGapFlagBit, N>& bits,
                  const VFrameOrder& order, VGapFlags& flags)
{
    for (const VGapFlagBit& bit : bits)
    {
        // A code met for the first time gets an empty set here, which then needs its size before
        // flags can be put at frame indexes.
        VParameterCorrupt& set = flags[bit.code];
        set.Resize(order.n);
        for (std::size_t i = 0; i < order.n; ++i)
            if ((masks[order.Source(i)] >> bit.bit) & 1u)
                set.Set(i, true);
    }
}

// The RFID tags at the frames of their travelled path. "wayPassed" grows in file order whatever
// the direction, so a tag's frame is found there and then mirrored on a descending ride. Without
// a usable "wayPassed" the tags cannot be placed and are dropped.
void TransferRfid(VDataSet& dataSet, VTripFileTransfer& transfer, const VFrameOrder& order)
{
    struct VRfidRecord
    {
        float path;
        std::uint32_t tag;
    };
    // The reader copies records out of the file byte by byte, so the struct must be exactly as
    // long as the record the section layout gives.
    static_assert(sizeof(VRfidRecord) == SectionRecordSize(VSectionRecord::RFID));
    VTempFileReader<VRfidRecord> tags;
    // A missing file is no special case: the count is then 0, the loop finds nothing, and the
    // empty list is marked as loaded but not as changed.
    tags.Open(transfer.Path(L"rfid"));
    LogParameterWrite(L"wayPassed");
    VTempFileReader<double> passed;
    if (!passed.Open(transfer.Path(L"wayPassed")) || !order.Covers(passed.GetCount()))
        return;
    VTemplateParameter<double> path;
    path.Create(order.n, VERSION, 0.0);
    std::span<double> values = path.Rewrite(VERSION);
    // Filled by the file index and not through Source, since the search below works on the growing
    // path.
    for (std::size_t i = 0; i < order.n; ++i)
        values[i] = passed[i];
    passed.Close();
    std::vector<VSpalaMarker> marks;
    for (std::size_t k = 0; k < tags.GetCount(); ++k)
    {
        const VRfidRecord record = tags[k];
        const std::size_t i = path.FindIndex(static_cast<double>(record.path), false);
        // An index of n or more means that no frame was found, and the tag is dropped. On a
        // descending ride of 1000 frames a tag found at record 10 goes to output frame 989.
        if (i < order.n)
            marks.push_back({order.Source(i), record.tag});
    }
    // Mirroring turns the order of the tags round on a descending ride, so they are sorted again
    // by frame. Tags of one frame are ordered by value, which makes the result independent of the
    // order they were recorded in.
    std::sort(marks.begin(), marks.end(), [](const VSpalaMarker& a, const VSpalaMarker& b) {
        return a.frameIndex != b.frameIndex ? a.frameIndex < b.frameIndex : a.value < b.value;
    });
    // Has to be asked before the list is moved into the data set, after which marks no longer
    // tells.
    const bool any = !marks.empty();
    dataSet.GetSpalaMarkers().Assign(std::move(marks), order.n);
    dataSet.SetLoaded(RFID);
    if (any)
        dataSet.MarkChanged(RFID);
}

void TransferOpMarks(VDataSet& dataSet, VTripFileTransfer& transfer, const VFrameOrder& order)
{
    VTempFileReader<std::uint16_t> reader;
    const VFileName path = transfer.Path(L"buttons");
    if (!reader.Open(path) || !order.Covers(reader.GetCount()))
    {
        transfer.Unavailable(path, reader.GetCount(), L"записей");
        return;
    }
    std::vector<VOpMark> marks;
    for (std::size_t i = 0; i < order.n; ++i)
    {
        // Code 0 is a frame without a mark. A code that FromMarkCode does not accept is dropped as
        // well. The mark gets the output index i, not the index of the record it was read from.
        const std::uint16_t code = reader[order.Source(i)];
        VOpMark mark;
        if (code != 0 && mark.FromMarkCode(code, i))
            marks.push_back(mark);
    }
    const bool any = !marks.empty();
    dataSet.GetOpMarks().Assign(std::move(marks), order.n);
    dataSet.SetLoaded(OP_MARKS);
    if (any)
        dataSet.MarkChanged(OP_MARKS);
}

// These records are not per frame, so neither the frame count nor the direction plays a part: they
// are added in file order, however many there are.
void TransferOversteps(VDataSet& dataSet, VTripFileTransfer& transfer)
{
    // A plain byte array has no padding and no alignment of its own, so the reader steps by
    // exactly RECORD_SIZE and LoadRecord gets the raw bytes to take apart.
    struct VRecord
    {
        std::uint8_t bytes[VOverstepAnalysis::RECORD_SIZE];
    };
    VTempFileReader<VRecord> reader;
    const VFileName path = transfer.Path(L"oversteps");
    if (!reader.Open(path))
    {
        transfer.Unavailable(path, 0, L"записей");
        return;
    }
    for (std::size_t i = 0; i < reader.GetCount(); ++i)
    {
        auto overstep = boost::make_shared<VOverstepAnalysis>();
        overstep->LoadRecord(reader.GetRecordBytes(i));
        dataSet.GetOverstepAnalysis().Add(overstep);
    }
    dataSet.SetLoaded(OVRS3);
    if (reader.GetCount() > 0)
        dataSet.MarkChanged(OVRS3);
}

// Turns the per-frame flag into stretches of consecutive frames in output order. Without a usable
// buffer, or with a constant one, it returns early and the parameter is not marked as loaded.
void TransferSideways(VDataSet& dataSet, VTripFileTransfer& transfer, const VFrameOrder& order)
{
    LogParameterWrite(L"sideway");
    VTempFileReader<std::uint32_t> reader;
    if (!reader.Open(transfer.Path(L"sideway")) || !order.Covers(reader.GetCount()) || reader.IsConstant())
        return;
    std::vector<VSideway> sideways;
    // Holds the first frame of the run being read and is empty between runs. Any value other than
    // 1 ends a run.
    std::optional<std::size_t> start;
    for (std::size_t i = 0; i < order.n; ++i)
    {
        if (reader[order.Source(i)] == 1)
        {
            if (!start)
                start = i;
        }
        else if (start)
        {
            sideways.push_back({*start, i, VSideway::UNMARKED_CURVE});
            start.reset();
        }
    }
    // A run that lasts to the last frame meets no other value in the loop, so it is closed here;
    // without this step it would be lost.
    if (start)
        sideways.push_back({*start, order.n - 1, VSideway::UNMARKED_CURVE});
    const bool any = !sideways.empty();
    dataSet.GetSideways().Assign(std::move(sideways), order.n);
    dataSet.SetLoaded(SIDEWAYS);
    if (any)
        dataSet.MarkChanged(SIDEWAYS);
}

// The points are a list of their own rather than a value per frame, so they are taken in file
// order for both directions. A missing file looks like an empty one here, and both leave the
// parameter untouched with a debug line.
void TransferZeroLine(VDataSet& dataSet, VTripFileTransfer& transfer, const wchar_t* name, std::int32_t code)
{
    LogParameterWrite(name);
    std::deque<point_t> points = ReadZeroLineFile(transfer.Path(name));
    if (points.empty())
    {
        VLogStream(LOG_LEVEL_DEBUG) << name << L" пуст";
        return;
    }
    dataSet.GetZeroLine(code) = VZeroLine(std::move(points));
    dataSet.SetLoaded(code);
    dataSet.MarkChanged(code);
}

void TransferGraphTapes(VDataSet& dataSet, const VFileName& folder)
{
    LogParameterWrite(L"trackmeasure");
    struct VTape
    {
        std::wstring prefix;
        std::int32_t number1;
        std::int32_t number2;
        std::wstring path;
    };
    std::vector<VTape> tapes;
    // With an error code the directory iterator reports failures instead of throwing. If the graph
    // folder does not exist, the loop is not entered and the conversion goes on without tapes.
    std::error_code error;
    const std::filesystem::path graph = VFileName(folder, SECTION_GRAPH_FOLDER).GetFsPath();
    for (auto it = std::filesystem::recursive_directory_iterator(graph, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        const VFileName file(FromFsPath(it->path()));
        // The base name is split at the underscores and must give exactly three parts: "a_12_345"
        // has the prefix "a", number1 12 and number2 345. Files named otherwise are passed over
        // without a log line.
        std::vector<std::wstring> parts;
        std::wstringstream stem(file.GetBaseName());
        for (std::wstring part; std::getline(stem, part, L'_');)
            parts.push_back(part);
        if (parts.size() != 3)
            continue;
        try
        {
            // std::stoi stops at the first character that does not fit and would take "12x" as 12.
            // Comparing the characters used with the length refuses such names. Text without a
            // number and a number too large for int throw, and the handler below skips the file.
            std::size_t used1 = 0;
            std::size_t used2 = 0;
            const int number1 = std::stoi(parts[1], &used1);
            const int number2 = std::stoi(parts[2], &used2);
            if (used1 == parts[1].size() && used2 == parts[2].size())
                tapes.push_back({parts[0], number1, number2, file.GetPath()});
        }
        catch (const std::exception&)
        {
            // Not a tape name.
        }
    }
    // The directory is listed in no defined order, so the tapes are sorted to get a stable
    // sequence of pictures. number2 is compared as a number, which puts 9 before 10.
    std::sort(tapes.begin(), tapes.end(), [](const VTape& a, const VTape& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number2 < b.number2;
    });
    // Taken once, so that all pictures of this conversion carry the same time.
    VTime now;
    now.Now();
    VPictureList& pictures = dataSet.GetPictureList(TRACKMEASURE);
    for (const VTape& tape : tapes)
    {
        // A negative type stands for an unknown prefix. Only that tape is left out, with an error
        // in the log.
        const std::int32_t kind = TapePictureType(tape.prefix);
        if (kind < 0)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Файл " << tape.path << L": некорректный префикс типа ленты";
            continue;
        }
        VPicture picture;
        if (picture.LoadFromFile(tape.path, L"image/png", tape.number2, tape.number1, now, kind))
            pictures.Add(picture);
        else
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить изображение из файла " << tape.path;
    }
    dataSet.SetLoaded(TRACKMEASURE);
    dataSet.MarkChanged(TRACKMEASURE);
}

std::wstring NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    return (boost::wformat(L"%04i-%02i-%02i %02i:%02i:%02i") % (local.tm_year + 1900) % (local.tm_mon + 1) %
            local.tm_mday % local.tm_hour % local.tm_min % local.tm_sec)
        .str();
}

// The buffers that lost records during the ride, as the recorder noted them ("<buffer>: <reason>"
// lines), joined by "; "; empty for a section without damage.
std::wstring ReadDamageNote(const VFileName& folder)
{
    // Without the file the stream fails at the first getline, and the note stays empty. That is
    // how WriteTripFile recognises a section without losses.
    std::ifstream in(SectionFile(folder, SECTION_DAMAGED).GetFsPath(), std::ios::binary);
    std::wstring note;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            note += (note.empty() ? L"" : L"; ") + Utf8ToWString(line);
    return note;
}

// The options keep their switches as text, and only "Да" turns one on here.
bool IsYes(const VDetectOptions& options, const wchar_t* key)
{
    return options.GetOption(key).IsValue(L"Да");
}

// The measurements the curve marking and the model curves read, directly or through what they
// derive: the coordinates, the speed, the course, the curvature, the level and the satellite
// position. They stay as the conversion made them, so that the marks are those of its data.
constexpr std::int32_t CURVE_MARKING_INPUTS[] = {ABS_COORD, SPEED, KURS, CURV, LEVEL, GPS_LATITUDE, GPS_LONGITUDE};

// Once the file holds them, the other per-frame measurements are let go before the marking: its
// derived arrays would otherwise come on top of the whole ride. A later load reads them back.
void ReleaseSavedMeasurements(VDataSet& dataSet)
{
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        // A parameter that still counts as changed must stay: the file does not hold it yet, and
        // unloading would lose it. Buffers without a trip parameter and those not loaded have
        // nothing to release.
        const std::int32_t code = buffer.tripCode;
        if (!buffer.IsPerFrame() || code == NO_TRIP_PARAMETER || !dataSet.IsLoaded(code) || dataSet.IsChanged(code) ||
            std::find(std::begin(CURVE_MARKING_INPUTS), std::end(CURVE_MARKING_INPUTS), code) !=
                std::end(CURVE_MARKING_INPUTS))
            continue;
        dataSet.Unload(code);
    }
}

// The curve marks and model curves go into the file by a second save. Its failure leaves the
// file of the first save, whose measurements are whole; the caller's message names it.
void SaveCurveMarks(VDataSet& dataSet, const VDetectOptions& options, const VFileName& outputName,
                    std::wstring& message)
{
    // Allowed only because WriteTripFile calls this after a successful first save; before it, the
    // measurements exist nowhere but in memory.
    ReleaseSavedMeasurements(dataSet);
    try
    {
        dataSet.AutomarkCurves(nullptr, CURVE_MARKS);
        if (dataSet.GetCurveList(CURVE_MARKS).GetCount() != 0)
            dataSet.MarkChanged(CURVE_MARKS);
        else
            VLogStream(LOG_LEVEL_WARN) << L"Отсутствуют кривые для записи в файл";
        if (IsYes(options, L"SAVE_MODEL_CURVES"))
        {
            // The count is asked only after the copy has succeeded, since it is the copy that
            // fills the list. An empty list is not marked as changed, only logged.
            if (dataSet.CopyCurves(MODEL_CURVES) && dataSet.GetCurveList(MODEL_CURVES).GetCount() != 0)
                dataSet.MarkChanged(MODEL_CURVES);
            else
                VLogStream(LOG_LEVEL_WARN) << L"Отсутствуют модельные кривые для записи в файл";
        }
        // The save is tried even when no curves were found. Success ends the method here;
        // everything after the handler deals with failure.
        if (dataSet.Save())
            return;
    }
    catch (const VException& e)
    {
        // Puts the text of the exception where a failed Save leaves its own, so both kinds of
        // failure go through the same report below. Exceptions of other types pass on to the
        // caller.
        dataSet.SetLastError(e.GetDescription());
    }
    const std::wstring reason =
        L"Не удалось сохранить разметку кривых в файл " + outputName.GetPath() + L": " + dataSet.GetLastError();
    VLogStream(LOG_LEVEL_ERROR) << reason;
    // The message already holds the trip notice, so the reason is added on a line of its own
    // instead of replacing it.
    message += L"\n" + reason;
}

} // namespace

void LogParameterWrite(const std::wstring& name)
{
    VLogStream(LOG_LEVEL_DEBUG) << L"Записывается параметр: " << name;
}

// The caller cannot tell a missing file from an empty one, as both give no points. An incomplete
// record at the end of the file is not counted by the reader.
std::deque<point_t> ReadZeroLineFile(const VFileName& path)
{
    VTempFileReader<point_t> reader;
    std::deque<point_t> points;
    if (reader.Open(path))
        for (std::size_t i = 0; i < reader.GetCount(); ++i)
            points.push_back(reader[i]);
    return points;
}

// Builds a single JSON object by hand, in which every value is a quoted string, numbers included.
// Values are escaped, the keys are not, so a new key must need no escaping.
std::wstring FormatTripNotice(const VTripNotice& notice)
{
    const auto pair = [](const char* key, const std::wstring& value) {
        return std::string("\"") + key + "\": \"" + EscapeJsonString(value) + "\"";
    };
    // Cuts the fraction off towards zero without rounding: 123.9 becomes "123".
    const auto metres = [](double m) { return std::to_wstring(static_cast<long long>(std::trunc(m))); };
    const std::string line = "{" + pair("system", L"1") + ", " + pair("t6f", notice.path) + ", " +
                             pair("siteid", notice.road.empty() ? L"0" : notice.road) + ", " +
                             pair("upnom", notice.dirCode) + ", " + pair("putnom", notice.wayCode) + ", " +
                             pair("beg_km", std::to_wstring(notice.beginKm)) + ", " +
                             pair("beg_m", metres(notice.beginM)) + ", " +
                             pair("end_km", std::to_wstring(notice.endKm)) + ", " + pair("end_m", metres(notice.endM)) +
                             ", " + pair("guid", notice.guid) + ", " + pair("fragid", notice.fragment) + "}";
    return Utf8ToWString(line);
}

// True once the first save has succeeded, whatever becomes of the curve marks. When the
// description or the coordinate is missing, message holds the reason; after the save has been
// tried it holds the trip notice. frameCount is 0 until the frames are known, and outputName may
// end up in the fallback folder.
bool WriteTripFile(const VFileName& sectionFolder, const VDetectOptions& options, const std::wstring& fragmentFolder,
                   const std::wstring& fallbackFolder, VFileName& outputName, std::size_t& frameCount,
                   std::wstring& message)
{
    frameCount = 0;
    // A folder killed while it was being opened has no header: converting it would give a trip
    // of time 0 and no road, so it is kept for a later look.
    VAprinfo aprinfo(1);
    VMultiData descr;
    if (!LoadAprinfoFile(aprinfo, SectionFile(sectionFolder, SECTION_APRINFO)) ||
        !descr.LoadFile(SectionFile(sectionFolder, SECTION_DESCR)))
    {
        message = L"Папка " + sectionFolder.GetPath() + L" не содержит описания участка. Файл не может быть сохранён";
        VLogStream(LOG_LEVEL_ERROR) << message;
        return false;
    }
    VSectionHeader header;
    header.fileTime = TimeOf(descr, DESCR_FILE_TIME);
    header.rideTime = TimeOf(descr, DESCR_RIDE_TIME);
    header.source = descr.GetString(DESCR_SOURCE, L"");
    header.dfxPath = descr.GetString(DESCR_DFX_PATH, L"");
    header.chief = descr.GetString(DESCR_CHIEF, L"");
    header.road = descr.GetString(DESCR_ROAD, L"");
    header.dirType = descr.GetInt(DESCR_DIR_TYPE, 0);
    header.trailType = descr.GetInt(DESCR_TRAIL_TYPE, 0);
    VMultiData ids;
    // The result is not tested, since the ids are optional: they are read further down with an
    // empty text as the default.
    ids.LoadFile(SectionFile(sectionFolder, SECTION_IDS));

    outputName = MakeTripFilePath(fragmentFolder, options, aprinfo, header.fileTime);
    std::int64_t rideTime = RideStartTime(sectionFolder, header.rideTime);
    const std::wstring source = DataSource(sectionFolder, header.source);
    const boost::shared_ptr<VDataSet> dataSet = MakeDataSet();

    // The coordinate comes first because everything else is measured by it: the frame count of a
    // closed section and the direction that decides the order of all per-frame buffers.
    VTempFileReader<double> coordinates;
    if (!coordinates.Open(SectionFile(sectionFolder, L"absCoord")) || coordinates.GetCount() == 0)
    {
        message = L"Отсутствует абсолютная координата. Файл не может быть сохранён";
        VLogStream(LOG_LEVEL_ERROR) << message;
        return false;
    }
    // A section without the closing mark counts as recovered. Its frame count then comes from
    // RecordedSectionFrames rather than from this one buffer. If that gives 1150 while the
    // coordinate has 1200 records, n is 1150 and the last 50 are not converted.
    const bool recovered = !SectionFile(sectionFolder, SECTION_FINALIZED).Exists();
    VFrameOrder order;
    order.recovered = recovered;
    order.n = recovered ? RecordedSectionFrames(sectionFolder.GetPath()) : coordinates.GetCount();
    if (order.n == 0)
    {
        message = L"Отсутствует абсолютная координата. Файл не может быть сохранён";
        VLogStream(LOG_LEVEL_ERROR) << message;
        return false;
    }
    if (recovered)
        VLogStream(LOG_LEVEL_WARN) << L"Участок " << sectionFolder.GetPath()
                                   << L" не был закрыт; восстанавливается записанная часть, кадров " << order.n;
    frameCount = order.n;
    const double first = coordinates[0];
    // The last frame converted, which in a recovered section need not be the last record of the
    // buffer.
    const double last = coordinates[order.n - 1];
    // Only a last coordinate truly above the first makes the ride ascending. Equal ones, as in a
    // section of a single frame, count as descending.
    order.descending = !(last > first);
    const double low = std::min(first, last);
    const double high = std::max(first, last);
    Transfer(coordinates, order, dataSet->GetAbsCoord());
    coordinates.Close();
    VTripFileTransfer transfer(*dataSet, sectionFolder, order);
    transfer.Stored(ABS_COORD);

    // One reader serves all the u32 buffers, each Open closing the one before. The masks therefore
    // have to be evaluated inside the loop, before the next name is opened.
    VTempFileReader<std::uint32_t> words;
    VGapFlags gapFlags;
    for (const wchar_t* name : {L"corrupt", L"corruptExt", L"handCorrupt", L"handCorruptExt"})
    {
        const std::int32_t code = TripCode(name);
        if (!transfer.Unsigned(words, name, dataSet->GetCorruptBlock(code), code, false, true))
            continue;
        if (code == HAND_CORRUPT_BLOCK)
            TakeGapFlags(words, HAND_GAP_FLAG_BITS, order, gapFlags);
        else if (code == HAND_CORRUPT_EXT_BLOCK)
            TakeGapFlags(words, HAND_EXT_GAP_FLAG_BITS, order, gapFlags);
    }
    for (const wchar_t* name : {L"pprFileCode", L"pprKadrCode", L"pprDPP"})
        transfer.Unsigned(words, name, dataSet->GetUlongParameter(TripCode(name)), TripCode(name), false, true);
    TransferOpMarks(*dataSet, transfer, order);
    TransferOversteps(*dataSet, transfer);
    for (const wchar_t* name : MEASURED_FIRST)
        transfer.Measured<float>(name, TripCode(name));
    // Runs after the mask loop, which fills gapFlags. A code that got no hand flags has an empty
    // set created here by the subscript.
    for (const wchar_t* name : GAPS)
        transfer.Gap(name, TripCode(name), gapFlags[TripCode(name)]);
    {
        // The status is 16 bits wide and so fits neither Measured nor Unsigned. An unusable buffer
        // is logged, a constant one is left out without a word.
        LogParameterWrite(L"gpsStatus");
        VTempFileReader<std::uint16_t> status;
        const VFileName path = transfer.Path(L"gpsStatus");
        if (!status.Open(path) || !order.Covers(status.GetCount()))
            transfer.Unavailable(path, status.GetCount(), L"записей");
        else if (!status.IsConstant())
        {
            Transfer(status, order, dataSet->GetUshortParameter(GPS_STATUS));
            transfer.Stored(GPS_STATUS);
        }
    }
    for (const wchar_t* name : SATELLITE)
        transfer.Measured<double>(name, TripCode(name));
    for (const wchar_t* name : RAIL_PROFILE)
        transfer.Measured<float>(name, TripCode(name));
    for (const wchar_t* name : RAIL_PROFILE_GAPS)
        transfer.Gap(name, TripCode(name), gapFlags[TripCode(name)]);
    for (const wchar_t* name : RAIL_PROFILE_MORE)
        transfer.Measured<float>(name, TripCode(name));
    gapFlags.clear();
    TransferRfid(*dataSet, transfer, order);
    // Stored even when constant, unlike the three buffers after it. A missing buffer is not
    // reported for any of the four, so a section without them gives no warning.
    transfer.Unsigned(words, L"dpp", dataSet->GetUlongParameter(DPP), DPP, false, false);
    for (const wchar_t* name : {L"raSysCoord", L"localTime", L"torv6Time"})
        transfer.Unsigned(words, name, dataSet->GetUlongParameter(TripCode(name)), TripCode(name), true, false);
    words.Close();
    TransferSideways(*dataSet, transfer, order);
    TransferZeroLine(*dataSet, transfer, SECTION_ZEROLINE_PLAN, ZEROLINE_PLAN);
    TransferZeroLine(*dataSet, transfer, SECTION_ZEROLINE_LEVEL, ZEROLINE_LEVEL);
    TransferGraphTapes(*dataSet, sectionFolder);

    // All that is needed from aprinfo is read before it is moved into the data set below. begin
    // and end go by the lower and higher coordinate, whatever the direction, while the stations
    // get the two ends in the order they were recorded.
    const VWayCoord begin = aprinfo.GetRealCoord(low);
    const VWayCoord end = aprinfo.GetRealCoord(high);
    const std::wstring dirCode = aprinfo.GetDirCode();
    const std::wstring wayCode = aprinfo.GetWayName();
    const std::wstring dirName = aprinfo.dirName;
    const std::wstring stations = aprinfo.GetRangeStationsText(first, last);
    dataSet->GetAprinfo() = std::move(aprinfo);
    transfer.Stored(APRINFO);

    // Neither the time buffer nor the description gave a ride time, so the time of the file stands
    // in for it.
    if (rideTime < 1)
        rideTime = header.fileTime;

    if (!dataSet->CreateFile(outputName))
    {
        ShowMessageBox(dataSet->GetLastError() + L"\nФайл будет сохранен в папку " + fallbackFolder,
                       L"Предупреждение", wxOK | wxICON_WARNING, nullptr);
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
        // The name stays and only the folder changes. The caller and the trip notice see the new
        // path through outputName. If the file cannot be created there either, the conversion
        // ends.
        outputName = VFileName(fallbackFolder, outputName.GetName());
        if (!dataSet->CreateFile(outputName))
        {
            ShowMessageBox(dataSet->GetLastError(), L"Ошибка", wxOK | wxICON_ERROR, nullptr);
            VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
            return false;
        }
    }

    dataSet->AddHistoryRecord(-1, (boost::wformat(L"Файл создан %1% программой Бортлайн версии %2%") % NowText() %
                                   GetVersionWithBuild())
                                      .str());
    if (IsYes(options, L"SAVE_CORRECTED_COORDINATE"))
        dataSet->AddHistoryRecord(L"В файл сохранена скорректированная координата");
    if (recovered)
        dataSet->AddHistoryRecord(L"Файл восстановлен по записи участка после аварийного завершения программы");
    if (const std::wstring damage = ReadDamageNote(sectionFolder); !damage.empty())
        dataSet->AddHistoryRecord(L"При записи участка потеряны записи буферов: " + damage);
    {
        std::ostringstream text;
        // The cast selects the output of the VOptions base for the text stored in the file.
        text << static_cast<const VOptions&>(options);
        dataSet->GetOptionsText().SetText(DecodeToWString(text.str()));
        transfer.Stored(OPTIONS);
    }

    VWaySection section;
    section.start = begin;
    section.end = end;
    dataSet->SetWaySection(section);
    dataSet->GetHeader().SetFrameCount(static_cast<std::uint32_t>(order.n));
    VTime start;
    start.SetTimeT(rideTime);
    dataSet->SetTripDate(start);
    // Looked up at the middle of the section: coordinates 2000 and 6000 give the road at 4000. It
    // must go through the data set, the local aprinfo having been moved from.
    dataSet->SetRoadNumber(dataSet->GetAprinfo().GetRoadCode((low + high) / 2));
    dataSet->SetMoveDirection(order.descending ? -1 : 1);
    dataSet->SetCarNumber(options.GetOption(L"VPS").GetValue());
    dataSet->SetDataSource(source);
    dataSet->SetDirType(static_cast<std::uint8_t>(header.dirType));
    dataSet->SetTrailType(static_cast<std::int8_t>(header.trailType));
    dataSet->SetDirWay(dirCode, wayCode, dirName, stations);

    // The two names go together: when the description names a chief, accompanied stays empty, so
    // that a name from the present options is not combined with the chief of the recorded ride.
    const std::wstring chief = header.chief.empty() ? options.GetOption(L"CHIEF").GetValue() : header.chief;
    const std::wstring accompanied = header.chief.empty() ? options.GetOption(L"ACCOMPANIED").GetValue() : L"";
    dataSet->SetCarInfo(options.GetOption(L"VPS").GetValue(), options.GetOption(L"VPS_NUMBER").GetValue(),
                        options.GetOption(L"VPS_VEKTON").GetValue(), options.GetOption(L"VPS_VENDOR").GetValue(),
                        options.GetOption(L"VPS_MODEL").GetValue(), chief, accompanied);
    if (!header.dfxPath.empty())
        dataSet->SetDfxPath(header.dfxPath);
    dataSet->SetProgVersion();
    VRideIds rideIds;
    rideIds.machineId = ids.GetString(IDS_MACHINE, L"");
    rideIds.rideId = ids.GetString(IDS_GUID, L"");
    rideIds.sessionId = ids.GetString(IDS_FRAGMENT, L"");
    dataSet->SetRideIds(rideIds);

    std::wstring gps;
    dataSet->CheckGps(gps);
    VLogStream(LOG_LEVEL_INFO) << gps;
    // The text goes into the history only when the check had something to say; the log gets its
    // line either way.
    if (!gps.empty())
        dataSet->AddHistoryRecord(gps);

    // The last error is logged whatever Save returned, so a text left behind by a successful save
    // is seen too.
    const bool saved = dataSet->Save();
    if (!dataSet->GetLastError().empty())
        VLogStream(LOG_LEVEL_ERROR) << dataSet->GetLastError();
    message = FormatTripNotice({outputName.GetPath(), header.road, dirCode, wayCode, begin.km, begin.m, end.km, end.m,
                                rideIds.rideId, rideIds.sessionId});

    // Comes after the notice is built, because a failure in there is appended to message, and only
    // after a good first save, which the release of the measurements depends on.
    if (saved && IsYes(options, L"SAVE_CURVE_MARKS"))
        SaveCurveMarks(*dataSet, options, outputName, message);
    return saved;
}
