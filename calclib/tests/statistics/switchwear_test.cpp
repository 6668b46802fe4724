/*
 * Checks the list of track switches with their side wear, from placing the switches to the written
 * reports. The first tests build a way by hand, move its switches with marks, then load wear
 * channels sampled by frame and look at the zones, samples and figures. A report fixture loads one
 * such list before each test and compares the written page and table with the expected files byte
 * for byte. A last fixture lets a data set build the list from a synthetic trip, which needs the
 * way and the wear channels in place before the load.
 */
#include "calclib/statistics/switchwear.h"

#include "baselib/html/htmlpage.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/lists/opmark.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::wstring Title = L"Боковой износ рамного рельса стрелочных переводов";
// A frog mark without dimensions of its own: 2.5 m before the point, 25 m to the frog, 2.5 m after.
const std::wstring UnknownMark = L"X&1";

// The unknown mark gives each switch the same lengths, so its zone follows from the point and the
// direction alone. With dir 1 it runs from point - 2.5 to point + 27.5, with dir -1 from point -
// 27.5 to point + 2.5. Side 1 takes its wear from the right channel, -1 from the left, and 0 from
// neither.
VAprinfoSwitchRecord Switch(std::int32_t dir, std::int32_t side, double point, const std::wstring& number = L"1")
{
    return VAprinfoSwitchRecord(dir, side, point, number, UnknownMark, 1);
}

// The kms 12 [0, 1000), 13 [1000, 2000) and 14 [2000, 3000) with the switches.
VAprinfo MakeWay(const std::vector<VAprinfoSwitchRecord>& switches)
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    for (const VAprinfoSwitchRecord& record : switches)
        aprinfo.switchList.Add(record);
    return aprinfo;
}

// Coordinates 0 to 3000 m at the step.
VTemplateParameter<double> MakeCoordinates(double step)
{
    std::vector<double> values;
    // Each coordinate is a product rather than a running sum, so rounding does not build up. The
    // end is included: a step of 10 gives 301 frames and a step of 0.25 gives 12001.
    for (std::size_t i = 0; double(i) * step <= 3000; ++i)
        values.push_back(double(i) * step);
    VTemplateParameter<double> coordinates;
    coordinates.Create(std::move(values), 1);
    return coordinates;
}

// A wear channel of the value, with the given frames changed and flagged.
VParameter MakeWear(std::size_t frames, float value, const std::map<std::size_t, float>& values = {},
                    const std::set<std::size_t>& corrupt = {})
{
    VParameter wear;
    wear.Create(frames, 1, value);
    for (const auto& [frame, v] : values)
        wear.GetItem(frame) = v;
    // The flag is kept apart from the value, so a corrupt frame still holds the wear given for it.
    // The tests use this to tell a drawn value from a counted one.
    for (std::size_t frame : corrupt)
        wear.GetCorrupt()->Set(frame, true);
    return wear;
}

VOpMark Mark(std::size_t frame, std::size_t flag)
{
    VOpMark mark;
    mark.frameIndex = frame;
    mark.flags[flag] = true;
    return mark;
}

// Keeps the order of the list, so one comparison covers the count, the order and the exact places
// of the switches.
std::vector<double> Corrected(const VSwitchWearList& list)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        result.push_back(list.GetItem(i).GetCorrectedCoordinate());
    return result;
}

TEST(SwitchWearList, AMarkMovesTheNearestSwitchWhenCloserThanTheThreshold)
{
    struct Case
    {
        const char* label;
        std::vector<double> points;
        std::vector<double> marks;
        std::vector<double> corrected;
    };
    // The limit is 30 m and is itself excluded. A mark at 1012 is 12 m from the first switch and 8
    // m from the second, so the second moves; at 1010 both are 10 m away and the first one wins.
    // In the two-mark case 1050 is 50 m from the stored point but 25 m from 1025, where the first
    // mark put the switch, so it still counts.
    const Case cases[] = {
        {"29.9 m after", {1000}, {1029.9}, {1029.9}},
        {"30 m after", {1000}, {1030}, {1000}},
        {"29.9 m before", {1000}, {970.1}, {970.1}},
        {"nearer the second of two 20 m apart", {1000, 1020}, {1012}, {1000, 1012}},
        {"halfway: the first", {1000, 1020}, {1010}, {1010, 1020}},
        {"from the corrected place", {1000}, {1025, 1050}, {1050}},
        {"no switch", {}, {1000}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<VAprinfoSwitchRecord> switches;
        for (double point : c.points)
            switches.push_back(Switch(1, 1, point));
        VSwitchWearList list(MakeWay(switches), L"");
        // The marks are applied in the order given, since each distance is taken from where the
        // marks before it left the switch.
        for (double x : c.marks)
            list.CorrectCoordinate(x);
        EXPECT_EQ(Corrected(list), c.corrected) << c.label;
    }
    // Replaces the 30 m limit by 10 m before the list is built. 1010 then lies exactly on the
    // limit and 1009.9 inside it, so the switch ends at 1009.9.
    const VScopedDetectOption threshold(L"MAX_SWITCH_CORRECTION_DISTANCE", L"10");
    VSwitchWearList list(MakeWay({Switch(1, 1, 1000)}), L"");
    list.CorrectCoordinate(1010);
    list.CorrectCoordinate(1009.9);
    EXPECT_EQ(Corrected(list), std::vector<double>{1009.9});
}

TEST(SwitchWearList, OnlyPointMarksMoveSwitches)
{
    // Four frames to the metre: frame 4020 is 1005 m, 4100 is 1025 m and 4119 is 1029.75 m, just
    // inside the 30 m limit. Frame 20020 lies past the last of the 12001 frames.
    const VTemplateParameter<double> coordinates = MakeCoordinates(0.25);
    VOpMarkList marks;
    // Frame 4000 lies at 1000 m: a switch mark, a bridge and crossings do not move the switches.
    marks.Assign({Mark(4020, 4), Mark(4020, 1), Mark(4020, 9), Mark(4020, 10), Mark(4119, 7), Mark(20020, 12)},
                 coordinates.GetCount());
    // Each flag gets a mark list and a switch list of its own, so each one has to move the switch
    // by itself.
    for (std::size_t flag : {7, 8, 11, 12})
    {
        VOpMarkList one;
        one.Assign({Mark(4100, flag)}, coordinates.GetCount());
        VSwitchWearList list(MakeWay({Switch(1, 1, 1000)}), L"");
        list.CorrectByMarks(one, coordinates);
        EXPECT_EQ(Corrected(list), std::vector<double>{1025}) << flag;
    }
    // The second switch is about 970 m from the nearest mark within the trip, so it must keep its
    // place.
    VSwitchWearList list(MakeWay({Switch(1, 1, 1000), Switch(1, 1, 2000)}), L"");
    list.CorrectByMarks(marks, coordinates);
    // 29.75 m after the first switch; the mark beyond the trip is left out.
    EXPECT_EQ(Corrected(list), (std::vector<double>{1029.75, 2000}));
}

TEST(SwitchWearList, TheZoneFollowsTheOrientationAndTheCorrection)
{
    // Without an orientation the zone cannot be laid out from the point, so the stored interval of
    // 490 to 540 is used instead.
    VAprinfoSwitchRecord unknown = Switch(0, 1, 500);
    unknown.base = 490;
    unknown.end = 540;
    VAprinfoSwitchRecord ahead = Switch(1, 1, 1000);
    VAprinfoSwitchRecord behind = Switch(-1, -1, 2000);
    // The outer ends hold for a known orientation, whatever the interval says.
    ahead.base = 990;
    ahead.end = 1040;
    behind.base = 1960;
    behind.end = 2010;
    VSwitchWearList list(MakeWay({unknown, ahead, behind}), L"");
    // Moves the first switch by 4 m, and its stored interval moves along: 490 to 540 becomes 494
    // to 544. The other two are too far away to be touched.
    list.CorrectCoordinate(504);
    const double zones[][2] = {{494, 544}, {997.5, 1027.5}, {1972.5, 2002.5}};
    ASSERT_EQ(list.GetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list.GetItem(i).GetZoneStart(), zones[i][0]) << i;
        EXPECT_EQ(list.GetItem(i).GetZoneEnd(), zones[i][1]) << i;
    }
    // The index equal to the count is the first one past the end and must throw.
    EXPECT_THROW(list.GetItem(3), std::out_of_range);
}

TEST(SwitchWearList, TheWearOfTheSwitchSideIsSampledOverTheZoneWithoutItsEndFrame)
{
    // With a frame every 10 m, the points below are set off by 2.5 m so that the zones begin and
    // end exactly on frames: 1002.5 - 2.5 = 1000 and 1002.5 + 27.5 = 1030.
    const VTemplateParameter<double> coordinates = MakeCoordinates(10);
    const std::size_t frames = coordinates.GetCount();
    // Zones [1000, 1030] (frames 100 to 103), [2000, 2030] and [500, 530]; the last switch reaches
    // beyond the trip, one has no side.
    const VAprinfo aprinfo = MakeWay({Switch(1, 1, 502.5), Switch(1, 1, 1002.5), Switch(-1, -1, 2027.5),
                                      Switch(1, 0, 2502.5), Switch(1, 1, 2992.5)});
    // Frame 103 is the end of the zone at 1030 m; its 50 would become the maximum if the end were
    // sampled. The flagged frames 50 to 52 are all the samples of the first switch.
    const VParameter right = MakeWear(frames, 1, {{100, 3}, {101, 5}, {102, 8}, {103, 50}}, {50, 51, 52});
    // The 99 in flagged frame 201 would show at once in the mean and the maximum of the left-hand
    // switch.
    const VParameter left = MakeWear(frames, 1, {{200, 2}, {201, 99}, {202, 4}}, {201});
    VSwitchWearList list;
    // The left channel goes before the right one. Both have the same type, so swapping them would
    // compile and give the switches the wear of the other side.
    ASSERT_TRUE(list.Load(aprinfo, L"", VOpMarkList(), coordinates, left, right));
    ASSERT_EQ(list.GetCount(), 5u);

    // Corrupt samples are stored and drawn all the same, so a switch may have a canvas while its
    // count is 0.
    const VSwitchWear& allCorrupt = list.GetItem(0);
    EXPECT_EQ(allCorrupt.GetSamples().size(), 3u);
    EXPECT_EQ(allCorrupt.GetSampleCount(), 0);
    EXPECT_FALSE(allCorrupt.GetWearCanvas(0).empty());

    const VSwitchWear& ahead = list.GetItem(1);
    ASSERT_EQ(ahead.GetSamples().size(), 3u);
    EXPECT_EQ(ahead.GetSamples().back().GetCoordinate(), 1020);
    EXPECT_EQ(ahead.GetSampleCount(), 3);
    // The mean of 3, 5 and 8, which has no exact binary form, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(ahead.GetMeanWear(), 16.0 / 3);
    EXPECT_EQ(ahead.GetMinWear(), 3);
    EXPECT_EQ(ahead.GetMaxWear(), 8);

    // The corrupt frame is drawn but not counted.
    const VSwitchWear& behind = list.GetItem(2);
    ASSERT_EQ(behind.GetSamples().size(), 3u);
    EXPECT_TRUE(behind.GetSamples()[1].GetCorrupt());
    // Only 2 and 4 remain, giving a mean of 3 and a maximum of 4.
    EXPECT_EQ(behind.GetSampleCount(), 2);
    EXPECT_EQ(behind.GetMeanWear(), 3);
    EXPECT_EQ(behind.GetMaxWear(), 4);

    EXPECT_TRUE(list.GetItem(3).GetSamples().empty());
    EXPECT_TRUE(list.GetItem(4).GetSamples().empty());
    // A zone that runs past the last coordinate, here 2990 to 3020, is not sampled in part: it
    // gets no samples and so no canvas.
    EXPECT_TRUE(list.GetItem(4).GetWearCanvas(4).empty());

    // A second load starts afresh.
    ASSERT_TRUE(list.Load(aprinfo, L"", VOpMarkList(), coordinates, left, right));
    // Adding to the old content would give ten switches. Items are fetched anew here, not read
    // through the references taken before this load.
    EXPECT_EQ(list.GetCount(), 5u);
    EXPECT_EQ(list.GetItem(1).GetSamples().size(), 3u);
}

// The report of the switches of the test above, with texts that need escaping.
class SwitchWearReportTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the tests later write below its folder.
        VTestFolder::SetUp();
        // One number holds angle brackets, which the page must escape, and another the list
        // separator, which makes the table quote the field.
        aprinfo = MakeWay({Switch(1, 1, 502.5), Switch(1, 1, 1002.5, L"7<а>"),
                           Switch(-1, -1, 2027.5, L"8" + separator + L"9"), Switch(1, 0, 2502.5),
                           Switch(1, 1, 2992.5)});
        aprinfo.SetWay(L"9<1>", L"1&2");
        // The coordinates and both channels are gone when a test writes its report, so the reports
        // rest on what the list took over during the load.
        const VTemplateParameter<double> coordinates = MakeCoordinates(10);
        const std::size_t frames = coordinates.GetCount();
        list.Load(aprinfo, L"ВИК<01>", VOpMarkList(), coordinates,
                  MakeWear(frames, 1, {{200, 2}, {201, 99}, {202, 4}}, {201}),
                  MakeWear(frames, 1, {{100, 3}, {101, 5}, {102, 8}}, {50, 51, 52}));
    }

    // Expected texts are written with plain line feeds; the files begin with the UTF-8 byte order
    // mark and end their lines with CR LF.
    static std::string FileBytes(const std::wstring& text) { return "\xEF\xBB\xBF" + ToCrLf(WStringToUtf8(text)); }

    // The index is the running number among the switches written, not the place in the list: list
    // item 1 is drawn as rail_switch1 because item 0 is skipped.
    static std::wstring SchemeCanvas(const std::wstring& index, const std::wstring& side, const std::wstring& dir)
    {
        return L"<canvas id=rail_switch" + index + L" width=100 height=100>\n<script>\nvar context=rail_switch" + index +
               L".getContext('2d');\nvar side=" + side + L";\nvar orientation=" + dir + L";\nvar x0=rail_switch" +
               index + L".width/2;\nvar y0=rail_switch" + index +
               L".height/2;\nvar size_x=50;\nvar size_y=30;\ncontext.translate(x0,y0);\ncontext.beginPath();\n"
               L"context.rotate((orientation+1)*Math.PI/2);\ncontext.moveTo(-size_x, 0);\ncontext.lineTo(+size_x, "
               L"0);\ncontext.moveTo(0, 0);\ncontext.lineTo(size_y, side*size_y);\ncontext.moveTo(size_y, "
               L"side*size_y);\ncontext.lineTo(size_y, side*(size_y-10));\ncontext.moveTo(size_y, "
               L"side*size_y);\ncontext.lineTo(size_y-10, side*size_y);\ncontext.stroke();\n</script>\n</canvas>\n";
    }

    // The loop bound of 3 is fixed in the text, so this fits charts of three samples only. A
    // sample is its distance from the zone start and its negated wear, as y grows downwards on a
    // canvas.
    static std::wstring WearCanvas(const std::wstring& index, const std::wstring& samples)
    {
        return L"<canvas id=wear" + index + L" width=500 height=100>\n<script>\nvar wear=[\n" + samples +
               L"];\nvar context=wear" + index +
               L".getContext('2d');\nvar scale_x=10;\nvar scale_y=5;\ncontext.translate(20,90);\nfor "
               L"(w=-5;w<=15;w+=5) \n{ \nvar x=0; \nvar y=-w*scale_y; \ncontext.beginPath(); \ncontext.moveTo(x,y); "
               L"\ncontext.lineTo(x-5,y); \ncontext.stroke(); \ncontext.strokeText(w, x-20, y); \n} "
               L"\ncontext.beginPath();\ncontext.moveTo(scale_x*wear[0][0],scale_y*wear[0][1]);\nfor "
               L"(i=1;i<3;i+=1)\n{\ncontext.lineTo(scale_x*wear[i][0],scale_y*wear[i][1]);\n}\ncontext.stroke();\n"
               L"</script>\n</canvas>\n";
    }

    // Initialised when the fixture is constructed, hence ready for SetUp, which puts it into a
    // switch number.
    const std::wstring separator = GetListSeparator();
    VAprinfo aprinfo;
    VSwitchWearList list;
};

// Two of the five switches appear. The one with corrupt samples only, the one without a side and
// the one past the trip have a count of 0 and are left out.
TEST_F(SwitchWearReportTest, ThePageShowsEverySwitchWithCountedWear)
{
    const std::wstring date = aprinfo.GetRideDate().ToWStringRu(2);
    const std::wstring head = L"<table>\n<tr><td class=left><b>Дата:</b> " + date +
                              L"</td><td class=left><b>ПС:</b> ВИК&lt;01&gt;</td></tr>\n"
                              L"<tr><td class=left><b>Направление:</b> 9&lt;1&gt;-1&amp;2 ()</td>"
                              L"<td class=left><b>Стрелка:</b> ";
    const std::wstring chartCaptions = L"<tr><td class=left><b>График бокового износа рамного рельса</b></td>"
                                       L"<td class=left><b>Схема стрелки</b></td></tr>\n";
    // Coordinate 1000 is the start of km 13, so the zone 1000 to 1030 reads as 13 km 0 m to 13 km
    // 30 m. The page rounds the mean of 16/3 to 5.
    const std::wstring expected =
        HtmlPageBegin(Title, L"", 1) + L"<h3>Участок<br>" + Title + L"</h3>\n" +
        // Switch 1: right, ahead.
        head + L"7&lt;а&gt; прав. X&amp;1</td></tr>\n" +
        L"<tr><td class=left><b>Начало:</b> 13 км 0 м</td><td class=left><b>Конец:</b> 13 км 30 м</td></tr>\n" +
        chartCaptions + L"<tr><td>" + WearCanvas(L"1", L"[0,-3], \n[10,-5], \n[20,-8]\n") + L"</td><td>" +
        SchemeCanvas(L"1", L"1", L"1") + L"</td></tr><tr>\n" +
        L"<td class=left><b>Износ средний:</b> 5 мм</td>\n<td class=left><b>Износ максимальный:</b> 8 мм</td>\n"
        L"</tr></table><br>\n" +
        // Switch 2: left, behind, its corrupt sample drawn.
        head + L"8" + separator + L"9 лев. X&amp;1</td></tr>\n" +
        L"<tr><td class=left><b>Начало:</b> 14 км 0 м</td><td class=left><b>Конец:</b> 14 км 30 м</td></tr>\n" +
        chartCaptions + L"<tr><td>" + WearCanvas(L"2", L"[0,-2], \n[10,-99], \n[20,-4]\n") + L"</td><td>" +
        SchemeCanvas(L"2", L"-1", L"-1") + L"</td></tr><tr>\n" +
        L"<td class=left><b>Износ средний:</b> 3 мм</td>\n<td class=left><b>Износ максимальный:</b> 4 мм</td>\n"
        L"</tr></table><br>\n" +
        HtmlPageEnd();
    const std::wstring path = Path("износ.html");
    ASSERT_TRUE(list.WriteHtml(path, aprinfo, L"Участок"));
    EXPECT_EQ(ReadBytes(path), FileBytes(expected));
}

// Takes the same two switches as the page, but as plain text: nothing is escaped for HTML, only
// the field holding the separator is quoted, and the mean keeps its decimals as 5.33333.
TEST_F(SwitchWearReportTest, TheTableHasAHeaderAndARecordPerSwitchWithCountedWear)
{
    const std::wstring& s = separator;
    const std::wstring expected =
        L"Номер" + s + L"Ориентация" + s + L"Марка крестовины" + s + L"Начало" + s + L"Конец" + s + L"Средний износ" +
        s + L"Максимальный износ\n" +
        L"7<а>" + s + L"прав." + s + L"X&1" + s + L"13 км 0 м" + s + L"13 км 30 м" + s + L"5.33333" + s + L"8\n" +
        L"\"8" + s + L"9\"" + s + L"лев." + s + L"X&1" + s + L"14 км 0 м" + s + L"14 км 30 м" + s + L"3" + s + L"4\n";
    const std::wstring path = Path("износ.csv");
    ASSERT_TRUE(list.WriteTable(path, aprinfo, L"Участок"));
    EXPECT_EQ(ReadBytes(path), FileBytes(expected));
}

TEST_F(SwitchWearReportTest, WithoutSwitchesThereIsTheHeadAndTheHeadingOnly)
{
    // Never loaded, yet both reports must succeed: having no switches is not a failure.
    const VSwitchWearList empty;
    const std::wstring page = Path("пусто.html");
    const std::wstring table = Path("пусто.csv");
    ASSERT_TRUE(empty.WriteHtml(page, aprinfo, L"Участок"));
    ASSERT_TRUE(empty.WriteTable(table, aprinfo, L"Участок"));
    EXPECT_EQ(ReadBytes(page),
              FileBytes(HtmlPageBegin(Title, L"", 1) + L"<h3>Участок<br>" + Title + L"</h3>\n" + HtmlPageEnd()));
    const std::wstring& s = separator;
    EXPECT_EQ(ReadBytes(table), FileBytes(L"Номер" + s + L"Ориентация" + s + L"Марка крестовины" + s + L"Начало" + s +
                                          L"Конец" + s + L"Средний износ" + s + L"Максимальный износ\n"));
}

// The folder in these paths does not exist, and the writers must return false rather than create
// it.
TEST_F(SwitchWearReportTest, AReportThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    const std::wstring page = Path("нет/износ.html");
    const std::wstring table = Path("нет/износ.csv");
    EXPECT_FALSE(list.WriteHtml(page, aprinfo, L"Участок"));
    EXPECT_FALSE(list.WriteTable(table, aprinfo, L"Участок"));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(page)));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(table)));
}

// RAIL_SWITCHES of a trip from 100 m on the hand-made way (its 1/11 switch on the right at
// 2300 m) with a right point mark stored at 2305 m.
class SwitchWearDataSetTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = 100;
        spec.length = 2400;
        // Has to be in the spec before the trip is opened from it. Flag 8 is one of those that
        // move a switch.
        spec.listItems[21].push_back({2305, Mark(0, 8).GetFileWord()});
        OpenTrip(spec);
        dataSet->GetAprinfo() = VSituationTestWay::Make();
    }

    // Fills the channel with one value for every frame and then marks it as loaded, so the list
    // can be built on it.
    void SetWear(std::int32_t code, float value)
    {
        dataSet->GetParameter(code).Create(trip.frameCount, 1, value);
        dataSet->SetLoaded(code);
    }
};

TEST_F(SwitchWearDataSetTest, TheDataSetBuildsTheListFromItsTripAndUnloadsIt)
{
    // Different values on the two sides show which channel was read: the mean of 6 further down
    // can only come from the right one.
    SetWear(PPR_IZN_INT_LEFT, 2);
    SetWear(PPR_IZN_INT_RIGHT, 6);
    ASSERT_TRUE(dataSet->Load(RAIL_SWITCHES)) << dataSet->GetLastError();
    const VSwitchWearList& list = dataSet->GetSwitchWears();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetItem(0).GetNumber(), L"12");
    EXPECT_EQ(list.GetItem(0).GetCorrectedCoordinate(), 2305);
    EXPECT_GT(list.GetItem(0).GetSampleCount(), 0);
    EXPECT_EQ(list.GetItem(0).GetMeanWear(), 6);
    // Loaded once: a second request leaves the list as it is.
    ASSERT_TRUE(dataSet->Load(RAIL_SWITCHES));
    EXPECT_EQ(dataSet->GetSwitchWears().GetCount(), 1u);

    // Unloading empties the list. Once the right channel is unloaded too, the list can no longer
    // be built and the load reports failure.
    dataSet->Unload(RAIL_SWITCHES);
    EXPECT_EQ(dataSet->GetSwitchWears().GetCount(), 0u);
    dataSet->Unload(PPR_IZN_INT_RIGHT);
    EXPECT_FALSE(dataSet->Load(RAIL_SWITCHES));
}

} // namespace
