#include "live/ride/dirway.h"
#include "live/ride/ridedescr.h"
#include "live/ride/waypoint.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

VWayPoint Point(std::int32_t kind, VWayCoord coord = {12, 350})
{
    VWayPoint point;
    point.kind = kind;
    point.objectName = L"Лесная";
    point.objectCode = L"17";
    point.switchText = L"стрелка №17";
    point.coord = coord;
    return point;
}

} // namespace

TEST(WayPointTextTest, EveryKindHasItsText)
{
    const struct { std::int32_t kind; const wchar_t* text; } cases[] = {
        {0, L"начало пути"}, {1, L"начало"}, {2, L"ось"},
        {3, L"конец"}, {4, L"стрелка"}, {5, L"конец пути"},
        {6, L"пользовательская точка"}, {7, L"точка не указана"}, {8, L""},
        {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetWayPointKindText(c.kind), c.text) << c.kind;
}

TEST(WayPointTextTest, DescriptionsAndTagsOfEveryKind)
{
    const struct { std::int32_t kind; const wchar_t* description; const wchar_t* tag; } cases[] = {
        {0, L"12 км 350 м: начало пути", L"<Нач.напр.>"},
        {1, L"12 км 350 м: Лесная (17) - начало", L"<Лесная/начало>"},
        {2, L"12 км 350 м: Лесная (17) - ось", L"<Лесная/ось>"},
        {3, L"12 км 350 м: Лесная (17) - конец", L"<Лесная/конец>"},
        {4, L"12 км 350 м: стрелка №17", L"<Стрелка/17>"},
        {5, L"12 км 350 м: конец пути", L"<Конец напр.>"},
        {6, L"12 км 350 м: пользовательская точка", L"<Произвольная точка>"},
        {7, L"точка не указана", L"<Неуказанная точка>"},
        {9, L"12 км 350 м: ", L""},
    };
    for (const auto& c : cases)
    {
        const VWayPoint point = Point(c.kind);
        EXPECT_EQ(point.GetDescription(), c.description) << c.kind;
        EXPECT_EQ(point.GetTag(), c.tag) << c.kind;
    }
    // The metres of the description are whole.
    EXPECT_EQ(Point(0, {3, 20.6f}).GetDescription(), L"3 км 21 м: начало пути");
}

TEST(WayPointTextTest, ANewPointIsNoPointAtZero)
{
    const VWayPoint point;
    EXPECT_EQ(point.kind, 7);
    EXPECT_EQ(point.coord, (VWayCoord{0, 0}));
    EXPECT_EQ(point.objectId, 0);
    EXPECT_EQ(point.binding, WAY_POINT_BINDING_SECTION_START);
    EXPECT_EQ(point.GetDescription(), L"точка не указана");
}

TEST(DirWayTextTest, WayTextsAndFragmentMembers)
{
    VDirWay way;
    way.directionCode = L"11201";
    way.wayNumber = L"2";
    way.directionName = L"Москва - Тверь";
    way.roadNumber = L"17";
    way.section.start = {101, 0};
    way.section.end = {105, 499.6f};
    EXPECT_EQ(way.GetDirWayText(), L"11201-2 (Москва - Тверь)");
    EXPECT_EQ(way.GetSectionText(), L"11201-2 (Москва - Тверь) 101 км 0 м - 105 км 500 м");
    EXPECT_EQ(way.GetFragmentJson(), L"\"siteid\": \"17\", \"upnom\": \"11201\", \"putnom\": \"2\"");
}

// A quote or a backslash in a message's field stays inside its JSON string.
TEST(DirWayTextTest, FragmentMembersEscapeTheirValues)
{
    VDirWay way;
    way.roadNumber = L"1\"7";
    way.directionCode = L"a\\b";
    way.wayNumber = L"2\n";
    EXPECT_EQ(way.GetFragmentJson(), L"\"siteid\": \"1\\\"7\", \"upnom\": \"a\\\\b\", \"putnom\": \"2\\n\"");
}

TEST(DirWayTextTest, ANewWayIsUnknownWithAnEmptySection)
{
    const VDirWay way;
    EXPECT_EQ(way.wayId, -1);
    EXPECT_EQ(way.section.size, 20u);
    EXPECT_EQ(way.section.start, (VWayCoord{0, 0}));
    EXPECT_EQ(way.section.end, (VWayCoord{0, 0}));
    EXPECT_EQ(way.sectionTail, -1);
    EXPECT_EQ(way.directionType, -1);
    EXPECT_EQ(way.GetDirWayText(), L"- ()");
}

TEST(RideSourceTextTest, NetworkAndFileInBothForms)
{
    VLiveRideDescr ride;
    EXPECT_EQ(ride.GetSourceText(true), L"сеть");
    EXPECT_EQ(ride.GetSourceText(false), L"сеть");

    ride.dataSource = LIVE_SOURCE_FILE;
    ride.inmFile.file = VFileName(L"/data/rides/ride 1.inm");
    ride.inmFile.firstFrame = 10;
    ride.inmFile.lastFrame = 19;
    EXPECT_EQ(ride.GetSourceText(true), L" файл [ride 1.inm]");
    EXPECT_EQ(ride.GetSourceText(false), L" файл [/data/rides/ride 1.inm] 10 кадров");

    // Any source but the network is a file.
    ride.dataSource = 7;
    EXPECT_EQ(ride.GetSourceText(true), L" файл [ride 1.inm]");
}

// Frame indices not read yet count no frames, not the one that all-ones indices would give.
TEST(RideSourceTextTest, AFileNotReadYetHasNoFrames)
{
    VLiveRideDescr ride;
    ride.dataSource = LIVE_SOURCE_FILE;
    ride.inmFile.file = VFileName(L"/data/a.inm");
    EXPECT_EQ(ride.GetSourceText(false), L" файл [/data/a.inm] 0 кадров");
    ride.inmFile.firstFrame = 5;
    EXPECT_EQ(ride.GetSourceText(false), L" файл [/data/a.inm] 0 кадров");
    ride.inmFile.lastFrame = 5;
    EXPECT_EQ(ride.GetSourceText(false), L" файл [/data/a.inm] 1 кадров");
}

TEST(RideDescrTest, ANewDescriptionIsStampedNowAndEmpty)
{
    const VTime before = VTime::CurrentTime();
    const VLiveRideDescr ride;
    const VTime after = VTime::CurrentTime();
    EXPECT_LE(before.ToTimeT(), ride.stamp.ToTimeT());
    EXPECT_LE(ride.stamp.ToTimeT(), after.ToTimeT());
    EXPECT_TRUE(ride.controlForm.empty());
    EXPECT_EQ(ride.dataSource, LIVE_SOURCE_NETWORK);
    EXPECT_EQ(ride.startPoint, (VWayCoord{0, 0}));
    EXPECT_EQ(ride.kmDirection, 0);
    EXPECT_TRUE(ride.route.empty());
    EXPECT_EQ(ride.rideKind, 0);
    EXPECT_TRUE(ride.shiftChief.empty());
    EXPECT_EQ(ride.inmFile.version, -1);
}

TEST(LiveInmFileInfoTest, ResetGivesTheHomeFolderTimeZeroAndUnknownFrames)
{
    VLiveInmFileInfo info;
    info.file = VFileName(L"/data/a.inm");
    info.time = VTime(std::int64_t(1700000000));
    info.creationTime = 5;
    info.lastWriteTime = 6;
    info.size = 512;
    info.extendedFormat = 1;
    info.version = 0x8009;
    info.firstCoord = 1;
    info.lastCoord = 2;
    info.firstFrame = 3;
    info.lastFrame = 4;
    info.frameStep = 0.25;
    info.replayStart = 1;
    info.replayEnd = 2;
    info.firstSpare = 9;
    info.secondSpare = 9;
    info.metresPerPulse = 0.1;
    info.Reset();

    VFileName home;
    home.SetHomeFolder();
    EXPECT_EQ(info.file, home);
    EXPECT_TRUE(info.file.IsNameEmpty());
    EXPECT_EQ(info.time.ToTimeT(), 0);
    EXPECT_EQ(info.creationTime, 0);
    EXPECT_EQ(info.lastWriteTime, 0);
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(info.extendedFormat, 0);
    EXPECT_EQ(info.version, -1);
    EXPECT_EQ(info.firstCoord, 0);
    EXPECT_EQ(info.lastCoord, 0);
    EXPECT_EQ(info.firstFrame, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(info.lastFrame, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(info.frameStep, 0);
    EXPECT_EQ(info.replayStart, 0);
    EXPECT_EQ(info.replayEnd, 0);
    EXPECT_EQ(info.firstSpare, 0);
    EXPECT_EQ(info.secondSpare, 0);
    EXPECT_EQ(info.metresPerPulse, 0);
}
