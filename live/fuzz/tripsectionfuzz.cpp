/*
 * Turns fuzz bytes into a section folder on disk, converts it with WriteTripFile and compares the
 * result with a frame count taken from the raw files. Run clears the scratch folders, writes a
 * fixed header, appends the input's buffers and judges a refusal; after a conversion CheckTrip
 * reopens the trip and tests its lists. Findings travel in VFuzzOutcome: failure holds a broken
 * property, reached collects the cases an input got to. The seed functions write the same byte
 * format that Run parses, so Buffer and the loop in Run must change together.
 */
#include "live/fuzz/tripsectionfuzz.h"

#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/aprinfofile.h"
#include "calclib/dataset/dataset.h"
#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/lists/opmark.h"
#include "calclib/lists/sideway.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/parametercodes.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/tripfilewriter.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace fs = std::filesystem;

namespace {

// The buffers an input can fill.
constexpr std::array<const wchar_t*, 18> BUFFERS = {
    L"absCoord",      L"wayPassed",   L"rfid",     L"oversteps", L"corrupt", L"corruptExt",
    L"handCorrupt",   L"handCorruptExt", L"zazorLeft", L"pprZazorRight", L"railLenLeft", L"gradient",
    L"speed",         L"sideway",     L"buttons",  L"gpsStatus", L"dpp",     L"zeroLinePlan"};

// The gap lists of the buffers above. All but the rail-profile gaps read the trip's corrupt flags
// first, which need the four mask buffers.
constexpr std::array<std::int32_t, 3> GAP_LISTS = {ZAZOR_LEFT, PPR_ZAZOR_RIGHT, RAIL_LEN_LEFT};

fs::path FileOf(const fs::path& folder, const std::wstring& name)
{
    return folder / (name + SECTION_FILE_EXTENSION);
}

// All values here are constants, the file time included, so that only the input's bytes differ
// between runs. It also creates the section folder itself, so it must run before any buffer file
// is opened.
void WriteHeader(const fs::path& folder)
{
    fs::create_directories(folder / SECTION_GRAPH_FOLDER);
    VAprinfo aprinfo;
    aprinfo.SetWay(L"12345", L"1");
    aprinfo.SetKmList({VAprinfoKmRecord(100, 0, 1000), VAprinfoKmRecord(101, 1000, 2000)});
    SaveAprinfoFile(aprinfo, VFileName(FromFsPath(FileOf(folder, SECTION_APRINFO))));
    VMultiData descr;
    VTime fileTime;
    fileTime.SetTimeT(1700000000);
    descr.SetTime(DESCR_FILE_TIME, fileTime);
    descr.SetString(DESCR_ROAD, L"17");
    descr.SaveFile(VFileName(FromFsPath(FileOf(folder, SECTION_DESCR))));
    VMultiData ids;
    ids.SetString(IDS_GUID, L"ride");
    ids.SaveFile(VFileName(FromFsPath(FileOf(folder, SECTION_IDS))));
}

// The frames the writer must convert: the whole coordinate records of a closed section, the
// smallest whole-record count of the per-frame buffers present in an open one.
std::size_t ExpectedFrames(const fs::path& folder, bool closed)
{
    // The error_code overload reports a missing file instead of throwing, and a successful call
    // clears the code again, so one variable serves all the files below.
    std::error_code error;
    const auto coordinates = fs::file_size(FileOf(folder, L"absCoord"), error);
    // Fewer than 8 bytes hold no whole coordinate, which makes the section one that must be
    // refused.
    if (error || coordinates < sizeof(double))
        return 0;
    // The division drops a cut record: 20 bytes of coordinates are 2 frames. The other buffers
    // have no say in a closed section.
    if (closed)
        return static_cast<std::size_t>(coordinates / sizeof(double));
    std::size_t n = std::numeric_limits<std::size_t>::max();
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        const auto size = fs::file_size(FileOf(folder, buffer.name), error);
        // A missing file leaves the minimum alone, while one that is present but empty brings it
        // to 0. With 12 coordinates and a 38-byte buffer of 4-byte records the result is 9.
        if (buffer.IsPerFrame() && !error)
            n = std::min<std::size_t>(n, static_cast<std::size_t>(size / buffer.RecordSize()));
    }
    return n;
}

// Whether every item of the list lies at a frame below n, in frame order.
template <class List>
bool InFrames(const List& list, std::size_t n)
{
    // Starting at 0 lets any first frame below n pass. Equal neighbours are accepted: with n = 12
    // the frames 2, 2, 7 pass, while 7, 2 and a lone 12 fail.
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const std::uint64_t frame = list.GetItem(i).frameIndex;
        if (frame >= n || frame < previous)
            return false;
        previous = frame;
    }
    return true;
}

void CheckTrip(const VFileName& name, std::size_t n, VFuzzOutcome& outcome)
{
    VDataSet trip;
    // The steps depend on each other from left to right: the trip must open before a parameter
    // loads, and the count means something only after loading. On failure the function returns,
    // since the checks below need an open trip.
    if (!trip.Open(name, 1) || !trip.Load(ABS_COORD) || trip.GetAbsCoord().GetCount() != n)
    {
        outcome.failure = "a converted section does not read back with its frames";
        return;
    }
    // A trip without tags is no failure; the section may never have had that buffer. The checks
    // from here on do not return early, so when several break, the last message is the one
    // reported.
    if (trip.FileHasParameter(RFID) && trip.Load(RFID))
    {
        outcome.reached.insert("tags");
        if (!InFrames(trip.GetSpalaMarkers(), n))
            outcome.failure = "an RFID tag outside the frames or out of order";
    }
    for (const std::int32_t code : GAP_LISTS)
        if (trip.Load(code) && trip.GetZazorList(code).GetCount() != 0)
        {
            // Noted only for a list with items, so that an empty gap list does not count as a case
            // covered.
            outcome.reached.insert("gaps");
            if (!InFrames(trip.GetZazorList(code), n))
                outcome.failure = "a gap outside the frames or out of order";
        }
    if (trip.FileHasParameter(SIDEWAYS) && trip.Load(SIDEWAYS))
    {
        outcome.reached.insert("side tracks");
        for (std::size_t i = 0; i < trip.GetSideways().GetCount(); ++i)
        {
            const VSideway& track = trip.GetSideways().GetItem(i);
            // The end frame belongs to the track: with 12 frames a track from 3 to 4 passes, one
            // of a single frame passes too, and an end of 12 fails.
            if (track.start > track.end || track.end >= n)
                outcome.failure = "a side track outside the frames";
        }
    }
    if (trip.FileHasParameter(OP_MARKS) && trip.Load(OP_MARKS) && !InFrames(trip.GetOpMarks(), n))
        outcome.failure = "an operator mark outside the frames or out of order";
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    // Built on the first call and shared by all later inputs of the process.
    static const VDetectOptions options = [] {
        VDetectOptions set;
        // The curve marking after the save reads the stored trip; the conversion is what is fuzzed.
        set.GetOption(L"SAVE_CURVE_MARKS").SetValue(L"Нет");
        return set;
    }();
    const fs::path& scratch = ScratchFolderOfProcess("tripsection");
    const fs::path folder = scratch / "live.1.0";
    const fs::path out = scratch / "out";
    // Buffer files are opened for appending, so files left from the previous input would grow and
    // the result would depend on the order of inputs.
    fs::remove_all(folder);
    fs::remove_all(out);
    fs::create_directories(out);
    WriteHeader(folder);
    // An empty input counts as an open section without buffers, which has to be refused.
    const bool closed = size > 0 && (data[0] & 1) != 0;
    // Starts behind the flag byte. One or two bytes left at the end cannot hold a buffer header
    // and are ignored.
    for (std::size_t at = 1; at + 3 <= size;)
    {
        // The modulo gives every byte value a buffer: 18 selects absCoord again, just as 0 does.
        const std::wstring name = BUFFERS[data[at] % BUFFERS.size()];
        // The length bytes 0x60 0x00 mean 96, the size of 12 doubles. A length beyond the input is
        // cut to the bytes that remain, so neither the write nor the step forward passes the end.
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (std::size_t(data[at + 2]) << 8), size - at - 3);
        std::ofstream file(FileOf(folder, name), std::ios::binary | std::ios::app);
        file.write(reinterpret_cast<const char*>(data + at + 3), static_cast<std::streamsize>(length));
        at += 3 + length;
    }
    // The temporary stream leaves an empty file behind; its presence alone marks the section as
    // closed, and it must exist before the conversion starts.
    if (closed)
        std::ofstream(FileOf(folder, SECTION_FINALIZED));
    // Counted from the buffer files before the writer runs, so that the expectation owes nothing
    // to the code under test.
    const std::size_t n = ExpectedFrames(folder, closed);
    VFileName name;
    std::size_t frames = 0;
    std::wstring message;
    const bool converted = WriteTripFile(VFileName(FromFsPath(folder)), options, FromFsPath(out), FromFsPath(out), name,
                                         frames, message);
    if (!converted)
    {
        outcome.reached.insert("refused");
        // A refusal is right only when no whole frame was expected, and even then it must carry a
        // message.
        if (n != 0)
            outcome.failure = "a section with whole frames refused";
        else if (message.empty())
            outcome.failure = "a refusal without a reason";
        return;
    }
    outcome.reached.insert(closed ? "converted" : "recovered");
    if (frames != n)
        outcome.failure = "a converted section of another frame count";
    else
        CheckTrip(name, n, outcome);
}

// One buffer of an input.
template <class T>
std::string Buffer(const wchar_t* name, const std::vector<T>& values)
{
    // The name must be one of BUFFERS. An unknown one would give 18, which Run would read as
    // absCoord.
    const auto selector = std::find(BUFFERS.begin(), BUFFERS.end(), std::wstring_view(name)) - BUFFERS.begin();
    const std::size_t length = values.size() * sizeof(T);
    // Two bytes carry the length, so a buffer may hold at most 65535 bytes, for instance 8191
    // doubles.
    std::string bytes{char(selector), char(length & 0xFF), char(length >> 8)};
    bytes.append(reinterpret_cast<const char*>(values.data()), length);
    return bytes;
}

// Copied byte for byte into the rfid buffer, so the order and the types of the fields are the
// record format.
struct VTag
{
    float path;
    std::uint32_t tag;
};

// A ride of the frames: coordinates either way, the path, a tag, gaps with hand flags, a side
// track, an operator mark, the gradient and an overstep.
std::string Ride(bool closed, bool ascending, std::size_t n)
{
    std::vector<double> x(n);
    std::vector<double> path(n);
    std::vector<float> gaps(n, -1.0f);
    std::vector<float> gradient(n);
    std::vector<std::uint32_t> hand(n, 0);
    const std::vector<std::uint32_t> clear(n, 0);
    std::vector<std::uint32_t> sideway(n, 0);
    std::vector<std::uint16_t> buttons(n, 0);
    for (std::size_t i = 0; i < n; ++i)
    {
        // For 12 frames this runs from 100 up to 102.75, or from 102.75 down to 100. The path
        // below grows in both cases.
        x[i] = ascending ? 100 + 0.25 * double(i) : 100 + 0.25 * double(n - 1 - i);
        path[i] = 0.25 * double(i);
        gradient[i] = float(i);
    }
    // The fixed indices need at least 8 frames. The hand flag is put on frame 7, the frame of the
    // second gap.
    gaps[2] = 5;
    gaps[7] = 9;
    hand[7] = 1u << 20;
    sideway[3] = sideway[4] = 1;
    VOpMark mark;
    mark.flags[1] = true;
    buttons[5] = mark.GetMarkCode();
    // ToRecord writes through a bare pointer, so the vector must have the full record size
    // beforehand.
    std::vector<std::uint8_t> overstep(VOverstepAnalysis::RECORD_SIZE);
    VOverstepAnalysis().ToRecord(overstep.data());
    // The flag byte is built by count because a literal holding only a zero byte would give an
    // empty string. Of the two tags, 0.5 equals the path of frame 2, while 1e6 lies far beyond the
    // last path of 2.75 for 12 frames.
    return std::string(1, closed ? '\1' : '\0') + Buffer(L"absCoord", x) + Buffer(L"wayPassed", path) +
           Buffer<VTag>(L"rfid", {{0.5f, 77}, {1e6f, 3}}) + Buffer(L"zazorLeft", gaps) +
           Buffer(L"corrupt", clear) + Buffer(L"corruptExt", clear) + Buffer(L"handCorrupt", hand) +
           Buffer(L"handCorruptExt", clear) + Buffer(L"gradient", gradient) + Buffer(L"sideway", sideway) +
           Buffer(L"buttons", buttons) + Buffer(L"oversteps", overstep);
}

} // namespace

VFuzzOutcome FuzzTripSection(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "trip file writer", data, size);
}

std::vector<VFuzzSeed> MakeTripSectionSeeds()
{
    // Left open: the speed is two frames short and its last record cut.
    std::string open = Ride(false, true, 12);
    const std::vector<float> speed(10, 60.0f);
    std::string cut = Buffer(L"speed", speed);
    // Ten floats make 40 bytes, 43 with the header; the length byte becomes 38, which is nine
    // records and half of a tenth. Changing the low byte alone is enough while the length stays
    // below 256. The next line drops the same two bytes from the data.
    cut[1] = char(cut.size() - 3 - 2);
    open += cut.substr(0, cut.size() - 2);
    return {{"ascending", Ride(true, true, 12)},
            {"descending", Ride(true, false, 12)},
            {"left-open", open},
            {"no-coordinates", std::string(1, '\1') + Buffer(L"speed", speed)}};
}
