/*
 * Builds an export record from a track location, an overstep and a GPS position and checks each
 * copied or converted value. Further tests cover what copies of a record share, the text for each
 * export state, the way text and the XML document that the record hands out.
 */
#include "live/limexport/limexportrecord.h"

#include "calclib/dataset/dataset.h"
#include "calclib/pipeline/positionanalyser.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "live/limexport/restrictionxml.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{

// The direction and road fields get different texts, so a value copied from the wrong field would
// be noticed.
VTrackLocation MakeLocation()
{
    VTrackLocation location;
    location.dirCode = L"12345";
    location.dirName = L"Лесная - Озёрная";
    location.wayCode = L"2";
    location.roadCode = L"17";
    location.roadName = L"Северная";
    location.vektonCode = L"17-90001-2";
    location.divisionName = L"ПЧ-5";
    return location;
}

} // namespace

TEST(LimExportRecordTest, MadeFromTheOverstepAndThePlace)
{
    const boost::shared_ptr<VBasicOverstep> overstep = VKmTestOverstep(1, 3, 1000).Share();
    VGpsPoint position;
    // Positions come in radians and the record holds degrees: pi / 6 becomes 30 and -pi / 4
    // becomes -45, the sign being kept.
    position.latitude = std::numbers::pi / 6;
    position.longitude = -std::numbers::pi / 4;
    position.altitude = 151.5;
    position.hasLatitude = true;
    position.hasLongitude = true;
    // The altitude has a value but is flagged as absent. The record must take over both, the 151.5
    // and the cleared flag.
    position.hasAltitude = false;
    VTime rideDate;
    rideDate.year = 2024;
    rideDate.month = 3;
    rideDate.day = 4;

    // The creation time is taken inside the call and cannot be given, so it is enclosed between
    // two readings of the clock.
    const double before = VTime::CurrentTime().ToSeconds();
    const VLiveLimExportRecord record =
        MakeOverstepExportRecord(MakeLocation(), overstep, rideDate, position, 17, 1, 2);
    const double after = VTime::CurrentTime().ToSeconds();

    EXPECT_EQ(record.state, 0);
    EXPECT_LE(before, record.created.ToSeconds());
    EXPECT_LE(record.created.ToSeconds(), after);
    EXPECT_EQ(record.rideDate.FormatDate(), L"04.03.2024");
    EXPECT_EQ(record.directionCode, L"12345");
    EXPECT_EQ(record.directionName, L"Лесная - Озёрная");
    EXPECT_EQ(record.wayName, L"2");
    EXPECT_EQ(record.roadCode, L"17");
    EXPECT_EQ(record.roadName, L"Северная");
    EXPECT_EQ(record.vektonWayCode, L"17-90001-2");
    EXPECT_EQ(record.overstep, overstep);
    // The conversion multiplies floating-point numbers, so a tiny difference is allowed, while the
    // altitude is copied and compared exactly.
    EXPECT_NEAR(record.latitude, 30.0, 1e-12);
    EXPECT_NEAR(record.longitude, -45.0, 1e-12);
    EXPECT_EQ(record.altitude, 151.5);
    EXPECT_TRUE(record.latitudeSet);
    EXPECT_TRUE(record.longitudeSet);
    EXPECT_FALSE(record.altitudeSet);
    EXPECT_EQ(record.number, 17u);
    EXPECT_EQ(record.rideKind, 1);
    EXPECT_EQ(record.wayKind, 2);
}

TEST(LimExportRecordTest, CopiesShareTheOverstep)
{
    VLiveLimExportRecord record;
    record.overstep = VKmTestOverstep(1, 3, 1000).Share();
    record.wayName = L"1";
    VLiveLimExportRecord copy = record;
    copy.wayName = L"2";
    // Comparing the addresses shows that both records point to one overstep object. The way name,
    // by contrast, belongs to each copy.
    EXPECT_EQ(copy.overstep.get(), record.overstep.get());
    EXPECT_EQ(record.wayName, L"1");
}

TEST(LimExportRecordTest, StateTexts)
{
    // States 0 to 5 have a text. The values just outside, -1 and 6, must give an empty one.
    const struct
    {
        std::int32_t state;
        const wchar_t* text;
    } cases[] = {
        {-1, L""},
        {0, L"Не экспортировалось"},
        {1, L"Экспортируется"},
        {2, L"Сбой"},
        {3, L"Экспортировано (web)"},
        {4, L"Экспортировано (ftp)"},
        {5, L"Загрузка отключена"},
        {6, L""},
    };
    for (const auto& c : cases)
    {
        VLiveLimExportRecord record;
        record.state = c.state;
        EXPECT_EQ(record.GetStateText(), c.text) << c.state;
    }
}

TEST(LimExportRecordTest, WayTextAndDocument)
{
    VLiveLimExportRecord record;
    record.directionCode = L"12345";
    record.wayName = L"3П";
    EXPECT_EQ(record.GetWayText(), L"12345-3П");
    // The document is asked for only after an overstep has been set; the way text above needs just
    // the code and the name.
    record.overstep = VKmTestOverstep(1, 3, 1000).Share();
    EXPECT_EQ(record.WriteKmXml(), WriteKmXml(record));
}
