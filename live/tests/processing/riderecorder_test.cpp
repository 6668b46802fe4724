/*
 * Records synthetic frames into section folders, checks the resulting files byte by byte, then
 * follows the frames into a trip file and through the recovery of an interrupted section. A
 * frame's values are computed from its number k, and those of float channels also from the index
 * of their buffer, so a value that lands in the wrong frame or channel shows up as a wrong number.
 * The recorder gathers frames in memory and passes them to the files at every hundredth frame, on
 * a flush or on closing, so the order of writing, flushing and reading decides what a test finds
 * on disk. The recovery tests record one whole section as a reference, cut a copy of it down,
 * merge the kept frames back and compare the buffers with the reference.
 */
#include "live/processing/parameterwriter.h"
#include "live/processing/riderecorder.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/sectiontail.h"
#include "live/processing/tailkeeper.h"
#include "live/processing/tripfilewriter.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/situation/situation.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// A temporary home whose program folders hold the section folders of the tests.
class RideRecorderTest : public ::testing::Test
{
protected:
    // The header test and the trip file test compare stored values with these literals, so a value
    // changed here has to be changed there too.
    VSectionDescription Description() const
    {
        VSectionDescription description;
        description.source = L"Тележка 1";
        description.chief = L"Иванов";
        description.road = L"17";
        description.dfxName = VFileName(L"/data/ride.dfx");
        description.rideTime = 1715680800;
        description.trailType = 2;
        description.outputFolder = L"/data/spooler/90001_1";
        return description;
    }
    // Opens the next section with the fixture's fixed description and ids. The returned time is
    // the section's opening time, which the header test finds again as "fileTime".
    VTime Add(VRideRecorder& recorder) { return recorder.AddSection(aprinfo, Description(), ids); }

    // Reads a whole section file by its buffer name. A file that cannot be opened gives an empty
    // vector just as an empty file does, so tests that care about the difference ask Has as well.
    std::vector<std::uint8_t> Bytes(unsigned index, const std::wstring& name) const
    {
        std::ifstream in(GetSectionFilePath(index, name, folders).GetFsPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts whole records by integer division, so a partial record at the end would be dropped
    // from the count. For "absCoord" with its 8-byte doubles, 40 bytes give 5 records.
    std::size_t Records(unsigned index, const wchar_t* name) const
    {
        return Bytes(index, name).size() / SECTION_BUFFERS[FindSectionBuffer(name)].RecordSize();
    }
    bool Has(unsigned index, const std::wstring& name) const
    {
        return fs::exists(GetSectionFilePath(index, name, folders).GetFsPath());
    }

    // Must stay declared before the program folders: members are initialised in declaration order,
    // and the folders are built from a path inside this one.
    VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VRideIds ids{L"car-7", L"ride-1", L"fragment-2"};
};

// Reads a T at a byte offset. Copying with memcpy avoids a misaligned access, since offsets such
// as 2048 + 1864 carry no alignment promise for the vector's data. There is no bounds check, so
// callers assert the size of the bytes first.
template <class T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The float channel of a frame that a buffer of the recording names, as the test sets it.
VLiveChannelValue& Slot(VLiveParameter& frame, std::int32_t code)
{
    // Channels that sit in the frame's ppr block, by their position in it. The map is static
    // because Slot runs for each float buffer of each frame made.
    static const std::map<std::int32_t, std::size_t> pprChannels = {
        {STEP_VERTICAL_LEFT, 14},  {STEP_VERTICAL_RIGHT, 15},    {STEP_HORIZONTAL_LEFT, 16},
        {STEP_HORIZONTAL_RIGHT, 17}, {NER_SHORT_LEFT, 18},        {NER_SHORT_RIGHT, 19},
        {BALLAST_ARM_LEFT, 22},    {BALLAST_ARM_RIGHT, 23},      {SLEEPER_BOX_DEPTH_LEFT, 24},
        {SLEEPER_BOX_DEPTH_RIGHT, 25}, {EQUIVALENT_CONICITY, 30}};
    // Channels that are plain members of the frame, reached through pointers to members so that
    // one lookup serves them all.
    static const std::map<std::int32_t, VLiveChannelValue VLiveParameter::*> members = {
        {USK_BUKS_X_LEFT, &VLiveParameter::buksXLeft},   {USK_BUKS_Y_LEFT, &VLiveParameter::buksYLeft},
        {USK_BUKS_Z_LEFT, &VLiveParameter::buksZLeft},   {USK_BUKS_X_RIGHT, &VLiveParameter::buksXRight},
        {USK_BUKS_Y_RIGHT, &VLiveParameter::buksYRight}, {USK_BUKS_Z_RIGHT, &VLiveParameter::buksZRight},
        {RKV_LEFT, &VLiveParameter::rkvLeft},            {RKV_RIGHT, &VLiveParameter::rkvRight},
        {BK_LEFT, &VLiveParameter::bkLeft},              {BK_RIGHT, &VLiveParameter::bkRight}};
    // The codes from SHNL02 to SHNR15 are taken as one unbroken range, so the code minus the first
    // one is the array index: SHNL02 itself gives 0. The call to at() throws if the range and the
    // array ever disagree in size.
    if (code >= SHNL02 && code <= SHNR15)
        return frame.shortIrregularities.at(std::size_t(code - SHNL02));
    if (const auto ppr = pprChannels.find(code); ppr != pprChannels.end())
        return frame.ppr.Channel(ppr->second);
    if (const auto member = members.find(code); member != members.end())
        return frame.*(member->second);
    // Codes in none of the groups above are left to the frame's own lookup, so a new channel
    // stored elsewhere in the frame needs an entry in one of the maps.
    return frame.GetFloatChannel(code);
}

// The float buffers besides "speed": every one names its channel by its trip code.
std::vector<std::size_t> FloatSlotBuffers()
{
    // Holds indexes into SECTION_BUFFERS rather than codes, because the index is part of the value
    // MakeFrame gives the channel. "speed" is left out since MakeFrame sets it directly from k.
    std::vector<std::size_t> buffers;
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
        if (SECTION_BUFFERS[i].record == VSectionRecord::F32 && std::wstring(SECTION_BUFFERS[i].name) != L"speed")
            buffers.push_back(i);
    return buffers;
}

// Frame k: every float channel i at 1000 k + i + 0.25, none corrupt; the other values from k.
VFramePtr MakeFrame(std::uint32_t k)
{
    // The values are exact in their types: quarters and halves are binary fractions, and 149000.25
    // plus a small index still fits a float. That is why the buffer checks can compare with
    // EXPECT_EQ instead of a tolerance.
    auto frame = boost::make_shared<VLiveParameter>();
    for (std::size_t i : FloatSlotBuffers())
        Slot(*frame, SECTION_BUFFERS[i].tripCode).Set(float(1000 * k + i + 0.25), false);
    // Adding the channel code keeps the four GPS values of one frame apart. Frame 2 holds 201 plus
    // the code, and the buffer test expects the codes to run from 57 for the time to 60 for the
    // altitude.
    for (std::int32_t code : {GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
        frame->GetDoubleChannel(code).Set(100.5 * k + code, false);
    frame->absCoord = 5000 + 0.25 * k;
    frame->path = 12.5 + 0.25 * k;
    frame->speed = 60.5f + k;
    // Odd frames carry flag 3, which gives n / 2 marks in a ride of an even number n of frames.
    frame->marks.flags.Set(3, k % 2 == 1);
    frame->gpsStatus = std::uint16_t(3 + k);
    frame->pprFileCode.Set(int(40 + k), false);
    frame->pprFrameCode.Set(int(50 + k), false);
    frame->pprDpp.Set(int(60 + k), false);
    frame->dpp = 700 + k;
    // The three times differ on purpose. This one is the same in every frame and goes to the
    // "rideTime" buffer, receiveTime goes to "localTime", and frameTime goes to "torv6Time", from
    // which the trip file's RIDE_TIME values are expected.
    frame->startTime = 1715680800;
    frame->receiveTime = 1715680900 + k;
    frame->frameTime = 1715681000 + k;
    frame->versionFlag = 1;
    frame->raCoord = 9000 + k;
    // Just one frame lies on a crossover, so the trip file must turn it into a single stretch of
    // length one.
    frame->onCrossover = k == 2 ? 1 : 0;
    frame->frameNumber = k;
    return frame;
}

} // namespace

TEST_F(RideRecorderTest, SectionFolderHoldsItsHeaderFilesAndEveryBuffer)
{
    VRideRecorder recorder(folders);
    const VTime opened = Add(recorder);
    const std::wstring folder = GetSectionFolder(0, folders);
    EXPECT_EQ(recorder.GetLastSectionFolder(), folder);
    // The folder name carries the process id and the section index, so two processes sharing a
    // temporary folder do not meet in one section folder.
    EXPECT_EQ(ToFsPath(folder).filename().string(), "live." + std::to_string(::getpid()) + ".0");
    EXPECT_EQ(ToFsPath(folder).parent_path(), folders.GetTempFolder().GetFsPath());
    EXPECT_TRUE(fs::is_directory(ToFsPath(folder) / "graph"));
    // No frame has been written yet, so this shows that opening the section is enough to create
    // every buffer file, including those that may stay empty.
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
        EXPECT_TRUE(Has(0, buffer.name)) << buffer.name;
    EXPECT_EQ(recorder.GetSectionStartTime(0), opened.ToTimeT());

    VMultiData descr;
    ASSERT_TRUE(descr.LoadFile(GetSectionFilePath(0, L"descr", folders)));
    EXPECT_EQ(descr.GetString(L"src", L""), L"Тележка 1");
    EXPECT_EQ(descr.GetString(L"chief", L""), L"Иванов");
    EXPECT_EQ(descr.GetString(L"road", L""), L"17");
    EXPECT_EQ(descr.GetString(L"dfxPath", L""), L"/data/ride.dfx");
    EXPECT_EQ(descr.GetInt(L"typeOfTrail", -1), 2);
    EXPECT_EQ(descr.GetInt(L"rideIndex", -1), 0);
    EXPECT_EQ(descr.GetInt(L"dirType", -1), aprinfo.GetLoadMode());
    EXPECT_EQ(descr.GetTime(L"rideTime").ToTimeT(), 1715680800);
    // The file time is the moment the section was opened, unlike the ride time above, which comes
    // unchanged from the description.
    EXPECT_EQ(descr.GetTime(L"fileTime").ToTimeT(), opened.ToTimeT());
    EXPECT_EQ(ReadSectionOutputFolder(folder), L"/data/spooler/90001_1");
    // Section 1 does not exist here: asking for the output folder of a missing section gives an
    // empty string.
    EXPECT_EQ(ReadSectionOutputFolder(GetSectionFolder(1, folders)), L"");

    VMultiData stored;
    ASSERT_TRUE(stored.LoadFile(GetSectionFilePath(0, L"ids", folders)));
    EXPECT_EQ(stored.GetString(L"machine", L""), L"car-7");
    EXPECT_EQ(stored.GetString(L"guid", L""), L"ride-1");
    EXPECT_EQ(stored.GetString(L"fragment", L""), L"fragment-2");

    // The a-priori file: the entry count, then the entries.
    const std::vector<std::uint8_t> apr = Bytes(0, L"aprInfo");
    // More than the four bytes of the count must be there, so a file holding a count without
    // entries fails here.
    ASSERT_GT(apr.size(), 4u);
    VMultiData expected;
    aprinfo.Save(expected);
    EXPECT_EQ(At<std::uint32_t>(apr, 0), expected.GetCount());
}

// The folder of a section kept from an earlier ride of the process is left as it is.
TEST_F(RideRecorderTest, ANewRideRecordsBesideTheSectionsLeftByAnEarlierOne)
{
    // The folder is made under index 0 of this same process, the name the recorder would otherwise
    // take for its first section.
    const fs::path kept = ToFsPath(GetSectionFolder(0, folders));
    fs::create_directories(kept);
    std::ofstream(kept / "descr.tmp", std::ios::binary) << "kept";
    std::ofstream(kept / "absCoord.tmp", std::ios::binary) << "kept";
    VRideRecorder recorder(folders);
    Add(recorder);
    Add(recorder);
    // The argument of GetSection is the position within the recorder, while GetIndex is the number
    // in the folder name. With folder 0 taken, positions 0 and 1 get the folders 1 and 2.
    EXPECT_EQ(recorder.GetSection(0).GetIndex(), 1u);
    EXPECT_EQ(recorder.GetSection(1).GetIndex(), 2u);
    EXPECT_EQ(recorder.GetLastSectionFolder(), GetSectionFolder(2, folders));
    // Four bytes are the length of "kept", so neither file was truncated or appended to.
    EXPECT_EQ(fs::file_size(kept / "absCoord.tmp"), 4u);
    EXPECT_EQ(fs::file_size(kept / "descr.tmp"), 4u);
}

TEST_F(RideRecorderTest, BuffersHoldEachFrameAtTheirRecordSizes)
{
    {
        // The block ends the recorder's life before the files are read. Its destructor closes the
        // section, which writes the three frames still in memory and leaves the finalized flag
        // checked at the end of the test.
        VRideRecorder recorder(folders);
        Add(recorder);
        for (std::uint32_t k = 0; k < 3; ++k)
            recorder.WriteFrame(*MakeFrame(k));
    }
    // One table of what each buffer holds of frame k.
    const std::map<std::wstring, std::function<void(const std::vector<std::uint8_t>&, std::uint32_t)>> scalar = {
        {L"absCoord", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 5000 + 0.25 * k); }},
        {L"wayPassed", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 12.5 + 0.25 * k); }},
        {L"speed", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<float>(b, 4 * k), 60.5f + k); }},
        {L"buttons", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint16_t>(b, 2 * k) != 0, k % 2 == 1); }},
        {L"gpsStatus", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint16_t>(b, 2 * k), 3 + k); }},
        {L"gpsTime", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 100.5 * k + 57); }},
        {L"gpsLat", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 100.5 * k + 58); }},
        {L"gpsLong", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 100.5 * k + 59); }},
        {L"gpsAlt", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<double>(b, 8 * k), 100.5 * k + 60); }},
        {L"pprFileCode", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 40 + k); }},
        {L"pprKadrCode", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 50 + k); }},
        {L"pprDPP", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 60 + k); }},
        {L"corrupt", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 0u); }},
        {L"corruptExt", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 0u); }},
        {L"handCorrupt", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 0u); }},
        {L"handCorruptExt", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 0u); }},
        {L"dpp", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 700 + k); }},
        {L"rideTime", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 1715680800u); }},
        {L"localTime", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 1715680900 + k); }},
        {L"torv6Time", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 1715681000 + k); }},
        {L"hadrware", [](auto& b, std::uint32_t k) { EXPECT_EQ(b.at(k), 1); }},
        {L"raSysCoord", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), 9000 + k); }},
        {L"sideway", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), k == 2 ? 1u : 0u); }},
        {L"frameNumber", [](auto& b, std::uint32_t k) { EXPECT_EQ(At<std::uint32_t>(b, 4 * k), k); }},
    };
    // Each buffer is either empty, checked by its entry in the table, or taken as a float channel.
    // A new per-frame buffer that is not a float needs a table entry, otherwise its bytes are read
    // as floats and the test fails.
    for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[i];
        const std::vector<std::uint8_t> bytes = Bytes(0, buffer.name);
        SCOPED_TRACE(buffer.name);
        // Buffers without a record per frame get one when an event occurs. These frames have
        // neither tag nor overstep, so the files exist but stay empty.
        if (!buffer.IsPerFrame())
        {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        // An assertion rather than an expectation, because the reads below do not check their
        // offsets.
        ASSERT_EQ(bytes.size(), 3 * buffer.RecordSize());
        const auto check = scalar.find(buffer.name);
        for (std::uint32_t k = 0; k < 3; ++k)
        {
            if (check != scalar.end())
            {
                check->second(bytes, k);
            }
            else
            {
                // The float case: for the buffer at index 10, frame 2 has to read 2010.25. A swap
                // of two channels would change the index part, a swap of frames the thousands.
                EXPECT_EQ(At<float>(bytes, 4 * k), float(1000 * k + i + 0.25)) << k;
            }
        }
    }
    // The flag is the presence of the file, not its content.
    EXPECT_TRUE(Has(0, L"flag_finalized"));
    EXPECT_TRUE(Bytes(0, L"flag_finalized").empty());
}

TEST_F(RideRecorderTest, FlagMasksTakeTheCorruptFlagOfEachChannelAtItsBit)
{
    // One channel marked corrupt and the two masks expected from it. Each case gets a frame of its
    // own, so record k of the mask buffers belongs to case k.
    struct VCase
    {
        std::int32_t code;
        std::uint32_t corrupt;
        std::uint32_t corruptExt;
    };
    // The hand masks stay 0: a frame record carries no hand flag. Channels marked hand only in
    // the extended mask set no automatic bit.
    const std::vector<VCase> cases = {
        {WIDTH, 1u << 1, 0},         {LEVEL, 1u << 2, 0},          {GRADIENT, 1u << 5, 0},
        {PIT_LEFT, 1u << 6, 0},      {PIT_RIGHT, 1u << 7, 0},      {WIDTH_BACK, 1u << 8, 0},
        {RICH_LEFT, 1u << 10, 0},    {RICH_RIGHT, 1u << 11, 0},    {CURV, 1u << 12, 0},
        {KURS, 1u << 13, 0},         {WIDTH_FRONT, 1u << 14, 0},   {WEAR_LEFT, 1u << 17, 0},
        {WEAR_RIGHT, 1u << 18, 0},   {ZAZOR_LEFT, 1u << 20, 0},    {ZAZOR_RIGHT, 1u << 21, 0},
        {MAG_ZAZOR_LEFT, 1u << 30, 0}, {MAG_ZAZOR_RIGHT, 1u << 31, 0},
        {PPR_WIDTH, 0, 1u << 0},     {PPR_NAK_LEFT, 0, 1u << 1},   {PPR_NAK_RIGHT, 0, 1u << 2},
        {PPR_POD_LEFT, 0, 1u << 3},  {PPR_POD_RIGHT, 0, 1u << 4},  {PPR_IZN_LEFT, 0, 1u << 5},
        {PPR_IZN_RIGHT, 0, 1u << 6}, {PPR_IZN_INT_LEFT, 0, 1u << 7}, {PPR_IZN_INT_RIGHT, 0, 1u << 8},
        {PPR_IZN_EXT_LEFT, 0, 1u << 9}, {PPR_IZN_EXT_RIGHT, 0, 1u << 10},
        {PPR_IZN_VERT_LEFT, 0, 0},   {STEP_VERTICAL_LEFT, 0, 0},   {NER_SHORT_RIGHT, 0, 0},
        {BALLAST_ARM_LEFT, 0, 0},    {SLEEPER_BOX_DEPTH_RIGHT, 0, 0}, {TEMP_LEFT, 0, 0},
        {SHNL02, 0, 0},              {USK_BUKS_X_LEFT, 0, 0}};
    {
        VRideRecorder recorder(folders);
        Add(recorder);
        for (const VCase& c : cases)
        {
            const VFramePtr frame = MakeFrame(0);
            // MakeFrame leaves its channels uncorrupted, so this is the one flag of the frame, and
            // any second bit in a mask would be a wrong mapping.
            Slot(*frame, c.code).Set(1, true);
            recorder.WriteFrame(*frame);
        }
    }
    const auto corrupt = Bytes(0, L"corrupt"), corruptExt = Bytes(0, L"corruptExt");
    const auto hand = Bytes(0, L"handCorrupt"), handExt = Bytes(0, L"handCorruptExt");
    // Four bytes per case: the size is checked first because the loop reads at 4 * k without
    // looking at the length.
    ASSERT_EQ(corrupt.size(), 4 * cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        EXPECT_EQ(At<std::uint32_t>(corrupt, 4 * k), cases[k].corrupt) << cases[k].code;
        EXPECT_EQ(At<std::uint32_t>(corruptExt, 4 * k), cases[k].corruptExt) << cases[k].code;
        EXPECT_EQ(At<std::uint32_t>(hand, 4 * k), 0u) << cases[k].code;
        EXPECT_EQ(At<std::uint32_t>(handExt, 4 * k), 0u) << cases[k].code;
    }
}

TEST_F(RideRecorderTest, OlderSectionClosesAtTheFirstFrameOutsideACurve)
{
    // Both passes open a second section while the first is still open. The second section does not
    // end the first by itself: frames go to both until one arrives that lies outside a curve.
    for (const bool inCurve : {true, false})
    {
        SCOPED_TRACE(inCurve);
        VRideRecorder recorder(folders);
        Add(recorder);
        // Writes frame k with the given curve side, where 0 stands for a frame outside a curve.
        const auto frame = [&](std::uint32_t k, int side) {
            const VFramePtr f = MakeFrame(k);
            f->marks.curveSide = side;
            recorder.WriteFrame(*f);
        };
        frame(0, 0);
        frame(1, inCurve ? 1 : 0);
        Add(recorder);
        if (inCurve)
        {
            // Still inside the curve, so both of these frames are recorded in section 0 and in
            // section 1.
            frame(2, 1);
            frame(3, 1);
        }
        const VDebugLogCapture log;
        // This frame closes section 0, yet is itself still recorded there as well as in section 1.
        // Frame 11 then goes to section 1 alone.
        frame(10, 0);
        frame(11, 0);
        // The number in the message is the frame's own frameNumber, not its position in the
        // section, which would be 4 or 2 here.
        EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Закрытие участка номер 0 в кадре номер 10"));
        EXPECT_FALSE(recorder.GetSection(0).IsOpen());
        EXPECT_TRUE(recorder.GetSection(1).IsOpen());
        EXPECT_TRUE(Has(0, L"flag_finalized"));
        EXPECT_FALSE(Has(1, L"flag_finalized"));
        recorder.CloseAll();
        // Counts the frames held by both sections. In the curve these are 2, 3 and 10, so section
        // 0 has 0, 1, 2, 3, 10 and section 1 has 2, 3, 10, 11. Outside it, frame 10 is the one
        // shared: 0, 1, 10 against 10, 11.
        const std::size_t shared = inCurve ? 3 : 1;
        EXPECT_EQ(Records(0, L"absCoord"), 2 + shared);
        EXPECT_EQ(Records(1, L"absCoord"), shared + 1);
        EXPECT_EQ(At<double>(Bytes(1, L"absCoord"), 0), MakeFrame(inCurve ? 2 : 10)->absCoord);
        EXPECT_TRUE(Has(1, L"flag_finalized"));
        // The next pass expects indexes 0 and 1 again, and a new recorder would step past folders
        // that are still there.
        DeleteSection(0, folders);
        DeleteSection(1, folders);
    }
}

TEST_F(RideRecorderTest, RfidTagsOverstepsAndRefusals)
{
    VRideRecorder recorder(folders);
    Add(recorder);
    // The writer records what is put into it and also queues frames for the next reader, so Front
    // must give back the very same frame object.
    VParameterWriter writer(&recorder);
    const VFramePtr tagged = MakeFrame(0);
    tagged->rfidTag = 77;
    // The tag's record takes this distance along the way together with the tag, so the value is
    // chosen to differ from the one MakeFrame gives.
    tagged->path = 321.5;
    writer.Put(tagged);
    writer.Put(MakeFrame(1));
    ASSERT_TRUE(writer.Ready());
    EXPECT_EQ(writer.Front(), tagged);

    auto overstep = boost::make_shared<VOverstepAnalysis>();
    overstep->SetType(54);
    // The metres have three decimals so that the log line shows the rounding to two: 345.678
    // becomes 345.68.
    overstep->SetCoordinates(VWayCoord(12, 345.678f), 12345.678);
    {
        const VDebugLogCapture log;
        // The conversion to the base pointer names the Put overload for oversteps.
        writer.Put(boost::shared_ptr<VBasicOverstep>(overstep));
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"54@12km345.68m")) << (log.Lines().empty() ? L"" : log.Lines().back());
    }
    const VSituation situation(VSituationTestWay::Make());
    auto km = boost::make_shared<VLiveKmData>(12, 12000, situation);
    // Changes the object that has already been put once. The first record must still read 54,
    // which shows that an overstep is written out when it is put and not when the section closes.
    overstep->SetType(7);
    // Added twice, so putting one kilometre has to write two records.
    km->AddOverstep(overstep);
    km->AddOverstep(overstep);
    writer.Put(km);
    recorder.CloseAll();

    const auto rfid = Bytes(0, L"rfid");
    // One record of a float distance and a 32-bit tag. The second frame has no tag and adds
    // nothing.
    ASSERT_EQ(rfid.size(), 8u);
    EXPECT_EQ(At<float>(rfid, 0), 321.5f);
    EXPECT_EQ(At<std::uint32_t>(rfid, 4), 77u);
    const auto oversteps = Bytes(0, L"oversteps");
    // Three records of 2048 bytes: one put directly and two from the kilometre. The type is read
    // at byte 1864 of a record, hence at 3912 for the second one.
    ASSERT_EQ(oversteps.size(), 3 * 2048u);
    EXPECT_EQ(At<std::int32_t>(oversteps, 1864), 54);
    EXPECT_EQ(At<std::int32_t>(oversteps, 2048 + 1864), 7);

    // A closed section refuses.
    VRecordSection& closed = const_cast<VRecordSection&>(recorder.GetSection(0));
    // GetSection gives a const reference, so the cast above is what lets the test write to a
    // section behind the recorder's back. Both attempts must end in a warning and add no record.
    const VDebugLogCapture log;
    closed.WriteFrame(*MakeFrame(5));
    closed.WriteOverstep(overstep);
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Попытка пост-записи кадра параметров"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Попытка пост-записи кадра отступления"));
    EXPECT_EQ(Records(0, L"absCoord"), 2u);
}

// With a null recorder the writer still works as a queue for frames. The overstep and the
// kilometre are accepted but not queued, which is why one Pop empties it.
TEST_F(RideRecorderTest, WriterWithoutRecorderOnlyQueues)
{
    VParameterWriter writer(nullptr);
    const VFramePtr frame = MakeFrame(0);
    EXPECT_TRUE(writer.Empty());
    writer.Put(frame);
    writer.Put(boost::shared_ptr<VBasicOverstep>(boost::make_shared<VOverstepAnalysis>()));
    const VSituation situation(VSituationTestWay::Make());
    writer.Put(boost::make_shared<VLiveKmData>(12, 12000, situation));
    ASSERT_TRUE(writer.Ready());
    EXPECT_EQ(writer.Front(), frame);
    writer.Pop();
    EXPECT_TRUE(writer.Empty());
    EXPECT_FALSE(fs::exists(folders.GetTempFolder().GetFsPath() / ("live." + std::to_string(::getpid()) + ".0")));
}

TEST_F(RideRecorderTest, BuffersReachTheirFilesEveryHundredFrames)
{
    VRideRecorder recorder(folders);
    Add(recorder);
    // One frame short of the hundred: everything is still in memory, so the files exist with no
    // content.
    for (std::uint32_t k = 0; k < 99; ++k)
        recorder.WriteFrame(*MakeFrame(k));
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
        EXPECT_TRUE(Bytes(0, buffer.name).empty()) << buffer.name;
    recorder.WriteFrame(*MakeFrame(99));
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
    {
        // At the hundredth frame whole buffers arrive, for example 800 bytes of "absCoord" with 8
        // bytes a record. The recorder is still open, so closing has no part in it.
        const std::size_t expected = buffer.IsPerFrame() ? 100 * buffer.RecordSize() : 0;
        EXPECT_EQ(Bytes(0, buffer.name).size(), expected) << buffer.name;
    }
}

TEST_F(RideRecorderTest, BufferThatCannotBeOpenedIsReportedAndTheOthersGoOn)
{
    // A folder where the buffer file should be.
    const fs::path folder = ToFsPath(GetSectionFolder(0, folders));
    // A folder of that name makes opening the file fail. Unlike the earlier section with its
    // "descr" and "absCoord" files, a folder holding just this entry does not count as taken, so
    // the section still gets index 0.
    fs::create_directories(folder / "speed.tmp");
    const VDebugLogCapture log;
    VRideRecorder recorder(folders);
    Add(recorder);
    for (std::uint32_t k = 0; k < 3; ++k)
        recorder.WriteFrame(*MakeFrame(k));
    recorder.CloseAll();
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Three frames and a close produce a single error, so a failed buffer is reported once and not
    // at each write.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(L"Ошибка записи буфера временного хранения speed: ", 0), 0u) << errors[0];
    // The failure is also kept in the section's own folder, as one line that begins with the name
    // of the buffer, so that it can be found there later without the log.
    const auto damaged = Bytes(0, L"damaged");
    const std::string text(damaged.begin(), damaged.end());
    EXPECT_EQ(text.rfind("speed: ", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // Buffers other than the failed one must hold all three frames.
    EXPECT_EQ(Records(0, L"absCoord"), 3u);
    EXPECT_EQ(Records(0, L"level"), 3u);
}

TEST_F(RideRecorderTest, RewriteIdsRewritesEveryOpenSection)
{
    VRideRecorder recorder(folders);
    // The first section stays open beside the second because no frame has been written that could
    // close it, so both id files have to change.
    Add(recorder);
    Add(recorder);
    const VRideIds renewed{L"car-8", L"ride-2", L"fragment-3"};
    const VDebugLogCapture log;
    recorder.RewriteIds(renewed);
    for (unsigned index : {0u, 1u})
    {
        VMultiData stored;
        ASSERT_TRUE(stored.LoadFile(GetSectionFilePath(index, L"ids", folders)));
        EXPECT_EQ(stored.GetString(L"machine", L""), L"car-8");
        EXPECT_EQ(stored.GetString(L"guid", L""), L"ride-2");
        EXPECT_EQ(stored.GetString(L"fragment", L""), L"fragment-3");
        EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Сохранён ID: car-8 : ride-2 : fragment-3; ride_index = " +
                                                 std::to_wstring(index)));
    }
}

namespace {

// The trip file keeps these channels as lists of gaps with a frame index rather than as one value
// per frame, so the trip file test reads them in another way.
bool IsGapList(std::int32_t code)
{
    return code == ZAZOR_LEFT || code == ZAZOR_RIGHT || code == MAG_ZAZOR_LEFT || code == MAG_ZAZOR_RIGHT ||
           code == RAIL_LEN_LEFT || code == RAIL_LEN_RIGHT || code == PPR_ZAZOR_LEFT || code == PPR_ZAZOR_RIGHT;
}

} // namespace

// Frames through the recorder into a section, the section into a trip file, and every parameter
// of the reopened file against the frames: in the frames' order on an ascending ride, reversed on
// a descending one.
TEST_F(RideRecorderTest, TripFileHoldsEveryRecordedChannel)
{
    // Below the hundred frames of a flush, so the data reach the files when the recorder is
    // destroyed at the end of its block.
    constexpr std::uint32_t n = 40;
    for (const bool ascending : {true, false})
    {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        // Removing the section of the first pass lets the second one get index 0 again.
        fs::remove_all(ToFsPath(GetSectionFolder(0, folders)));
        {
            VRideRecorder recorder(folders);
            Add(recorder);
            for (std::uint32_t k = 0; k < n; ++k)
            {
                const VFramePtr frame = MakeFrame(k);
                // The coordinate falls from 5009.75 at frame 0 to 5000 at frame 39. This is the
                // sole difference between the two rides, so the direction and the reversal in the
                // trip file can come from nothing else.
                if (!ascending)
                    frame->absCoord = 5000 + 0.25 * (n - 1 - k);
                if (k == 5)
                    frame->rfidTag = 77;
                recorder.WriteFrame(*frame);
            }
            auto overstep = boost::make_shared<VOverstepAnalysis>();
            overstep->SetType(54);
            recorder.WriteOverstep(overstep);
        }
        const VFileName out(FromFsPath(home / "out"), L"");
        fs::create_directories(out.GetFsPath());
        VFileName name;
        std::size_t frames = 0;
        std::wstring message;
        ASSERT_TRUE(WriteTripFile(VFileName(GetSectionFolder(0, folders)), VDetectOptions(), out.GetFolder(),
                                  out.GetFolder(), name, frames, message))
            << message;
        ASSERT_EQ(frames, n);
        VDataSet trip;
        ASSERT_TRUE(trip.Open(name, 1)) << trip.GetLastError();
        // Output frame i holds the recorded frame k.
        const auto source = [&](std::uint32_t i) { return ascending ? i : n - 1 - i; };

        ASSERT_TRUE(trip.Load(ABS_COORD));
        ASSERT_TRUE(trip.Load(SPEED));
        for (std::uint32_t i = 0; i < n; ++i)
        {
            // The coordinate rises in both passes, since a descending ride is turned round. Speed
            // keeps the values of its frames and therefore runs backwards: output frame 0 has 99.5
            // there.
            EXPECT_DOUBLE_EQ(trip.GetAbsCoord().GetItem(i), 5000 + 0.25 * i) << i;
            EXPECT_FLOAT_EQ(trip.GetParameter(SPEED).GetItem(i), 60.5f + source(i)) << i;
        }
        for (const std::size_t b : FloatSlotBuffers())
        {
            const std::int32_t code = SECTION_BUFFERS[b].tripCode;
            SCOPED_TRACE(WStringToUtf8(SECTION_BUFFERS[b].name));
            ASSERT_TRUE(trip.Load(code)) << trip.GetLastError();
            // The index b of the buffer identifies the channel, as in MakeFrame. On a descending
            // ride output frame 0 expects 39000 + b + 0.25.
            const auto expected = [&](std::uint32_t i) { return float(1000 * source(i) + b + 0.25); };
            if (IsGapList(code))
            {
                // A value at every frame, so a gap at every frame.
                const VZazorList& gaps = trip.GetZazorList(code);
                ASSERT_EQ(gaps.GetCount(), n);
                for (std::uint32_t i = 0; i < n; ++i)
                {
                    EXPECT_EQ(gaps.GetItem(i).frameIndex, i);
                    EXPECT_FLOAT_EQ(gaps.GetItem(i).value, expected(i)) << i;
                }
                continue;
            }
            // Riding the other way turns a climb into a fall, so the gradient changes its sign.
            // The other channels compared here keep both sign and side: a left channel is expected
            // from its own left buffer.
            const float sign = code == GRADIENT && !ascending ? -1.0f : 1.0f;
            for (std::uint32_t i = 0; i < n; ++i)
                EXPECT_FLOAT_EQ(trip.GetParameter(code).GetItem(i), sign * expected(i)) << i;
        }
        for (const std::int32_t code : {GPS_TIME, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE})
        {
            ASSERT_TRUE(trip.Load(code));
            for (std::uint32_t i = 0; i < n; ++i)
                EXPECT_DOUBLE_EQ(trip.GetDoubleParameter(code).GetItem(i), 100.5 * source(i) + code)
                    << code << " " << i;
        }
        ASSERT_TRUE(trip.Load(GPS_STATUS));
        // The value of frame 0 for each channel that grows by one with each frame. RIDE_TIME
        // starts from MakeFrame's frameTime, not from its startTime, which is the same in every
        // frame.
        const std::map<std::int32_t, std::uint32_t> unsignedBase = {
            {PPR_FILE_CODE, 40}, {PPR_KADR_CODE, 50}, {PPR_DPP, 60}, {DPP, 700},
            {LOCAL_TIME, 1715680900}, {RIDE_TIME, 1715681000}, {RA_SYSCOORD, 9000}};
        for (const auto& [code, base] : unsignedBase)
            ASSERT_TRUE(trip.Load(code)) << code;
        for (std::uint32_t i = 0; i < n; ++i)
        {
            EXPECT_EQ(trip.GetUshortParameter(GPS_STATUS).GetItem(i), 3 + source(i)) << i;
            for (const auto& [code, base] : unsignedBase)
                EXPECT_EQ(trip.GetUlongParameter(code).GetItem(i), base + source(i)) << code << " " << i;
        }
        // Flag 3 at every odd recorded frame.
        ASSERT_TRUE(trip.Load(OP_MARKS));
        // Of 40 frames the 20 odd ones have the flag, and each becomes one mark.
        ASSERT_EQ(trip.GetOpMarks().GetCount(), n / 2);
        for (std::size_t m = 0; m < n / 2; ++m)
        {
            // The index belongs to the output, so it is mapped back to the recorded frame before
            // the parity is tested. On a descending ride the marks stand at even output frames, 38
            // for recorded frame 1.
            const std::uint64_t frame = trip.GetOpMarks().GetItem(m).frameIndex;
            EXPECT_EQ(source(std::uint32_t(frame)) % 2, 1u) << frame;
            EXPECT_TRUE(trip.GetOpMarks().GetItem(m).flags[3]);
        }
        // The crossover at recorded frame 2, the tag at frame 5, the overstep.
        ASSERT_TRUE(trip.Load(SIDEWAYS));
        ASSERT_EQ(trip.GetSideways().GetCount(), 1u);
        // The stretch excludes its end. Recorded frame 2 gives 2 to 3 on the ascending ride and 37
        // to 38 on the descending one.
        EXPECT_EQ(trip.GetSideways().GetItem(0).start, source(2));
        EXPECT_EQ(trip.GetSideways().GetItem(0).end, source(2) + 1);
        ASSERT_TRUE(trip.Load(RFID));
        ASSERT_EQ(trip.GetSpalaMarkers().GetCount(), 1u);
        EXPECT_EQ(trip.GetSpalaMarkers().GetItem(0).frameIndex, source(5));
        EXPECT_EQ(trip.GetSpalaMarkers().GetItem(0).value, 77u);
        ASSERT_TRUE(trip.Load(OVRS3));
        ASSERT_EQ(trip.GetOverstepAnalysis().GetEntries().size(), 1u);
        EXPECT_EQ(trip.GetOverstepAnalysis().GetEntries()[0]->GetType(), 54u);
        // The header: the ride's start, its data source and direction.
        EXPECT_EQ(trip.GetHeader().GetTripDate().ToTimeT(), 1715680800);
        EXPECT_EQ(trip.GetDataSource(), L"Тележка 1");
        // The section's description is the same in both passes, so the direction has to be derived
        // from the recorded coordinates.
        EXPECT_EQ(trip.GetMoveDirection(), ascending ? 1 : -1);
        EXPECT_EQ(trip.GetRideId(), L"ride-1");
        // The data set lets go of the file before it is removed for the next pass.
        trip.CloseFile();
        fs::remove(name.GetFsPath());
    }
}

namespace {

// The frames of the tail tests: MakeFrame's, frame 130 with an RFID tag.
constexpr std::uint32_t TAIL_RIDE_FRAMES = 150;
// No file of the frames kept.
constexpr std::uint32_t NO_FILE = UINT32_MAX;

// The held frames' file: the magic and the frame record size before the frames, each frame's
// records followed by their CRC-32.
constexpr std::size_t HELD_HEADER = 12;
// Gives the bytes one frame takes in the held file: the size of its records plus 4 for the
// checksum. Taking the size from a real frame keeps the tests right when a buffer is added. A tag
// does not change it, since the frames measured later include the tagged one.
std::size_t HeldStep()
{
    VSectionTail one;
    one.Add(*MakeFrame(0));
    return one.GetFrame(0).size() + 4;
}

VFramePtr TailRideFrame(std::uint32_t k)
{
    VFramePtr frame = MakeFrame(k);
    // The tag is set in every frame, 0 meaning none, so that the "rfid" buffer ends up with a
    // single record, the one of frame 130.
    frame->rfidTag = k == 130 ? 77 : 0;
    return frame;
}

// The frames of the tail tests from first to before last.
VSectionTail TailRideList(std::uint32_t first, std::uint32_t last)
{
    // The range excludes its end, so equal bounds give an empty list, which the case with no held
    // frames relies on.
    VSectionTail list;
    for (std::uint32_t k = first; k < last; ++k)
        list.Add(*TailRideFrame(k));
    return list;
}

// The bytes of the per-frame buffers and of "rfid" of a section folder, by buffer name.
std::map<std::wstring, std::string> FrameBuffers(const std::wstring& folder)
{
    // The map is keyed by buffer name so that two folders can be compared entry by entry. A
    // missing file reads as an empty string.
    std::map<std::wstring, std::string> bytes;
    for (const VSectionBuffer& buffer : SECTION_BUFFERS)
        if (buffer.IsPerFrame() || buffer.record == VSectionRecord::RFID)
        {
            std::ifstream in(GetSectionFilePath(folder, buffer.name).GetFsPath(), std::ios::binary);
            bytes[buffer.name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
    return bytes;
}

class SectionTailTest : public RideRecorderTest
{
protected:
    // Section 0: the whole recording of the frames, closed.
    std::wstring Reference()
    {
        VRideRecorder recorder(folders);
        Add(recorder);
        for (std::uint32_t k = 0; k < TAIL_RIDE_FRAMES; ++k)
            recorder.WriteFrame(*TailRideFrame(k));
        // Closing writes the last 50 frames, without which the reference would end at frame 100.
        recorder.CloseAll();
        return GetSectionFolder(0, folders);
    }

    // The reference as a kill leaves it, in its own folder: never closed, every per-frame buffer
    // holding the first `onDisk` frames, `ahead` (when given) 20 frames more, "rfid" the records of
    // those on disk; with a tail of the frames from `tailFrom` on, and held frames from `heldFrom`
    // to before `heldTo`, appended in two parts (NO_FILE: without the file).
    std::wstring Killed(const std::wstring& reference, std::uint32_t onDisk, const wchar_t* ahead, std::uint32_t tailFrom,
                        std::uint32_t heldFrom = NO_FILE, std::uint32_t heldTo = NO_FILE)
    {
        // Works on a copy, so one reference serves all the cases of a test, and the copy of the
        // previous case is removed first.
        const fs::path killed = home / "killed";
        fs::remove_all(killed);
        fs::copy(ToFsPath(reference), killed, fs::copy_options::recursive);
        const std::wstring folder = FromFsPath(killed);
        // An unfinished section is recognised by the missing flag, so the copied one has to go.
        fs::remove(GetSectionFilePath(folder, SECTION_FINALIZED).GetFsPath());
        // Cutting a buffer to whole records stands for the state after a flush. The count has to
        // stay within the 150 recorded frames, 20 extra ones included, because resize_file would
        // otherwise pad with zeros.
        for (const VSectionBuffer& buffer : SECTION_BUFFERS)
            if (buffer.IsPerFrame())
                fs::resize_file(GetSectionFilePath(folder, buffer.name).GetFsPath(),
                                (onDisk + (ahead && std::wstring(ahead) == buffer.name ? 20 : 0)) * buffer.RecordSize());
        // Frame 130 is on disk from 131 frames upwards. With 130 or fewer its tag record must go
        // too, or the merge would meet a tag whose frame is missing.
        if (onDisk <= 130)
            fs::resize_file(GetSectionFilePath(folder, L"rfid").GetFsPath(), 0);
        if (tailFrom != NO_FILE)
        {
            EXPECT_TRUE(TailRideList(tailFrom, TAIL_RIDE_FRAMES).Save(folder));
        }
        if (heldFrom != NO_FILE)
        {
            // Two writes make the held file as a running program does: true starts the file, false
            // adds to it. For 60 to 150 the parts are 60 to 104 and 105 to 149.
            const std::uint32_t middle = (heldFrom + heldTo) / 2;
            EXPECT_TRUE(TailRideList(heldFrom, middle).AppendHeld(folder, true));
            EXPECT_TRUE(TailRideList(middle, heldTo).AppendHeld(folder, false));
        }
        return folder;
    }
};

} // namespace

// The writer behind the stages that hold frames has 120 of the 150 frames the keeper passed, the
// first 100 on disk: at the standstill the tail holds the other 50, a later standstill writes it
// anew, and it goes once its frames are on disk or the section is closed. The frames pass on
// unchanged.
TEST_F(RideRecorderTest, AStandstillTailHoldsTheFramesNotOnDiskUntilTheyReachTheBuffers)
{
    std::mutex lock;
    VRideRecorder recorder(folders);
    Add(recorder);
    VTailKeeper keeper(recorder, lock);
    const std::wstring folder = GetSectionFolder(0, folders);
    std::vector<VFramePtr> frames;
    // The two extra frames are used after the first standstill, to make the tail change again.
    for (std::uint32_t k = 0; k < TAIL_RIDE_FRAMES + 2; ++k)
        frames.push_back(TailRideFrame(k));
    // Drains the keeper and returns what it passed on. The pointers are compared later, so the
    // frames have to be the same objects in the same order.
    const auto passed = [&keeper] {
        std::vector<VFramePtr> out;
        for (; keeper.Ready(); keeper.Pop())
            out.push_back(keeper.Front());
        return out;
    };
    // The frame numbers in the tail file. A tail that is missing or cannot be loaded gives an
    // empty list, so presence is checked separately with Has.
    const auto tailFrames = [&folder] {
        std::vector<std::uint32_t> numbers;
        if (const std::optional<VSectionTail> tail = VSectionTail::Load(folder))
            for (std::size_t i = 0; i < tail->GetCount(); ++i)
                numbers.push_back(tail->GetFrameNumber(i));
        return numbers;
    };
    const auto range = [](std::uint32_t from, std::uint32_t to) {
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t k = from; k < to; ++k)
            numbers.push_back(k);
        return numbers;
    };

    for (std::uint32_t k = 0; k < TAIL_RIDE_FRAMES; ++k)
        keeper.Put(frames[k]);
    EXPECT_EQ(passed(), std::vector<VFramePtr>(frames.begin(), frames.begin() + TAIL_RIDE_FRAMES));
    // The hundredth of these frames triggers a flush, while frames 100 to 119 stay in memory.
    // These and the 30 the recorder has not yet received make up the 50 frames of the tail.
    for (std::uint32_t k = 0; k < 120; ++k)
        recorder.WriteFrame(*frames[k]);
    // Frames alone do not make a tail file. It appears when the keeper is told of the standstill.
    EXPECT_FALSE(Has(0, SECTION_TAIL));
    keeper.HandHeld();
    EXPECT_EQ(tailFrames(), range(100, 150));
    // The release of every further second of the standstill leaves the file as it is.
    const auto inode = [&folder] {
        struct stat status{};
        const std::string path = WStringToUtf8(GetSectionFilePath(folder, SECTION_TAIL).GetPath());
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    // An inode of 0 stands for a file that could not be examined. Without this check two failures
    // would compare equal below.
    ASSERT_NE(first, ino_t(0));
    keeper.HandHeld();
    EXPECT_EQ(inode(), first);

    // All 120 on disk, one more frame: the next standstill's tail replaces the first.
    recorder.Flush();
    keeper.Put(frames[150]);
    keeper.HandHeld();
    // After the flush 120 frames are on disk, so the new tail starts at 120 and ends with the
    // added frame 150, 31 frames in all.
    EXPECT_EQ(tailFrames(), range(120, 151));

    for (std::uint32_t k = 120; k < 150; ++k)
        recorder.WriteFrame(*frames[k]);
    // Puts frames up to 149 on disk. The tail still holds one frame more, and it may go only when
    // its last frame is stored.
    recorder.Flush();
    EXPECT_TRUE(Has(0, SECTION_TAIL)) << "frame 150 is not on disk yet";
    recorder.WriteFrame(*frames[150]);
    recorder.Flush();
    EXPECT_FALSE(Has(0, SECTION_TAIL));

    keeper.Put(frames[151]);
    keeper.HandHeld();
    EXPECT_EQ(tailFrames(), range(151, 152));
    // Frame 151 has not reached the recorder, so it is the closing that removes this tail and not
    // the progress of the buffers.
    recorder.CloseAll();
    EXPECT_FALSE(Has(0, SECTION_TAIL));
}

// Whatever the kill left on disk, the recovery's buffers hold what a recording of every frame
// holds: the tail's frames beyond the last on disk, once each, in order, with their tag.
TEST_F(SectionTailTest, RecoveryJoinsTheTailToTheFramesOnDiskWithoutDuplicateOrGap)
{
    const std::wstring reference = Reference();
    const std::map<std::wstring, std::string> whole = FrameBuffers(reference);
    // What the kill left: the frames in the buffers, a buffer that got further than the others or
    // null, and the first frame of the tail.
    struct VCase
    {
        const char* name;
        std::uint32_t onDisk;
        const wchar_t* ahead;
        std::uint32_t tailFrom;
    };
    // Between them the cases have a tail that meets the disk exactly, one that overlaps it, and
    // one that covers it whole. With 140 frames on disk the tag of frame 130 is already stored and
    // must not be added a second time.
    const VCase cases[] = {
        {"the tail begins after the last frame on disk", 100, nullptr, 100},
        {"the tail begins before it", 120, nullptr, 100},
        {"the tail holds every frame on disk", 140, nullptr, 0},
        {"one buffer a flush ahead of the others", 100, L"speed", 100},
        {"no frame on disk", 0, nullptr, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring killed = Killed(reference, c.onDisk, c.ahead, c.tailFrom);
        // The result is the number of frames added, not the number in the tail: with 120 on disk
        // and a tail from 100, 20 of its 50 frames are skipped and 30 added. The buffer that is
        // ahead does not change the count.
        EXPECT_EQ(MergeSectionTail(killed), TAIL_RIDE_FRAMES - c.onDisk);
        EXPECT_EQ(RecordedSectionFrames(killed), TAIL_RIDE_FRAMES);
        const std::map<std::wstring, std::string> joined = FrameBuffers(killed);
        // The comparison stands inside EXPECT_TRUE so that a mismatch prints the name of the
        // buffer instead of its whole content.
        for (const auto& [name, bytes] : whole)
            EXPECT_TRUE(joined.at(name) == bytes) << WStringToUtf8(name);
        EXPECT_FALSE(fs::exists(GetSectionFilePath(killed, SECTION_TAIL).GetFsPath()));
        // A second recovery finds nothing more to add.
        EXPECT_EQ(MergeSectionTail(killed), 0u);
    }
    fs::remove_all(home / "killed");
}

// A damaged tail is refused with a log line naming it, and the frames on disk stay as they were,
// the tail file too.
TEST_F(SectionTailTest, ADamagedTailIsRefusedAndTheFramesOnDiskStay)
{
    const std::wstring reference = Reference();
    struct VCase
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Each function spoils the bytes of an intact tail in one way. The change at byte 8 hits the
    // frame size stored in the file's header.
    const VCase cases[] = {
        {"cut short by a byte", [](std::string& bytes) { bytes.pop_back(); }},
        {"cut inside a frame", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"a byte changed", [](std::string& bytes) { bytes[bytes.size() / 2] ^= 0x10; }},
        {"empty", [](std::string& bytes) { bytes.clear(); }},
        {"frames of another size", [](std::string& bytes) { bytes[8] ^= 0x01; }},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring killed = Killed(reference, 100, nullptr, 100);
        const fs::path tailPath = GetSectionFilePath(killed, SECTION_TAIL).GetFsPath();
        std::string bytes;
        {
            std::ifstream in(tailPath, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.damage(bytes);
        {
            std::ofstream out(tailPath, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        // Taken after the damage and before the merge, so that a later difference can come from
        // the merge alone.
        const std::map<std::wstring, std::string> before = FrameBuffers(killed);
        const VDebugLogCapture log;
        // The tail is refused as a whole, even if just its last byte is missing: no frame of it is
        // added.
        EXPECT_EQ(MergeSectionTail(killed), 0u);
        EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_ERROR, L"Хвост участка " + FromFsPath(tailPath) + L" не используется")
                      .size(),
                  1u);
        EXPECT_TRUE(FrameBuffers(killed) == before);
        EXPECT_TRUE(fs::exists(tailPath));
    }
    fs::remove_all(home / "killed");
}

// The frames the binder holds go to the newest section's held frames, appended at each write
// (the file is not written anew), readable as they were given; the file goes once a frame as late
// as its last is on disk, when a newer section opens (the frames held belong to it then) and
// when the section closes.
TEST_F(RideRecorderTest, HeldFramesAreAppendedUntilTheirFramesAreOnDisk)
{
    VRideRecorder recorder(folders);
    Add(recorder);
    const std::wstring folder = GetSectionFolder(0, folders);
    const fs::path held = GetSectionFilePath(folder, SECTION_HELD).GetFsPath();
    const auto inode = [&held] {
        struct stat status{};
        return ::stat(held.string().c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };

    ASSERT_TRUE(recorder.KeepHeld(TailRideList(0, 40)));
    // The size is the header plus whole frames, which shows that the second write below adds 20
    // frames and no second header.
    EXPECT_EQ(fs::file_size(held), HELD_HEADER + 40 * HeldStep());
    const ino_t first = inode();
    ASSERT_TRUE(recorder.KeepHeld(TailRideList(40, 60)));
    // The same inode after the second write means that the file was extended in place and not
    // replaced.
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(fs::file_size(held), HELD_HEADER + 60 * HeldStep());
    const std::optional<VSectionTail> read = VSectionTail::LoadHeld(folder);
    const VSectionTail given = TailRideList(0, 60);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetCount(), 60u);
    for (std::size_t i = 0; i < 60; ++i)
    {
        EXPECT_EQ(read->GetFrameNumber(i), i);
        EXPECT_TRUE(read->GetFrame(i) == given.GetFrame(i)) << i;
    }

    // Writes frames 0 to 58, one short of the last held frame, so the file has to stay after the
    // flush.
    for (std::uint32_t k = 0; k < 59; ++k)
        recorder.WriteFrame(*TailRideFrame(k));
    recorder.Flush();
    EXPECT_TRUE(Has(0, SECTION_HELD)) << "frame 59 is not on disk yet";
    recorder.WriteFrame(*TailRideFrame(59));
    recorder.Flush();
    EXPECT_FALSE(Has(0, SECTION_HELD));

    // Held again: a file of its own.
    ASSERT_TRUE(recorder.KeepHeld(TailRideList(60, 70)));
    const std::optional<VSectionTail> again = VSectionTail::LoadHeld(folder);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->GetCount(), 10u);
    EXPECT_EQ(again->GetFrameNumber(0), 60u);

    // A newer section: the frames written before it reach the files first, the held ones may
    // hold them.
    for (std::uint32_t k = 60; k < 65; ++k)
        recorder.WriteFrame(*TailRideFrame(k));
    EXPECT_EQ(Records(0, L"frameNumber"), 60u);
    Add(recorder);
    EXPECT_EQ(Records(0, L"frameNumber"), 65u);
    EXPECT_FALSE(Has(0, SECTION_HELD));
    // The same frames are given again after the change of section and now land in section 1, since
    // held frames follow the newest section.
    ASSERT_TRUE(recorder.KeepHeld(TailRideList(60, 70)));
    EXPECT_TRUE(Has(1, SECTION_HELD));
    recorder.CloseAll();
    EXPECT_FALSE(Has(1, SECTION_HELD));
    // With no open section left there is nowhere to keep frames, and the refusal is reported by
    // false.
    EXPECT_FALSE(recorder.KeepHeld(TailRideList(70, 80)));
}

// The recovery takes the held frames beyond the last on disk, then the tail's beyond them: the
// buffers hold what a recording of every frame holds, each frame once, in order, with its tag.
TEST_F(SectionTailTest, RecoveryJoinsTheHeldFramesBeforeTheTailWithoutDuplicateOrGap)
{
    const std::wstring reference = Reference();
    const std::map<std::wstring, std::string> whole = FrameBuffers(reference);
    struct VCase
    {
        const char* name;
        std::uint32_t onDisk;
        std::uint32_t heldFrom;
        std::uint32_t heldTo;
        std::uint32_t tailFrom;
    };
    // The ranges exclude their end. With 40 on disk, held frames up to 119 and a tail from 120,
    // the merge adds 80 and then 30 frames. With 100 on disk, held frames 90 to 129 and a tail
    // from 110, both files have 110 to 129, which must still be added once.
    const VCase cases[] = {
        {"held frames only", 0, 0, TAIL_RIDE_FRAMES, NO_FILE},
        {"held frames over those on disk", 100, 60, TAIL_RIDE_FRAMES, NO_FILE},
        {"the tail after the held frames", 40, 0, 120, 120},
        {"the tail over the last held frames", 100, 90, 130, 110},
        {"no held frame yet", 100, 0, 0, 100},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring killed = Killed(reference, c.onDisk, nullptr, c.tailFrom, c.heldFrom, c.heldTo);
        EXPECT_EQ(MergeSectionTail(killed), TAIL_RIDE_FRAMES - c.onDisk);
        EXPECT_EQ(RecordedSectionFrames(killed), TAIL_RIDE_FRAMES);
        const std::map<std::wstring, std::string> joined = FrameBuffers(killed);
        for (const auto& [name, bytes] : whole)
            EXPECT_TRUE(joined.at(name) == bytes) << WStringToUtf8(name);
        // Both files go once their frames are in the buffers, so the second merge has nothing to
        // read.
        EXPECT_FALSE(fs::exists(GetSectionFilePath(killed, SECTION_HELD).GetFsPath()));
        EXPECT_FALSE(fs::exists(GetSectionFilePath(killed, SECTION_TAIL).GetFsPath()));
        EXPECT_EQ(MergeSectionTail(killed), 0u);
    }

    // Bound at last, the held frames reached the tail before the disk: the tail's frames, bound at
    // the real start point, stand where the provisionally bound held ones have other coordinates.
    const std::wstring killed = Killed(reference, 100, nullptr, 100);
    VSectionTail provisional;
    // Frames 90 to 139 with shifted coordinates overlap the disk up to 99 and the tail from 100.
    // Where held and tail frames have the same number the tail's must win, so no shifted
    // coordinate may appear in the result.
    for (std::uint32_t k = 90; k < 140; ++k)
    {
        VFramePtr frame = TailRideFrame(k);
        frame->absCoord += 25;
        provisional.Add(*frame);
    }
    ASSERT_TRUE(provisional.AppendHeld(killed, true));
    EXPECT_EQ(MergeSectionTail(killed), TAIL_RIDE_FRAMES - 100);
    const std::map<std::wstring, std::string> joined = FrameBuffers(killed);
    for (const auto& [name, bytes] : whole)
        EXPECT_TRUE(joined.at(name) == bytes) << WStringToUtf8(name);
    fs::remove_all(home / "killed");
}

// A kill may cut the last held frame short, a disk may spoil one: the frames before the first
// damaged one are used, with a log line naming the file and the place. A damaged header leaves the
// file unused with a log line. The frames on disk stay as they were.
TEST_F(SectionTailTest, DamagedHeldFramesAreUsedUpToTheFirstDamagedOne)
{
    const std::wstring reference = Reference();
    const std::map<std::wstring, std::string> whole = FrameBuffers(reference);
    // The damage below is placed by multiples of this step, which the functions capture by value.
    const std::size_t step = HeldStep();
    struct VCase
    {
        const char* name;
        std::function<void(std::string&)> damage;
        // The frames used of the 50 held, and the end of the log line after the file's name.
        std::size_t used;
        const wchar_t* logged;
    };
    // Positions count from 0 and the logged frame numbers from 1. The byte just before HELD_HEADER
    // + 26 * step is the last byte of the checksum of frame 26, so 25 frames are used. A change 5
    // bytes into frame 11 leaves 10.
    const VCase cases[] = {
        {"cut inside frame 21", [step](std::string& b) { b.resize(HELD_HEADER + 20 * step + step / 2); }, 20,
         L" используются до кадра 21: кадр обрезан"},
        {"a checksum wrong in frame 26", [step](std::string& b) { b[HELD_HEADER + 26 * step - 1] ^= 0x01; }, 25,
         L" используются до кадра 26: контрольная сумма не совпадает"},
        {"a record changed in frame 11", [step](std::string& b) { b[HELD_HEADER + 10 * step + 5] ^= 0x40; }, 10,
         L" используются до кадра 11: контрольная сумма не совпадает"},
        {"frames of another record size", [](std::string& b) { b[8] ^= 0x01; }, 0,
         L" не используются: кадры другой версии программы"},
        {"another magic", [](std::string& b) { b[0] ^= 0x01; }, 0, L" не используются: это не файл удержанных кадров"},
        {"cut inside the header", [](std::string& b) { b.resize(6); }, 0,
         L" не используются: это не файл удержанных кадров"},
    };
    constexpr std::uint32_t onDisk = 100;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring killed = Killed(reference, onDisk, nullptr, NO_FILE, onDisk, TAIL_RIDE_FRAMES);
        const fs::path heldPath = GetSectionFilePath(killed, SECTION_HELD).GetFsPath();
        std::string bytes = ::ReadBytes(heldPath);
        // The damage relies on this layout, so a change of the format stops the test here instead
        // of spoiling some other byte.
        ASSERT_EQ(bytes.size(), HELD_HEADER + 50 * step);
        c.damage(bytes);
        {
            std::ofstream out(heldPath, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        const VDebugLogCapture log;
        EXPECT_EQ(MergeSectionTail(killed), c.used);
        // Compares the complete list, so exactly one line about held frames may appear, with the
        // file's path and the place where use ended.
        EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_ERROR, L"Удержанные кадры участка "),
                  std::vector<std::wstring>{L"Удержанные кадры участка " + FromFsPath(heldPath) + c.logged});
        const std::size_t frames = onDisk + c.used;
        EXPECT_EQ(RecordedSectionFrames(killed), frames);
        const std::map<std::wstring, std::string> joined = FrameBuffers(killed);
        // The name "reference" here is the reference's content of one buffer and hides the folder
        // path of the same name outside the loop.
        for (const auto& [name, reference] : whole)
        {
            const VSectionBuffer& buffer = SECTION_BUFFERS[FindSectionBuffer(name.c_str())];
            // Per-frame buffers must be a prefix of the reference, for example 120 records when 20
            // held frames are used. With at most 125 frames recovered the tag of frame 130 is out
            // of reach in all these cases, so "rfid" is expected empty.
            const std::string expected = buffer.IsPerFrame() ? reference.substr(0, frames * buffer.RecordSize())
                                         : frames > 130                ? reference
                                                                       : std::string();
            EXPECT_TRUE(joined.at(name) == expected) << WStringToUtf8(name);
        }
        // A file of a damaged header stays for a look; the frames of a used one are in the buffers.
        EXPECT_EQ(fs::exists(heldPath), c.used == 0);
    }
    fs::remove_all(home / "killed");
}
