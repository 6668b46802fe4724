/*
 * Checks the binary trip header and the property block that supplements it, both on raw bytes and
 * through synthetic trip files. The file tests write a trip, change it through a mapped file and
 * reopen it, so they see what was really stored. The other tests poke fields at fixed offsets into
 * a zeroed buffer of VTripHeader::SIZE bytes, or call setters and compare the bytes behind
 * GetBytes. Several values have more than one source, such as a number and a text, a short and a
 * long form, or a property and a header field, and the tests pin which source wins. The last tests
 * cover the helpers that turn coordinates into a way section and find the frame where the date
 * changes.
 */
#include "calclib/dataset/tripheader.h"

#include "baselib/text/strlib.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Raw fields poked into an otherwise empty header.
template <typename T>
void Poke(std::vector<std::uint8_t>& bytes, std::size_t offset, const T& value)
{
    // Many header fields lie at odd offsets, such as 881 or 917, so the value is copied bytewise
    // instead of being written through a typed pointer. Nothing checks the range: offset +
    // sizeof(T) must fit in the buffer.
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

void PokeText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text)
{
    // No terminating zero is written; the text ends only because the buffer around it is zero. A
    // text longer than its field runs on into the next one, which one case below uses on purpose.
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

std::string FieldOf(const VTripHeader& header, std::size_t offset, std::size_t width)
{
    // The explicit width keeps zero bytes in the result, so a comparison also covers the padding
    // after the text.
    return std::string(reinterpret_cast<const char*>(header.GetBytes() + offset), width);
}

// A trip file of the fixture: 100 m of coordinate and speed. The block file reads it (a trip of a
// way without a-priori information is no complete trip, but its header is all there).
class TripHeaderFileTest : public VTestFolder
{
protected:
    VSyntheticTripSpec Spec() const
    {
        VSyntheticTripSpec spec;
        spec.length = 100;
        spec.codes = {ABS_COORD, SPEED};
        return spec;
    }

    // The file object is gone when the caller uses the result, so the tests rely on the header
    // holding its own bytes rather than pointing into the mapping.
    VTripHeader ReadHeader(const std::wstring& path)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        return VTripHeader(file.GetFileHeader());
    }
};

TEST_F(TripHeaderFileTest, ReadsTheFieldsTheFixtureWroteInCp1251)
{
    const VSyntheticTripSpec spec = Spec();
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("путь.t6f"), spec);
    const VTripHeader header = ReadHeader(trip.fileName);

    EXPECT_EQ(header.GetCarNumber(), L"ВИК-01");
    EXPECT_EQ(header.GetDataSource(), L"Синтетическая поездка");
    EXPECT_EQ(header.GetPeregon(), L"Первая - Вторая");
    EXPECT_EQ(header.GetDirName(), L"Москва - Тверь");
    EXPECT_EQ(header.GetDirCode(), L"12345");
    EXPECT_EQ(header.GetStationCode(), L"");
    EXPECT_EQ(header.GetRoadNumber(), L"1");
    EXPECT_EQ(header.GetWayCode(), L"1");
    EXPECT_EQ(header.GetMoveDirection(), 1);
    EXPECT_EQ(header.GetDirType(), VTripHeader::DIR_TYPE_MAIN);
    EXPECT_FALSE(header.IsStation());
    EXPECT_EQ(header.GetTrailType(), 0);
    EXPECT_EQ(header.GetFrameCount(), trip.frameCount);
    EXPECT_EQ(header.GetTripDate().ToString(3), trip.startTime.ToString(3));
    EXPECT_EQ(header.GetCreationTime().ToString(3), trip.startTime.ToString(3));
    EXPECT_EQ(header.GetUpdateTime().ToString(3), trip.endTime.ToString(3));
    // The section ends at the coordinate of the last frame, frameCount - 1, not at the start plus
    // the nominal length.
    EXPECT_EQ(header.GetStoredWaySection(),
              MakeWaySection(trip.startCoordinate, trip.CoordinateOf(trip.frameCount - 1)));
}

TEST_F(TripHeaderFileTest, ReadsAStationTrip)
{
    VSyntheticTripSpec spec = Spec();
    // A zero direction code with a non-zero station code makes this a station trip; the direction
    // code must then read as empty, not as "0".
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const VTripHeader header = ReadHeader(WriteSyntheticTrip(Path("станция.t6f"), spec).fileName);

    EXPECT_TRUE(header.IsStation());
    EXPECT_EQ(header.GetStationCode(), L"77");
    EXPECT_EQ(header.GetDirCode(), L"");
    EXPECT_EQ(header.GetDirType(), VTripHeader::DIR_TYPE_STATION);
}

// Setters write UTF-8; the header written back into the file reads the same after reopening,
// and a Cyrillic text cut at its field's limit stays UTF-8 instead of turning into CP1251.
TEST_F(TripHeaderFileTest, Utf8TextsSurviveTheFile)
{
    const std::wstring path = WriteSyntheticTrip(Path("utf8.t6f"), Spec()).fileName;
    // The field has 16 bytes, 15 for text and one for the closing zero. "1ЭРА-ВИК" takes 1 + 6 + 1
    // + 6 = 14 bytes, and "Т" would need bytes 15 and 16, so it is dropped whole.
    const std::wstring longCar = L"1ЭРА-ВИКТОРИЯ-2"; // 28 bytes in UTF-8, byte 15 inside "Т"
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VTripHeader header(file.GetFileHeader());
        header.SetCarNumber(longCar);
        header.SetDataSource(L"Проезд №7 «Ёлки»");
        ASSERT_TRUE(header.SetDirWay(L"Ю12", L"ПБ1", L"Северная - Южная", L"Лось - Ель"));
        header.SetRoadNumber(L"ЖД-9");
        header.SetMoveDirection(-1);
        header.SetTrailType(3);
        // The setters changed only the header object; without this copy into the mapping the file
        // would keep its old header. The enclosing scope then ends the mapping before the file is
        // opened again.
        header.CopyTo(file.GetFileHeader());
    }
    const VTripHeader header = ReadHeader(path);
    EXPECT_EQ(header.GetCarNumber(), L"1ЭРА-ВИК"); // 14 bytes
    EXPECT_EQ(header.GetDataSource(), L"Проезд №7 «Ёлки»");
    EXPECT_EQ(header.GetDirCode(), L"Ю12");
    EXPECT_EQ(header.GetWayCode(), L"ПБ1"); // the short form keeps "П" only
    EXPECT_EQ(header.GetDirName(), L"Северная - Южная");
    EXPECT_EQ(header.GetPeregon(), L"Лось - Ель");
    EXPECT_EQ(header.GetRoadNumber(), L"ЖД-9");
    EXPECT_EQ(header.GetMoveDirection(), -1);
    EXPECT_EQ(header.GetTrailType(), 3);
    // A half character left at the end would make the field invalid UTF-8, and a reader choosing
    // the encoding by validity would take the whole text for CP1251.
    EXPECT_TRUE(IsUtf8Text(FieldOf(header, 33, 14)));
    // Offset 48 is 33 + 15, the last byte of the car number field, which has to stay zero as
    // terminator.
    EXPECT_EQ(header.GetBytes()[48], 0);
}

// The orientation of the car is the sampled sign of its speed: the fixture's car runs forwards;
// the same speeds stored negated are a car running backwards, and zeros a car that stood.
TEST_F(TripHeaderFileTest, CarOrientationFollowsTheSignOfTheSpeed)
{
    const std::wstring path = WriteSyntheticTrip(Path("скорость.t6f"), Spec()).fileName;
    // Each pass starts from the speeds the previous one saved. The absolute value undoes an
    // earlier negation, but zeros cannot be undone, so the factor 0 has to come last.
    for (const float factor : {1.0f, -1.0f, 0.0f})
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VParameter speed;
        ASSERT_TRUE(speed.Load(file, GetParameterBlockType(SPEED)));
        for (std::size_t i = 0; i < speed.GetCount(); ++i)
            speed.GetItem(i) = std::abs(speed.GetItem(i)) * factor;
        // The items were overwritten in place, so anything cached from the old values has to be
        // dropped before the parameter is saved.
        speed.ResetCaches();
        ASSERT_TRUE(speed.Save(file, GetParameterBlockType(SPEED)));
        // The same file object is reopened for reading, and a second parameter loads the block, so
        // the sign is checked on stored data and not on the values in memory.
        file.Close();

        file.Open(path, VMappedFile::MODE_READ);
        VParameter stored;
        ASSERT_TRUE(stored.Load(file, GetParameterBlockType(SPEED)));
        EXPECT_EQ(stored.GetSampledSign(), factor > 0 ? 1 : factor < 0 ? -1 : 0) << factor;
    }
}

// The additional trip values go into their block and come back; a file without them reads as
// missing with its status, and an empty store writes nothing.
TEST_F(TripHeaderFileTest, TrailPropertiesRoundTrip)
{
    const std::wstring path = WriteSyntheticTrip(Path("свойства.t6f"), Spec()).fileName;
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VTrailProperties properties;
        // The fixture writes no property block, so the first load fails and leaves its reason in
        // the status text. The store is still empty afterwards, which is why the save that follows
        // is refused.
        EXPECT_FALSE(properties.Load(file));
        EXPECT_EQ(properties.GetStatusText(), L"Отсутствует блок данных в файле");
        EXPECT_FALSE(properties.Save(file));

        properties.SetTrailProperties(L"ВПС", L"17", L"V-1", L"РАДИОАВИОНИКА", L"МДК", L"Иванов",
                                      L"Петров, Сидоров");
        // The ids go in the order machine, ride, session. The empty session id is stored too, and
        // after reloading it must count as present with an empty value.
        properties.SetRideIds({L"m1", L"r2", L""});
        properties.Set(L"PROG_VERSION", L"3.1");
        properties.Set(L"DFX_PATH", L"/data/ride/план.dfx");
        ASSERT_TRUE(properties.Save(file));
    }
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VTrailProperties properties;
    ASSERT_TRUE(properties.Load(file));
    // Default options are needed as the fallback for vendor and model; here the stored values must
    // win over them.
    const VDetectOptions options;
    EXPECT_EQ(properties.GetVps(), L"ВПС");
    EXPECT_EQ(properties.GetBoardNumber(), L"17");
    EXPECT_EQ(properties.GetVpsVektonCode(), L"V-1");
    EXPECT_EQ(properties.GetVpsVendor(options), L"РАДИОАВИОНИКА");
    EXPECT_EQ(properties.GetVpsModel(options), L"МДК");
    EXPECT_EQ(properties.GetChief(), L"Иванов");
    EXPECT_EQ(properties.GetAccompanied(), L"Петров, Сидоров");
    EXPECT_EQ(properties.GetProgVersion(), L"3.1");
    EXPECT_EQ(properties.GetDfxPath(), L"/data/ride/план.dfx");
    EXPECT_EQ(properties.Get(L"MACHINE_ID"), L"m1");
    EXPECT_EQ(properties.Get(L"RIDE_ID"), L"r2");
    EXPECT_TRUE(properties.Has(L"SESSION_ID"));
    EXPECT_EQ(properties.Get(L"SESSION_ID"), L"");
}

TEST(TrailProperties, FallsBackToOptionsAndIgnoresAPathWithoutName)
{
    VTrailProperties properties;
    const VDetectOptions options;
    EXPECT_EQ(properties.GetVpsVendor(options), options.GetOption(L"VPS_VENDOR").GetValue());
    EXPECT_EQ(properties.GetVpsModel(options), options.GetOption(L"VPS_MODEL").GetValue());
    // Guards the comparisons around it: with an empty default, they would pass even if no fallback
    // took place.
    EXPECT_FALSE(properties.GetVpsVendor(options).empty());
    EXPECT_EQ(properties.GetVps(), L"");
    EXPECT_EQ(properties.GetDfxPath(), L"");
    // For the vendor, an empty stored value counts like a missing one and falls back to the
    // option, unlike the ride ids, where an empty value that is present is used.
    properties.Set(L"VPS_VENDOR", L"");
    EXPECT_EQ(properties.GetVpsVendor(options), options.GetOption(L"VPS_VENDOR").GetValue());
    // A path ending in a slash names no file, so the getter returns nothing rather than the
    // folder.
    properties.Set(L"DFX_PATH", L"/data/ride/");
    EXPECT_EQ(properties.GetDfxPath(), L"");
}

// Every text setter: what it keeps of a text, never splitting a character, with the rest of its
// field zero and the field valid UTF-8.
TEST(TripHeader, TextSettersCutAtACharacterBoundary)
{
    using Setter = std::function<void(VTripHeader&, const std::wstring&)>;
    using Getter = std::function<std::wstring(const VTripHeader&)>;
    // Ties a setter and its getter to the raw place of the text. The width includes the closing
    // zero, so a field keeps at most width - 1 bytes.
    struct Field
    {
        const char* name;
        std::size_t offset;
        std::size_t width;
        Setter set;
        Getter get;
    };
    const Field car{"car", 33, 16, &VTripHeader::SetCarNumber, &VTripHeader::GetCarNumber};
    const Field source{"source", 57, 256, &VTripHeader::SetDataSource, &VTripHeader::GetDataSource};
    const Field road{"road", 973, 16, &VTripHeader::SetRoadNumber, &VTripHeader::GetRoadNumber};
    // SetDirWay refuses an empty direction code or way code, so each lambda passes "1" for the
    // required arguments it does not test.
    const Field dirCode{"direction code", 941, 16,
                        [](VTripHeader& h, const std::wstring& t) { ASSERT_TRUE(h.SetDirWay(t, L"1", L"", L"")); },
                        &VTripHeader::GetDirCode};
    const Field dirName{"direction name", 573, 256,
                        [](VTripHeader& h, const std::wstring& t) { ASSERT_TRUE(h.SetDirWay(L"1", L"1", t, L"")); },
                        &VTripHeader::GetDirName};
    const Field peregon{"stage", 317, 256,
                        [](VTripHeader& h, const std::wstring& t) { ASSERT_TRUE(h.SetDirWay(L"1", L"1", L"", t)); },
                        &VTripHeader::GetPeregon};
    // A station needs a code, a park name and a way code; only the station name may be empty.
    const Field station{"station code", 957, 16,
                        [](VTripHeader& h, const std::wstring& t) {
                            ASSERT_TRUE(h.SetStationWay(t, L"", L"п", L"1"));
                        },
                        &VTripHeader::GetStationCode};
    // The way code is stored twice. This entry checks the bytes of the 32-byte long form; the
    // getter returns it because the short form is merely its cut beginning.
    const Field wayLong{"way code", 885, 32,
                        [](VTripHeader& h, const std::wstring& t) { ASSERT_TRUE(h.SetDirWay(L"1", t, L"", L"")); },
                        &VTripHeader::GetWayCode};

    const std::wstring latin(20, L'a');
    const std::wstring cyrillic(200, L'Ж');
    // The field is held by reference, so the Field objects above must outlive the table.
    struct Case
    {
        const Field& field;
        std::wstring text;
        std::wstring expected;
    };
    // Expected lengths follow from width - 1 bytes at 2 bytes per Cyrillic letter. A 256-byte
    // field keeps 127 letters, 254 bytes, and the one byte left still takes a "z" but not another
    // letter. The 32-byte way code keeps 15 letters, 30 of its 31 bytes.
    const Case cases[] = {
        {car, latin, latin.substr(0, 15)},
        {car, cyrillic.substr(0, 10), cyrillic.substr(0, 7)},        // 20 bytes: 7 whole characters
        {car, std::wstring(13, L'a') + L"Ж", std::wstring(13, L'a') + L"Ж"}, // exactly 15 bytes
        {car, std::wstring(14, L'a') + L"Ж", std::wstring(14, L'a')}, // the 2-byte character at the limit
        {car, std::wstring(13, L'a') + L"€", std::wstring(13, L'a')}, // a 3-byte one
        {car, std::wstring(12, L'a') + L"€", std::wstring(12, L'a') + L"€"},
        {car, std::wstring(12, L'a') + L"\U0001F686", std::wstring(12, L'a')}, // a 4-byte one
        {car, std::wstring(11, L'a') + L"\U0001F686", std::wstring(11, L'a') + L"\U0001F686"},
        {car, L"", L""},
        {source, cyrillic.substr(0, 128), cyrillic.substr(0, 127)},
        {source, cyrillic.substr(0, 127) + L"z", cyrillic.substr(0, 127) + L"z"},
        {road, cyrillic.substr(0, 8), cyrillic.substr(0, 7)},
        {dirCode, L"7" + cyrillic.substr(0, 8), L"7" + cyrillic.substr(0, 7)},
        {dirName, cyrillic, cyrillic.substr(0, 127)},
        {peregon, L"a" + cyrillic, L"a" + cyrillic.substr(0, 127)},
        {station, cyrillic.substr(0, 8), cyrillic.substr(0, 7)},
        {wayLong, cyrillic.substr(0, 16), cyrillic.substr(0, 15)},
    };
    for (const Case& c : cases)
    {
        VTripHeader header;
        // A longer text first, so that the zeroing of the rest of the field shows.
        c.field.set(header, std::wstring(300, L'x'));
        c.field.set(header, c.text);
        SCOPED_TRACE(std::string(c.field.name) + " " + WStringToUtf8(c.text));
        EXPECT_EQ(c.field.get(header), c.expected);
        const std::string bytes = FieldOf(header, c.field.offset, c.field.width);
        const std::string written = WStringToUtf8(c.expected);
        // Comparing the full width catches leftovers of the 300 "x" written first, which the
        // getter would hide by stopping at the first zero.
        EXPECT_EQ(bytes, written + std::string(c.field.width - written.size(), '\0'));
    }
}

// Getters over raw fields as older writers left them.
TEST(TripHeader, GettersReadRawFields)
{
    using Fill = std::function<void(std::vector<std::uint8_t>&)>;
    // The getter is a pointer to a const member function, so one loop can run getters over
    // differently filled headers.
    struct Case
    {
        const char* name;
        Fill fill;
        std::wstring (VTripHeader::*get)() const;
        std::wstring expected;
    };
    // The returned function runs after this call has ended, so it captures its arguments by value.
    const auto text = [](std::size_t offset, const std::string& bytes) -> Fill {
        return [=](std::vector<std::uint8_t>& b) { PokeText(b, offset, bytes); };
    };
    // Codes are stored as a number and as a text. A non-zero number wins, so 123 beats "000777"
    // and -5 is printed with its sign; a zero number lets the text through unchanged, leading
    // zeros included.
    const auto number = [](std::size_t offset, std::int32_t value, std::size_t textOffset, const char* bytes) -> Fill {
        return [=](std::vector<std::uint8_t>& b) { Poke(b, offset, value); PokeText(b, textOffset, bytes); };
    };
    // The short form starts at 28 and must end before the move direction at 32, which leaves 3
    // bytes of text and a zero. The long form starts at 885.
    const auto way = [](const std::string& shortForm, const std::string& longForm) -> Fill {
        return [=](std::vector<std::uint8_t>& b) { PokeText(b, 28, shortForm); PokeText(b, 885, longForm); };
    };
    // "ПП" is 4 bytes in UTF-8, so its first 3 bytes end inside the second letter and its first 2
    // after a whole one. Both are accepted as a cut of the long form.
    const std::string pp = WStringToUtf8(L"ПП");
    const std::string wayCp1251 = WStringToCp1251(L"2Пб");
    // The long way code is used only when the short one can be its cut. "123" fits "1234", but
    // "12" cannot come from "12a", whose 3 bytes would have fitted, so the short form wins. The
    // unterminated car number is read for 24 bytes, from 33 up to the data source at 57, though
    // the setter fills only 16. Byte 0x98 has no character in CP1251 and becomes U+FFFD.
    const Case cases[] = {
        {"code text", number(24, 0, 941, "000123"), &VTripHeader::GetDirCode, L"000123"},
        {"code number", number(24, 123, 941, "000777"), &VTripHeader::GetDirCode, L"123"},
        {"negative code", number(24, -5, 941, ""), &VTripHeader::GetDirCode, L"-5"},
        {"station text", number(881, 0, 957, "0x1A"), &VTripHeader::GetStationCode, L"0x1A"},
        {"road number", number(20, 17, 973, "9"), &VTripHeader::GetRoadNumber, L"17"},
        {"way short differs", way("12", "12a"), &VTripHeader::GetWayCode, L"12"},
        {"way agrees", way("123", "1234"), &VTripHeader::GetWayCode, L"1234"},
        {"way empty", way("", ""), &VTripHeader::GetWayCode, L""},
        {"way short alone", way("5", ""), &VTripHeader::GetWayCode, L"5"},
        {"way cut inside a character", way(pp.substr(0, 3), pp), &VTripHeader::GetWayCode, L"ПП"},
        {"way cut at a boundary", way(pp.substr(0, 2), pp), &VTripHeader::GetWayCode, L"ПП"},
        {"way CP1251", way(wayCp1251, wayCp1251), &VTripHeader::GetWayCode, L"2Пб"},
        {"car without zero", text(33, std::string(28, 'c')), &VTripHeader::GetCarNumber, std::wstring(24, L'c')},
        {"CP1251 name", text(317, WStringToCp1251(L"Пермь - Кунгур")), &VTripHeader::GetPeregon, L"Пермь - Кунгур"},
        {"UTF-8 name", text(573, WStringToUtf8(L"Пермь - Кунгур")), &VTripHeader::GetDirName, L"Пермь - Кунгур"},
        {"CP1251 0x98", text(57, "a\x98"), &VTripHeader::GetDataSource, L"a\uFFFD"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes(VTripHeader::SIZE, 0);
        c.fill(bytes);
        EXPECT_EQ((VTripHeader(bytes.data()).*c.get)(), c.expected) << c.name;
    }
}

// The codes are compared with database rows and file names, so a grouping locale must not
// split them ("90 001").
TEST(TripHeader, CodeNumbersHaveNoGroupingUnderAnyLocale)
{
    std::locale russian;
    // The named locale exists only where the system has it installed; its constructor throws
    // otherwise, and the test is skipped instead of failing.
    try
    {
        russian = std::locale("ru_RU.UTF-8");
    }
    catch (const std::runtime_error&)
    {
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    }
    std::vector<std::uint8_t> bytes(VTripHeader::SIZE, 0);
    Poke(bytes, 24, std::int32_t(90001));
    Poke(bytes, 881, std::int32_t(1234567));
    // The global locale is shared by the whole process, so the texts are taken first, the old
    // locale is put back, and only then are they compared.
    const std::locale old = std::locale::global(russian);
    const VTripHeader header(bytes.data());
    const std::wstring direction = header.GetDirCode();
    const std::wstring station = header.GetStationCode();
    std::locale::global(old);
    EXPECT_EQ(direction, L"90001");
    EXPECT_EQ(station, L"1234567");
}

TEST(TripHeader, NumericFieldsAndFallbacks)
{
    std::vector<std::uint8_t> bytes(VTripHeader::SIZE, 0);
    // Byte 990 holds the direction type, but it counts only when byte 989 is non-zero. The value 2
    // therefore reads as no type here and as a park once byte 989 is set further down.
    bytes[990] = 2;
    Poke<std::int8_t>(bytes, 991, -2);
    Poke<std::int8_t>(bytes, 32, -1);
    // Only a float is given for the latitude, so the getter falls back to it. The longitude has
    // both a float, 37.5, and a double, 37.61, and the double must win. 55.75 is exact in a float,
    // so the comparison as double holds.
    Poke<float>(bytes, 917, 55.75f);
    Poke<float>(bytes, 921, 37.5f);
    Poke<double>(bytes, 933, 37.61);
    VTripHeader header(bytes.data());
    EXPECT_EQ(header.GetDirType(), VTripHeader::NO_DIR_TYPE); // the type is not set
    EXPECT_EQ(header.GetTrailType(), -2);
    EXPECT_EQ(header.GetMoveDirection(), -1);
    EXPECT_DOUBLE_EQ(header.GetStartLatitude(), 55.75);
    EXPECT_DOUBLE_EQ(header.GetStartLongitude(), 37.61);
    bytes[989] = 1;
    EXPECT_EQ(VTripHeader(bytes.data()).GetDirType(), VTripHeader::DIR_TYPE_PARK);

    // This header was built while byte 989 was still 0, so the setter has to mark the type as set
    // besides storing it.
    header.SetDirType(VTripHeader::DIR_TYPE_STATION);
    EXPECT_EQ(header.GetDirType(), VTripHeader::DIR_TYPE_STATION);
    header.SetFrameCount(4000);
    EXPECT_EQ(header.GetFrameCount(), 4000u);
    VTime time;
    time.year = 2025;
    time.month = 3;
    time.day = 9;
    header.SetUpdateTime(time);
    EXPECT_EQ(header.GetUpdateTime().FormatDateISO(), L"2025-03-09");
    const VWaySection section{20, {12, 345.5f}, {13, 0}};
    header.SetWaySection(section);
    EXPECT_EQ(header.GetStoredWaySection(), section);

    // The target starts as 0xAA instead of zero, so a byte that CopyTo left out would make the two
    // headers differ.
    std::vector<std::uint8_t> copy(VTripHeader::SIZE, 0xAA);
    header.CopyTo(copy.data());
    EXPECT_EQ(VTripHeader(copy.data()), header);
}

TEST(TripHeader, SetDirWayAndSetStationWay)
{
    VTripHeader header;
    ASSERT_TRUE(header.SetStationWay(L"0x1A", L"Сортировочная", L"Парк А", L"3"));
    std::uint32_t station = 0;
    std::memcpy(&station, header.GetBytes() + 881, 4);
    // The code is parsed as hexadecimal, 0x1A = 26, and stored as a number beside its unchanged
    // text. As the number is not zero, the getter returns "26" and not "0x1A".
    EXPECT_EQ(station, 26u);
    EXPECT_EQ(FieldOf(header, 957, 5), std::string("0x1A\0", 5));
    EXPECT_EQ(header.GetStationCode(), L"26");
    EXPECT_TRUE(header.IsStation());
    EXPECT_EQ(header.GetDirName(), L"Сортировочная");
    EXPECT_EQ(header.GetPeregon(), L"Парк А");

    // Refused calls change nothing.
    const VTripHeader before = header;
    // Each refused call lacks one required text, but its other arguments differ from the stored
    // ones, so a setter that wrote before checking would break the equality below.
    EXPECT_FALSE(header.SetDirWay(L"12345", L"", L"Имя", L"Перегон"));
    EXPECT_FALSE(header.SetDirWay(L"", L"1", L"Имя", L"Перегон"));
    EXPECT_FALSE(header.SetStationWay(L"", L"С", L"П", L"1"));
    EXPECT_FALSE(header.SetStationWay(L"1", L"С", L"", L"1"));
    EXPECT_FALSE(header.SetStationWay(L"1", L"С", L"П", L""));
    EXPECT_EQ(header, before);

    // An empty stage name keeps the one the header had.
    ASSERT_TRUE(header.SetDirWay(L"12345", L"1", L"Москва - Тверь", L""));
    // Switching from a station to a direction has to clear the station code, or the header would
    // still look like a station trip.
    EXPECT_EQ(header.GetStationCode(), L"");
    EXPECT_EQ(header.GetDirCode(), L"12345");
    EXPECT_EQ(header.GetDirName(), L"Москва - Тверь");
    EXPECT_EQ(header.GetPeregon(), L"Парк А");
    EXPECT_FALSE(header.IsStation());

    // Station code numbers by the C rules: octal, decimal, none.
    const std::pair<std::wstring, std::uint32_t> codes[] = {{L"017", 15}, {L"250", 250}, {L"Ст1", 0}, {L"12ab", 12}};
    // Parsing stops at the first character that is no digit: "017" is octal 8 + 7 = 15, "12ab"
    // gives 12, and "Ст1" has no leading digits and gives 0. The zero is still accepted, as the
    // text keeps the code.
    for (const auto& [text, number] : codes)
    {
        ASSERT_TRUE(header.SetStationWay(text, L"", L"Парк", L"1"));
        std::memcpy(&station, header.GetBytes() + 881, 4);
        EXPECT_EQ(station, number) << WStringToUtf8(text);
        EXPECT_EQ(header.GetDirCode(), L"");
        EXPECT_EQ(header.GetDirName(), L""); // cleared, even by an empty station name
    }
}

TEST(TripHeader, Identities)
{
    std::vector<std::uint8_t> bytes(VTripHeader::SIZE, 0);
    // The same number at 1000 serves two ids: the session id prints it in base 36, 255 = 7 · 36 +
    // 3, so "73", and the ride id in hexadecimal. The machine id prints the number at 992 in base
    // 36: 1331 = 1 · 1296 + 0 · 36 + 35, so "10z".
    Poke<std::uint32_t>(bytes, 1000, 255);
    Poke<std::uint64_t>(bytes, 992, 36 * 36 + 35);
    const VTripHeader header(bytes.data());
    VTrailProperties properties;
    EXPECT_EQ(header.GetSessionId(properties), L"73");
    EXPECT_EQ(header.GetRideId(properties), L"0xff");
    EXPECT_EQ(header.GetMachineId(properties), L"10z");

    properties.SetRideIds({L"", L"", L""}); // present although empty
    EXPECT_EQ(header.GetSessionId(properties), L"");
    EXPECT_EQ(header.GetRideId(properties), L"");
    EXPECT_EQ(header.GetMachineId(properties), L"");

    // The ride id looks for its own property first, then for the session's, and only then at the
    // header number. The machine id ignores the session property and still comes from the header.
    VTrailProperties sessionOnly;
    sessionOnly.Set(L"SESSION_ID", L"s9");
    EXPECT_EQ(header.GetSessionId(sessionOnly), L"s9");
    EXPECT_EQ(header.GetRideId(sessionOnly), L"s9");
    sessionOnly.Set(L"RIDE_ID", L"r1");
    EXPECT_EQ(header.GetRideId(sessionOnly), L"r1");
    EXPECT_EQ(header.GetMachineId(sessionOnly), L"10z");

    // A zero number gives an empty session id, while the ride id still prints it as "0x0".
    EXPECT_EQ(VTripHeader().GetSessionId(VTrailProperties()), L"");
    EXPECT_EQ(VTripHeader().GetRideId(VTrailProperties()), L"0x0");
}

TEST(TripHeader, WaySectionOfTheRideCoordinates)
{
    const VWaySection zero;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double first;
        double last;
        VWaySection expected;
    };
    // Kilometres are truncated towards zero and the metres keep the sign: -1500.5 becomes km -1
    // and -500.5 m. A single zero end is valid, but two zeros are not. 3e7 and -500000 are still
    // accepted, 3.5e7 and -500001 are not, and one bad or NaN end empties the whole section.
    const Case cases[] = {
        {12345.5, 13000, {20, {12, 345.5f}, {13, 0}}},
        {999.75, 0, {20, {0, 999.75f}, {0, 0}}},
        {-1500.5, -500, {20, {-1, -500.5f}, {0, -500}}},
        {3e7, -500000, {20, {30000, 0}, {-500, 0}}},
        {0, 0, zero},
        {3.5e7, 13000, zero},
        {12345.5, 3.5e7, zero},
        {-500001, 13000, zero},
        {nan, 13000, zero},
        {12345.5, nan, zero},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeWaySection(c.first, c.last), c.expected) << c.first << " " << c.last;
        // The range check must agree with the conversion: it holds exactly for the cases where a
        // non-empty section is expected.
        EXPECT_EQ(IsRideCoordinateRange(c.first, c.last), !(c.expected == zero)) << c.first << " " << c.last;
    }
    // Even an empty section carries its size of 20, so refused cases compare equal to a default
    // one.
    EXPECT_EQ(zero.size, 20u);
}

TEST(TripHeader, DateChangeIndex)
{
    VTime evening;
    evening.year = 2024;
    evening.month = 12;
    evening.day = 31;
    evening.hour = 23;
    evening.minute = 50;
    const std::int64_t start = evening.ToTimeT();
    std::size_t calls = 0;
    // A frame a minute from 23:50: frame 10 is the first after midnight.
    const auto minutes = [&](std::size_t i) {
        // The counter shows how many frame times the search asks for, as reading a time may be
        // costly for a long trip.
        ++calls;
        return VTime(static_cast<std::int64_t>(start + 60 * std::int64_t(i)));
    };
    // 21 frames run from 23:50 to 00:10, and frame 10 is 23:50 plus 600 s, exactly 00:00.
    EXPECT_EQ(FindDateChangeIndex(21, minutes), 10u);

    calls = 0;
    // 0 means that the date does not change; it cannot be mistaken for a real answer, as the first
    // frame has none before it. With equal dates at both ends the search stops after two calls.
    EXPECT_EQ(FindDateChangeIndex(9, minutes), 0u); // 23:50 to 23:58
    EXPECT_EQ(calls, 2u);                           // the ends only
    // One frame or none leaves nothing to compare and must also give 0.
    EXPECT_EQ(FindDateChangeIndex(1, minutes), 0u);
    EXPECT_EQ(FindDateChangeIndex(0, minutes), 0u);
}

} // namespace
