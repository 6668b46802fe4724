/*
 * Runs ImportPprCarData against a scripted local server and checks what ends up in the trip file.
 * A test fills a table of answers by request code, writes a synthetic trip and imports it; the
 * file is then opened again with a new data set to read the stored series, gaps and history. The
 * table is shared with the server's handler under a mutex, and scoped options point the client at
 * the server's port. A derived fixture switches on the shift of gaps onto their bars. The last
 * tests cover failures, after which the trip file must be byte for byte unchanged.
 */
#include "uilib/importexport/pprcardata.h"

#include "calclib/dataset/dataset.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "calclib/tests/fixtures/imagesourcetrip.h"
#include "calclib/tests/fixtures/pprtestserver.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/triphistory.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t FRAMES = VImageSourceTrip::FRAMES;

// The import of a 200-frame trip (frame codes 315 + frame, one file code) against a scripted
// server that answers each request code from the test's table, the same for every file; a code
// without an answer gets the empty answer of a file without data.
class PprCarDataTest : public VTestFolder
{
protected:
    using VRequest = VPprTestServer::VRequest;
    using VReply = VPprTestServer::VReply;

    // The trip with the header's direction and the sign of the speed; operator marks at frames.
    std::wstring WriteTrip(std::int8_t direction = 1, int orientation = 1,
                           const std::vector<std::pair<std::size_t, VOpMark>>& marks = {})
    {
        VSyntheticTripSpec spec = VImageSourceTrip::Spec(direction, orientation);
        spec.codes.push_back(CORRUPT_BLOCK);
        // A mark is placed by coordinate, not by index: frame 43 becomes the start coordinate plus
        // 43 frame steps. Items enter the list in the order given, so a caller that joins the
        // marks of two rails sorts them first.
        for (const auto& [frame, mark] : marks)
            spec.listItems[21].push_back({spec.startCoordinate + syntheticFrameStep * frame, mark.GetFileWord()});
        // The counter gives each trip of a test its own file, so a loop over cases does not import
        // into the result of the case before.
        const std::wstring path = Path("trip" + std::to_string(++trips) + ".t6f");
        WriteSyntheticTrip(path, spec);
        return path;
    }

    void Answer(int code, std::string bytes)
    {
        // Needed because the server's handler reads the table under the same lock. A second answer
        // for a code replaces the first, which lets a test change the server's data between two
        // imports.
        const std::lock_guard lock(mutex);
        answers[code] = VReply{std::move(bytes)};
    }
    // Takes a complete reply, so that a test can also have the server close the connection or stay
    // silent.
    void Answer(int code, VReply reply)
    {
        const std::lock_guard lock(mutex);
        answers[code] = std::move(reply);
    }

    // A float series with value(frame) at the frame code of each frame, and 0 at the codes below;
    // the file has values up to the code of frame `frames - 1`.
    static std::string ByFrame(const std::function<float(std::size_t)>& value, std::size_t frames = FRAMES)
    {
        // The index in the series is the frame code, so frame i stands at 315 + i. With frames =
        // 151 the vector has 466 values, the last one at code 465 for frame 150, and frame 151
        // lies past the end.
        std::vector<float> values(315 + frames, 0.0f);
        for (std::size_t i = 0; i < frames; ++i)
            values[315 + i] = value(i);
        return VPprTestServer::SeriesAnswer(values);
    }
    static std::string IntByFrame(const std::function<std::int32_t(std::size_t)>& value, std::size_t frames = FRAMES)
    {
        // The layout is that of ByFrame: with frames = 85 there are 400 values, and frames 85 to
        // 199 lie past the end.
        std::vector<std::int32_t> values(315 + frames, 0);
        for (std::size_t i = 0; i < frames; ++i)
            values[315 + i] = value(i);
        return VPprTestServer::IntSeriesAnswer(values);
    }

    bool Import(const std::wstring& path)
    {
        // The 2 s limit ends the wait for a server that stays silent. A failed save comes back as
        // false, while transport errors and missing settings come out as exceptions, so callers
        // have to expect both.
        return ImportPprCarData(boost::make_shared<VDataSet>(), path, windows.Factory(), 2s);
    }

    // The trip file read anew, with the codes loaded.
    static boost::shared_ptr<VDataSet> Reopen(const std::wstring& path, const std::vector<std::int32_t>& codes)
    {
        // A new data set has to read from disk, so the checks see what was saved and not what the
        // import left in memory.
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(path), 1);
        // EXPECT is used here because gtest's fatal ASSERT macros work only in functions that
        // return void.
        for (const std::int32_t code : codes)
            EXPECT_TRUE(dataSet->Load(code)) << code << " " << dataSet->GetLastError();
        return dataSet;
    }

    std::vector<int> RequestedCodes() const
    {
        // The kind is cast to the same unsigned 16-bit value that the handler uses for its lookup,
        // so the codes can be compared with the keys of the table.
        std::vector<int> codes;
        for (const VRequest& request : server.Requests())
            codes.push_back(static_cast<std::uint16_t>(request.kind));
        return codes;
    }

    std::vector<std::wstring> Warnings() const
    {
        // The log is one shared instance, so the records before firstLogRecord are left out.
        std::vector<std::wstring> lines;
        const VLog& log = VLog::Instance();
        for (std::size_t i = firstLogRecord; i < log.GetRecordCount(); ++i)
            if (log.GetRecord(i).GetLevel() == LOG_LEVEL_WARN)
                lines.push_back(log.GetRecord(i).GetText());
        return lines;
    }

    // Members are destroyed in reverse order, so the mutex and the answers must be declared before
    // the server: its handler uses both for as long as the server lives.
    std::mutex mutex;
    std::map<int, VReply> answers;
    // A code missing from the table gets a valid series of no values, which the import takes as no
    // data and not as an error.
    VPprTestServer server{[this](const VRequest& request) {
        const std::lock_guard lock(mutex);
        const auto found = answers.find(static_cast<std::uint16_t>(request.kind));
        return found != answers.end() ? found->second : VReply{VPprTestServer::SeriesAnswer({})};
    }};
    VScopedCalcOption address{L"PPR_SERVER_ADDRESS", L"127.0.0.1"};
    // The port is known only once the server exists, so this member has to come after it.
    VScopedCalcOption port{L"PPR_SERVER_PORT", std::to_wstring(server.GetPort())};
    // Off in this fixture, so that gaps stay at the frames the server gave unless a derived
    // fixture asks for the shift.
    VScopedCalcOption binding{L"SHIFT_ZAZOR_PPR", L"Нет"};
    VRecordingWindows windows;
    int trips = 0;
};

TEST_F(PprCarDataTest, WritesTheSeriesWithDataAndKeepsTheRest)
{
    // Irregularities i / 4 up to frame 150 (later frames past the file: corrupt 0), and -i.
    Answer(1024, ByFrame([](std::size_t i) { return 0.25f * float(i); }, 151));
    Answer(1027, ByFrame([](std::size_t i) { return -float(i); }));
    Answer(1028, ByFrame([](std::size_t) { return 1.5f; }));
    Answer(1030, IntByFrame([](std::size_t i) { return std::int32_t(9000 + i); }));
    // Zeros whose last frames lie past the file: an lsf name without data, an lsf index with.
    Answer(1032, IntByFrame([](std::size_t) { return 0; }, 85));
    Answer(1031, IntByFrame([](std::size_t) { return 5; }));
    Answer(1033, IntByFrame([](std::size_t) { return 0; }, 85));
    // A float series with the same value at every frame counts as no data. This 5 therefore does
    // not reach the file: BALLAST_ARM_LEFT is among the warnings below and still reads 600. The
    // constant 1.5 sent for 1028 is dropped in the same way.
    Answer(1036, ByFrame([](std::size_t) { return 5.0f; }));
    Answer(1050, ByFrame([](std::size_t i) {
        switch (i)
        {
        case 20: return 0.4f;
        case 30: return 2.5f;
        case 40: return -1.0f;
        case 60: return 7.49f;
        case 70: return 3.5f;
        default: return 0.0f;
        }
    }));
    Answer(1052, ByFrame([](std::size_t i) { return 0.125f * float(i); }));
    Answer(1053, ByFrame([](std::size_t i) { return 20.0f + 0.5f * float(i); }));
    const std::wstring path = WriteTrip();

    ASSERT_TRUE(Import(path));

    // Each row's right code, then its left one; one file: one request each.
    const std::vector<int> order = {1024, 1027, 1025, 1028, 1026, 1029, 1030, 1032, 1031, 1033, 1034,
                                    1036, 1035, 1037, 1038, 1040, 1039, 1041, 1042, 1044, 1043, 1045,
                                    1046, 1048, 1047, 1049, 1050, 1051, 1052, 1053, 1054};
    // The whole sequence is compared, so a request left out, repeated or made in another order
    // fails here.
    EXPECT_EQ(RequestedCodes(), order);
    for (const VRequest& request : server.Requests())
    {
        EXPECT_EQ(request.fileCode, VImageSourceTrip::FILE_CODE);
        // Requests carry the code of the trip's first frame, yet the series in the answer starts
        // at code 0, which is why ByFrame puts 315 zeros in front.
        EXPECT_EQ(request.frameCode, 315);
    }
    // Codes 1038 to 1049 are requested and get the empty answer too, but bring no warning. The
    // order of the lines is compared as well as their text.
    EXPECT_EQ(Warnings(), (std::vector<std::wstring>{
                              L"Нет данных: STEP_VERTICAL_RIGHT", L"Нет данных: STEP_VERTICAL_LEFT",
                              L"Нет данных: STEP_HORIZONTAL_RIGHT", L"Нет данных: STEP_HORIZONTAL_LEFT",
                              L"Нет данных: LSF_INDEX_RIGHT", L"Нет данных: LSF_NAME_LEFT",
                              L"Нет данных: BALLAST_ARM_RIGHT", L"Нет данных: BALLAST_ARM_LEFT",
                              L"Нет данных: SLEEPER_BOX_DEPTH_RIGHT", L"Нет данных: SLEEPER_BOX_DEPTH_LEFT",
                              L"Нет данных: PPR_ZAZOR_LEFT", L"Нет данных: PPR_TEMP_LEFT"}));

    const auto stored = Reopen(path, {NER_SHORT_RIGHT, NER_MID_RIGHT, NER_LONG_RIGHT, NER_LONG_LEFT,
                                      LSF_NAME_RIGHT, LSF_NAME_LEFT, LSF_INDEX_RIGHT, LSF_INDEX_LEFT,
                                      BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT, SLEEPER_BOX_DEPTH_LEFT,
                                      SLEEPER_BOX_DEPTH_RIGHT, PPR_ZAZOR_RIGHT, EQUIVALENT_CONICITY, PPR_TEMP_RIGHT});
    // The one series of code 1024 fills all three targets of the right rail, so each must read 10
    // / 4 = 2.5 at frame 10. Frame 150 is the last one the answer covers; the frames after it read
    // 0 and are marked corrupt, which tells them from a measured 0.
    for (const std::int32_t code : {NER_SHORT_RIGHT, NER_MID_RIGHT, NER_LONG_RIGHT})
    {
        SCOPED_TRACE(code);
        const VParameter& ner = stored->GetParameter(code);
        ASSERT_EQ(ner.GetCount(), FRAMES);
        EXPECT_EQ(ner.GetItem(10), 2.5f);
        EXPECT_FALSE(ner.IsCorrupt(150));
        EXPECT_EQ(ner.GetItem(151), 0.0f);
        EXPECT_TRUE(ner.IsCorrupt(151));
        EXPECT_TRUE(ner.IsCorrupt(199));
    }
    // The left rail's targets come from 1027, which answers -i.
    EXPECT_EQ(stored->GetParameter(NER_LONG_LEFT).GetItem(7), -7.0f);
    EXPECT_EQ(stored->GetUlongParameter(LSF_NAME_RIGHT).GetItem(3), 9003u);
    // The stored lsf codes of the fixture stay where the server has no data.
    EXPECT_EQ(stored->GetUlongParameter(LSF_NAME_LEFT).GetItem(3), VImageSourceTrip::FILE_CODE);
    EXPECT_EQ(stored->GetUlongParameter(LSF_INDEX_RIGHT).GetItem(3), VImageSourceTrip::RightLsfIndex(3));
    EXPECT_EQ(stored->GetUlongParameter(LSF_INDEX_LEFT).GetItem(3), 0u);
    // The first, a middle and the last frame stand for the whole trip: without data these targets
    // read 600 and 250.
    for (const std::size_t frame : {0u, 99u, 199u})
    {
        EXPECT_EQ(stored->GetParameter(BALLAST_ARM_LEFT).GetItem(frame), 600.0f);
        EXPECT_EQ(stored->GetParameter(BALLAST_ARM_RIGHT).GetItem(frame), 600.0f);
        EXPECT_EQ(stored->GetParameter(SLEEPER_BOX_DEPTH_LEFT).GetItem(frame), 250.0f);
        EXPECT_EQ(stored->GetParameter(SLEEPER_BOX_DEPTH_RIGHT).GetItem(frame), 250.0f);
    }
    EXPECT_EQ(stored->GetParameter(EQUIVALENT_CONICITY).GetItem(8), 1.0f);
    EXPECT_EQ(stored->GetParameter(PPR_TEMP_RIGHT).GetItem(10), 25.0f);
    // 0.4 gives a gap of 0, 2.5 one of 3, 7.49 one of 7, 3.5 one of 4; -1 and 0 none.
    const VZazorList& gaps = stored->GetZazorList(PPR_ZAZOR_RIGHT);
    ASSERT_EQ(gaps.GetCount(), 4u);
    // The test for a value above 0 comes before the rounding, which is why 0.4 is stored as a gap
    // of 0 while 0 itself gives no gap. Halves go up: 2.5 becomes 3 and 3.5 becomes 4.
    const std::pair<std::uint64_t, float> expected[] = {{20, 0.0f}, {30, 3.0f}, {60, 7.0f}, {70, 4.0f}};
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(gaps.GetItem(k).frameIndex, expected[k].first);
        EXPECT_EQ(gaps.GetItem(k).value, expected[k].second);
    }
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Загрузка данных с машины ППР");

    // The whole import uses one window, and none may be left open when it returns.
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Загрузка данных с машины ППР");
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_EQ(windows.GetProgress().Messages(0), (std::vector<std::wstring>{L"Загрузка данных", L"Запись данных"}));
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

// A second import without data keeps what the first one wrote.
TEST_F(PprCarDataTest, StoredTargetsKeepTheirValuesWithoutData)
{
    Answer(1036, ByFrame([](std::size_t i) { return float(i); }));
    const std::wstring path = WriteTrip();
    ASSERT_TRUE(Import(path));
    // The second import now finds no data where the first found some. The target must keep the
    // first import's 42 at frame 42 and not fall back to 600.
    Answer(1036, VPprTestServer::SeriesAnswer({}));
    ASSERT_TRUE(Import(path));
    const auto stored = Reopen(path, {BALLAST_ARM_LEFT, BALLAST_ARM_RIGHT});
    EXPECT_EQ(stored->GetParameter(BALLAST_ARM_LEFT).GetItem(42), 42.0f);
    EXPECT_EQ(stored->GetParameter(BALLAST_ARM_RIGHT).GetItem(42), 600.0f);
    // The single warning comes from the second import; in the first, 1036 had data.
    EXPECT_EQ(CountLogged(L"Нет данных: BALLAST_ARM_LEFT"), 1u);
}

// A car that ran against the recorded direction has its rails the other way round.
TEST_F(PprCarDataTest, SidesSwapWhenTheCarRanBackwards)
{
    struct Case
    {
        std::int8_t direction;
        int orientation;
        bool swapped;
    };
    // The sides swap when direction and orientation have opposite signs, that is, when their
    // product is negative. Two reversals cancel out, and a direction of 0 does not swap even with
    // orientation -1.
    const Case cases[] = {{1, -1, true}, {-1, 1, true}, {1, 1, false}, {-1, -1, false}, {0, -1, false}};
    // Frame 0 differs from the rest because a series with one value throughout would count as no
    // data. The checks look at frame 5, where 1024 gives 1 and 1027 gives 3.
    Answer(1024, ByFrame([](std::size_t i) { return i == 0 ? 2.0f : 1.0f; }));
    Answer(1027, ByFrame([](std::size_t i) { return i == 0 ? 4.0f : 3.0f; }));
    Answer(1050, ByFrame([](std::size_t i) { return i == 10 ? 5.0f : 0.0f; }));
    Answer(1051, ByFrame([](std::size_t i) { return i == 20 ? 6.0f : 0.0f; }));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.orientation));
        // The server keeps the requests of all cases, so this is the index of the first request of
        // the current one.
        const std::size_t before = server.Requests().size();
        // The data set opened on the trip, with the speed's sign as given (the written trip's
        // speed is never negative).
        VSyntheticTripSpec spec = VImageSourceTrip::Spec(c.direction, c.orientation);
        spec.codes.push_back(CORRUPT_BLOCK);
        const std::wstring path = Path("turned" + std::to_string(++trips) + ".t6f");
        ASSERT_TRUE(ImportPprCarData(VImageSourceTrip::Open(path, spec), path, windows.Factory(), 2s));
        // With swapped sides the import asks for 1027 first: the targets keep their order and the
        // codes change places. NER_SHORT_RIGHT then reads the 3 of code 1027, and the right gap
        // lies at frame 20, from code 1051.
        EXPECT_EQ(RequestedCodes()[before], c.swapped ? 1027 : 1024);
        const auto stored = Reopen(path, {NER_SHORT_RIGHT, NER_SHORT_LEFT, PPR_ZAZOR_RIGHT, PPR_ZAZOR_LEFT});
        EXPECT_EQ(stored->GetParameter(NER_SHORT_RIGHT).GetItem(5), c.swapped ? 3.0f : 1.0f);
        EXPECT_EQ(stored->GetParameter(NER_SHORT_LEFT).GetItem(5), c.swapped ? 1.0f : 3.0f);
        ASSERT_EQ(stored->GetZazorList(PPR_ZAZOR_RIGHT).GetCount(), 1u);
        EXPECT_EQ(stored->GetZazorList(PPR_ZAZOR_RIGHT).GetItem(0).frameIndex, c.swapped ? 20u : 10u);
        ASSERT_EQ(stored->GetZazorList(PPR_ZAZOR_LEFT).GetCount(), 1u);
        EXPECT_EQ(stored->GetZazorList(PPR_ZAZOR_LEFT).GetItem(0).frameIndex, c.swapped ? 10u : 20u);
    }
}

class PprJointBarTest : public PprCarDataTest
{
protected:
    static std::vector<std::pair<std::size_t, VOpMark>> Bars(const std::vector<std::size_t>& frames, bool left)
    {
        std::vector<std::pair<std::size_t, VOpMark>> marks;
        for (const std::size_t frame : frames)
        {
            VOpMark mark;
            // Flag 13 marks a bar on the left rail and flag 14 one on the right.
            mark.flags[left ? 13 : 14] = true;
            marks.emplace_back(frame, mark);
        }
        return marks;
    }
    static std::string Gaps(const std::vector<std::size_t>& frames)
    {
        // The listed frames get a gap of 4; the 0 elsewhere gives no gap.
        return ByFrame([frames](std::size_t i) { return std::find(frames.begin(), frames.end(), i) != frames.end() ? 4.0f : 0.0f; });
    }
    static std::vector<std::uint64_t> Frames(const VZazorList& gaps)
    {
        std::vector<std::uint64_t> frames;
        for (std::size_t k = 0; k < gaps.GetCount(); ++k)
            frames.push_back(gaps.GetItem(k).frameIndex);
        return frames;
    }

    // Constructed after the members of the base class, so this Да takes effect over their Нет, and
    // destroyed before them.
    VScopedCalcOption shifting{L"SHIFT_ZAZOR_PPR", L"Да"};
};

TEST_F(PprJointBarTest, GapsMoveOntoTheirBarsAndTheRestByTheTruncatedMean)
{
    // Right bars 3 frames after the right gaps, left bars 2 frames before the left ones.
    auto marks = Bars({43, 83, 123}, false);
    const auto left = Bars({48, 88, 128}, true);
    marks.insert(marks.end(), left.begin(), left.end());
    // The two runs become 43, 48, 83, 88, 123, 128, in the order of their coordinates.
    std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The right gaps move by 3 onto 43, 83, 123 and the left ones by -2 onto 48, 88, 128. The mean
    // shift is (3 - 2) / 2 = 0.5, truncated to 0, so the parameters stay in place and frame 10
    // still reads 10.
    Answer(1050, Gaps({40, 80, 120}));
    Answer(1051, Gaps({50, 90, 130}));
    Answer(1024, ByFrame([](std::size_t i) { return float(i); }));
    const std::wstring path = WriteTrip(1, 1, marks);

    ASSERT_TRUE(Import(path));

    const auto stored = Reopen(path, {PPR_ZAZOR_RIGHT, PPR_ZAZOR_LEFT, NER_SHORT_RIGHT});
    EXPECT_EQ(Frames(stored->GetZazorList(PPR_ZAZOR_RIGHT)), (std::vector<std::uint64_t>{43, 83, 123}));
    EXPECT_EQ(Frames(stored->GetZazorList(PPR_ZAZOR_LEFT)), (std::vector<std::uint64_t>{48, 88, 128}));
    EXPECT_EQ(stored->GetParameter(NER_SHORT_RIGHT).GetItem(10), 10.0f);
    const std::vector<std::wstring> history = StoredHistoryTexts(path);
    // Asserted because the next check steps back four entries from the end, which is valid only if
    // there are that many. Earlier history of the trip is not compared.
    ASSERT_GE(history.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(history.end() - 4, history.end()),
              (std::vector<std::wstring>{L"Загрузка данных с машины ППР",
                                         L"Фазировка зазоров ППР и накладок (Зазор правый (ППР)). Сдвиг на 3 кадра.",
                                         L"Фазировка зазоров ППР и накладок (Зазор левый (ППР)). Сдвиг на -2 кадра.",
                                         L"Привязка параметров ППР к номеру кадра. Сдвиг на 0 кадров."}));
}

TEST_F(PprJointBarTest, OneRailsShiftMovesTheParameters)
{
    // Only the right rail has gaps and bars. The mean is then taken over that rail alone: 3, and
    // not 3 / 2 truncated to 1.
    Answer(1050, Gaps({40, 80, 120}));
    Answer(1024, ByFrame([](std::size_t i) { return float(i); }));
    Answer(1030, IntByFrame([](std::size_t i) { return std::int32_t(100 + i); }));
    const std::wstring path = WriteTrip(1, 1, Bars({43, 83, 123}, false));

    ASSERT_TRUE(Import(path));

    const auto stored = Reopen(path, {PPR_ZAZOR_RIGHT, NER_SHORT_RIGHT, LSF_NAME_RIGHT, BALLAST_ARM_LEFT});
    EXPECT_EQ(Frames(stored->GetZazorList(PPR_ZAZOR_RIGHT)), (std::vector<std::uint64_t>{43, 83, 123}));
    // Moved 3 frames on; the first frames repeat the old first value.
    EXPECT_EQ(stored->GetParameter(NER_SHORT_RIGHT).GetItem(10), 7.0f);
    EXPECT_EQ(stored->GetParameter(NER_SHORT_RIGHT).GetItem(1), 0.0f);
    // Integer series move as well: frame 10 now holds the value of frame 7, 100 + 7 = 107.
    EXPECT_EQ(stored->GetUlongParameter(LSF_NAME_RIGHT).GetItem(10), 107u);
    EXPECT_EQ(stored->GetParameter(BALLAST_ARM_LEFT).GetItem(10), 600.0f);
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Привязка параметров ППР к номеру кадра. Сдвиг на 3 кадра.");
}

TEST_F(PprJointBarTest, NoMarksNoGapsNoBinding)
{
    Answer(1024, ByFrame([](std::size_t i) { return float(i); }));
    const std::wstring path = WriteTrip();
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Загрузка данных с машины ППР");
    // A gap without any bar is enough for the binding step to run: it shifts nothing but still
    // writes its line with 0 frames. The first import had no gaps and wrote no such line.
    Answer(1050, Gaps({40}));
    ASSERT_TRUE(Import(path));
    EXPECT_EQ(StoredHistoryTexts(path).back(), L"Привязка параметров ППР к номеру кадра. Сдвиг на 0 кадров.");
}

// A stream that fails or goes out of step stops the import before anything is written; the
// later series are not asked for on it.
TEST_F(PprCarDataTest, ATransportErrorWritesNothing)
{
    std::string tooLong;
    // 262148 is 4 * 65537, a whole number of 4-byte values, so it can be refused only for passing
    // the limit of 65536 values.
    AppendLittle(tooLong, 262148, 4);
    struct Case
    {
        const char* name;
        VReply reply; // the answer to request 1031
        std::string error;
    };
    // In the second case the length of 515 values, 2060 bytes or 0x080C, gets 5 as its low byte
    // and becomes 2053, which is no multiple of 4.
    const Case cases[] = {
        {"a length past 65536 values", VReply{tooLong}, "Неверная длина ответа сервера ППР: 262148"},
        {"a length of no whole value", VReply{ByFrame([](std::size_t) { return 1.0f; }).replace(0, 1, "\x05")},
         "Неверная длина ответа сервера ППР: "},
        {"closed", VReply{"", VReply::CLOSE}, "read"},
        {"silent", VReply{"", VReply::SILENT}, "read"},
    };
    // Gives the import good data before the failing request, so a file written series by series
    // would show up as changed.
    Answer(1024, ByFrame([](std::size_t i) { return float(i); }));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Answer(1031, c.reply);
        const std::wstring path = WriteTrip();
        const std::string before = ReadBytes(path);
        const std::size_t asked = server.Requests().size();
        try
        {
            Import(path);
            // Reached only if no exception came; it records the failure and lets the checks after
            // it run.
            ADD_FAILURE() << "imported";
        }
        catch (const std::runtime_error& error)
        {
            // Only the start of the text is compared, since the table leaves out what follows,
            // such as the number of bytes in the second case.
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
        }
        EXPECT_EQ(ReadBytes(path), before);
        // 1024, 1027, 1025, 1028, 1026, 1029, 1030, 1032 and the failed 1031.
        EXPECT_EQ(server.Requests().size(), asked + 9);
        EXPECT_EQ(windows.GetOpenCount(), 0);
    }
}

TEST_F(PprCarDataTest, RefusalsOfTheClientWriteNothing)
{
    struct Case
    {
        const wchar_t* address;
        const wchar_t* port;
        std::string error;
    };
    // A working port makes the empty address the only fault of the first case.
    const std::wstring open = std::to_wstring(server.GetPort());
    const Case cases[] = {
        {L"", open.c_str(), "Необходимо указать в настройках адрес сервера ППР"},
        {L"127.0.0.1", L"", "Необходимо указать в настройках порт сервера ППР"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        // These locals hide the fixture's members of the same name and last for one round, so each
        // case sets both options anew.
        const VScopedCalcOption address(L"PPR_SERVER_ADDRESS", c.address);
        const VScopedCalcOption port(L"PPR_SERVER_PORT", c.port);
        const std::wstring path = WriteTrip();
        const std::string before = ReadBytes(path);
        try
        {
            Import(path);
            ADD_FAILURE() << "imported";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(error.what(), c.error);
        }
        EXPECT_EQ(ReadBytes(path), before);
    }
    // Checked after both cases: the settings are refused before anything is asked of the server.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(PprCarDataTest, AFailedSaveIsAFailure)
{
    Answer(1024, ByFrame([](std::size_t i) { return float(i); }));
    const std::wstring path = WriteTrip();
    const std::string before = ReadBytes(path);
    // Created here and not through Import, because its last error is read after the failure.
    const auto dataSet = boost::make_shared<VDataSet>();
    // Starts as true, so only the result of the import can make the check below pass.
    bool imported = true;
    {
        // As a full disk: no file may grow past a few bytes.
        const VFileSizeLimit limit(4096);
        imported = ImportPprCarData(dataSet, path, windows.Factory(), 2s);
    }
    // The block above has ended the size limit by now. A failed save is reported by the result and
    // not by an exception.
    EXPECT_FALSE(imported);
    EXPECT_EQ(ReadBytes(path), before);
    // The data set's reason is the last thing logged, as an error.
    const VLog& log = VLog::Instance();
    // Asserted so that the count minus 1 is a valid index and the last record was logged by this
    // test.
    ASSERT_GT(log.GetRecordCount(), firstLogRecord);
    EXPECT_EQ(log.GetRecord(log.GetRecordCount() - 1).GetLevel(), LOG_LEVEL_ERROR);
    EXPECT_FALSE(dataSet->GetLastError().empty());
    EXPECT_EQ(log.GetRecord(log.GetRecordCount() - 1).GetText(), dataSet->GetLastError());
}

} // namespace
