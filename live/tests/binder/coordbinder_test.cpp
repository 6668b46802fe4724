/*
 * Drives VCoordBinder frame by frame: a case starts a section, feeds samples through VFeed and
 * takes the queued frames with Pop to check coordinates, marks and numbers. While a start point is
 * pending the binder holds the frames and reads as empty; a marker, the covered length, force or
 * the end of the ride binds them and moves them to the queue in order. The fixture's links record
 * which start points were asked about and which were bound, and its prepared answers steer the
 * confirmation. Settings and answers therefore have to be set before the frames that use them.
 */
#include "live/binder/coordbinder.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <string>
#include <vector>

namespace {

// Button words of the markers.
constexpr std::uint16_t KM_POST = 0x0040;
constexpr std::uint16_t STATION = 0x0010;
constexpr std::uint16_t BRIDGE = 0x0004;

// Km 11 of the fixture way runs from 11001 to 12001 over its metres 1 to 1001; km 13 starts at
// 13200 with metre 1 and is 900 m long.
constexpr double KM11 = 11001;

// Numbers the samples as the collector does and puts them into the binder.
struct VFeed
{
    VCoordBinder& binder;
    // The number is used up when a sample is made, not when the binder accepts it. A frame the
    // binder drops therefore leaves a gap that PopFrame can notice.
    std::uint32_t number = 0;

    VLiveImportedParameter Sample(double path, std::uint16_t buttons = 0, double coord = 0, std::uint32_t rfid = 0)
    {
        VLiveImportedParameter sample;
        sample.path = path;
        sample.absCoord = coord;
        sample.markCode = buttons;
        sample.rfidTag = rfid;
        sample.frameNumber = number++;
        return sample;
    }
    void Put(double path, std::uint16_t buttons = 0, double coord = 0, std::uint32_t rfid = 0)
    {
        binder.Put(Sample(path, buttons, coord, rfid));
    }
    // True means the frame was made in storage; false means it went to the held frames or the
    // queue, and storage holds nothing new.
    bool PutInto(VLiveParameter& storage, double path, std::uint16_t buttons = 0)
    {
        return binder.PutInto(Sample(path, buttons), storage);
    }
    // Frames every metre from path first to last.
    void Metres(int first, int last)
    {
        for (int path = first; path <= last; ++path)
            Put(path);
    }
};

// Held frames do not count as queued, so with a start point still pending the result is empty.
std::vector<VLiveParameter> Pop(VCoordBinder& binder)
{
    std::vector<VLiveParameter> frames;
    VLiveParameter frame;
    // The same frame is lent to each PopFrame call, so the result goes into the vector before the
    // next call can touch it.
    while (!binder.Empty())
        frames.push_back(binder.PopFrame(frame));
    return frames;
}

class CoordBinderTest : public VAprinfoDbTest
{
protected:
    CoordBinderTest()
    {
        // Km posts and stations are the markers chosen here. BRIDGE is not among them, which gives
        // the cases a button that sets a mark but starts no binding.
        settings.startKms = true;
        settings.startStation = true;
        links.confirm = [this](VStartPoint& point) {
            // Recorded before an answer changes the coordinate, so asked keeps what the binder
            // proposed, while bound shows what it went on with.
            asked.push_back(point);
            if (!answers.empty())
            {
                const VStartPointAnswer answer = answers.front().first;
                if (answers.front().second != 0)
                    point.coord = answers.front().second;
                answers.erase(answers.begin());
                return answer;
            }
            return VStartPointAnswer::CONFIRMED;
        };
        links.bound = [this](const VStartPoint& point) { bound.push_back(point); };
        // Loaded before a case captures the log: the loading has its own records.
        Aprinfo();
    }

    const VAprinfo& Aprinfo()
    {
        // The static lives as long as the test run, so the database copy is loaded once, by the
        // first fixture made. The lambda uses this only while it runs, so later fixtures can share
        // the result after that fixture is gone.
        static const VAprinfo aprinfo = [this] {
            VAprinfoTestDatabaseCopy copy;
            VAprinfo loaded;
            EXPECT_TRUE(Load(loaded, *copy.Connect()));
            return loaded;
        }();
        return aprinfo;
    }

    // A fragment over km 11, or over its first length metres, as the ride thread starts it.
    void Start(VCoordBinder& binder, std::uint64_t index, bool pending, double length = 1000)
    {
        // Counts upwards from KM11: with the first frame at path 0 and no correction by a marker,
        // the frame at path p gets 11001 + p. Pending decides whether the frames are held for a
        // start point or queued at once.
        binder.StartSection(Aprinfo(), index, KM11, KM11 + length, 1, false, pending);
    }

    // A case changes these before it constructs its binder, which is handed them there.
    VCoordBinderSettings settings;
    VCoordBinderLinks links;
    // The answers of the confirmations in turn, with the coordinate the operator gave (0: none);
    // confirmed once they run out.
    std::vector<std::pair<VStartPointAnswer, double>> answers;
    std::vector<VStartPoint> asked;
    std::vector<VStartPoint> bound;
};

// Kms 1 and 2 of 1000 m each, counted from metre 0, over 0 to 2000.
VAprinfo StandardKms()
{
    std::vector<VAprinfoKmRecord> kms(2);
    for (std::size_t i = 0; i < kms.size(); ++i)
    {
        kms[i].km = std::int32_t(i + 1);
        kms[i].base = 1000.0 * double(i);
        kms[i].end = kms[i].base + 1000;
        kms[i].len = 1000;
    }
    VAprinfo aprinfo;
    aprinfo.SetKmList(kms);
    return aprinfo;
}

TEST_F(CoordBinderTest, AKmPostBindsAtTheNearerEndOfItsKm)
{
    const VAprinfo standard = StandardKms();
    struct Case
    {
        const char* name;
        // A reference is enough: the standard kms outlive the table, and the loaded ones are
        // static.
        const VAprinfo& aprinfo;
        double sectionStart;
        int pressedAt;
        double start;
        VWayCoord way;
    };
    // A press at path 600 lies at 600, nearer to the end 1000 than to 0, so the post stands for
    // 1000. At 500 both ends are equally far and the lower one is taken. The upper end stays in
    // its own km, one metre past the last: 1001 for a km of metres 0 to 1000, 1002 for metres 1 to
    // 1001.
    const std::vector<Case> cases{
        {"past the middle", standard, 0, 600, 1000, {1, 1001}},
        {"at the middle", standard, 0, 500, 0, {1, 0}},
        {"a km counted from metre 1", Aprinfo(), KM11, 600, 12001, {11, 1002}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        asked.clear();
        VCoordBinder binder(settings, links);
        binder.StartSection(c.aprinfo, 0, c.sectionStart, c.sectionStart + 1000, 1, false, true);
        VFeed feed{binder};
        feed.Metres(0, c.pressedAt - 1);
        EXPECT_EQ(binder.GetHeldCount(), std::size_t(c.pressedAt));
        feed.Put(c.pressedAt, KM_POST);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, L"км столб");
        EXPECT_EQ(asked[0].coord, c.start);
        EXPECT_EQ(asked[0].wayCoord, c.way);
        EXPECT_EQ(asked[0].bindingPath, c.pressedAt);
        EXPECT_FALSE(binder.IsBindingPending());
        const std::vector<VLiveParameter> frames = Pop(binder);
        // The frame with the press is released together with the held ones: 600 held and the
        // pressed one make 601. The coordinates before it are counted back from the post, so the
        // first case starts at 1000 - 600 = 400.
        ASSERT_EQ(frames.size(), std::size_t(c.pressedAt + 1));
        EXPECT_EQ(frames.back().coord, c.start);
        EXPECT_EQ(frames.front().coord, c.start - c.pressedAt);
        EXPECT_EQ(frames.front().measuredCoord, frames.front().coord);
        EXPECT_EQ(frames.front().coordCorrected, 0);
        // Kind 0 goes with mark flag 6, the one KM_POST sets.
        EXPECT_TRUE(frames.back().IsAtObject(0));
    }
}

TEST_F(CoordBinderTest, BoundFramesCarryTheirWayCoordinateAndSection)
{
    VCoordBinder binder(settings, links);
    binder.StartSection(Aprinfo(), 3, 13200, 14100, 1, false, false);
    VFeed feed{binder};
    feed.Put(0);
    feed.Put(299);
    const std::vector<VLiveParameter> frames = Pop(binder);
    ASSERT_EQ(frames.size(), 2u);
    // Path 299 past the fragment's start is 13200 + 299 = 13499. Km 13 counts from metre 1, so the
    // same place is its metre 300.
    EXPECT_EQ(frames[1].coord, 13499);
    EXPECT_EQ(frames[1].wayCoord, VWayCoord(13, 300));
    EXPECT_EQ(frames[1].routeSection, 3);
}

TEST_F(CoordBinderTest, TheFirstFrameAfterAStartNeverBinds)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, true);
    VFeed feed{binder};
    // The post on the first frame asks nobody and the frame is just held. The station a metre
    // later is the first marker that counts, and with no prepared answer it is confirmed, which
    // releases both frames.
    feed.Put(0, KM_POST);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(binder.GetHeldCount(), 1u);
    feed.Put(1, STATION);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, L"станция");
    EXPECT_EQ(Pop(binder).size(), 2u);
}

TEST_F(CoordBinderTest, AHeldButtonFiresEveryThreeMetresAndNotAgainWithinThem)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, false);
    VFeed feed{binder};
    // The button is down on paths 0 to 9 and 11 and up at 10. The mark at 9 keeps the button
    // silent for three metres, so the short release does not let it fire again at 11.
    for (int path = 0; path <= 11; ++path)
        feed.Put(path, path == 10 ? 0 : BRIDGE);
    std::vector<int> fired;
    std::vector<int> shown;
    for (const VLiveParameter& frame : Pop(binder))
    {
        if (frame.marks.flags.Get(1))
            fired.push_back(int(frame.path));
        // The button word is filtered along with the flags: on a frame where the button did not
        // fire, its bit is gone as well.
        if (frame.markCode & BRIDGE)
            shown.push_back(int(frame.path));
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(shown, fired);
}

TEST_F(CoordBinderTest, TheRfidDetectorDisarmsAtOnceWithoutATag)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, false);
    VFeed feed{binder};
    // The first 5 passes and its repeat becomes 0. After the frame without a tag the 5 at index 3
    // passes again. The 7 directly behind another tag is swallowed although its number is new.
    const std::vector<std::uint32_t> tags{5, 5, 0, 5, 5, 7};
    for (std::size_t i = 0; i < tags.size(); ++i)
        feed.Put(double(i), 0, 0, tags[i]);
    std::vector<std::uint32_t> marks;
    for (const VLiveParameter& frame : Pop(binder))
        marks.push_back(frame.rfidTag);
    EXPECT_EQ(marks, (std::vector<std::uint32_t>{5, 0, 0, 5, 0, 0}));
}

TEST_F(CoordBinderTest, BindsWithoutAskingOnceTheLengthIsCoveredOrByForce)
{
    struct Case
    {
        const char* name;
        int last;
        bool force;
        const wchar_t* text;
        double start;
    };
    // At path 100 the fragment of 100 m is not yet exceeded, so the frame at 101 is the one that
    // binds, at 11001 + 101 = 11102. A forced binding works the same way at path 11. In both cases
    // frame 0 lands on the fragment's start.
    for (const Case& c : {Case{"length covered", 101, false, L"начало участка", KM11 + 101},
                          Case{"forced", 11, true, L"принудительно", KM11 + 11}})
    {
        SCOPED_TRACE(c.name);
        asked.clear();
        bound.clear();
        VCoordBinder binder(settings, links);
        Start(binder, 1, true, 100);
        VFeed feed{binder};
        feed.Metres(0, c.last - 1);
        if (c.force)
            binder.Force();
        // Force binds nothing by itself. It takes effect with the next frame put in, so the start
        // point is still pending here.
        EXPECT_TRUE(binder.IsBindingPending());
        feed.Put(c.last);
        EXPECT_FALSE(binder.IsBindingPending());
        EXPECT_TRUE(asked.empty());
        ASSERT_EQ(bound.size(), 1u);
        EXPECT_EQ(bound[0].text, c.text);
        EXPECT_EQ(bound[0].coord, c.start);
        const std::vector<VLiveParameter> frames = Pop(binder);
        ASSERT_EQ(frames.size(), std::size_t(c.last + 1));
        EXPECT_EQ(frames.front().coord, KM11);
    }
}

TEST_F(CoordBinderTest, SensorModeWithoutConfirmationHoldsNothing)
{
    settings.sensorCoord = true;
    VDebugLogCapture log;
    VCoordBinder binder(settings, links);
    binder.StartSensorSection(Aprinfo(), 0, false);
    VFeed feed{binder};
    for (int i = 0; i <= 10; ++i)
    {
        // The post stays pressed throughout to show that a marker asks nobody when no start point
        // is pending.
        feed.Put(i, KM_POST, 13300 + i);
        EXPECT_EQ(binder.GetHeldCount(), 0u);
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Коррекция с учетом нестандартности км: 199.00"));
    const std::vector<VLiveParameter> frames = Pop(binder);
    ASSERT_EQ(frames.size(), 11u);
    // The sensor's 13300 is read as metre 300 of km 13. That km starts at 13200 with metre 1, so
    // the place is 13200 + 299 = 13499. The shift of 199 m is kept for the later frames: 13310
    // becomes 13509.
    EXPECT_EQ(frames[0].coord, 13499);
    EXPECT_EQ(frames[0].wayCoord, VWayCoord(13, 300));
    EXPECT_EQ(frames[10].coord, 13509);
    // The first frame's buttons are cleared.
    EXPECT_FALSE(frames[0].IsAtObject(0));
}

TEST_F(CoordBinderTest, AConfirmedStartPointTakesTheOperatorsCoordinate)
{
    // The post at path 20 lies near the lower end of km 11 and would bind at 11001. The answer
    // puts 11500 in its place, and the held frames count back from there: 11500 - 20 = 11480.
    answers = {{VStartPointAnswer::CONFIRMED, 11500}};
    VCoordBinder binder(settings, links);
    Start(binder, 0, true);
    VFeed feed{binder};
    feed.Metres(0, 19);
    feed.Put(20, KM_POST);
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].coord, 11500);
    EXPECT_EQ(binder.GetStartPoint().coord, 11500);
    const std::vector<VLiveParameter> frames = Pop(binder);
    EXPECT_EQ(frames.back().coord, 11500);
    EXPECT_EQ(frames.front().coord, 11480);
}

TEST_F(CoordBinderTest, ARideStartedByControlAsksOnlyWithAutoStartConfirmation)
{
    settings.startedByControl = true;
    for (bool confirm : {false, true})
    {
        SCOPED_TRACE(confirm);
        settings.autoStartConfirmCoord = confirm;
        asked.clear();
        VCoordBinder binder(settings, links);
        Start(binder, 0, true);
        VFeed feed{binder};
        // The first frame after a start cannot bind, so the post has to come with the second.
        feed.Put(0);
        feed.Put(1, KM_POST);
        EXPECT_EQ(asked.size(), confirm ? 1u : 0u);
        // The start point is bound either way; the setting decides only whether the operator is
        // asked first.
        EXPECT_FALSE(binder.IsBindingPending());
    }
}

TEST_F(CoordBinderTest, ARejectedStartPointIsAskedAgainOnlyAtTheNextMarker)
{
    answers = {{VStartPointAnswer::REJECTED, 0}};
    VCoordBinder binder(settings, links);
    Start(binder, 1, true, 100);
    VFeed feed{binder};
    feed.Metres(0, 9);
    feed.Put(10, KM_POST);
    ASSERT_EQ(asked.size(), 1u);
    // Past the fragment's length, with a button that is no chosen marker.
    for (int path = 11; path <= 300; ++path)
        feed.Put(path, path % 5 == 0 ? BRIDGE : 0);
    // The rejection also switches off binding by covered length: without it the frame at path 101
    // would have bound this fragment of 100 m unasked. Path 300 is still below the limit for held
    // frames, 100 m and a kilometre, so nothing forces the binding either.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(binder.GetHeldCount(), 301u);
    EXPECT_TRUE(bound.empty());
    // The second question finds no prepared answer left and is confirmed. It releases the 301 held
    // frames and this one.
    feed.Put(301, STATION);
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].text, L"станция");
    EXPECT_EQ(Pop(binder).size(), 302u);
}

TEST_F(CoordBinderTest, HeldFramesBeyondTheBoundAreBoundAtTheFragmentStartByForce)
{
    struct Case
    {
        const char* name;
        double limit;
        int boundAt;
    };
    // A limit of 0 stands for the fragment's length plus 1000 m, here 1100 m. The frame that first
    // lies beyond the limit triggers the binding: 1101 in the first case, 251 with a limit of 250.
    for (const Case& c : {Case{"the fragment's length and a kilometre", 0, 1101}, Case{"a setting", 250, 251}})
    {
        SCOPED_TRACE(c.name);
        answers = {{VStartPointAnswer::REJECTED, 0}};
        asked.clear();
        bound.clear();
        settings.heldPathLimit = c.limit;
        VDebugLogCapture log;
        VCoordBinder binder(settings, links);
        Start(binder, 0, true, 100);
        VFeed feed{binder};
        feed.Put(0);
        // Rejecting this post rules out a binding by covered length, so that the limit on held
        // frames is what ends the hold.
        feed.Put(1, KM_POST);
        feed.Metres(2, c.boundAt - 1);
        EXPECT_TRUE(bound.empty());
        EXPECT_EQ(binder.GetHeldCount(), std::size_t(c.boundAt));
        feed.Put(c.boundAt);
        ASSERT_EQ(bound.size(), 1u);
        EXPECT_EQ(bound[0].text, L"принудительно");
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
                  std::vector<std::wstring>{L"Точка старта участка не найдена на " + std::to_wstring(c.boundAt) +
                                            L".00 м пути: кадры привязаны к началу участка принудительно"});
        const std::vector<VLiveParameter> frames = Pop(binder);
        ASSERT_EQ(frames.size(), std::size_t(c.boundAt + 1));
        EXPECT_EQ(frames.front().coord, KM11);
        // Once bound, the fragment holds nothing more: the next frame goes straight to the queue.
        feed.Put(c.boundAt + 1);
        EXPECT_EQ(binder.GetHeldCount(), 0u);
        EXPECT_FALSE(binder.Empty());
    }
}

TEST_F(CoordBinderTest, AStopDuringTheConfirmationKeepsTheFramesUntilTheEndBindsThem)
{
    for (bool force : {false, true})
    {
        SCOPED_TRACE(force);
        answers = {{VStartPointAnswer::STOPPED, 0}};
        asked.clear();
        bound.clear();
        VCoordBinder binder(settings, links);
        Start(binder, 0, true);
        VFeed feed{binder};
        feed.Metres(0, 9);
        feed.Put(10, KM_POST);
        EXPECT_EQ(binder.GetHeldCount(), 11u);
        EXPECT_TRUE(bound.empty());
        // The ride thread forces the binding at the stop, and binds what is left at the end.
        if (force)
            binder.Force();
        // Without force neither marker asks again after the stop, and both frames join the held
        // ones. With force the frame at 11 binds the fragment, and the one at 15 is queued behind
        // it.
        feed.Put(11, KM_POST);
        feed.Put(15, STATION);
        EXPECT_EQ(binder.IsBindingPending(), !force);
        binder.Finish();
        // Both runs end with one question and one binding. Finish does the binding in the first
        // and finds nothing held in the second. The 11 frames up to the stop and the two after it
        // make 13.
        EXPECT_EQ(asked.size(), 1u);
        ASSERT_EQ(bound.size(), 1u);
        EXPECT_EQ(bound[0].text, L"принудительно");
        EXPECT_EQ(Pop(binder).size(), 13u);
    }
}

TEST_F(CoordBinderTest, TheEndOfTheRideBindsWhatIsStillHeld)
{
    VDebugLogCapture log;
    VCoordBinder binder(settings, links);
    Start(binder, 0, true);
    VFeed feed{binder};
    // With no frame held there is nothing to bind, so this call leaves the start point pending and
    // the frames that follow are held as usual.
    binder.Finish();
    EXPECT_TRUE(bound.empty());
    feed.Metres(0, 20);
    EXPECT_TRUE(binder.Empty());
    binder.Finish();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].text, L"принудительно");
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN,
                        L"Поездка окончена до привязки точки старта: 21 кадров привязаны к началу участка принудительно"));
    const std::vector<VLiveParameter> frames = Pop(binder);
    ASSERT_EQ(frames.size(), 21u);
    EXPECT_EQ(frames.front().coord, KM11);
    EXPECT_EQ(frames.back().coord, KM11 + 20);
}

TEST_F(CoordBinderTest, PopFrameLogsAGapInTheFrameNumbers)
{
    VDebugLogCapture log;
    VCoordBinder binder(settings, links);
    Start(binder, 0, false);
    VFeed feed{binder};
    feed.Put(0);
    feed.Put(5);
    // This sample takes number 2 and is dropped because its path runs backwards. Frames 0, 1 and 3
    // remain, and the jump from 1 to 3 is what the warning reports when frame 3 is taken.
    feed.Put(4);
    feed.Put(6);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR,
                        L"Пройденный путь 4.00 меньше предыдущего кадра 5.00 - измерение пропущено (абс.к-та 0.00)"));
    std::vector<std::uint32_t> numbers;
    for (const VLiveParameter& frame : Pop(binder))
        numbers.push_back(frame.frameNumber);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Выдан кадр с номером 3 после 1"});
}

// The frame loop's place is used only for a frame bound at once with nothing queued before it:
// held frames and frames behind queued ones keep their order through the queue.
TEST_F(CoordBinderTest, PutIntoMakesOnlyAFrameWithNothingBeforeItInThePlaceGiven)
{
    VDebugLogCapture log;
    VCoordBinder binder(settings, links);
    Start(binder, 0, true);
    VFeed feed{binder};
    // A place that held a frame before, with marks and a coordinate of its own.
    VLiveParameter place;
    place.coord = 777;
    place.routeSection = 5;
    place.marks.flags.Set(6, true);
    place.sets[0].insert(3);
    EXPECT_FALSE(feed.PutInto(place, 0));
    EXPECT_FALSE(feed.PutInto(place, 1));
    // The km post binds the three frames held: they are queued, and so is the one after them.
    EXPECT_FALSE(feed.PutInto(place, 2, KM_POST));
    EXPECT_FALSE(feed.PutInto(place, 3));
    // A refused place is left alone, so it still has the coordinate it came with.
    EXPECT_EQ(place.coord, 777);
    std::vector<std::uint32_t> numbers;
    for (const VLiveParameter& frame : Pop(binder))
        numbers.push_back(frame.frameNumber);
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{0, 1, 2, 3}));

    // Skips number 4, so that the next frame carries 5. A frame made in place passes the same
    // check of the numbers as a popped one, and the gap after 3 must be logged.
    ++feed.number;
    ASSERT_TRUE(feed.PutInto(place, 5));
    EXPECT_EQ(place.frameNumber, 5u);
    EXPECT_EQ(place.path, 5);
    // The post at path 2 was bound at 11001, the nearer end of km 11, so path 5 lies 3 m further
    // on.
    EXPECT_EQ(place.coord, KM11 + 3);
    EXPECT_EQ(place.routeSection, 0);
    // The place has to be filled as a new frame. A flag 6 left over from before would show a km
    // post where none was pressed.
    EXPECT_FALSE(place.marks.flags.Get(6));
    EXPECT_TRUE(place.sets[0].empty());
    EXPECT_TRUE(binder.Empty());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), std::vector<std::wstring>{L"Выдан кадр с номером 5 после 3"});
}

TEST_F(CoordBinderTest, StartSectionBindsTheUntakenFramesAgainUnderTheNewFragment)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, false);
    VFeed feed{binder};
    feed.Metres(0, 9);
    // Sets the path at which the new fragment's start lies, so it comes before StartSection. The
    // ten queued frames are then bound anew with falling coordinates: path 5 gets 14000, path 0
    // before it 14005 and path 9 gets 13996.
    binder.SetRawPath(5);
    binder.StartSection(Aprinfo(), 1, 14000, 13000, -1, false, false);
    const std::vector<VLiveParameter> frames = Pop(binder);
    ASSERT_EQ(frames.size(), 10u);
    for (const VLiveParameter& frame : frames)
    {
        EXPECT_EQ(frame.coord, 14000 - (frame.path - 5));
        EXPECT_EQ(frame.routeSection, 1);
    }
    EXPECT_EQ(frames.back().frameNumber, 9u);
    // Binding the frames a second time does not count their path again.
    EXPECT_EQ(binder.GetRidePath(), 9);
}

TEST_F(CoordBinderTest, StartSectionBindsTheHeldFramesUnderTheNewFragment)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, true);
    VFeed feed{binder};
    feed.Metres(0, 9);
    binder.SetRawPath(0);
    // The new fragment waits for no start point, so the frames held for the old one are bound at
    // once from its own start: path 9 gives 12500 + 9 = 12509.
    binder.StartSection(Aprinfo(), 1, 12500, 13000, 1, false, false);
    EXPECT_EQ(binder.GetHeldCount(), 0u);
    const std::vector<VLiveParameter> frames = Pop(binder);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames.back().coord, 12509);
}

TEST_F(CoordBinderTest, TwoStartsInARowCountTheFinishedFragmentOnce)
{
    VCoordBinder binder(settings, links);
    Start(binder, 0, false);
    VFeed feed{binder};
    feed.Metres(0, 100);
    Pop(binder);
    Start(binder, 1, false);
    EXPECT_EQ(binder.GetTotalPath(), 100);
    // No frame came since the previous start, so this one has no further path to add to the total.
    Start(binder, 2, false);
    EXPECT_EQ(binder.GetTotalPath(), 100);
    EXPECT_EQ(binder.GetRidePath(), 100);
    feed.Metres(101, 150);
    // The new fragment counts from its own first frame, at path 101: the total of 100 m and the 49
    // m up to path 150 make 149.
    EXPECT_EQ(binder.GetRidePath(), 149);
}

TEST(LiveParameterTest, IsAtObjectByKind)
{
    // Kind and the mark flag of its object.
    const std::vector<std::pair<std::int32_t, std::size_t>> kinds{{0, 6}, {1, 3}, {2, 4}, {3, 5}, {4, 1}};
    for (const auto& [kind, flag] : kinds)
    {
        SCOPED_TRACE(kind);
        VLiveParameter frame;
        EXPECT_FALSE(frame.IsAtObject(kind));
        frame.marks.flags.Set(flag, true);
        // Runs from -1 to 5, one beyond the known kinds on both sides, so an unknown kind must
        // answer false whichever flag is set.
        for (std::int32_t other = -1; other <= 5; ++other)
            EXPECT_EQ(frame.IsAtObject(other), other == kind);
    }
}

TEST_F(CoordBinderTest, EachButtonOfTheSixteenSlotsSetsItsMarkEveryThreeMetres)
{
    // The buttons in slot order and the mark flag each sets; the last two slots set none.
    const std::vector<std::pair<std::uint16_t, std::size_t>> slots{
        {0x0001, 7},  {0x0002, 8},  {0x0100, 9}, {0x0200, 10}, {0x0800, 11}, {0x0400, 12},
        {0x8000, 13}, {0x1000, 14}, {0x0004, 1}, {0x0008, 2},  {0x0010, 3},  {0x0020, 4},
        {0x0080, 5},  {0x0040, 6},  {0x2000, 0}, {0x4000, 0}};
    for (const auto& [button, flag] : slots)
    {
        SCOPED_TRACE(button);
        VCoordBinder binder(settings, links);
        Start(binder, 0, false);
        VFeed feed{binder};
        for (int path = 0; path <= 7; ++path)
            feed.Put(path, button);
        // Collects flags 1 to 14, not just the expected one, so a button that set a second mark
        // would fail the comparison too.
        std::map<std::size_t, std::vector<int>> fired;
        for (const VLiveParameter& frame : Pop(binder))
            for (std::size_t f = 1; f <= 14; ++f)
                if (frame.marks.flags.Get(f))
                    fired[f].push_back(int(frame.path));
        // Flag 0 in the table stands for a button without a mark, for which nothing may fire. The
        // others fire at 0, 3 and 6; path 7 is still within three metres of the last.
        const std::map<std::size_t, std::vector<int>> expected =
            flag == 0 ? std::map<std::size_t, std::vector<int>>{}
                      : std::map<std::size_t, std::vector<int>>{{flag, {0, 3, 6}}};
        EXPECT_EQ(fired, expected);
    }
}

} // namespace

// The frames held for a start point, given as the end of the ride would bind them, by hand: at
// the fragment's start at the first held frame, the measuring computer's coordinate as it is in
// sensor mode. The binder stays as it was: nobody is asked, nothing is bound, the buttons are not
// filtered again, and the binding that follows gives what it gives without the call.
TEST_F(CoordBinderTest, HeldFramesAreBoundProvisionallyAsTheEndOfTheRideBindsThem)
{
    // The operator holds the first button: it marks every third metre.
    constexpr std::uint16_t BUTTON = 0x0001;
    struct Case
    {
        const char* name;
        // Run for three binders in each case, so that they start out alike and can be compared.
        std::function<void(VCoordBinder&)> start;
        // The fragment's index; a later fragment of the measuring computer's coordinate binds once
        // its length (none) is covered.
        std::int32_t index;
        // The measuring computer's coordinate at path 0.
        double sensorAt0;
        // The coordinate and the way coordinate of the frame at path p.
        std::function<double(int)> coord;
        std::function<VWayCoord(int)> way;
    };
    // Down the km the start 12001 is metre 1001, and the path is taken off it. The sensor's 13300
    // is kept as it is, 100 m past the start of km 13 and so its metre 101; the shift to 13499
    // made by a start without confirmation does not apply here.
    const std::vector<Case> cases{
        {"up the km", [this](VCoordBinder& b) { Start(b, 4, true); }, 4, 0, [](int p) { return KM11 + p; },
         [](int p) { return VWayCoord(11, float(1 + p)); }},
        {"down the km",
         [this](VCoordBinder& b) { b.StartSection(Aprinfo(), 4, KM11 + 1000, KM11, -1, false, true); }, 4, 0,
         [](int p) { return KM11 + 1000 - p; }, [](int p) { return VWayCoord(11, float(1001 - p)); }},
        {"the measuring computer's coordinate",
         [this](VCoordBinder& b) { b.StartSensorSection(Aprinfo(), 0, true); }, 0, 13300,
         [](int p) { return 13300.0 + p; }, [](int p) { return VWayCoord(13, float(101 + p)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A coordinate of 0 at path 0 marks the cases outside sensor mode. The setting is made
        // anew for each case because the binders below are constructed with it.
        settings.sensorCoord = c.sensorAt0 != 0;
        asked.clear();
        bound.clear();
        VCoordBinder binder(settings, links);
        // The twin gets the same frames but no provisional call, which makes it the reference for
        // the comparison at the end.
        VCoordBinder twin(settings, links);
        c.start(binder);
        c.start(twin);
        VFeed feed{binder};
        VFeed twinFeed{twin};
        const auto put = [&c](VFeed& f, int first, int last) {
            for (int p = first; p <= last; ++p)
                f.Put(p, BUTTON, c.sensorAt0 != 0 ? c.sensorAt0 + p : 0);
        };
        put(feed, 0, 20);
        put(twinFeed, 0, 20);

        std::vector<VLiveParameter> given;
        // With 5 the first five held frames are left out: of the 21 frames at paths 0 to 20, those
        // from 5 on are given, 16 in all.
        binder.BindHeldProvisionally(5, [&given](const VLiveParameter& frame) { given.push_back(frame); });
        ASSERT_EQ(given.size(), 16u);
        for (std::size_t i = 0; i < given.size(); ++i)
        {
            // The marks keep the rhythm of the whole hold, not of the first frame given: from path
            // 5 on they fall at 6, 9, 12, and in sensor mode at 7, 10, 13.
            const int p = int(i) + 5;
            SCOPED_TRACE(p);
            EXPECT_EQ(given[i].frameNumber, std::uint32_t(p));
            EXPECT_EQ(given[i].coord, c.coord(p));
            EXPECT_EQ(given[i].measuredCoord, c.coord(p));
            EXPECT_EQ(given[i].wayCoord, c.way(p));
            EXPECT_EQ(given[i].routeSection, c.index);
            // The sensor's start clears the buttons of its first frame: the mark comes a metre later.
            EXPECT_EQ(given[i].marks.flags.Get(7), (p - (c.sensorAt0 != 0 ? 1 : 0)) % 3 == 0);
        }
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(bound.empty());
        EXPECT_TRUE(binder.IsBindingPending());
        EXPECT_EQ(binder.GetHeldCount(), 21u);
        EXPECT_TRUE(binder.Empty());

        // The end of the ride binds the same frames so.
        binder.Finish();
        const std::vector<VLiveParameter> finished = Pop(binder);
        ASSERT_EQ(finished.size(), 21u);
        for (std::size_t i = 0; i < given.size(); ++i)
        {
            EXPECT_EQ(finished[i + 5].coord, given[i].coord);
            EXPECT_EQ(finished[i + 5].wayCoord, given[i].wayCoord);
        }

        // A provisional binding in the middle of a hold changes nothing of the binding after it.
        bound.clear();
        VCoordBinder again(settings, links);
        c.start(again);
        VFeed againFeed{again};
        put(againFeed, 0, 10);
        // Falls between the marks of a button that stays pressed. If the call ran the button
        // filter again, the three metre count would shift and the marks after path 10 would differ
        // from the twin's.
        again.BindHeldProvisionally(0, [](const VLiveParameter&) {});
        put(againFeed, 11, 20);
        again.Finish();
        twin.Finish();
        // Both binders report to the same list, in the order of the two Finish calls: entry 0
        // comes from the binder with the provisional call, entry 1 from the twin.
        ASSERT_EQ(bound.size(), 2u);
        EXPECT_EQ(bound[0].coord, bound[1].coord);
        EXPECT_EQ(bound[0].text, bound[1].text);
        const std::vector<VLiveParameter> withCall = Pop(again);
        const std::vector<VLiveParameter> without = Pop(twin);
        ASSERT_EQ(withCall.size(), without.size());
        for (std::size_t i = 0; i < without.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(withCall[i].coord, c.coord(int(i)));
            EXPECT_EQ(withCall[i].coord, without[i].coord);
            EXPECT_EQ(withCall[i].marks.flags.Get(7), without[i].marks.flags.Get(7));
        }
    }
}
