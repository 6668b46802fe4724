#include "calclib/aprinfo/aprinfo.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/legacyaprinfo.h"
#include "t6flib/datafile/datablock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t KmSection = 0x0AC7FF01;
constexpr std::uint32_t WidthNormSection = 0x0AC7FF0C;
constexpr std::uint32_t CheckSection = 0x0AC7FF18;
constexpr std::uint32_t GaugeControlArea = 0x0AC7FF36;
const std::wstring EarlyEnd = L"Неожиданный конец блока";

// The log lines written while the object lives (errors and warnings; debug lines are not shown).
class VLogCapture
{
public:
    std::vector<std::wstring> Lines() const
    {
        std::vector<std::wstring> lines;
        const VLog& log = VLog::Instance();
        for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
            lines.push_back(log.GetRecord(i).GetText());
        return lines;
    }
    bool Has(const std::wstring& line) const
    {
        const std::vector<std::wstring> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    std::size_t first = VLog::Instance().GetRecordCount();
};

bool ReadLegacy(VAprinfo& info, const std::string& bytes, const VTime& rideDate = VTime())
{
    VDataBlock block;
    FillLegacyBlock(block, bytes);
    return info.ReadLegacyBlock(block, rideDate);
}

// Reads the layout behind the start and version with the layout's own reader.
bool ReadLayout(VAprinfo& info, const std::string& bytes)
{
    VDataBlock block;
    FillLegacyBlock(block, bytes);
    std::uint64_t offset = 12;
    return bytes.compare(8, 1, "\x01") == 0 ? info.ReadBlockV1(block, offset) : info.ReadBlockV2(block, offset);
}

std::string Layout1(const VLegacyBytes& chunks, const VLegacyHeader& header = VLegacyHeader())
{
    VLegacyBytes bytes = Layout1Start(header);
    bytes.Raw(chunks.Bytes());
    return bytes.I32(255).Bytes();
}

std::string Layout2(const VLegacyBytes& sections)
{
    VLegacyBytes bytes = LegacyStart(2);
    AddWayHeader(bytes, 0, 2000, L"12501", L"1");
    bytes.Raw(sections.Bytes());
    return bytes.U32(legacyEndMark).Bytes();
}

template <class T>
std::vector<T> Present(const VAprinfoParameter<T>& list)
{
    std::vector<T> present;
    for (const T& record : list.GetItems())
        if (record.IsPresent())
            present.push_back(record);
    return present;
}

VLegacyBytes Kms()
{
    VLegacyBytes kms;
    AddKmRecord(kms, 0, 1000, 100, 1000, 0);
    return kms;
}

} // namespace

// The block's start decides the branch: a foreign start and a block ending inside the start say
// why, an unknown version is refused without a word of its own.
TEST(AprinfoLegacyTest, StartAndVersionAreChecked)
{
    const std::wstring untouched = VAprinfo().message;
    const struct
    {
        std::string bytes;
        std::wstring message;
    } cases[] = {
        {"APRINFO_" + std::string(300, '\0'), L"Некорректная версия или размер записи"},
        {"APRINF", L"Некорректная версия или размер записи"},
        {"APRINFO ", EarlyEnd},
        {LegacyStart(3).Zeros(300).Bytes(), untouched},
        {LegacyStart(0).Zeros(300).Bytes(), untouched},
    };
    for (const auto& c : cases)
    {
        VAprinfo info;
        EXPECT_FALSE(ReadLegacy(info, c.bytes)) << c.bytes.size();
        EXPECT_EQ(info.message, c.message) << c.bytes.size();
        EXPECT_FALSE(info.IsLoaded());
    }
}

// A layout read whole finishes the container: ride date of the caller, speeds from the file,
// loaded from the file, no status, defaults where the block had nothing (the pickets of a km
// included).
TEST(AprinfoLegacyTest, ReadBlockFinishesTheContainer)
{
    VTime ride;
    ride.year = 2010;
    ride.month = 5;
    ride.day = 17;
    VLegacyHeader header;
    header.absCoordEnd = 1000;
    VLegacyBytes chunks;
    AddChunk(chunks, 100, 1, VLegacyBytes().Zeros(4).F64(0).F64(1000).I32(100).I32(1000));
    VLegacyBytes sections;
    AddSection(sections, KmSection, 1, Kms());
    for (const std::string& bytes : {Layout1(chunks, header), Layout2(sections)})
    {
        VAprinfo info;
        ASSERT_TRUE(ReadLegacy(info, bytes, ride));
        EXPECT_EQ(info.GetLoadMode(), VAprinfo::FromFile);
        EXPECT_EQ(info.message, L"");
        EXPECT_EQ(info.speedStatus, 3);
        EXPECT_EQ(info.dateRide.year, 2010);
        EXPECT_EQ(info.dateRide.day, 17);
        ASSERT_EQ(info.kmList.GetCount(), 1u);
        EXPECT_FALSE(info.kmList.GetItem(0).pk.empty());
        EXPECT_TRUE(info.nwidthStraightList.isDefault);
    }
}

// The header of layout 1 at its fixed offsets; the direction number wins over the code text, and
// the way name is the long one only when it starts with the three bytes of the short one.
TEST(AprinfoLegacyTest, Layout1Header)
{
    const struct
    {
        std::int32_t directionNumber;
        std::wstring shortName;
        std::wstring longName;
        std::wstring dirCode;
        std::wstring wayName;
    } cases[] = {
        {27, L"1", L"1-й главный", L"27", L"1"},
        {0, L"1-й", L"1-й главный", L"12501", L"1-й главный"},
        {0, L"2", L"2", L"12501", L"2"},
    };
    for (const auto& c : cases)
    {
        VLegacyHeader header;
        header.absCoordBase = 150.5;
        header.absCoordEnd = 2150.5;
        header.directionNumber = c.directionNumber;
        header.dirName = L"Москва - Тверь";
        header.startKm = 100;
        header.startM = 150.5f;
        header.endKm = 102;
        header.endM = 150.5f;
        header.shortWayName = c.shortName;
        header.wayName = c.longName;
        header.dateComp.year = 2005;
        header.dateComp.month = 3;
        header.dateComp.day = 1;
        header.dirCode = L"12501";
        VAprinfo info;
        ASSERT_TRUE(ReadLayout(info, Layout1(VLegacyBytes(), header)));
        EXPECT_EQ(info.dirCode, c.dirCode);
        EXPECT_EQ(info.wayName, c.wayName);
        EXPECT_EQ(info.dirName, L"Москва - Тверь");
        EXPECT_EQ(info.absCoordBase, 150.5);
        EXPECT_EQ(info.absCoordEnd, 2150.5);
        EXPECT_EQ(info.section.start, VWayCoord(100, 150.5f));
        EXPECT_EQ(info.section.end, VWayCoord(102, 150.5f));
        EXPECT_EQ(info.dateComp.year, 2005);
        EXPECT_EQ(info.dateComp.day, 1);
        EXPECT_EQ(info.kmList.GetCount(), 0u);
        EXPECT_EQ(info.speedList.GetCount(), 0u);
    }
}

// One record of every chunk code lands in its list with the fields the chunk carries.
TEST(AprinfoLegacyTest, Layout1EveryChunk)
{
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, MakeLayout1Sample()));

    ASSERT_EQ(info.kmList.GetCount(), 2u);
    EXPECT_EQ(info.kmList.GetItem(0).km, 100);
    EXPECT_EQ(info.kmList.GetItem(0).len, 1000.0f);
    EXPECT_EQ(info.kmList.GetItem(1).km, 101);
    EXPECT_EQ(info.kmList.GetItem(1).base, 1000.0);

    // Digits, three speeds, five speeds, the packed set: each in the order set, temporary, planned.
    for (const auto* list : {&info.speedList, &info.speedProjList})
    {
        ASSERT_EQ(list->GetCount(), 4u);
        EXPECT_EQ(list->GetItem(0).spd, VSpeeds(8, 6, 6));
        EXPECT_EQ(list->GetItem(1).spd, VSpeeds(120, 80));
        EXPECT_EQ(list->GetItem(2).spd.GetSpeed(SPEED_TARVEL), 200);
        EXPECT_EQ(list->GetItem(2).spd.GetSpeed(SPEED_NORIDA), 160);
        EXPECT_EQ(list->GetItem(3).spd, VSpeeds(140, 90));
    }
    ASSERT_EQ(info.speedTmpList.GetCount(), 4u);
    EXPECT_EQ(info.speedTmpList.GetItem(3).spd, VSpeeds(140, 90));
    EXPECT_EQ(info.speedTmpList.GetItem(0).reason_short, L"НО");

    EXPECT_EQ(info.nwidthStraightList.GetCount(), 2u);
    EXPECT_EQ(info.nwidthStraightList.GetItem(1).value, 1520);
    EXPECT_EQ(info.nlevelStraightList.GetCount(), 2u);
    for (const auto* list : {&info.bridgeList, &info.tonnelList, &info.wayCatList, &info.holeList})
        EXPECT_EQ(list->GetCount(), 1u);
    ASSERT_EQ(info.spalaList.GetCount(), 1u);
    EXPECT_EQ(info.spalaList.GetItem(0).value_original, 2);

    ASSERT_EQ(info.pchList.GetCount(), 3u);
    EXPECT_EQ(info.pchList.GetItem(0).pchCode, L"12");
    EXPECT_EQ(info.pchList.GetItem(0).nodCode, 0);
    EXPECT_EQ(info.pchList.GetItem(1).nodCode, 4);
    EXPECT_EQ(info.pchList.GetItem(2).pchName, L"Тверская дистанция");
    EXPECT_EQ(info.pchList.GetItem(2).nodName, L"Окт");

    ASSERT_EQ(info.pntList.GetCount(), 2u);
    EXPECT_EQ(info.pntList.GetItem(0).name, L"Klin");
    EXPECT_EQ(info.pntList.GetItem(0).nameReverse, L"nilK");
    EXPECT_EQ(info.pntList.GetItem(0).axis, 150.0);
    EXPECT_EQ(info.pntList.GetItem(1).code, 7);
    EXPECT_EQ(info.pntList.GetItem(1).axis, 600.0);
    EXPECT_EQ(info.pntList.GetItem(1).name, L"ab");

    ASSERT_EQ(info.switchList.GetCount(), 2u);
    const VAprinfoSwitchRecord& placed = info.switchList.GetItem(1);
    const VAprinfoSwitchRecord expected(1, 0, 150, L"15", L"1/11", VAprinfoSwitchRecord::NoUid);
    EXPECT_EQ(placed.dir, 1);
    EXPECT_EQ(placed.o, 150.0);
    EXPECT_EQ(placed.num, L"15");
    EXPECT_EQ(placed.cross_mark, L"1/11");
    EXPECT_EQ(placed.base, expected.base);
    EXPECT_EQ(placed.end, expected.end);
    EXPECT_EQ(info.switchList.GetItem(0).o, 0.0);

    ASSERT_EQ(info.profList.GetCount(), 1u);
    EXPECT_EQ(info.profList.GetItem(0).value, 131.5f);
    EXPECT_EQ(info.routeList.GetCount(), 1u);
    for (const auto* list : {&info.wobLeftList, &info.wobRightList})
    {
        ASSERT_EQ(list->GetCount(), 2u);
        ASSERT_EQ(list->GetItem(1).labels.size(), 2u);
        EXPECT_EQ(list->GetItem(0).labels[1].minTemp, 0);
        EXPECT_EQ(list->GetItem(1).labels[1].coord, 800.0);
        EXPECT_EQ(list->GetItem(1).labels[1].fixTemp, 25);
        EXPECT_EQ(list->GetItem(1).labels[1].minTemp, -40);
        EXPECT_EQ(list->GetItem(1).labels[1].maxTemp, 60);
    }

    // Passport: two from chunks 109 and 124, one from 131; actual: one from 132.
    const std::vector<VAprinfoPlanCurve> passportPlans = Present(info.crvPassport.curvePlanList);
    ASSERT_EQ(passportPlans.size(), 3u);
    const std::vector<VAprinfoPlanCurve> actualPlans = Present(info.crvFact.curvePlanList);
    ASSERT_EQ(actualPlans.size(), 1u);
    const VAprinfoPlanCurve& plan = actualPlans[0];
    EXPECT_EQ(plan.id, 0);
    EXPECT_EQ(plan.orientation, -1);
    EXPECT_EQ(plan.angle, 12.5);
    EXPECT_EQ(plan.longEnd, 37.3);
    ASSERT_EQ(plan.label.size(), 4u);
    EXPECT_EQ(plan.label[1].value, 50.0f);
    ASSERT_EQ(plan.radius.size(), 1u);
    EXPECT_EQ(plan.radius[0].width, 1524.0);
    EXPECT_EQ(plan.radius[0].latEnd, 55.2);
    const std::vector<VAprinfoLevelCurve> actualLevels = Present(info.crvFact.curveLevelList);
    ASSERT_EQ(actualLevels.size(), 1u);
    ASSERT_EQ(actualLevels[0].radius.size(), 1u);
    EXPECT_EQ(actualLevels[0].radius[0].level, 70.0);
    EXPECT_EQ(Present(info.crvPassport.curveLevelList).size(), 3u);

    EXPECT_EQ(info.mode, L"База данных");
    ASSERT_EQ(info.testrunList.GetCount(), 1u);
    EXPECT_EQ(info.testrunList.GetItem(0).machine, 2);
    EXPECT_EQ(info.testrunList.GetItem(0).spd, VSpeeds(60, 40));
    EXPECT_EQ(info.testrunList.GetItem(0).date_end.year, 2006);
}

// Digit speeds: a byte that is no digit leaves its categories unset.
TEST(AprinfoLegacyTest, Layout1DigitSpeeds)
{
    VLegacyBytes chunks;
    AddChunk(chunks, 101, 2, VLegacyBytes().F64(0).F64(1).U8('8').U8('6').F64(1).F64(2).U8('x').U8('0'));
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, Layout1(chunks)));
    ASSERT_EQ(info.speedList.GetCount(), 2u);
    EXPECT_EQ(info.speedList.GetItem(0).spd, VSpeeds(8, 6, 6));
    const VSpeeds& second = info.speedList.GetItem(1).spd;
    EXPECT_FALSE(second.HasSpeed(SPEED_PASSENGER));
    EXPECT_EQ(second.GetSpeed(SPEED_FREIGHT), 0);
    EXPECT_EQ(second.GetSpeed(SPEED_EMPTY_FREIGHT), 0);
}

// Passport curves from mark pairs: the plan radius from neighbouring curvatures (20000 below a sum
// of 5), the level curve over its marks when their number is even.
TEST(AprinfoLegacyTest, Layout1PassportCurves)
{
    const struct
    {
        std::vector<float> planValues;
        std::vector<double> radii;
        double levelBase;
        double levelEnd;
        std::vector<double> levels;
    } cases[] = {
        {{0, 3, 5, 0}, {12500}, 100, 400, {50}},
        {{0, 1.5f, 2.5f, 0}, {20000}, 100, 400, {50}},
        {{0, 3, 0}, {}, 0, 0, {}},
        {{0, 3, 5, 4, 5, 0}, {12500, 11111.111111111111}, 100, 600, {50, 50}},
    };
    for (const auto& c : cases)
    {
        const std::int32_t n = static_cast<std::int32_t>(c.planValues.size());
        VLegacyBytes record;
        record.F64(100).F64(400).U8(1).Zeros(8).I32(n);
        for (std::int32_t i = 0; i < n; ++i)
            record.F64(100 + 100 * i).F32(c.planValues[i]).F64(100 + 100 * i).F32(i % 2 ? 40.f : 60.f).Zeros(24);
        VLegacyBytes chunks;
        AddChunk(chunks, 109, 1, record);
        VAprinfo info;
        ASSERT_TRUE(ReadLayout(info, Layout1(chunks))) << n;
        const std::vector<VAprinfoPlanCurve> plans = Present(info.crvPassport.curvePlanList);
        const std::vector<VAprinfoLevelCurve> levels = Present(info.crvPassport.curveLevelList);
        ASSERT_EQ(plans.size(), 1u);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(plans[0].id, -1);
        EXPECT_EQ(plans[0].label.size(), c.planValues.size());
        ASSERT_EQ(plans[0].radius.size(), c.radii.size()) << n;
        for (std::size_t j = 0; j < c.radii.size(); ++j)
        {
            EXPECT_NEAR(plans[0].radius[j].radius, c.radii[j], 1e-6) << n;
            EXPECT_EQ(plans[0].radius[j].width, 1520.0);
        }
        EXPECT_EQ(levels[0].base, c.levelBase) << n;
        EXPECT_EQ(levels[0].end, c.levelEnd) << n;
        ASSERT_EQ(levels[0].radius.size(), c.levels.size()) << n;
        for (std::size_t j = 0; j < c.levels.size(); ++j)
            EXPECT_EQ(levels[0].radius[j].level, c.levels[j]);
    }
}

// Absent passport curves stay out of the lists; chunk 124 gives each element its width.
TEST(AprinfoLegacyTest, Layout1PassportCurveWidthsAndAbsence)
{
    VLegacyBytes absent;
    absent.F64(100).F64(400).U8(0).Zeros(8).I32(0);
    VLegacyBytes widths;
    widths.F64(500).F64(800).U8(1).Zeros(8).I32(4);
    for (const float value : {0.f, 3.f, 5.f, 0.f})
        widths.F64(500).F32(value).F64(500).F32(0).Zeros(24);
    widths.I32(2).I32(1530).I32(1535);
    VLegacyBytes chunks;
    AddChunk(chunks, 109, 1, absent);
    AddChunk(chunks, 124, 1, widths);
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, Layout1(chunks)));
    const std::vector<VAprinfoPlanCurve> plans = Present(info.crvPassport.curvePlanList);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].base, 500.0);
    ASSERT_EQ(plans[0].radius.size(), 2u);
    EXPECT_EQ(plans[0].radius[0].width, 1530.0);
    EXPECT_EQ(plans[0].radius[0].radius, 12500.0);
    EXPECT_EQ(plans[0].radius[1].width, 1535.0);
    EXPECT_EQ(plans[0].radius[1].radius, 0.0);
}

// A count of 0 or less reads no record and the chunks behind it are read.
TEST(AprinfoLegacyTest, Layout1NonPositiveCountsReadNothing)
{
    VLegacyBytes chunks;
    AddChunk(chunks, 113, -3, VLegacyBytes());
    AddChunk(chunks, 100, 0, VLegacyBytes().Zeros(4));
    AddChunk(chunks, 113, 1, VLegacyBytes().F64(0).F64(10));
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, Layout1(chunks)));
    EXPECT_EQ(info.routeList.GetCount(), 1u);
    EXPECT_EQ(info.kmList.GetCount(), 0u);
}

// A code without a reader stops layout 1: not loaded, the status says so, what was read stays.
TEST(AprinfoLegacyTest, Layout1RefusesUnknownCodes)
{
    for (const std::int32_t code : {0, 99, 130, 145, 254, 256, -1})
    {
        VLegacyBytes chunks;
        AddChunk(chunks, 113, 1, VLegacyBytes().F64(0).F64(10));
        AddChunk(chunks, code, 0, VLegacyBytes());
        VAprinfo info;
        info.SetLoadMode(VAprinfo::Manual);
        EXPECT_FALSE(ReadLegacy(info, Layout1(chunks))) << code;
        EXPECT_EQ(info.GetLoadMode(), VAprinfo::NotLoaded) << code;
        EXPECT_EQ(info.message, EarlyEnd) << code;
        EXPECT_EQ(info.routeList.GetCount(), 1u) << code;
    }
}

// Records claiming more than the block holds: a station name length past the end or negative,
// a passport curve with a huge mark count.
TEST(AprinfoLegacyTest, Layout1ClaimsBeyondTheDataAreRefused)
{
    const VLegacyBytes records[] = {
        VLegacyBytes().F64(0).F64(1).U8(1).I32(0x7fffffff).Raw("ab"),
        VLegacyBytes().F64(0).F64(1).U8(1).I32(-2).Raw("ab"),
    };
    for (const VLegacyBytes& record : records)
    {
        VLegacyBytes chunks;
        AddChunk(chunks, 107, 1, record);
        VAprinfo info;
        EXPECT_FALSE(ReadLegacy(info, Layout1(chunks)));
        EXPECT_EQ(info.message, EarlyEnd);
        EXPECT_EQ(info.pntList.GetCount(), 0u);
    }
    VLegacyBytes chunks;
    AddChunk(chunks, 109, 1, VLegacyBytes().F64(0).F64(1).U8(1).Zeros(8).I32(0x7fffffff));
    VAprinfo info;
    EXPECT_FALSE(ReadLegacy(info, Layout1(chunks)));
    EXPECT_EQ(info.crvPassport.curvePlanList.GetCount(), 0u);
}

// Every cut of a whole block fails with a status text and never reads past the data.
TEST(AprinfoLegacyTest, TruncatedBlocksFail)
{
    for (const std::string& whole : {MakeLayout1Sample(), MakeLayout2Sample()})
    {
        VAprinfo complete;
        ASSERT_TRUE(ReadLegacy(complete, whole));
        for (std::size_t size = 1; size < whole.size(); ++size)
        {
            VAprinfo info;
            ASSERT_FALSE(ReadLegacy(info, whole.substr(0, size))) << size;
            EXPECT_FALSE(info.message.empty()) << size;
            EXPECT_FALSE(info.IsLoaded()) << size;
        }
    }
}

// Layout 2: the way header, lists replaced by their sections, pickets handed to their kms and laid
// out, check sections split into gauge and level control areas, level curve ends at zero, a type
// without a reader logged and stepped over.
TEST(AprinfoLegacyTest, Layout2Sections)
{
    const VLogCapture log;
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, MakeLayout2Sample()));
    EXPECT_EQ(info.absCoordEnd, 2000.0);
    EXPECT_EQ(info.section.end, VWayCoord(103, 0));
    EXPECT_EQ(info.dateComp.year, 2009);
    EXPECT_EQ(info.dirCode, L"12501");
    EXPECT_EQ(info.dirName, L"Москва - Тверь");
    EXPECT_EQ(info.wayName, L"1");
    EXPECT_EQ(info.mode, L"АСУ-П");

    ASSERT_EQ(info.kmList.GetCount(), 2u);
    const VAprinfoKmRecord& km = info.kmList.GetItem(0);
    ASSERT_EQ(km.pk.size(), 10u);
    EXPECT_EQ(km.pk[0].start_m, 0.0f);
    EXPECT_EQ(km.pk[9].start_m, 900.0f);
    EXPECT_EQ(km.pk[9].pk, 10);
    EXPECT_TRUE(info.kmList.GetItem(1).pk.empty());
    ASSERT_EQ(info.nwidthStraightList.GetCount(), 1u);
    EXPECT_EQ(info.nwidthStraightList.GetItem(0).value, 1520);

    const auto& gauge = info.checkSections[1];
    const auto& level = info.checkSections[0];
    ASSERT_EQ(gauge.GetCount(), 1u);
    ASSERT_EQ(level.GetCount(), 1u);
    EXPECT_EQ(gauge.GetItem(0).mo, 1.5f);
    EXPECT_EQ(gauge.GetItem(0).sko, 0.5f);
    EXPECT_EQ(level.GetItem(0).mo, 2.5f);
    EXPECT_EQ(level.GetItem(0).sko, 0.7f);
    EXPECT_EQ(level.GetItem(0).base, 200.0);
    ASSERT_EQ(info.checkSections[2].GetCount(), 1u);
    EXPECT_EQ(info.checkSections[2].GetItem(0).mo, 3.0f);

    const std::vector<VAprinfoLevelCurve> curves = Present(info.crvPassport.curveLevelList);
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].label.size(), 4u);
    EXPECT_EQ(curves[0].label.front().value, 0.0f);
    EXPECT_EQ(curves[0].label[1].value, 70.0f);
    EXPECT_EQ(curves[0].label.back().value, 0.0f);

    EXPECT_TRUE(log.Has(L"Пропущен параметр с кодом ac7ff2a: 5 записей, 100 байт."));
}

// A check-section list adds its control areas to kinds 1 and 0; a control-area section of kind 1
// replaces what that kind held.
TEST(AprinfoLegacyTest, Layout2CheckSectionsAndControlAreas)
{
    VLegacyBytes checks;
    AddCheckSectionRecord(checks, 0, 100, 1, 1, 2, 2);
    VLegacyBytes areas;
    AddControlAreaRecord(areas, 500, 600, 3, 3);
    for (const bool checksFirst : {true, false})
    {
        VLegacyBytes sections;
        if (checksFirst)
            AddSection(sections, CheckSection, 1, checks);
        AddSection(sections, GaugeControlArea, 1, areas);
        if (!checksFirst)
            AddSection(sections, CheckSection, 1, checks);
        VAprinfo info;
        ASSERT_TRUE(ReadLayout(info, Layout2(sections)));
        EXPECT_EQ(info.checkSections[1].GetCount(), checksFirst ? 1u : 2u);
        EXPECT_EQ(info.checkSections[1].GetItem(0).base, 500.0);
        EXPECT_EQ(info.checkSections[0].GetCount(), 1u);
    }
}

// A list that fails to read is logged and, where no section starts at the place its reading
// stopped, the reading goes on at the end its section declares: a record refused in the middle,
// and records taking one byte less than declared with a stray byte behind them.
TEST(AprinfoLegacyTest, Layout2ContinuesBehindAFailedSection)
{
    VLegacyBytes refused;
    AddIndexRecord(refused, 0, 100, 1520);
    AddKmRecord(refused, 100, 200, 1, 100, 0);
    AddIndexRecord(refused, 200, 300, 1530);
    // The refused record starts behind the header, the section's framing and the first record.
    const std::size_t position = Layout2(VLegacyBytes()).size() - sizeof(legacyEndMark) + 12 + 24;
    VLegacyBytes padded;
    AddIndexRecord(padded, 0, 100, 1520);
    padded.U8(0x01);
    const struct
    {
        VLegacyBytes records;
        std::uint32_t count;
        std::wstring failure;
    } cases[] = {
        {refused, 3,
         L"Не удалось чтение записи номер 1 блока данных типа ac7ff0c на позиции " + std::to_wstring(position)},
        {padded, 1, L"Сбой при чтении параметра с кодом ac7ff0c: размер данных 24 против ожидаемых 25"},
    };
    for (const auto& c : cases)
    {
        VLegacyBytes sections;
        AddSection(sections, WidthNormSection, c.count, c.records);
        AddSection(sections, KmSection, 1, Kms());
        const VLogCapture log;
        VAprinfo info;
        ASSERT_TRUE(ReadLayout(info, Layout2(sections)));
        ASSERT_EQ(info.nwidthStraightList.GetCount(), 1u);
        EXPECT_EQ(info.nwidthStraightList.GetItem(0).value, 1520);
        ASSERT_EQ(info.kmList.GetCount(), 1u);
        EXPECT_EQ(info.kmList.GetItem(0).km, 100);
        EXPECT_TRUE(log.Has(c.failure)) << WStringToUtf8(c.failure);
        EXPECT_TRUE(log.Has(L"Чтение списка норм ШК в прямых не удалось."));
    }
}

// A km section stored wrong does not cost the sections behind it: where its records end short of
// or beyond the declared size, the next section is read where they end; behind a refused record
// it is read at the declared end.
TEST(AprinfoLegacyTest, Layout2GoesOnWhereTheListReadingStopped)
{
    const struct
    {
        VKmSectionFault fault;
        std::vector<std::int32_t> kms;
        std::wstring failure;
    } cases[] = {
        {VKmSectionFault::ShortSize, {100, 101},
         L"Сбой при чтении параметра с кодом ac7ff01: размер данных 64 против ожидаемых 33"},
        {VKmSectionFault::SizeOneOver, {100, 101},
         L"Сбой при чтении параметра с кодом ac7ff01: размер данных 64 против ожидаемых 65"},
        // The refused record starts 32 bytes into the section's data at 156.
        {VKmSectionFault::RefusedRecord, {100},
         L"Не удалось чтение записи номер 1 блока данных типа ac7ff01 на позиции 188"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.failure));
        const VLogCapture log;
        VAprinfo info;
        ASSERT_TRUE(ReadLayout(info, MakeLayout2KmSectionFault(c.fault))) << WStringToUtf8(info.message);
        std::vector<std::int32_t> kms;
        for (const VAprinfoKmRecord& km : info.kmList.GetItems())
            kms.push_back(km.km);
        EXPECT_EQ(kms, c.kms);
        ASSERT_EQ(info.wayCatList.GetCount(), 1u);
        EXPECT_EQ(info.wayCatList.GetItem(0).value, 3);
        EXPECT_EQ(info.wayCatList.GetItem(0).base, 0);
        EXPECT_EQ(info.wayCatList.GetItem(0).end, 2000);
        EXPECT_TRUE(log.Has(c.failure));
        EXPECT_TRUE(log.Has(L"Чтение списка километров не удалось."));
        EXPECT_FALSE(log.Has(L"Чтение списка категорий пути не удалось."));
    }
}

// A count or size above the data size stops layout 2 with the logged text as the status.
TEST(AprinfoLegacyTest, Layout2RefusesCountsAndSizesBeyondTheData)
{
    for (const bool count : {true, false})
    {
        VLegacyBytes sections;
        sections.U32(KmSection).U32(count ? 0xffffffff : 1).U32(count ? 32 : 0x10000).Raw(Kms().Bytes());
        const std::string bytes = Layout2(sections);
        std::wostringstream expected;
        expected << std::hex << L"Тип данных ac7ff01: " << (count ? L"число записей (ffffffff" : L"длина блока (10000")
                 << L") превышает размер всех данных (" << bytes.size() << L"). Чтение остановлено. ";
        const VLogCapture log;
        VAprinfo info;
        EXPECT_FALSE(ReadLegacy(info, bytes));
        EXPECT_EQ(info.message, expected.str());
        EXPECT_TRUE(log.Has(expected.str()));
        EXPECT_FALSE(info.IsLoaded());
    }
}

// Kms without a picket section come out of the layout without pickets, with a warning; the
// defaults fill them afterwards.
TEST(AprinfoLegacyTest, Layout2KmsWithoutPickets)
{
    VLegacyBytes sections;
    AddSection(sections, KmSection, 1, Kms());
    const VLogCapture log;
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, Layout2(sections)));
    ASSERT_EQ(info.kmList.GetCount(), 1u);
    EXPECT_TRUE(info.kmList.GetItem(0).pk.empty());
    EXPECT_TRUE(log.Has(L"Таблицы пикетов на километрах заполнены значениями по умолчанию"));
}

// The station-way header names the station, its park and the way.
TEST(AprinfoLegacyTest, Layout2StationWayHeader)
{
    VLegacyBytes bytes = LegacyStart(2);
    bytes.U32(0x0AC7FF32).F64(10).F64(900).Section(0, 10, 0, 900).TaggedTime(VTime());
    for (const wchar_t* text : {L"2001", L"Клин", L"Парк А", L"5", L"АСУ-П"})
        bytes.TaggedText(text);
    VAprinfo info;
    ASSERT_TRUE(ReadLayout(info, bytes.U32(legacyEndMark).Bytes()));
    EXPECT_EQ(info.absCoordEnd, 900.0);
    EXPECT_EQ(info.stCode, L"2001");
    EXPECT_EQ(info.stName, L"Клин");
    EXPECT_EQ(info.parkName, L"Парк А");
    EXPECT_EQ(info.wayName, L"5");
    EXPECT_EQ(info.mode, L"АСУ-П");
    EXPECT_EQ(info.dirCode, L"");
}
