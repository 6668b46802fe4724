/*
 * Exercises a trip data set against real files: synthetic trips are written into a test folder,
 * sometimes patched block by block, and then opened, loaded, unloaded, edited and saved through
 * VDataSet. The loading tests follow one path, where a code is asked for, its inputs are loaded
 * first, and either the values or an exact Russian error text comes back. The saving tests mark
 * codes as changed, save, and then read the file again through a fresh data set or as raw blocks.
 * Two of them fork a child process, so that a save can be starved of space or killed while the
 * parent inspects what is left. Files patched by hand are closed by leaving a scope before the
 * data set opens them, an order new tests must keep.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/derivedtable.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status of a member that has never been read or has been unloaded. It is compared by exact
// text, so a change of wording in the library shows up here.
const std::wstring NOT_LOADED = L"Загрузка не производилась";
const std::wstring MISSING = L"Отсутствует блок данных в файле";

// Builds the expected error from the code's title and a reason in brackets. With RA_TEMP_LEFT and
// the unknown-parameter reason it yields the full sentence that ErrorTexts also spells out
// literally, which keeps this helper itself under test.
std::wstring LoadError(std::int32_t code, const std::wstring& reason)
{
    return L"Не загружен параметр: " + GetParameterTitle(code) + L" (" + reason + L")";
}

// The measured codes the fixture writes.
const std::vector<std::int32_t> MEASURED = {KURS,     GRADIENT,  LEVEL,     CURV,      WIDTH,
                                            PIT_LEFT, PIT_RIGHT, RICH_LEFT, RICH_RIGHT};

// Shared base of the loading and saving tests. Each helper writes its trip under the test folder,
// so two trips written under one name in a test replace each other on disk.
class DataSetTest : public VTestFolder
{
protected:
    // A station trip (it needs no a-priori block to open) with the a-priori blocks asked for.
    VSyntheticTrip WriteTrip(const std::string& name, VSyntheticTripSpec spec,
                             const std::vector<std::uint32_t>& aprinfoBlocks = {10})
    {
        // The spec arrives by value, so overwriting its header and block list here leaves the
        // caller's copy as it was. A test that sets these three fields itself loses its values.
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        spec.aprinfoBlocks = aprinfoBlocks;
        return WriteSyntheticTrip(Path(name), spec);
    }

    // The default trip of most tests. A length of 2500 gives 10000 frames, the count that
    // ChannelOfAnotherLengthThanTheCoordinateIsRefused asserts for the same length.
    VSyntheticTrip WriteTypical(const std::vector<std::uint32_t>& aprinfoBlocks = {10})
    {
        return WriteTrip("typical.t6f", VSyntheticTripSpec::Typical(2500, 7), aprinfoBlocks);
    }

    // Opens the trip and hands back the data set whatever Open answered. A trip without an
    // a-priori block makes Open return false although it stays open, so callers that care check
    // IsOpen or the following Load instead.
    static boost::shared_ptr<VDataSet> OpenTrip(const VSyntheticTrip& trip, int mode = 1)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(trip.fileName), mode);
        return dataSet;
    }
};

// Walks the codes from 0 to 267, one step past each end of the range 1 to 266 that other tests
// treat as valid, so the queries are also tried on codes that do not exist.
TEST_F(DataSetTest, NewDataSetIsEmptyClosedAndHoldsEveryGenericParameter)
{
    VDataSet dataSet;
    EXPECT_FALSE(dataSet.IsOpen());
    EXPECT_EQ(dataSet.GetOpenMode(), 0);
    EXPECT_EQ(dataSet.GetCarOrientation(), 0);
    EXPECT_EQ(dataSet.GetLastError(), NOT_LOADED);
    EXPECT_TRUE(dataSet.GetChangedCodes().empty());
    std::size_t generic = 0;
    for (std::int32_t code = 0; code <= 267; ++code)
    {
        EXPECT_FALSE(dataSet.IsLoaded(code)) << code;
        EXPECT_FALSE(dataSet.IsChanged(code)) << code;
        // ANP_REAL and PSI_REAL are kept per speed: GetParameter throws for them while there is no
        // entry for the speed, so they are left out of the walk and of the count below.
        if (!VDataSet::IsVParameterCode(code) || code == ANP_REAL || code == PSI_REAL)
            continue;
        const VParameter& parameter = dataSet.GetParameter(code);
        EXPECT_EQ(parameter.GetCount(), 0u) << code;
        EXPECT_FALSE(parameter.IsLoaded()) << code;
        EXPECT_EQ(parameter.GetStatus(), NOT_LOADED) << code;
        ++generic;
    }
    // 84 measured codes and 55 computed ones with a member (SPEED and TIMESTAMP included).
    EXPECT_EQ(generic, 84u + 55u);
    // The gap lists and the rail length have a list type of their own and are not reached by the
    // loop above, which covers VParameter codes.
    for (std::int32_t code : {ZAZOR_LEFT, RAIL_LEN_RIGHT, RA_ZAZOR_LEFT})
        EXPECT_EQ(dataSet.GetZazorList(code).GetStatus(), NOT_LOADED);
    EXPECT_EQ(dataSet.GetComment().GetStatus(), NOT_LOADED);
    EXPECT_EQ(dataSet.GetCorruptFlags().GetStatus(), NOT_LOADED);
}

TEST_F(DataSetTest, LoadWithoutFileFailsWithTheFileText)
{
    VDataSet dataSet;
    // The casts give the braced list one element type; enumerators next to a plain 0 would not
    // deduce a single type. Code 0 is included to show that the missing file is reported before
    // the code is judged.
    for (std::int32_t code : {std::int32_t(ABS_COORD), std::int32_t(LEVEL), std::int32_t(COMMENT), 0})
    {
        EXPECT_FALSE(dataSet.Load(code));
        EXPECT_EQ(dataSet.GetLastError(), L"Не загружен файл.");
    }
}

// Runs the same checks in modes 1 and 2, and expects the data set and the file beneath it to
// report the same mode.
TEST_F(DataSetTest, OpenInEachModeCopiesHeaderAndFindsStoredAprinfo)
{
    const VSyntheticTrip trip = WriteTypical();
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), mode)) << dataSet.GetLastError();
        EXPECT_TRUE(dataSet.IsOpen());
        EXPECT_EQ(dataSet.GetOpenMode(), mode);
        EXPECT_EQ(dataSet.GetFile().GetMode(), mode);
        EXPECT_EQ(dataSet.GetFileName().GetPath(), trip.fileName);
        EXPECT_EQ(dataSet.GetLastError(), L"");
        EXPECT_TRUE(dataSet.HasStoredAprinfo());
        EXPECT_EQ(dataSet.GetStoredAprinfoBlock(), 10);
        EXPECT_EQ(dataSet.GetHeader().GetFrameCount(), trip.frameCount);
        EXPECT_EQ(dataSet.GetHeader().GetTripDate().ToTimeT(), trip.startTime.ToTimeT());
        // Opening reads the speed for the orientation and lets it go again.
        EXPECT_FALSE(dataSet.IsLoaded(SPEED));
        EXPECT_EQ(dataSet.GetParameter(SPEED).GetCount(), 0u);
    }
}

// Checks which numbering GetWaySection uses: the stored a-priori information while the working one
// is empty, then the working one as soon as it holds data. No reload is needed between the two
// answers.
TEST_F(DataSetTest, WaySectionIsNumberedByTheWorkingThenTheStoredAprinfo)
{
    const VSyntheticTrip trip = WriteTypical();
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1)) << dataSet.GetLastError();
    const lix::interval<double> ride(trip.CoordinateOf(0), trip.CoordinateOf(trip.frameCount - 1));
    ASSERT_TRUE(dataSet.GetStoredAprinfo().IsLoaded());
    const VWaySection stored = dataSet.GetStoredAprinfo().GetRealSection(ride);
    // Guards the test against proving nothing: if the stored numbering equalled the plain one made
    // from the raw coordinates, the next check could not tell which of them was used.
    ASSERT_NE(stored, MakeWaySection(ride.begin, ride.end));
    EXPECT_EQ(dataSet.GetWaySection(), stored);

    // A working information of other kms takes over.
    VAprinfo working;
    // The manual numbering starts 5000 m before the ride at km 700, so the ride itself begins five
    // kilometres later, at km 705, the value checked at the end. The margins on both sides keep
    // the whole ride inside the numbered range.
    ASSERT_TRUE(working.MakeManual(ride.begin - 5000, ride.end + 5000, 700));
    dataSet.GetAprinfo() = working;
    EXPECT_EQ(dataSet.GetWaySection(), working.GetRealSection(ride));
    // Independent of GetRealSection: 700 plus 5000 m at 1000 m to the kilometre gives 705.
    EXPECT_EQ(dataSet.GetWaySection().start.km, 705);
}

// A second Open on an open data set answers true but does nothing. The two trips differ in length
// and mode, so the path, the mode and the frame count each show which file is held.
TEST_F(DataSetTest, SecondOpenKeepsTheFirstFile)
{
    const VSyntheticTrip first = WriteTrip("first.t6f", VSyntheticTripSpec::Typical(2500, 1));
    const VSyntheticTrip second = WriteTrip("second.t6f", VSyntheticTripSpec::Typical(3000, 2));
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(first.fileName), 1));
    EXPECT_TRUE(dataSet.Open(VFileName(second.fileName), 2));
    EXPECT_EQ(dataSet.GetOpenMode(), 1);
    EXPECT_EQ(dataSet.GetFileName().GetPath(), first.fileName);
    EXPECT_EQ(dataSet.GetFrameCount(), first.frameCount);
}

// After a failed Open the requested path is still kept in GetFileName, while the mode goes back to
// 0. The file name has a space and Cyrillic letters, so the error text also shows that the path
// passes through unaltered.
TEST_F(DataSetTest, OpenOfAMissingFileNamesThePath)
{
    const std::wstring path = Path("нет такой.t6f");
    VDataSet dataSet;
    EXPECT_FALSE(dataSet.Open(VFileName(path), 1));
    EXPECT_FALSE(dataSet.IsOpen());
    EXPECT_EQ(dataSet.GetLastError(), L"Не удалось открыть файл для чтения (" + path + L")");
    EXPECT_EQ(dataSet.GetFileName().GetPath(), path);
    EXPECT_EQ(dataSet.GetOpenMode(), 0);
}

TEST_F(DataSetTest, StoredAprinfoBlockChoice)
{
    // The a-priori blocks put into the trip and the block number Open is expected to pick; 0
    // stands for no block found.
    struct VCase
    {
        std::vector<std::uint32_t> blocks;
        std::int32_t chosen;
    };
    // With both blocks present, 229 wins over 10. The last case has neither, and there Open
    // returns false although the trip can be used.
    const VCase cases[] = {{{10}, 10}, {{229}, 229}, {{10, 229}, 229}, {{}, 0}};
    int n = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(n);
        const VSyntheticTrip trip =
            WriteTrip("aprinfo" + std::to_string(n++) + ".t6f", VSyntheticTripSpec::Typical(2500, 3), c.blocks);
        VDataSet dataSet;
        // The expected result of Open is derived from the case: true when a block was chosen,
        // false for 0.
        EXPECT_EQ(dataSet.Open(VFileName(trip.fileName), 1), c.chosen != 0);
        EXPECT_EQ(dataSet.GetStoredAprinfoBlock(), c.chosen);
        if (c.chosen == 0)
        {
            // The trip stays open and usable; only the stored information is missing.
            EXPECT_EQ(dataSet.GetLastError(), LoadError(APRINFO, MISSING));
            EXPECT_TRUE(dataSet.IsOpen());
            EXPECT_TRUE(dataSet.Load(LEVEL)) << dataSet.GetLastError();
        }
    }
}

TEST_F(DataSetTest, CarOrientationFollowsTheSignOfTheSpeed)
{
    // The constant speed written to the trip, whether a speed channel exists at all, and the
    // orientation expected from it.
    struct VCase
    {
        float speed;
        bool withSpeed;
        int orientation;
    };
    // Positive speed gives 1, negative gives -1. A missing channel and a speed that is zero
    // throughout both give 0, so 0 means that the direction is not known.
    const VCase cases[] = {{60, true, 1}, {-45, true, -1}, {60, false, 0}, {0, true, 0}};
    int n = 0;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(n);
        VSyntheticTripSpec spec;
        spec.length = 500;
        // Naming the codes explicitly leaves SPEED out of the file. The 60 in that case is never
        // written and only fills the field.
        if (!c.withSpeed)
            spec.codes = {ABS_COORD, LEVEL};
        const VSyntheticTrip trip = WriteTrip("orientation" + std::to_string(n++) + ".t6f", spec);
        if (c.withSpeed)
        {
            // The car writes a negative speed when it runs backwards.
            VBaseDataFile file;
            file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
            VParameter speed;
            // Fills the whole channel with one value, so the sign does not depend on which frames
            // the orientation is worked out from.
            speed.Create(trip.frameCount, 1, c.speed);
            ASSERT_TRUE(speed.Save(file, GetParameterBlockType(SPEED)));
        }
        auto dataSet = OpenTrip(trip);
        EXPECT_EQ(dataSet->GetCarOrientation(), c.orientation);
        // Reading the orientation must not leave SPEED behind as loaded, otherwise a later Load
        // would take over whatever Open had read.
        EXPECT_FALSE(dataSet->IsLoaded(SPEED));
    }
}

// Takes each measured code through load, unload and reload, and compares its middle value with one
// read straight from the block. The codes end up loaded again, which the check of the corrupt
// places at the end relies on.
TEST_F(DataSetTest, MeasuredParametersLoadWithTheTripsCorruptFlagsUnloadAndReload)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    // Without corrupt places in the trip the final loop would run zero times and pass unnoticed.
    ASSERT_FALSE(trip.corrupt.empty());
    for (std::int32_t code : MEASURED)
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->IsLoaded(code));
        // Loading a measured code brings in the coordinate and the corrupt words as well. They
        // stay loaded when the code is unloaded, as the returned set names the code alone.
        EXPECT_TRUE(dataSet->IsLoaded(ABS_COORD));
        EXPECT_TRUE(dataSet->IsLoaded(CORRUPT));
        VParameter& parameter = dataSet->GetParameter(code);
        ASSERT_EQ(parameter.GetCount(), trip.frameCount);
        // The flags are the store's shared set of the code.
        EXPECT_EQ(parameter.GetCorrupt(), dataSet->GetCorruptFlags().GetFlags(code));

        // A separate reader on the same open file, so the expected value does not pass through the
        // data set's own load path.
        VTemplateParameter<float> direct;
        ASSERT_TRUE(direct.Load(dataSet->GetFile(), GetParameterBlockType(code)));
        const float middle = direct.GetItem(trip.frameCount / 2);
        EXPECT_EQ(parameter.GetItem(trip.frameCount / 2), middle);

        // Unload reports what it dropped. Here that is exactly the code itself, and its member
        // then reads as if it had never been loaded.
        EXPECT_EQ(dataSet->Unload(code), std::set<std::int32_t>{code});
        EXPECT_FALSE(dataSet->IsLoaded(code));
        EXPECT_EQ(dataSet->GetParameter(code).GetCount(), 0u);
        EXPECT_EQ(dataSet->GetParameter(code).GetStatus(), NOT_LOADED);
        ASSERT_TRUE(dataSet->Load(code));
        EXPECT_EQ(dataSet->GetParameter(code).GetItem(trip.frameCount / 2), middle);
    }
    // The range of a corrupt place includes both ends. Testing the frame before first and the one
    // after last catches a shift of the range by one in either direction.
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
    {
        const VParameter& parameter = dataSet->GetParameter(place.corrupt.code);
        EXPECT_TRUE(parameter.IsCorrupt(place.first));
        EXPECT_TRUE(parameter.IsCorrupt(place.last));
        EXPECT_FALSE(parameter.IsCorrupt(place.last + 1));
        EXPECT_FALSE(parameter.IsCorrupt(place.first - 1));
    }
}

// Covers the members whose values are not plain floats: double, unsigned int, unsigned short, the
// corrupt words and text. Each goes through load, unload and reload by its own typed getter.
TEST_F(DataSetTest, EveryTypedCodeLoadsUnloadsAndReloads)
{
    const VSyntheticTrip trip = WriteTypical();
    const std::size_t frames = trip.frameCount;
    {
        // Channels of the other value types and a comment, added as the car would write them.
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VTemplateParameter<double> latitude;
        latitude.Create(frames, 1, 55.75);
        ASSERT_TRUE(latitude.Save(file, GetParameterBlockType(GPS_LATITUDE)));
        VTemplateParameter<unsigned int> dpp;
        dpp.Create(frames, 1, 12345u);
        // Block type 211 is written directly, and Load(DPP) below must find it there. The same
        // holds for 133 and COMMENT.
        ASSERT_TRUE(dpp.Save(file, 211));
        VTemplateParameter<unsigned int> lsf;
        lsf.Create(frames, 1, 9u);
        ASSERT_TRUE(lsf.Save(file, GetParameterBlockType(LSF_NAME_LEFT)));
        VTemplateParameter<unsigned short> status;
        status.Create(frames, 1, 3);
        ASSERT_TRUE(status.Save(file, GetParameterBlockType(GPS_STATUS)));
        VTemplateParameter<float> temperature;
        temperature.Create(frames, 1, 21.5f);
        ASSERT_TRUE(temperature.Save(file, GetParameterBlockType(TEMP_LEFT)));
        VTextBlock comment;
        comment.SetText(L"Проверка пути");
        ASSERT_TRUE(comment.Save(file, 133));
    }
    auto dataSet = OpenTrip(trip);

    // Each case: the code and how its loaded values are read back.
    struct VCase
    {
        std::int32_t code;
        std::function<double()> value;
        std::function<std::size_t()> count;
    };
    // A short alias for the lambdas, which capture it by reference; dataSet keeps the object alive
    // until the end of the test.
    VDataSet& d = *dataSet;
    const std::vector<VCase> cases = {
        {ABS_COORD, [&] { return d.GetAbsCoord().GetItem(0); }, [&] { return d.GetAbsCoord().GetCount(); }},
        {SPEED, [&] { return d.GetParameter(SPEED).GetItem(0); }, [&] { return d.GetParameter(SPEED).GetCount(); }},
        {TEMP_LEFT, [&] { return d.GetParameter(TEMP_LEFT).GetItem(0); },
         [&] { return d.GetParameter(TEMP_LEFT).GetCount(); }},
        {GPS_LATITUDE, [&] { return d.GetDoubleParameter(GPS_LATITUDE).GetItem(0); },
         [&] { return d.GetDoubleParameter(GPS_LATITUDE).GetCount(); }},
        {DPP, [&] { return d.GetUlongParameter(DPP).GetItem(0); }, [&] { return d.GetUlongParameter(DPP).GetCount(); }},
        {LSF_NAME_LEFT, [&] { return d.GetUlongParameter(LSF_NAME_LEFT).GetItem(0); },
         [&] { return d.GetUlongParameter(LSF_NAME_LEFT).GetCount(); }},
        {GPS_STATUS, [&] { return d.GetUshortParameter(GPS_STATUS).GetItem(0); },
         [&] { return d.GetUshortParameter(GPS_STATUS).GetCount(); }},
        {CORRUPT_BLOCK, [&] { return d.GetCorruptBlock(CORRUPT_BLOCK).GetItem(0); },
         [&] { return d.GetCorruptBlock(CORRUPT_BLOCK).GetCount(); }},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(d.Load(c.code)) << d.GetLastError();
        EXPECT_TRUE(d.IsLoaded(c.code));
        // Whatever its type, a channel must hold one value per frame.
        EXPECT_EQ(c.count(), frames);
        const double first = c.value();
        if (c.code == ABS_COORD)
            continue; // every code loads it again at once
        const std::set<std::int32_t> dropped = d.Unload(c.code);
        // The exact set and the emptied member are checked for these three codes; for the others
        // the test asks only that a second Load gives the first value back.
        if (c.code == GPS_LATITUDE || c.code == SPEED || c.code == TEMP_LEFT)
        {
            EXPECT_EQ(dropped, std::set<std::int32_t>{c.code});
            EXPECT_FALSE(d.IsLoaded(c.code));
            EXPECT_EQ(c.count(), 0u);
        }
        ASSERT_TRUE(d.Load(c.code));
        EXPECT_EQ(c.value(), first);
    }
    EXPECT_EQ(d.GetDoubleParameter(GPS_LATITUDE).GetItem(frames - 1), 55.75);
    EXPECT_EQ(d.GetUlongParameter(DPP).GetItem(1), 12345u);
    EXPECT_EQ(d.GetUshortParameter(GPS_STATUS).GetItem(1), 3u);

    ASSERT_TRUE(d.Load(COMMENT));
    EXPECT_EQ(d.GetComment().GetText(), L"Проверка пути");
    // Text follows the same cycle: unloading empties it, and loading reads the same words again.
    EXPECT_EQ(d.Unload(COMMENT), std::set<std::int32_t>{COMMENT});
    EXPECT_EQ(d.GetComment().GetText(), L"");
    ASSERT_TRUE(d.Load(COMMENT));
    EXPECT_EQ(d.GetComment().GetText(), L"Проверка пути");
}

// Pins the exact text of each kind of failed load: a missing block, missing corrupt words, an
// unknown code and an alias whose source cannot be read.
TEST_F(DataSetTest, ErrorTexts)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 5);
    // Dropping the corrupt places leaves the file without corrupt words, and that makes the LEVEL
    // load below fail although the LEVEL block itself was written.
    spec.corrupt.clear();
    spec.defects.clear();
    spec.codes = {ABS_COORD, SPEED, LEVEL, WIDTH};
    const VSyntheticTrip trip = WriteTrip("errors.t6f", spec);
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;

    // A missing block names the reader's reason.
    EXPECT_FALSE(d.Load(TEMP_LEFT));
    EXPECT_EQ(d.GetLastError(), LoadError(TEMP_LEFT, MISSING));
    EXPECT_FALSE(d.IsLoaded(TEMP_LEFT));
    EXPECT_FALSE(d.Load(GPS_LONGITUDE));
    EXPECT_EQ(d.GetLastError(), LoadError(GPS_LONGITUDE, MISSING));

    // A measured code read with corrupt flags fails by the corrupt words, although its own
    // block is there: the text is that of CORRUPT.
    EXPECT_FALSE(d.Load(LEVEL));
    EXPECT_EQ(d.GetLastError(), LoadError(CORRUPT, MISSING));

    // Unknown codes and codes without a case.
    for (std::int32_t code :
         {0, 267, -1, std::int32_t(WAY_COORD), std::int32_t(KADR_COUNT), std::int32_t(RA_TEMP_LEFT)})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(d.Load(code));
        EXPECT_EQ(d.GetLastError(), LoadError(code, L"Неизвестный параметр"));
        EXPECT_FALSE(d.IsLoaded(code));
    }
    // The text is still that of RA_TEMP_LEFT, the last code of the loop. Written out in full, it
    // checks the title and the frame without the help of LoadError.
    EXPECT_EQ(d.GetLastError(), L"Не загружен параметр: Температура Радиоавионика, левая нить (Неизвестный параметр)");
    EXPECT_FALSE(d.Load(0));
    // A code without a title uses the words for an unknown parameter as its title, so they appear
    // twice.
    EXPECT_EQ(d.GetLastError(), L"Не загружен параметр: Неизвестный параметр (Неизвестный параметр)");

    // A gap alias loads the chosen list, here through the missing corrupt words, and is never
    // entered itself.
    EXPECT_FALSE(d.Load(ZAZOR_LEFT_FROM_CONFIG));
    EXPECT_EQ(d.GetLastError(), LoadError(CORRUPT, MISSING));
    EXPECT_FALSE(d.IsLoaded(ZAZOR_LEFT_FROM_CONFIG));
}

// Every reader takes one value of a channel per frame: a channel block that holds fewer or more
// values than the trip has frames is refused when it is read, with the data set's text for a
// damaged block, and what is computed from it fails instead of reading beyond its values or
// throwing on the mismatch.
TEST_F(DataSetTest, ChannelOfAnotherLengthThanTheCoordinateIsRefused)
{
    // A channel written with the wrong length, a code computed from it, the number of values put
    // in the block, and the reason expected in the error.
    struct VMismatchedChannel
    {
        std::int32_t channel;
        std::int32_t derived;
        std::size_t values;
        const wchar_t* reason;
    };
    // The noun changes with the number: 5000 takes the plural form and 10001 the singular, since
    // Russian goes by the final 1. The two texts therefore also check the wording of counts.
    const wchar_t* const shorter = L"в массиве 5000 значений, а поездка содержит 10000 кадров";
    const wchar_t* const longer = L"в массиве 10001 значение, а поездка содержит 10000 кадров";
    const VMismatchedChannel cases[] = {
        {WIDTH, MID_WIDTH, 5000, shorter},      {KURS, COURSE, 5000, shorter},
        {LEVEL, TILT, 5000, shorter},           {USK_VERT, USK_SUMMARY, 5000, shorter},
        {WIDTH, MID_WIDTH, 10001, longer},      {KURS, COURSE, 10001, longer},
        {KURS, PLAN, 10001, longer},            {LEVEL, TILT, 10001, longer},
        {USK_VERT, USK_SUMMARY, 10001, longer}};
    for (const VMismatchedChannel& c : cases)
    {
        SCOPED_TRACE(GetParameterName(c.channel) + L" of " + std::to_wstring(c.values));
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 5);
        spec.curves.clear();
        spec.defects.clear();
        spec.corrupt.clear();
        // The two USK channels are added so that USK_SUMMARY has its inputs in the file apart from
        // the one being damaged.
        spec.codes.insert(spec.codes.end(), {USK_VERT, USK_HOR});
        // The channel is taken out of the regular codes first, so that the block of the wrong
        // length given next is the one written for it.
        std::erase(spec.codes, c.channel);
        spec.channelBlocks[static_cast<std::uint32_t>(GetParameterBlockType(c.channel))] =
            std::vector<float>(c.values, 1.0f);
        auto dataSet = OpenTrip(WriteTrip("mismatched.t6f", spec));
        // The coordinate must load with its 10000 values first: it sets the length that the
        // channel is measured against.
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
        ASSERT_EQ(dataSet->GetAbsCoord().GetCount(), 10000u);
        EXPECT_FALSE(dataSet->Load(c.channel));
        EXPECT_EQ(dataSet->GetLastError(), LoadError(c.channel, c.reason));
        EXPECT_FALSE(dataSet->IsLoaded(c.channel));
        EXPECT_EQ(dataSet->GetParameter(c.channel).GetCount(), 0u);
        // Starts as true so that the check after the call fails if Load throws before assigning.
        bool loaded = true;
        EXPECT_NO_THROW(loaded = dataSet->Load(c.derived));
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(dataSet->IsLoaded(c.derived));
    }
}

// A record names the codes asked and those their loading asked in turn, also for a derived code
// loaded before the record began; an inner record's codes count in the outer one.
TEST_F(DataSetTest, AskedCodesNameTheSourcesOfDerivedCodesLoadedBefore)
{
    auto dataSet = OpenTrip(WriteTypical());
    // MID_WIDTH is loaded before any record exists. The second Load inside the record therefore
    // has nothing to compute, yet the sources must still be named.
    ASSERT_TRUE(dataSet->Load(MID_WIDTH));
    {
        const VDataSetAskedCodes outer(*dataSet);
        {
            const VDataSetAskedCodes inner(*dataSet);
            ASSERT_TRUE(dataSet->Load(MID_WIDTH));
            // The gauge is read with the trip's corrupt flags.
            EXPECT_EQ(inner.Get(), (std::set<std::int32_t>{ABS_COORD, CORRUPT, WIDTH, MID_WIDTH}));
        }
        // A question about presence counts as asking for the code, even when the answer is no.
        // GPS_LATITUDE is asked after the inner record has ended and so belongs to the outer one
        // alone.
        EXPECT_FALSE(dataSet->FileHasParameter(GPS_LATITUDE));
        EXPECT_EQ(outer.Get(), (std::set<std::int32_t>{ABS_COORD, CORRUPT, WIDTH, MID_WIDTH, GPS_LATITUDE}));
    }
    // A record started after the others begins empty; nothing carries over from them or from the
    // codes already loaded.
    const VDataSetAskedCodes after(*dataSet);
    EXPECT_TRUE(after.Get().empty());
}

// Follows several derived codes through their main outcomes: inputs loaded but the computation
// refused, values kept on a second load, a list loaded empty, and entries kept per speed.
TEST_F(DataSetTest, DerivedCodesLoadTheirInputsThenComputeOrFailWithTheirReason)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;

    // Once its inputs are in, a row fails with the reason of its class: the typical trip has no
    // DPP counts to build joints by.
    EXPECT_FALSE(d.Load(COMPLEX_JOINTS));
    EXPECT_EQ(d.GetLastError(), LoadError(COMPLEX_JOINTS, L"Отсутствуют корректные данные ДПП"));
    // The inputs stay loaded although the result failed, so a failed derived code does not undo
    // what it asked for.
    EXPECT_TRUE(d.IsLoaded(ABS_COORD));
    EXPECT_TRUE(d.IsLoaded(PIT_LEFT));
    EXPECT_FALSE(d.IsLoaded(COMPLEX_JOINTS));
    // The means are computed from their channel once it is in; a second load keeps the values.
    ASSERT_TRUE(d.Load(MID_LEVEL)) << d.GetLastError();
    EXPECT_TRUE(d.IsLoaded(LEVEL));
    ASSERT_EQ(d.GetParameter(MID_LEVEL).GetCount(), trip.frameCount);
    // Plants a value that no computation would give. If the second Load recomputed the means,
    // 12345 would be gone; that it survives shows that edits to a loaded parameter are safe from
    // repeated loads.
    d.GetParameter(MID_LEVEL).GetItem(10) = 12345;
    ASSERT_TRUE(d.Load(MID_LEVEL));
    EXPECT_EQ(d.GetParameter(MID_LEVEL).GetItem(10), 12345);
    // Once its class is there, the same row loads.
    EXPECT_TRUE(d.Load(CLIMBING_SPEED));
    EXPECT_TRUE(d.IsLoaded(CLIMBING_SPEED));
    // An overstep list whose source cannot be computed is loaded empty.
    EXPECT_TRUE(d.Load(SUMMARY_ACCELERATION_OVERSTEPS));
    EXPECT_FALSE(d.IsLoaded(USK_SUMMARY));
    EXPECT_EQ(d.GetOverstepList(SUMMARY_ACCELERATION_OVERSTEPS).GetCount(), 0u);

    // A per-speed code gets its entry for the speed asked for, and only for it.
    EXPECT_TRUE(d.Load(PSI_REAL, 80)) << d.GetLastError();
    EXPECT_NO_THROW(d.GetPsiReal(80));
    EXPECT_NO_THROW(d.GetParameter(ANP_REAL, 80));
    try
    {
        d.GetParameter(ANP_REAL, 60);
        // Reached only if no exception came. FAIL leaves the test at once, so the checks in the
        // handler are not skipped quietly.
        FAIL() << "no entry for 60";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_NE(e.GetDescription().find(L"Некорректный код параметра"), std::wstring::npos);
        EXPECT_NE(e.GetDescription().find(L"Фактическое Анп для скорости"), std::wstring::npos);
    }
    // Removes the entry of one code at one speed, after which the getter throws as it does for a
    // speed never asked for.
    d.UnloadSpeedParameter(ANP_REAL, 80);
    EXPECT_THROW(d.GetParameter(ANP_REAL, 80), VSimpleException);
}

// Every derived code on a typical trip: a code that loads had each of its required inputs loaded
// first; one that fails gives the text of its first required input that fails on its own, or,
// with all of them in, the text of its row: its fixed text alone, or the "not loaded" frame
// around the reason.
TEST_F(DataSetTest, EveryDerivedCodeLoadsItsInputsFirstOrFailsWithTheirText)
{
    const VSyntheticTrip trip = WriteTypical();
    for (const VDerivedRow& row : GetDerivedRows())
    {
        SCOPED_TRACE(testing::Message() << "code " << row.code);
        // A fresh data set for every row keeps inputs loaded by earlier rows from hiding a missing
        // one.
        auto dataSet = OpenTrip(trip);
        const bool loaded = dataSet->Load(row.code);
        const std::wstring error = dataSet->GetLastError();
        if (loaded)
        {
            // Optional inputs may be absent from a code that loaded, so only the required ones are
            // checked.
            for (const VDerivedInput& input : row.inputs)
                if (input.required)
                {
                    EXPECT_TRUE(dataSet->IsLoaded(input.code)) << "input " << input.code;
                }
            continue;
        }
        // A second data set loads the inputs one by one to find which stops the row. The derived
        // code is never asked for here, so the error text comes from the input alone.
        auto alone = OpenTrip(trip);
        const VDerivedInput* failed = nullptr;
        for (const VDerivedInput& input : row.inputs)
        {
            // Load stands before the test of required on purpose: optional inputs are loaded in
            // their turn too, so the walk follows the row's order.
            if (!alone->Load(input.code) && input.required)
            {
                failed = &input;
                break;
            }
        }
        if (failed != nullptr)
            EXPECT_EQ(error, alone->GetLastError()) << "input " << failed->code;
        else if (row.directFailure && row.failure != nullptr)
            EXPECT_EQ(error, row.failure);
        else if (!row.directFailure)
        {
            // Position 0 from rfind with a start of 0 means that the text begins with this prefix.
            // The reason inside the brackets is left open, as it differs from row to row.
            EXPECT_EQ(error.rfind(L"Не загружен параметр: " + GetParameterTitle(row.code) + L" (", 0), 0u) << error;
        }
    }
}

TEST_F(DataSetTest, EveryCodeHasACaseOrIsRefusedAsUnknown)
{
    // The known codes that Load refuses as unknown. A code that gains a loader must leave this
    // set, and one that loses it must enter it, or the comparison below fails.
    const std::set<std::int32_t> withoutCase = {WAY_COORD,   KADR_COUNT,   OVRS2,        SHORT_GRADIENT,
                                                KN_LEFT,     KN_RIGHT,     PPR_WAY,      MID_LEVEL_HS,
                                                MID_CURV_HS, RA_TEMP_LEFT, RA_TEMP_RIGHT};
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    for (std::int32_t code = 1; code <= 266; ++code)
    {
        const bool loaded = dataSet->Load(code);
        // The text is judged by its ending, as the title in front of it varies. It counts only
        // together with a failed load, so a text read after a successful one does not matter.
        const bool unknown = dataSet->GetLastError().ends_with(L"(Неизвестный параметр)");
        EXPECT_EQ(!loaded && unknown, withoutCase.count(code) != 0) << code << " " << dataSet->GetLastError();
    }
    for (const VDerivedRow& row : GetDerivedRows())
    {
        // Comparing addresses also proves that no two rows share a code: the lookup would return
        // the same row for both, and one of them would not match.
        EXPECT_EQ(FindDerivedRow(row.code), &row);
        // An input outside the valid range or without a loader could never be brought in, so such
        // a row is caught here rather than at run time.
        for (const VDerivedInput& input : row.inputs)
            EXPECT_TRUE(input.code >= 1 && input.code <= 266 && withoutCase.count(input.code) == 0) << row.code;
    }
}

TEST_F(DataSetTest, UnloadAllDropsEveryLoadedCodeOnce)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    for (std::int32_t code : MEASURED)
        ASSERT_TRUE(d.Load(code));
    ASSERT_TRUE(d.Load(SPEED));
    const std::set<std::int32_t> dropped = d.Unload(VDataSet::ALL_CODES);
    for (std::int32_t code : MEASURED)
        EXPECT_EQ(dropped.count(code), 1u);
    // Several of these, such as GPS_TIME, HISTORY and OPTIONS, were never loaded in this test. The
    // returned set therefore names the codes that were reset, not just those that held data.
    for (std::int32_t code : {ABS_COORD, CORRUPT, SPEED, PSI_REAL, ANP_REAL, GPS_TIME, HISTORY, CURVE_MARKS, OPTIONS})
        EXPECT_EQ(dropped.count(code), 1u) << code;
    for (std::int32_t code = 1; code <= 266; ++code)
        EXPECT_FALSE(d.IsLoaded(code)) << code;
    // Entries that edits made are dropped too, whether or not the code has a member yet.
    d.MarkChanged(PLAN);
    d.MarkChanged(PROFILE_SLOPE_KM);
    EXPECT_EQ(d.Unload(VDataSet::ALL_CODES).count(PLAN), 1u);
    EXPECT_FALSE(d.IsLoaded(PLAN));
    EXPECT_FALSE(d.IsLoaded(PROFILE_SLOPE_KM));
    EXPECT_EQ(d.GetAbsCoord().GetCount(), 0u);
    EXPECT_FALSE(d.GetCorruptFlags().IsLoaded());
    // A code of no group drops nothing.
    EXPECT_TRUE(d.Unload(LINES).empty());
    EXPECT_TRUE(d.Unload(ANP_MODEL_PSP).empty());
    // Everything reads again.
    ASSERT_TRUE(d.Load(LEVEL));
    EXPECT_EQ(d.GetParameter(LEVEL).GetCount(), trip.frameCount);
}

TEST_F(DataSetTest, ChangedCodesAreMarkedForTheSave)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip, 2);
    ASSERT_TRUE(dataSet->Load(LEVEL));
    dataSet->MarkChanged(LEVEL);
    // COMMENT is marked without having been loaded. Marking alone makes it count as loaded, while
    // WIDTH, which nobody touched, stays unmarked.
    dataSet->MarkChanged(COMMENT);
    EXPECT_TRUE(dataSet->IsChanged(LEVEL));
    EXPECT_TRUE(dataSet->IsLoaded(COMMENT));
    EXPECT_FALSE(dataSet->IsChanged(WIDTH));
    // A repeated Load must not clear the mark, or an edit would be left out of the next save.
    ASSERT_TRUE(dataSet->Load(LEVEL));
    EXPECT_EQ(dataSet->GetChangedCodes(), (std::set<std::int32_t>{COMMENT, LEVEL}));
}

TEST_F(DataSetTest, MarkingACodeNeverLoadedLoadsItAndASecondMarkChangesNothing)
{
    // Works on a data set with no file at all, so the loaded state of PLAN can come from nowhere
    // but the mark.
    const auto dataSet = MakeDataSet();
    ASSERT_TRUE(dataSet);
    EXPECT_FALSE(dataSet->IsOpen());
    EXPECT_FALSE(dataSet->IsLoaded(PLAN));
    dataSet->MarkChanged(PLAN);
    EXPECT_TRUE(dataSet->IsLoaded(PLAN));
    EXPECT_TRUE(dataSet->IsChanged(PLAN));
    // The generation is taken after the first mark. Marking the same code again must leave it
    // alone, so code that watches it sees no change where none took place.
    const std::uint64_t generation = dataSet->GetLoadGeneration();
    dataSet->MarkChanged(PLAN);
    EXPECT_EQ(dataSet->GetLoadGeneration(), generation);
    EXPECT_EQ(dataSet->GetChangedCodes(), (std::set<std::int32_t>{PLAN}));
}

TEST_F(DataSetTest, CloseFileClosesAnOpenTripAndIsHarmlessWithout)
{
    const VSyntheticTrip trip = WriteTypical();
    const auto dataSet = MakeDataSet();
    // The first close has nothing to close and must simply leave the data set closed.
    dataSet->CloseFile();
    EXPECT_FALSE(dataSet->IsOpen());
    ASSERT_TRUE(dataSet->Open(VFileName(trip.fileName), 1)) << dataSet->GetLastError();
    dataSet->CloseFile();
    EXPECT_FALSE(dataSet->IsOpen());
    // A closed trip opens again.
    EXPECT_TRUE(dataSet->Open(VFileName(trip.fileName), 1)) << dataSet->GetLastError();
}

TEST_F(DataSetTest, TypedAccessRefusesCodesOfAnotherType)
{
    VDataSet d;
    // A typed read of the wrong kind and the beginning of the message it must give.
    struct VCase
    {
        std::function<void()> access;
        std::wstring message;
    };
    const std::vector<VCase> cases = {
        {[&] { d.GetParameter(ZAZOR_LEFT); }, L"Параметр ZAZOR_LEFT не может быть возвращен как VParameter"},
        {[&] { d.GetParameter(999); }, L"Параметр  не может быть возвращен как VParameter"},
        {[&] { d.GetDoubleParameter(LEVEL); }, L"Параметр LEVEL не может быть возвращен как VDoubleParameter"},
        {[&] { d.GetUlongParameter(GPS_TIME); }, L"Параметр GPS_TIME не может быть возвращен как VUlongParameter"},
        {[&] { d.GetPictureList(ZAZOR_LEFT); }, L"Параметр ZAZOR_LEFT не может быть возвращен как VPictureList"},
        {[&] { d.GetZazorList(PICTURES); }, L"Параметр PICTURES не может быть возвращен как VZazorList"},
    };
    for (const VCase& c : cases)
    {
        try
        {
            c.access();
            ADD_FAILURE() << "no exception";
        }
        catch (const VSimpleException& e)
        {
            // Only the first part is compared, as long as the expected message, so any details
            // that follow it in the description do not matter.
            EXPECT_EQ(e.GetDescription().substr(0, c.message.size()), c.message);
        }
    }
    // This getter is checked for std::runtime_error, apart from the table above, whose handler
    // expects VSimpleException.
    EXPECT_THROW(d.GetUgonList(LEVEL), std::runtime_error);
    EXPECT_EQ(&d.GetParameter(EQUIVALENT_CONICITY), &d.GetParameter(EQUIVALENT_CONICITY));
    EXPECT_TRUE(VDataSet::IsVParameterCode(EQUIVALENT_CONICITY));
    EXPECT_FALSE(VDataSet::IsVParameterCode(ZAZOR_LEFT));
}

// The members by code are made when first asked for: one taken before the others are made stays
// where it was with its values (the frame records keep such references), a member never asked for
// reads empty, and unloading a code resets its member alone.
TEST(DataSetTypedAccess, AMemberStaysWhereItIsWhileTheOthersAreMade)
{
    VDataSet d;
    // The references are taken before the other members exist. If making those moved the storage,
    // these would dangle, and the address checks below would show it.
    VParameter& level = d.CreateMeasured(LEVEL, 5, 2.0f);
    VTemplateParameter<double>& latitude = d.GetDoubleParameter(GPS_LATITUDE);
    VZazorList& leftGaps = d.GetZazorList(ZAZOR_LEFT);
    // Asks for each generic code once so that its member is made; the values do not matter. The
    // two per-speed codes are skipped because they throw without an entry.
    for (std::int32_t code = 1; code < VDataSet::ALL_CODES; ++code)
    {
        if (VDataSet::IsVParameterCode(code) && code != ANP_REAL && code != PSI_REAL)
            d.GetParameter(code);
    }
    for (std::int32_t code : {GPS_TIME, GPS_LONGITUDE, GPS_ALTITUDE})
        d.GetDoubleParameter(code);
    for (std::int32_t code : {ZAZOR_RIGHT, PPR_ZAZOR_LEFT, RA_ZAZOR_RIGHT, RAIL_LEN_LEFT})
        EXPECT_EQ(d.GetZazorList(code).GetCount(), 0u) << code;
    EXPECT_EQ(&d.GetParameter(LEVEL), &level);
    EXPECT_EQ(&d.GetDoubleParameter(GPS_LATITUDE), &latitude);
    EXPECT_EQ(&d.GetZazorList(ZAZOR_LEFT), &leftGaps);
    ASSERT_EQ(level.GetCount(), 5u);
    EXPECT_EQ(level.GetItem(4), 2.0f);
    EXPECT_EQ(d.GetUlongParameter(RIDE_TIME).GetCount(), 0u);
    EXPECT_EQ(d.GetPictureList(TRACKMEASURE).GetCount(), 0u);
    // A code without slopes of its own stands for the element slopes.
    EXPECT_EQ(&d.GetSlopeList(LEVEL), &d.GetSlopeList(PROFILE_SLOPE_ELEMENT));
    EXPECT_NE(&d.GetSlopeList(PROFILE_SLOPE_KM), &d.GetSlopeList(PROFILE_SLOPE_ELEMENT));

    // None of these three was loaded. Unloading them must not disturb LEVEL, whose five values are
    // checked straight after.
    d.Unload(WIDTH);
    d.Unload(ZAZOR_RIGHT);
    d.Unload(PROFILE_SLOPE_PK);
    EXPECT_TRUE(d.IsLoaded(LEVEL));
    EXPECT_EQ(d.GetParameter(LEVEL).GetCount(), 5u);
    d.Unload(LEVEL);
    EXPECT_FALSE(d.IsLoaded(LEVEL));
    EXPECT_EQ(d.GetParameter(LEVEL).GetCount(), 0u);
    // Unloading empties the member in place: the address is the same, so a reference held by other
    // code stays valid and reads as empty.
    EXPECT_EQ(&d.GetParameter(LEVEL), &level);
}

// A per-speed code without an entry for the category names the category in the details.
TEST(DataSetTypedAccess, MissingSpeedEntryNamesTheCategory)
{
    VDataSet d;
    // The beginning of the details for each per-speed code; the category name is appended to it in
    // the comparison.
    const std::pair<std::int32_t, std::wstring> cases[] = {
        {ANP_REAL, L"Фактическое Анп для скорости "}, {PSI_REAL, L"Скорость нарастания Анп для скорости "}};
    for (const auto& [code, details] : cases)
    {
        try
        {
            d.GetParameter(code, SPEED_FREIGHT);
            ADD_FAILURE() << "no exception for " << code;
        }
        catch (const VSimpleException& e)
        {
            // The message and the details are checked apart: the message is the same for both
            // codes, and the details carry what differs.
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), details + SpeedCategoryName(SPEED_FREIGHT));
        }
    }
}

// The slope lists by code; any other code is the element slope list.
TEST(DataSetTypedAccess, SlopeListOfAnyOtherCodeIsTheElementList)
{
    VDataSet d;
    VSlopeList& elements = d.GetSlopeList(PROFILE_SLOPE_ELEMENT);
    // An unknown code and a known one without slopes both come back to the same object. The result
    // is a reference, so writing through it changes the element slopes.
    EXPECT_EQ(&d.GetSlopeList(999), &elements);
    EXPECT_EQ(&d.GetSlopeList(LEVEL), &elements);
    EXPECT_NE(&d.GetSlopeList(PROFILE_SLOPE_KM), &elements);
    EXPECT_NE(&d.GetSlopeList(PROFILE_SLOPE_FICTION), &d.GetSlopeList(PROFILE_SLOPE_HPK));
}

TEST_F(DataSetTest, SourceChoicesFollowTheOptions)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    // Fixes the travelling direction first. With orientation 1 the automatic width choice in the
    // table below is expected to be WIDTH_BACK.
    ASSERT_EQ(d.GetCarOrientation(), 1);
    VDetectOptions& options = d.GetDetectOptions();

    const std::pair<const wchar_t*, std::int32_t> widths[] = {{L"ППР", PPR_WIDTH},
                                                              {L"спереди", WIDTH_FRONT},
                                                              {L"сзади", WIDTH_BACK},
                                                              {L"стандарт", WIDTH},
                                                              {L"авто", WIDTH_BACK}};
    // The options are changed on an open data set and the next question must reflect them, so the
    // source codes cannot be kept from an earlier answer.
    for (const auto& [value, code] : widths)
    {
        options.GetOption(L"WIDTH_SOURCE").SetValue(value);
        EXPECT_EQ(d.GetWidthSourceCode(), code) << code;
    }

    // One option value and the source codes expected from it for gaps, temperature and pictures on
    // both sides.
    struct VSided
    {
        const wchar_t* value;
        std::int32_t zazorLeft, zazorRight, temperatureLeft, temperatureRight, picture;
    };
    const VSided sided[] = {
        {L"стандарт", ZAZOR_LEFT, ZAZOR_RIGHT, TEMP_LEFT, TEMP_RIGHT, PICTURES},
        // The picture option does not allow "ППР" and falls back to its default.
        {L"ППР", PPR_ZAZOR_LEFT, PPR_ZAZOR_RIGHT, PPR_TEMP_LEFT, PPR_TEMP_RIGHT, PICTURES},
        {L"Радиоавионика", RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT, RA_TEMP_LEFT, RA_TEMP_RIGHT, RA_PICTURES},
    };
    for (const VSided& s : sided)
    {
        options.GetOption(L"ZAZOR_SOURCE").SetValue(s.value);
        options.GetOption(L"TEMPERATURE_SOURCE").SetValue(s.value);
        options.GetOption(L"PICTURE_SOURCE").SetValue(s.value);
        // Sides are told by sign: -1 is the left and 1 the right. The temperature is asked with 7
        // to show that a positive number other than 1 also means the right.
        EXPECT_EQ(d.GetZazorSourceCode(-1), s.zazorLeft);
        EXPECT_EQ(d.GetZazorSourceCode(1), s.zazorRight);
        EXPECT_EQ(d.GetTemperatureSourceCode(-1), s.temperatureLeft);
        EXPECT_EQ(d.GetTemperatureSourceCode(7), s.temperatureRight);
        EXPECT_EQ(d.GetPictureSourceCode(), s.picture);
        // JOINTS_LEFT is an alias. It returns the very list of the chosen source, so the addresses
        // are compared and not the contents.
        EXPECT_EQ(&d.GetZazorList(JOINTS_LEFT), &d.GetZazorList(s.zazorLeft));
        EXPECT_EQ(&d.GetRightZazorList(), &d.GetZazorList(s.zazorRight));
    }
    // Only the standard gauge is in the file.
    EXPECT_EQ(d.FindAvailableWidthCode(), WIDTH);
}

// The chosen source's list only once it is read: none before, none for an option naming no
// source, and none for the other source's list when only one is read.
TEST_F(DataSetTest, PictureListOfTheSourceOnceLoaded)
{
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 7);
    VPicture picture;
    const std::string bytes = "png";
    // The three bytes only stand in for image data. What the test reads back is the frame number
    // 40.
    picture.Set(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), L"image/png", 40, 1, VTime(), 1);
    spec.pictureBlocks[228] = {picture};
    auto dataSet = OpenTrip(WriteTrip("pictures.t6f", spec));
    VDataSet& d = *dataSet;
    VOption& source = d.GetDetectOptions().GetOption(L"PICTURE_SOURCE");
    source.SetValue(L"стандарт");
    // Null keeps a source that was not read apart from one read and found empty.
    EXPECT_EQ(d.GetPictureListOfSource(), nullptr) << "not read yet";

    ASSERT_TRUE(d.Load(PICTURES));
    ASSERT_EQ(d.GetPictureListOfSource(), &d.GetPictureList(PICTURES));
    ASSERT_EQ(d.GetPictureListOfSource()->GetCount(), 1u);
    EXPECT_EQ(d.GetPictureListOfSource()->GetItem(0).frameIndex, 40);

    source.SetValue(L"Радиоавионика");
    EXPECT_EQ(d.GetPictureListOfSource(), nullptr) << "the video complex's list is not read";

    // The value has to be allowed before it is set, as an option falls back to its default for a
    // value it does not allow.
    source.AddAllowedValue(L"нет").SetValue(L"нет");
    ASSERT_EQ(d.GetPictureSourceCode(), 0);
    EXPECT_EQ(d.GetPictureListOfSource(), nullptr) << "no source, though a list is read";
}

TEST_F(DataSetTest, BlockTimesAndCounts)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    EXPECT_EQ(d.GetBlockRecordCount(LEVEL), static_cast<std::int64_t>(trip.frameCount));
    EXPECT_EQ(d.GetBlockRecordCount(CORRUPT_BLOCK), static_cast<std::int64_t>(trip.frameCount));
    // -1 serves both for a block missing in the file and for a code that has no block type, such
    // as the computed MID_LEVEL. A count of 0 is thus kept for a block that is there.
    EXPECT_EQ(d.GetBlockRecordCount(TEMP_LEFT), -1) << "no block";
    EXPECT_EQ(d.GetBlockRecordCount(MID_LEVEL), -1) << "no block type";
    EXPECT_EQ(d.GetParameterTime(LEVEL).ToTimeT(), trip.endTime.ToTimeT());
    EXPECT_TRUE(d.GetParameterTime(TEMP_LEFT).IsEmpty());
    EXPECT_TRUE(d.GetParameterTime(MID_LEVEL).IsEmpty());
    EXPECT_TRUE(d.FileHasParameter(WIDTH));
    EXPECT_FALSE(d.FileHasParameter(WIDTH_FRONT));
    // Drops the coordinate so that GetFrameCount has to load it again by itself; the two checks
    // that follow show the count and the coordinate's loaded state.
    d.Unload(ABS_COORD);
    EXPECT_EQ(d.GetAbsCoord().GetCount(), 0u);
    EXPECT_EQ(d.GetFrameCount(), trip.frameCount);
    EXPECT_TRUE(d.IsLoaded(ABS_COORD));
    // Without a file there is nothing to load the count from, and the answer is 0 rather than an
    // exception.
    EXPECT_EQ(VDataSet().GetFrameCount(), 0u);
}

// The file's last block cut off by the file's end (a write cut short) cannot be mapped: its count
// and time are answered as for a missing block.
TEST_F(DataSetTest, BlockCutOffByTheFilesEndHasNoCountOrTime)
{
    const VSyntheticTrip trip = WriteTypical();
    std::uint32_t lastType = 0;
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ);
        // Read from the copy of the header that the file keeps for each block, by index, without
        // loading the block's data.
        lastType = file.GetBlockInfo(file.GetBlockCount() - 1)->headerCopy.blockType;
    }
    const std::int32_t code = GetParameterCodeByBlockType(static_cast<std::int32_t>(lastType));
    // The count and the time are asked by parameter code, so the last block must belong to a known
    // one for the test to say anything.
    ASSERT_NE(code, 0);
    DamageTripBlock(trip.fileName, lastType, VBlockDamage::Cut);
    auto dataSet = OpenTrip(trip);
    ASSERT_TRUE(dataSet->IsOpen());
    // Starts at 0, so the -1 expected below can come only from the call.
    std::int64_t count = 0;
    EXPECT_NO_THROW(count = dataSet->GetBlockRecordCount(code));
    EXPECT_EQ(count, -1);
    VTime time;
    EXPECT_NO_THROW(time = dataSet->GetParameterTime(code));
    EXPECT_TRUE(time.IsEmpty());
}

TEST_F(DataSetTest, StoredListsLoadUnloadAndReload)
{
    const VSyntheticTrip trip = WriteTypical();
    const std::size_t frames = trip.frameCount;
    // -1 marks a frame without a gap, and 8.0 is set at frames 100, 1100, 2100 and so on. The
    // first item read back must be frame 100 with value 8.
    std::vector<float> channel(frames, -1.0f);
    for (std::size_t i = 100; i < frames; i += 1000)
        channel[i] = 8.0f;
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VZazorList gaps;
        gaps.FromChannel(channel, nullptr);
        // The same list is saved under three block types, so that the left list of each source can
        // be loaded and their counts compared.
        for (std::int32_t type : {113, 279, 295})
            ASSERT_TRUE(gaps.SaveBlock(file, type));
        VHistory history;
        ASSERT_TRUE(history.AddText(file, L"Запись"));
        ASSERT_TRUE(history.Save(file));
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;

    struct VCase
    {
        std::int32_t code;
        std::function<std::size_t()> count;
    };
    const std::vector<VCase> cases = {
        {ZAZOR_LEFT, [&] { return d.GetZazorList(ZAZOR_LEFT).GetCount(); }},
        {PPR_ZAZOR_LEFT, [&] { return d.GetZazorList(PPR_ZAZOR_LEFT).GetCount(); }},
        {HISTORY, [&] { return d.GetHistory().GetCount(); }},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(d.Load(c.code)) << d.GetLastError();
        const std::size_t count = c.count();
        EXPECT_GT(count, 0u);
        // Unloading a list drops it alone and empties its member; the reload must bring back the
        // same number of items.
        EXPECT_EQ(d.Unload(c.code), std::set<std::int32_t>{c.code});
        EXPECT_FALSE(d.IsLoaded(c.code));
        EXPECT_EQ(c.count(), 0u);
        ASSERT_TRUE(d.Load(c.code));
        EXPECT_EQ(c.count(), count);
    }
    // The gap list read with the trip's flags: a gap on a corrupt gauge frame stays sound, as
    // gaps have no bit of their own.
    EXPECT_TRUE(d.IsLoaded(CORRUPT));
    EXPECT_EQ(d.GetZazorList(ZAZOR_LEFT).GetItem(0).frameIndex, 100u);
    EXPECT_EQ(d.GetZazorList(ZAZOR_LEFT).GetItem(0).value, 8.0f);

    // The outside system's list is read without flags; the alias loads the chosen source.
    d.GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"Радиоавионика");
    ASSERT_TRUE(d.Load(JOINTS_LEFT));
    EXPECT_TRUE(d.IsLoaded(RA_ZAZOR_LEFT));
    // The alias is never entered as loaded. Code that asks IsLoaded has to use the code of the
    // source, here RA_ZAZOR_LEFT.
    EXPECT_FALSE(d.IsLoaded(JOINTS_LEFT));
    EXPECT_EQ(d.GetZazorList(JOINTS_LEFT).GetCount(), d.GetZazorList(ZAZOR_LEFT).GetCount());
    EXPECT_FALSE(d.Load(ZAZOR_RIGHT_FROM_CONFIG));
    // The error names the right list of the chosen source and not the alias that was asked for,
    // which tells the reader which block is missing.
    EXPECT_EQ(d.GetLastError(), LoadError(RA_ZAZOR_RIGHT, MISSING));
}

// Older line marks stored by way coordinate are placed by the a-priori information stored in the
// file with them, even when the working one was built anew with other kilometres.
TEST_F(DataSetTest, OlderLineMarksArePlacedByTheStoredAprinfo)
{
    constexpr std::size_t MARK_FRAME = 1000;
    VWayCoord way;
    {
        auto first = OpenTrip(WriteTypical());
        ASSERT_TRUE(first->Load(ABS_COORD));
        // Takes the way coordinate of frame 1000 by the stored numbering. The trip written later
        // has the same name, length and second argument and differs only by its added record
        // block, so the coordinate is meant for the same frame.
        way = first->GetStoredAprinfo().GetRealCoord(first->GetAbsCoord().GetItem(MARK_FRAME));
    }
    // The same trip with one group of one mark: a 44-byte head with the count at 32, a 12-byte
    // entry with the km at 4 and the metres at 8.
    VSyntheticRecordBlock group{12, 0, std::string(44 + 12, '\0')};
    const std::uint32_t count = 1;
    // The fields are copied at byte offsets instead of through a struct, so the layout is exactly
    // the one described above, free of padding.
    std::memcpy(group.bytes.data() + 32, &count, 4);
    std::memcpy(group.bytes.data() + 44 + 4, &way.km, 4);
    std::memcpy(group.bytes.data() + 44 + 8, &way.m, 4);
    VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 7);
    spec.recordBlocks[22] = group;
    auto dataSet = OpenTrip(WriteTrip("typical.t6f", spec));
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    const VTemplateParameter<double>& x = dataSet->GetAbsCoord();
    VAprinfo& working = dataSet->GetAprinfo();
    // Numbers the same ride from 500 km further on. If the marks were placed by this working
    // information, the kilometre of the mark would not fall on frame 1000.
    ASSERT_TRUE(working.MakeManual(x.GetItem(0), x.GetItem(x.GetCount() - 1), way.km + 500));
    dataSet->SetLoaded(APRINFO);

    ASSERT_TRUE(dataSet->Load(LINE_MARKS)) << dataSet->GetLastError();
    const VLineMarkList& marks = dataSet->GetLineMarks();
    ASSERT_EQ(marks.GetCount(), 1u);
    // One frame of tolerance, as the way there and back through kilometres and metres may land on
    // a neighbouring frame.
    EXPECT_NEAR(double(marks.GetItem(0).frameIndex), double(MARK_FRAME), 1.0);
}

// A file without an a-priori block: the marks stored by frame load all the same, the older groups
// stored by way coordinate have nothing to be placed by and are refused.
TEST_F(DataSetTest, LineMarksOfAFileWithoutAprinfo)
{
    // A current record: frame 1000, kind 3, then zeros. An older group of one mark at km 100.
    std::string current(64, '\0');
    const std::uint32_t frame = 1000;
    const std::uint32_t kind = 3;
    std::memcpy(current.data(), &frame, 4);
    std::memcpy(current.data() + 4, &kind, 4);
    std::string older(44 + 12, '\0');
    const std::uint32_t count = 1;
    const std::int32_t km = 100;
    std::memcpy(older.data() + 32, &count, 4);
    std::memcpy(older.data() + 44 + 4, &km, 4);
    // The record block to store and whether it should load. The version is 2 for the record kept
    // by frame and 0 for the group kept by way coordinate, and it also makes the file name unique.
    const struct
    {
        VSyntheticRecordBlock block;
        bool loads;
    } cases[] = {{{64, 2, current}, true}, {{12, 0, older}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block.version);
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 7);
        spec.recordBlocks[22] = c.block;
        // The empty list leaves out the a-priori blocks. Open then answers false, which OpenTrip
        // passes over, and the next lines check the state directly.
        auto dataSet = OpenTrip(WriteTrip("marks" + std::to_string(c.block.version) + ".t6f", spec, {}));
        ASSERT_FALSE(dataSet->HasStoredAprinfo());
        ASSERT_TRUE(dataSet->Load(ABS_COORD)) << dataSet->GetLastError();
        // Taken before the load on purpose: the list is filled in place, so the reference shows
        // the result of either outcome.
        const VLineMarkList& marks = dataSet->GetLineMarks();
        if (c.loads)
        {
            ASSERT_TRUE(dataSet->Load(LINE_MARKS)) << dataSet->GetLastError();
            ASSERT_EQ(marks.GetCount(), 1u);
            EXPECT_EQ(marks.GetItem(0).frameIndex, 1000u);
        }
        else
        {
            EXPECT_FALSE(dataSet->Load(LINE_MARKS));
            // The reason is read from the list's own status, which tells of a needed parameter
            // that is not loaded and not of a missing block.
            EXPECT_EQ(marks.GetStatus(), L"Необходимый параметр не загружен");
            EXPECT_EQ(marks.GetCount(), 0u);
        }
    }
}

// Codes that are read from a block of their own which the typical trip does not hold. Each must
// name itself in the error, not an alias or an input.
TEST_F(DataSetTest, StoredCodesWithoutTheirBlockFailWithTheReadersReason)
{
    const VSyntheticTrip trip = WriteTypical();
    auto dataSet = OpenTrip(trip);
    const std::int32_t codes[] = {
        COMMENT,           OPTIONS,      DPP,           OP_MARKS,       MAG_ZAZOR,      UGON_LEFT,
        UGON_RIGHT,        RFID,         LINE_MARKS,    SIDEWAYS,       CURVE_MARKS,    MODEL_CURVES,
        PROF_MARKS,        CONTROL_AREA, ZAZOR_RIGHT,   MAG_ZAZOR_LEFT, RAIL_LEN_LEFT,  HAND_CORRUPT_BLOCK,
        PICTURES,          PPR_GRAPH,    PPR_FILE_CODE, PPR_DPP,        HEADER_ADDON,   TRACKMEASURE,
        REPAIR_ESTIMATION, BEACONS_LEFT, SLEEPERS,      RA_SYSCOORD,    LOCAL_TIME,     RIDE_TIME,
        RA_ZAZOR_RIGHT,    RA_PICTURES,  RA_RAILGAP,    GPS_STATUS,     LSF_INDEX_RIGHT,
        ZEROLINE_PLAN,     ZEROLINE_LEVEL, ZEROLINE_RICH_LEFT, ZEROLINE_RICH_RIGHT};
    for (std::int32_t code : codes)
    {
        EXPECT_FALSE(dataSet->Load(code)) << code;
        EXPECT_EQ(dataSet->GetLastError(), LoadError(code, MISSING)) << code;
        EXPECT_FALSE(dataSet->IsLoaded(code));
    }
}

TEST_F(DataSetTest, WiredDerivedRowsComputeTheirParameters)
{
    const VSyntheticTrip trip = WriteTypical();
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        const std::pair<std::int32_t, float> channels[] = {
            {USK_BUKS_X_LEFT, 3}, {USK_BUKS_Y_LEFT, 4}, {USK_BUKS_Z_LEFT, 12}, {USK_BUKS_X_RIGHT, 1}};
        for (const auto& [code, value] : channels)
        {
            VParameter channel;
            channel.Create(trip.frameCount, 1, value);
            ASSERT_TRUE(channel.Save(file, GetParameterBlockType(code)));
        }
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    ASSERT_TRUE(d.Load(USK_BUKS_SUM_LEFT)) << d.GetLastError();
    const VParameter& sum = d.GetParameter(USK_BUKS_SUM_LEFT);
    ASSERT_EQ(sum.GetCount(), trip.frameCount);
    // The first and the last frame are both compared with 13, so a computation that stops short of
    // the end is noticed.
    EXPECT_EQ(sum.GetItem(0), 13.0f);
    EXPECT_EQ(sum.GetItem(trip.frameCount - 1), 13.0f);
    EXPECT_FALSE(sum.IsCorrupt(0));
    // The right side lacks its Y channel: the required input stops the case with its text.
    EXPECT_FALSE(d.Load(USK_BUKS_SUM_RIGHT));
    // Y is the first input missing on the right. The error names that input and not the sum that
    // was asked for.
    EXPECT_EQ(d.GetLastError(), LoadError(USK_BUKS_Y_RIGHT, MISSING));
    // TIMESTAMP is computed from the speed and the coordinate.
    ASSERT_TRUE(d.Load(TIMESTAMP)) << d.GetLastError();
    EXPECT_TRUE(d.IsLoaded(SPEED));
    EXPECT_EQ(d.GetParameter(TIMESTAMP).GetCount(), trip.frameCount);
    // The getter by code and the named getter must give one object, or a change made through one
    // would not be seen through the other.
    EXPECT_EQ(&d.GetParameter(TIMESTAMP), &d.GetTimestamp());
    EXPECT_GT(d.GetParameter(TIMESTAMP).GetItem(trip.frameCount - 1), 0.0f);

    // Unloaded with the derived floats, computed again on the next request.
    EXPECT_EQ(d.Unload(USK_BUKS_SUM_LEFT), std::set<std::int32_t>{USK_BUKS_SUM_LEFT});
    EXPECT_EQ(d.GetParameter(USK_BUKS_SUM_LEFT).GetCount(), 0u);
    ASSERT_TRUE(d.Load(USK_BUKS_SUM_LEFT));
    EXPECT_EQ(d.GetParameter(USK_BUKS_SUM_LEFT).GetItem(5), 13.0f);
}

TEST_F(DataSetTest, CompoundReadsOfFrames)
{
    const VSyntheticTrip trip = WriteTypical();
    const std::size_t frames = trip.frameCount;
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VTemplateParameter<double> latitude;
        // The latitude is put in the file but not loaded at first, so the test can tell a getter
        // that loads by itself from one that does not.
        latitude.Create(frames, 1, 56.5);
        ASSERT_TRUE(latitude.Save(file, GetParameterBlockType(GPS_LATITUDE)));
        VTemplateParameter<unsigned int> dpp;
        dpp.Create(frames, 1, 77u);
        ASSERT_TRUE(dpp.Save(file, 211));
        VMultiData store;
        store.SetString(L"ключ", L"значение");
        ASSERT_TRUE(store.Save(file, GetParameterBlockType(REPAIR_ESTIMATION)));
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;

    // GetPoint loads nothing itself and throws when the parameter is not in memory. Callers have
    // to load it first.
    EXPECT_THROW(d.GetPoint(LEVEL, 0), VSimpleException) << "LEVEL is not loaded";
    ASSERT_TRUE(d.Load(LEVEL));
    ASSERT_TRUE(d.Load(DPP));
    const VSyntheticCorruptPlace& corrupt = trip.corrupt.front();
    ASSERT_TRUE(d.Load(corrupt.corrupt.code));
    // Uses the first frame of a corrupt place, so that the corrupt flag of the point is known to
    // be set. The DPP count of 77 comes from the channel written above.
    const VPoint point = d.GetPoint(corrupt.corrupt.code, corrupt.first);
    EXPECT_EQ(point.GetCoordinate(), d.GetAbsCoord().GetItem(corrupt.first));
    EXPECT_EQ(point.GetValue(), d.GetParameter(corrupt.corrupt.code).GetItem(corrupt.first));
    EXPECT_TRUE(point.GetCorrupt());
    EXPECT_EQ(point.GetDpp(), 77);
    EXPECT_EQ(point.GetLatitude(), 0.0) << "GNSS not loaded";

    // The GNSS point loads what the file holds and tells what it lacks.
    const VGpsPoint gps = d.GetGpsPoint(trip.CoordinateOf(10));
    EXPECT_TRUE(gps.hasLatitude);
    EXPECT_EQ(gps.latitude, 56.5);
    EXPECT_FALSE(gps.hasLongitude);
    EXPECT_FALSE(gps.hasAltitude);
    EXPECT_TRUE(d.IsLoaded(GPS_LATITUDE));
    // 100 before the first frame lies outside the ride, so there is no latitude, although the
    // channel is loaded by now.
    EXPECT_FALSE(d.GetGpsPoint(trip.CoordinateOf(0) - 100).hasLatitude) << "before the trip";

    // A parameter correlates with itself over its sound frames; different counts give 0.
    EXPECT_NEAR(d.GetCorrelation(LEVEL, LEVEL), 1.0, 1e-9);
    // TEMP_LEFT was never loaded and has no values, so its count differs from that of LEVEL, and
    // the answer is 0 instead of an error.
    EXPECT_EQ(d.GetCorrelation(LEVEL, TEMP_LEFT), 0.0);

    const VMultiData store = d.GetMultiData(REPAIR_ESTIMATION);
    EXPECT_EQ(store.GetString(L"ключ", L""), L"значение");
    try
    {
        d.GetMultiData(RA_RAILGAP);
        ADD_FAILURE() << "no block";
    }
    catch (const VSimpleException& e)
    {
        // The description is the message and the details joined by a space, and the details are
        // the title of the code.
        EXPECT_EQ(e.GetDescription(), MISSING + L" " + GetParameterTitle(RA_RAILGAP));
    }
    EXPECT_THROW(VDataSet().GetMultiData(REPAIR_ESTIMATION), VSimpleException);

    // No joint-bar marks: no shift.
    EXPECT_EQ(d.FindPprZazorShift(PPR_ZAZOR_LEFT, 5), 0);
}

TEST_F(DataSetTest, KeyValueBlocksAreToldByTheirHeaderFlag)
{
    const VSyntheticTrip trip = WriteTypical();
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        // Five entries in the block header, three records in the store.
        VMultiData store;
        store.SetRecCount(3);
        // Four values and the record count make the five entries. Asking the block for its count
        // must give the 3 set here, not 5 and not 4.
        for (int i = 0; i < 4; ++i)
            store.SetInt(MakeMultiDataKey(L"", std::uint64_t(i), L"km"), i);
        ASSERT_TRUE(store.Save(file, GetParameterBlockType(REPAIR_ESTIMATION)));
        // A block whose header records both times as empty.
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        // Matches the single byte of data passed to AddBlock; the size in the header and the data
        // have to agree.
        header.storedSize = 1;
        header.blockType = std::uint32_t(GetParameterBlockType(TEMP_LEFT));
        header.flags = BLOCK_FLAG_BEGIN_TIME | BLOCK_FLAG_END_TIME;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        file.AddBlock(&header, "x");
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    EXPECT_EQ(d.GetBlockRecordCount(REPAIR_ESTIMATION), 3);
    // The key made from an empty name, index 3 and the field km reads as 3.km, and the loop stored
    // the index as the value.
    EXPECT_EQ(d.GetMultiData(REPAIR_ESTIMATION).GetInt(L"3.km", -1), 3);
    EXPECT_EQ(d.GetBlockRecordCount(LEVEL), static_cast<std::int64_t>(trip.frameCount));
    try
    {
        d.GetMultiData(LEVEL);
        ADD_FAILURE() << "a block of values";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Параметр LEVEL не может быть возвращен как VMultiData");
        EXPECT_EQ(e.GetDetails(), L"");
    }
    // The refused block is released: the values still load.
    EXPECT_TRUE(d.Load(LEVEL)) << d.GetLastError();

    // A block without times takes the creation time of the trip file.
    ASSERT_FALSE(d.GetCreationTime().IsEmpty());
    EXPECT_EQ(d.GetParameterTime(TEMP_LEFT).ToTimeT(), d.GetCreationTime().ToTimeT());
}

// With a range of 5, a shift of 3 fits all four gaps (100 and 103, 1100 and 1103, 2100 and 2103,
// 3100 and 3103), while -2 fits one (100 and 98). The shift with the most matches wins, so 3 is
// expected.
TEST_F(DataSetTest, PprGapShiftAgainstJointBarMarks)
{
    const VSyntheticTrip trip = WriteTypical();
    std::vector<float> channel(trip.frameCount, -1.0f);
    const std::vector<std::size_t> gapFrames = {100, 1100, 2100, 3100};
    for (std::size_t frame : gapFrames)
        channel[frame] = 6.0f;
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VZazorList gaps;
        gaps.FromChannel(channel, nullptr);
        ASSERT_TRUE(gaps.SaveBlock(file, 279));
        // Left joint-bar marks 3 frames after every gap, one more 2 frames before the first, and
        // a right one that must not count.
        VOpMark leftBar;
        leftBar.flags[13] = true;
        VOpMark rightBar;
        rightBar.flags[14] = true;
        // Pairs of frame and flag word, eight bytes each, which is the element size given to the
        // block below. They are listed by rising frame, from 98 to 4000.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> marks = {{98, leftBar.GetFileWord()}};
        for (std::size_t frame : gapFrames)
            marks.emplace_back(static_cast<std::uint32_t>(frame + 3), leftBar.GetFileWord());
        marks.emplace_back(4000, rightBar.GetFileWord());
        VDataBlock block;
        ASSERT_TRUE(block.Create(21, ELEMENT_USER_DEFINED, marks.size() * 8, marks.size(), 8, 1, false, false));
        std::memcpy(block.GetData(), marks.data(), marks.size() * 8);
        ASSERT_TRUE(block.Save(file));
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    ASSERT_TRUE(d.Load(PPR_ZAZOR_LEFT));
    ASSERT_TRUE(d.Load(OP_MARKS)) << d.GetLastError();
    // Four marks after the gaps plus the one at frame 98 and the right-hand one at 4000 make six;
    // the right one is read like the others but has no part in the left shift.
    EXPECT_EQ(d.GetOpMarks().GetCount(), gapFrames.size() + 2);
    EXPECT_EQ(d.FindPprZazorShift(PPR_ZAZOR_LEFT, 5), 3);
    // A range of 2 shuts out the marks three frames away, so frame 98 against the gap at 100 is
    // all that remains and gives -2.
    EXPECT_EQ(d.FindPprZazorShift(PPR_ZAZOR_LEFT, 2), -2) << "the only match within the range";
    // With a range of 0 a mark would have to lie on the gap frame itself; none does, and no match
    // means no shift.
    EXPECT_EQ(d.FindPprZazorShift(PPR_ZAZOR_LEFT, 0), 0);
    // PPR_ZAZOR_RIGHT was never loaded. The call takes the empty list as it is and answers 0.
    EXPECT_EQ(d.FindPprZazorShift(PPR_ZAZOR_RIGHT, 5), 0) << "an empty list";
    EXPECT_EQ(d.FindJointBarShift(PPR_ZAZOR_LEFT, 5), 3);
    EXPECT_EQ(d.FindJointBarShift(PPR_ZAZOR_LEFT, 2), -2);
    EXPECT_EQ(d.FindJointBarShift(PPR_ZAZOR_RIGHT, 5), 0);
    EXPECT_EQ(d.Unload(OP_MARKS), std::set<std::int32_t>{OP_MARKS});
    EXPECT_EQ(d.GetOpMarks().GetCount(), 0u);
    ASSERT_TRUE(d.Load(OP_MARKS));
    EXPECT_EQ(d.GetOpMarks().GetCount(), gapFrames.size() + 2);
}

// A channel the file did not hold, made in the data set: one whose flags the trip's corrupt words
// keep saves its flags with them, another only its values.
TEST_F(DataSetTest, CreatedMeasuredChannelsSaveTheirFlags)
{
    const VSyntheticTrip trip = WriteTypical();
    {
        auto dataSet = OpenTrip(trip, 2);
        // Makes sure the channel is really new to the file, so its block can come from nothing but
        // the save below.
        ASSERT_FALSE(dataSet->FileHasParameter(NER_SHORT_LEFT));
        VParameter& ner = dataSet->CreateMeasured(NER_SHORT_LEFT, trip.frameCount, 7.0f);
        EXPECT_TRUE(dataSet->IsLoaded(NER_SHORT_LEFT));
        // The flag goes into the corrupt words shared by the channels, and for that reason CORRUPT
        // is marked along with the two channels. Left unmarked, the words would not be among the
        // codes to write.
        ner.SetCorrupt(5, true);
        VParameter& temperature = dataSet->CreateMeasured(PPR_TEMP_LEFT, trip.frameCount, 250.0f);
        temperature.GetItem(3) = 21.5f;
        for (const std::int32_t code : {NER_SHORT_LEFT, PPR_TEMP_LEFT, CORRUPT})
            dataSet->MarkChanged(code);
        ASSERT_TRUE(dataSet->Save()) << dataSet->GetLastError();
    }
    auto stored = OpenTrip(trip);
    ASSERT_TRUE(stored->Load(NER_SHORT_LEFT)) << stored->GetLastError();
    ASSERT_TRUE(stored->Load(PPR_TEMP_LEFT)) << stored->GetLastError();
    const VParameter& ner = stored->GetParameter(NER_SHORT_LEFT);
    ASSERT_EQ(ner.GetCount(), trip.frameCount);
    EXPECT_EQ(ner.GetItem(0), 7.0f);
    // Frames 4 and 6 are checked beside 5, so a flag stored one frame off or spread to its
    // neighbours is caught.
    EXPECT_TRUE(ner.IsCorrupt(5));
    EXPECT_FALSE(ner.IsCorrupt(4));
    EXPECT_FALSE(ner.IsCorrupt(6));
    EXPECT_EQ(stored->GetParameter(PPR_TEMP_LEFT).GetItem(3), 21.5f);
    EXPECT_EQ(stored->GetParameter(PPR_TEMP_LEFT).GetItem(4), 250.0f);
    // APRINFO is not a measured channel, and the call refuses it with an exception instead of
    // making a member.
    EXPECT_THROW(stored->CreateMeasured(APRINFO, 10, 0.0f), VSimpleException);
}

TEST_F(DataSetTest, StoredOptionsChooseTheSources)
{
    const VSyntheticTrip trip = WriteTypical();
    {
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VTextBlock options;
        // The first line is a comment that carries the group, the title and the allowed values,
        // and the second sets the option. The value chosen must be one of those allowed.
        options.SetText(L"// Источники данных : Зазоры [стандарт;ППР;Радиоавионика]\nZAZOR_SOURCE=ППР\n");
        ASSERT_TRUE(options.Save(file, 221));
    }
    auto dataSet = OpenTrip(trip);
    VDataSet& d = *dataSet;
    // The stored options have no effect until OPTIONS is loaded, so the standard source still
    // answers here. Loading them is what changes the choice.
    EXPECT_EQ(d.GetZazorSourceCode(-1), ZAZOR_LEFT);
    ASSERT_TRUE(d.Load(OPTIONS)) << d.GetLastError();
    EXPECT_NE(d.GetOptionsText().GetText().find(L"ZAZOR_SOURCE=ППР"), std::wstring::npos);
    EXPECT_EQ(d.GetZazorSourceCode(-1), PPR_ZAZOR_LEFT);
    EXPECT_EQ(&d.GetLeftZazorList(), &d.GetZazorList(PPR_ZAZOR_LEFT));
    EXPECT_EQ(d.Unload(OPTIONS), std::set<std::int32_t>{OPTIONS});
    EXPECT_EQ(d.GetOptionsText().GetText(), L"");
    ASSERT_TRUE(d.Load(OPTIONS));
}

// The second argument picks the beginning of the text: 0, 1 and 2 have their own, and 7 falls to
// the general one. An empty reason leaves out the colon as well, so no text ends in a bare
// separator.
TEST(DataSetTexts, ParameterErrorTexts)
{
    const std::wstring title = GetParameterTitle(LEVEL);
    EXPECT_EQ(NotLoadedMessage(LEVEL), L"Не загружен параметр: " + title);
    EXPECT_EQ(VDataSet::FormatLoadError(LEVEL, L""), L"Не загружен параметр: " + title);
    EXPECT_EQ(FormatParameterError(LEVEL, 0, L"причина"), L"Ошибка инициализации блока " + title + L": причина");
    EXPECT_EQ(FormatParameterError(LEVEL, 1, L""), L"Ошибка загрузки параметра " + title);
    EXPECT_EQ(FormatParameterError(LEVEL, 2, L"x"), L"Ошибка копирования параметра " + title + L": x");
    EXPECT_EQ(FormatParameterError(LEVEL, 7, L""), L"Ошибка обработки параметра (общая) " + title);
}

// Saving

class DataSetSaveTest : public DataSetTest
{
protected:
    static constexpr float EDITED_COURSE = 123.5f;

    // Edits of a few codes and of the header as a correction makes them; false when a code
    // cannot be loaded.
    static bool Edit(VDataSet& d)
    {
        for (std::int32_t code : {KURS, RICH_RIGHT, SPEED})
        {
            if (!d.Load(code))
                return false;
            d.MarkChanged(code);
        }
        d.GetParameter(KURS).GetItem(5) = EDITED_COURSE;
        // Adds to the value instead of setting it, so a second round on an already edited file
        // still has something new to write.
        d.GetParameter(RICH_RIGHT).GetItem(7) += 1;
        d.GetParameter(SPEED).GetItem(0) = 42;
        // The setters of the car and ride properties mark HEADER_ADDON by themselves;
        // FailedWriteLeavesTheFileAsItWasAndEveryCodeMarked finds that mark though nothing here
        // sets it.
        d.SetCarInfo(L"ПС-1", L"17", L"V-9", L"Завод", L"Модель", L"Иванов", L"Петров");
        d.SetRideIds({L"m1", L"r1", L"s1"});
        d.SetCarNumber(L"ВИК-77");
        d.SetRoadNumber(L"28");
        d.SetMoveDirection(-1);
        // LINES and PROFILE behave differently in a save: LINES loses its mark, whereas PROFILE
        // has no writer and keeps it.
        d.MarkChanged(LINES);
        d.MarkChanged(PROFILE);
        return true;
    }

    // The stored bytes (header and data) of the first block of the type; empty when absent.
    static std::string BlockBytes(const std::wstring& path, std::uint32_t type)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        const std::int64_t n = file.FindBlock(type, 0);
        if (n < 0)
            return std::string();
        const VBlockInfo* info = file.LoadBlock(static_cast<std::uint64_t>(n));
        std::string bytes(reinterpret_cast<const char*>(info->header), info->header->headerSize);
        bytes.append(reinterpret_cast<const char*>(info->data), info->header->storedSize);
        return bytes;
    }

    // Lists the block types in file order, so a test can tell from the end of the list what was
    // written last.
    static std::vector<std::uint32_t> BlockTypes(const std::wstring& path)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        std::vector<std::uint32_t> types;
        for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
            types.push_back(file.GetBlockInfo(n)->headerCopy.blockType);
        return types;
    }

    // Shows whether a save left a temporary file behind. The order of directory entries is not
    // defined, so a caller expecting more than one name has to sort them.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The trip holds what Edit made of it.
    static void ExpectEdited(const VSyntheticTrip& trip)
    {
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1)) << d.GetLastError();
        ASSERT_TRUE(d.Load(KURS)) << d.GetLastError();
        EXPECT_EQ(d.GetParameter(KURS).GetItem(5), EDITED_COURSE);
        ASSERT_TRUE(d.Load(SPEED));
        EXPECT_EQ(d.GetParameter(SPEED).GetItem(0), 42);
        EXPECT_EQ(d.GetCarNumber(), L"ВИК-77");
        EXPECT_EQ(d.GetRoadNumber(), L"28");
        EXPECT_EQ(d.GetMoveDirection(), -1);
        EXPECT_EQ(d.GetVps(), L"ПС-1");
        EXPECT_EQ(d.GetBoardNumber(), L"17");
        EXPECT_EQ(d.GetChief(), L"Иванов");
        EXPECT_EQ(d.GetAccompanied(), L"Петров");
        // The identities went along with the properties that were marked changed.
        EXPECT_EQ(d.GetSessionId(), L"s1");
        EXPECT_EQ(d.GetRideId(), L"r1");
        EXPECT_EQ(d.GetMachineId(), L"m1");
        EXPECT_EQ(d.GetHeader().GetFrameCount(), trip.frameCount);
        // The way section kept in the header must equal the one worked out from the file's data,
        // which shows that the save brought the header up to date.
        EXPECT_EQ(d.GetHeader().GetStoredWaySection(), d.GetWaySection());
        // Numbered by the information stored in the trip.
        EXPECT_EQ(d.GetWaySection(), d.GetStoredAprinfo().GetRealSection(lix::interval<double>(
                                         trip.CoordinateOf(0), trip.CoordinateOf(trip.frameCount - 1))));
        // The trail length is the distance between the first and the last frame and not the frame
        // count times the step, which would be one step longer.
        EXPECT_DOUBLE_EQ(d.GetTrailLength(), trip.CoordinateOf(trip.frameCount - 1) - trip.CoordinateOf(0));
    }
};

TEST_F(DataSetSaveTest, SaveWritesTheChangedCodesInOrderKeepsTheOthersAndReopens)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("save.t6f", spec);
    const std::vector<std::uint32_t> unchangedTypes = {
        VMainFile::ABSOLUTE_COORDINATE_BLOCK, std::uint32_t(GetParameterBlockType(GRADIENT)),
        std::uint32_t(GetParameterBlockType(LEVEL)), std::uint32_t(GetParameterBlockType(WIDTH)),
        VMainFile::APRINFO_BLOCK};
    std::vector<std::string> unchanged;
    // Taken once before both rounds, so the second save is compared with the untouched file too
    // and not with the result of the first.
    for (std::uint32_t type : unchangedTypes)
        unchanged.push_back(BlockBytes(trip.fileName, type));

    // Both rounds save the same file. The second opens it in mode 2 and must end in mode 1 like
    // the first, because a save reopens the file for reading.
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), mode));
        ASSERT_TRUE(Edit(d));
        VTime before;
        before.Now();
        ASSERT_TRUE(d.Save()) << d.GetLastError();
        EXPECT_EQ(d.GetLastError(), L"");
        EXPECT_EQ(d.GetOpenMode(), 1);
        EXPECT_EQ(d.GetFile().GetMode(), 1);
        // Written codes and the lines lose their marks; a code without a writer keeps it.
        EXPECT_EQ(d.GetChangedCodes(), std::set<std::int32_t>{PROFILE});
        // The members keep their values across the reopening.
        EXPECT_EQ(d.GetParameter(KURS).GetItem(5), EDITED_COURSE);
        EXPECT_GE(d.GetUpdateTime().ToTimeT(), before.ToTimeT());

        // Each replaced block goes to the end of the file, so the tail shows the order of writing.
        const std::vector<std::uint32_t> types = BlockTypes(trip.fileName);
        ASSERT_GE(types.size(), 4u);
        const std::vector<std::uint32_t> tail(types.end() - 4, types.end());
        // Four blocks were rewritten: the properties, the speed under type 100, and the two
        // channels. Changed codes are kept in a set and so come in rising order.
        EXPECT_EQ(tail, (std::vector<std::uint32_t>{VTrailProperties::BLOCK_TYPE, 100,
                                                    std::uint32_t(GetParameterBlockType(KURS)),
                                                    std::uint32_t(GetParameterBlockType(RICH_RIGHT))}));
        for (std::size_t i = 0; i < unchangedTypes.size(); ++i)
            EXPECT_EQ(BlockBytes(trip.fileName, unchangedTypes[i]), unchanged[i]) << unchangedTypes[i];
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"save.t6f"});
        ExpectEdited(trip);
    }
}

TEST_F(DataSetSaveTest, FailedWriteLeavesTheFileAsItWasAndEveryCodeMarked)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("failed.t6f", spec);
    // The whole file is kept as bytes, the strictest way to show that the failed save touched
    // nothing.
    const std::string original = ReadBytes(trip.fileName);

    VDataSet d;
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
    ASSERT_TRUE(Edit(d));
    // A list never loaded cannot be written; it comes between the codes that can.
    d.MarkChanged(OP_MARKS);
    const VTripHeader edited = d.GetHeader();
    EXPECT_FALSE(d.Save());
    EXPECT_TRUE(Logged(L"Не удалось записать в файл параметр: " + GetParameterTitle(OP_MARKS)));
    // The save also refreshes the header. After a failure that must be taken back, or the header
    // in memory would describe a save that never happened.
    EXPECT_EQ(d.GetHeader(), edited);
    EXPECT_EQ(ReadBytes(trip.fileName), original);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"failed.t6f"});
    // Nothing is taken as written; the list is in ascending code order.
    std::wstring expected = L"Следующие параметры не были записаны:";
    for (std::int32_t code : {SPEED, OP_MARKS, KURS, RICH_RIGHT, PROFILE, LINES, HEADER_ADDON})
        EXPECT_TRUE(d.IsChanged(code)) << code;
    // Built from the changed codes themselves, so the expected text follows the order of the set,
    // one title to a line.
    for (std::int32_t code : d.GetChangedCodes())
        expected += L"\n" + GetParameterTitle(code);
    EXPECT_EQ(d.GetLastError(), expected);
    // The edits in memory survive for the next attempt.
    EXPECT_EQ(d.GetOpenMode(), 1);
    EXPECT_EQ(d.GetCarNumber(), L"ВИК-77");
    EXPECT_EQ(d.GetVps(), L"ПС-1");
    EXPECT_EQ(d.GetParameter(KURS).GetItem(5), EDITED_COURSE);

    // Removing the one mark that cannot be written is enough: the other edits are still marked and
    // in memory, and the next save puts them into the file.
    d.ClearChanged(OP_MARKS);
    ASSERT_TRUE(d.Save()) << d.GetLastError();
    ExpectEdited(trip);
}

TEST_F(DataSetSaveTest, SaveInterruptedAtAnyPointLeavesTheOldFile)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("interrupted.t6f", spec);
    const std::string original = ReadBytes(trip.fileName);

    // A save in a child process whose files may not grow beyond the limit: every write past it
    // fails as on a full disk. 0 when the save succeeded.
    auto saveWithin = [&](rlim_t limit)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // Going over the size limit raises SIGXFSZ, which would end the child. Ignored, it
            // lets the write return an error, and the save has to deal with that itself.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are equal. The limit belongs to the child process, so the parent
            // can go on writing files of any size.
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            VDataSet d;
            const bool saved = d.Open(VFileName(trip.fileName), 1) && Edit(d) && d.Save();
            ::_exit(saved ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // -1 means that the child did not end by itself, for example by a crash, and the loop
        // treats that as a failure of the test and not as a failed save.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // The new file is written once: cut short at points all through that write, until the save
    // fits.
    std::vector<rlim_t> limits;
    // Seven limits from one eighth to seven eighths of the old size. One byte less than the old
    // size follows, and then steps of 512 bytes up to 64 KB above it.
    for (rlim_t eighth = 1; eighth < 8; ++eighth)
        limits.push_back(original.size() * eighth / 8);
    limits.push_back(original.size() - 1);
    for (rlim_t extra = 0; extra <= 64 * 1024; extra += 512)
        limits.push_back(original.size() + extra);
    int failures = 0;
    bool saved = false;
    for (rlim_t limit : limits)
    {
        SCOPED_TRACE(limit);
        const int result = saveWithin(limit);
        ASSERT_NE(result, -1);
        // The first limit that is large enough ends the search. Each attempt before it left the
        // old file whole, so every child starts from the same bytes.
        if (result == 0)
        {
            saved = true;
            break;
        }
        ASSERT_EQ(ReadBytes(trip.fileName), original);
        ASSERT_EQ(FolderEntries(), std::vector<std::string>{"interrupted.t6f"});
        ++failures;
    }
    ASSERT_TRUE(saved);
    // Eight limits lie below the old size. More than eight failures therefore means that the old
    // size itself was not enough, and that the growing part of the file was cut short too.
    EXPECT_GT(failures, 8);
    ExpectEdited(trip);
}

// A save writes the new file whole, once, whatever the number of codes it changes: no more
// bytes than the file's size and a tenth, nothing per code.
TEST_F(DataSetSaveTest, ASaveWritesTheFileOnceWhateverTheCodesItChanges)
{
    VSyntheticTripSpec spec;
    spec.length = 2000;
    for (const auto& more : {VSyntheticTripSpec::ExtraCodes(), VSyntheticTripSpec::RailProfileCodes()})
        spec.codes.insert(spec.codes.end(), more.begin(), more.end());
    std::vector<std::int32_t> measured;
    for (std::int32_t code : spec.codes)
    {
        // Leaves out the three codes that are not edited as plain measured channels here.
        if (code != ABS_COORD && code != SPEED && code != CORRUPT_BLOCK)
            measured.push_back(code);
    }
    ASSERT_GE(measured.size(), 20u);
    const VSyntheticTrip trip = WriteTrip("once.t6f", spec);
    // Saves one changed code and then twenty. The bound on the written bytes is the same for both,
    // so a save that rewrote the file for each code would fail the second.
    for (const std::size_t count : {std::size_t(1), std::size_t(20)})
    {
        SCOPED_TRACE(count);
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 1));
        for (std::size_t i = 0; i < count; ++i)
        {
            ASSERT_TRUE(d.Load(measured[i])) << measured[i];
            // Channel i is changed at frame i to 1000 plus the count: 1001 in the first round and
            // 1020 in the second. What the first round saved cannot pass for the result of the
            // second.
            d.GetParameter(measured[i]).GetItem(i) = 1000.0f + float(count);
            d.MarkChanged(measured[i]);
        }
        // The counter is static and covers the whole process, so only the difference around the
        // save says anything about it.
        const std::uint64_t before = VMappedFile::GetWrittenBytes();
        ASSERT_TRUE(d.Save()) << d.GetLastError();
        const std::uint64_t written = VMappedFile::GetWrittenBytes() - before;
        const std::uint64_t size = std::filesystem::file_size(ToFsPath(trip.fileName));
        EXPECT_GE(written, size);
        EXPECT_LE(double(written), 1.1 * double(size));

        VDataSet reopened;
        ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1));
        for (std::size_t i = 0; i < count; ++i)
        {
            ASSERT_TRUE(reopened.Load(measured[i])) << measured[i];
            EXPECT_EQ(reopened.GetParameter(measured[i]).GetItem(i), 1000.0f + float(count)) << measured[i];
        }
    }
}

namespace {

// The count of written bytes at which the save is killed.
std::uint64_t killAt = 0;

// SIGKILL cannot be caught and runs no destructors or cleanup, so the save stops as hard as a
// process can. The count passed in is compared with an absolute value, not with the bytes of this
// save.
void KillAtCount(std::uint64_t written)
{
    if (written >= killAt)
        ::raise(SIGKILL);
}

} // namespace

// A save killed anywhere in its one write leaves the old file whole, and only its temporary copy
// beside it.
TEST_F(DataSetSaveTest, SaveKilledWhileWritingLeavesTheOldFile)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("killed.t6f", spec);
    const std::string original = ReadBytes(trip.fileName);
    // How much the save writes, from a save of a copy.
    std::uint64_t total = 0;
    {
        const std::wstring copy = Path("copy.t6f");
        WriteBytes(copy, original);
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(copy), 1) && Edit(d));
        const std::uint64_t before = VMappedFile::GetWrittenBytes();
        ASSERT_TRUE(d.Save()) << d.GetLastError();
        total = VMappedFile::GetWrittenBytes() - before;
        d.CloseFile();
        std::filesystem::remove(ToFsPath(copy));
    }
    // The kill points are fractions of the total. If the save wrote next to nothing, they would
    // all fall together and the test would say little.
    ASSERT_GT(total, original.size() / 2);

    // The child is killed once it has written that many bytes of the save; 0 when it saved.
    auto saveKilledAt = [&](std::uint64_t bytes)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            VDataSet d;
            if (!d.Open(VFileName(trip.fileName), 1) || !Edit(d))
                ::_exit(2);
            // The counter already holds what was written before the fork, so the limit is that
            // number plus the bytes allowed to this save.
            killAt = VMappedFile::GetWrittenBytes() + bytes;
            VMappedFile::SetWriteHook(KillAtCount);
            ::_exit(d.Save() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A signal comes back as a negative number, so a killed child gives -SIGKILL and cannot be
        // mistaken for an exit code: 0 for saved, 1 for a failed save, 2 for a failed opening or
        // edit.
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    };
    // The last value kills the save when its final byte has been counted. The old file must still
    // be there, so the new one takes its place only after it is completely written.
    for (const std::uint64_t bytes : {std::uint64_t(1), total / 3, total / 2, total - 1, total})
    {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(saveKilledAt(bytes), -SIGKILL);
        EXPECT_EQ(ReadBytes(trip.fileName), original);
        std::vector<std::string> entries = FolderEntries();
        // A dot sorts before the letter k, so the temporary file comes first and the trip second.
        std::sort(entries.begin(), entries.end());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1], "killed.t6f");
        EXPECT_EQ(entries[0].rfind(".killed.t6f.", 0), 0u) << entries[0];
        // Nothing else removes the copy left by a killed child, and the next round expects exactly
        // two files again.
        std::filesystem::remove(folder / entries[0]);
    }
    // One byte more than the save writes is never reached, so the hook stays silent and the save
    // ends normally.
    ASSERT_EQ(saveKilledAt(total + 1), 0) << "a save that writes no more than that ends";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"killed.t6f"});
    ExpectEdited(trip);
}

// Nothing changed: the header is refreshed all the same and the file is open for reading after.
TEST_F(DataSetSaveTest, SaveWithoutChangesRefreshesTheHeader)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("unchanged.t6f", spec);
    VDataSet d;
    // Opened in mode 2, so that mode 1 after the save proves the reopening for reading even when
    // no code was changed.
    ASSERT_TRUE(d.Open(VFileName(trip.fileName), 2));
    ASSERT_TRUE(d.GetChangedCodes().empty());
    VTime before;
    before.Now();
    ASSERT_TRUE(d.Save()) << d.GetLastError();
    EXPECT_EQ(d.GetLastError(), L"");
    EXPECT_EQ(d.GetOpenMode(), 1);

    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1)) << reopened.GetLastError();
    // Times are compared in whole seconds and with greater or equal, as the save may finish within
    // the second in which before was taken.
    EXPECT_GE(reopened.GetUpdateTime().ToTimeT(), before.ToTimeT());
    EXPECT_EQ(reopened.GetHeader().GetFrameCount(), trip.frameCount);
    EXPECT_EQ(reopened.GetHeader().GetStoredWaySection(), reopened.GetWaySection());
}

TEST_F(DataSetSaveTest, DataSetWithoutFileIsSavedIntoANewFile)
{
    VDataSet d;
    // The coordinate is filled by hand, 400 frames from 2000 in steps of 0.25, so the last one
    // stands at 2000 + 0.25 * 399 = 2099.75.
    VTemplateParameter<double>& coord = d.GetAbsCoord();
    ASSERT_TRUE(coord.Create(400, 1, 0.0));
    for (std::size_t i = 0; i < coord.GetCount(); ++i)
        coord.GetItem(i) = 2000 + 0.25 * double(i);
    d.MarkChanged(ABS_COORD);
    ASSERT_TRUE(d.SetStationWay(L"77", L"Станция", L"Парк", L"3"));

    const std::wstring missingFolder = Path("absent") + L"/new.t6f";
    EXPECT_FALSE(d.Save(missingFolder));
    // The text of Save has no space before the bracket, whereas that of CreateFile has one; the
    // comparison is exact, so the two cannot be swapped.
    EXPECT_EQ(d.GetLastError(), L"Не удалось создать файл(" + missingFolder + L")");
    // A failed save into a new file keeps the mark, so the second call still has the coordinate to
    // write.
    EXPECT_TRUE(d.IsChanged(ABS_COORD));

    const std::wstring path = Path("new.t6f");
    ASSERT_TRUE(d.Save(path)) << d.GetLastError();
    EXPECT_EQ(d.GetOpenMode(), 1);
    EXPECT_EQ(d.GetFileName().GetPath(), path);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"new.t6f"});

    VDataSet reopened;
    // The result is not checked, because the file has no a-priori information and Open reports
    // that as false; IsOpen on the next line is what counts.
    reopened.Open(VFileName(path), 1);
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.GetStationCode(), L"77");
    // The station name comes back as the direction name and the park as the section name, so for a
    // station these getters hold other things than their names say.
    EXPECT_EQ(reopened.GetDirName(), L"Станция");
    EXPECT_EQ(reopened.GetPeregon(), L"Парк");
    EXPECT_EQ(reopened.GetWayCode(), L"3");
    EXPECT_TRUE(reopened.IsStation());
    EXPECT_EQ(reopened.GetHeader().GetFrameCount(), 400u);
    EXPECT_EQ(reopened.GetWaySection(), MakeWaySection(2000, 2000 + 0.25 * 399));
}

TEST_F(DataSetSaveTest, ChangedCorruptFlagsAreSavedAndReadBack)
{
    const VSyntheticTrip trip = WriteTypical();
    ASSERT_FALSE(trip.corrupt.empty());
    const std::vector<std::uint32_t> unchangedTypes = {
        VMainFile::ABSOLUTE_COORDINATE_BLOCK, std::uint32_t(GetParameterBlockType(LEVEL)),
        std::uint32_t(GetParameterBlockType(WIDTH)), VMainFile::APRINFO_BLOCK};
    std::vector<std::string> unchanged;
    for (std::uint32_t type : unchangedTypes)
        unchanged.push_back(BlockBytes(trip.fileName, type));
    std::vector<std::int32_t> channels;
    // Collects the codes that have a bit in either of the two corrupt words. Asking the library
    // for the bits keeps the list right when a channel gains a bit.
    for (std::int32_t code = 0; code <= 300; ++code)
    {
        if (VCorruptFlags::GetWordBit(code, false) != 0 || VCorruptFlags::GetWordBit(code, true) != 0)
            channels.push_back(code);
    }

    const VSyntheticCorruptPlace& place = trip.corrupt.front();
    std::map<std::int32_t, VParameterCorrupt> edited;
    {
        VDataSet d;
        ASSERT_TRUE(d.Open(VFileName(trip.fileName), 2));
        // Loading the channel also brings in the corrupt words, which have to be in memory before
        // they can be edited.
        ASSERT_TRUE(d.Load(place.corrupt.code)) << d.GetLastError();
        VCorruptFlags& flags = d.GetCorruptFlags();
        // The operator clears a measured range and flags channels of both words by hand.
        for (std::size_t i = place.first; i <= place.last; ++i)
            flags.GetFlags(place.corrupt.code)->Set(i, false);
        flags.GetFlags(WIDTH)->Set(3, true);
        flags.GetFlags(PPR_WIDTH)->Set(4, true);
        flags.GetFlags(RAIL_LEN_RIGHT)->Set(5, true);
        d.MarkChanged(CORRUPT);
        // Copies are taken after the edits and before the save, so the comparison below holds the
        // file against what was in memory and not against the flags the save may touch.
        for (std::int32_t code : channels)
            edited[code] = *flags.GetFlags(code);
        ASSERT_TRUE(d.Save()) << d.GetLastError();
        EXPECT_FALSE(d.IsChanged(CORRUPT));
        EXPECT_FALSE(d.GetParameter(place.corrupt.code).IsCorrupt(place.first));
    }
    for (std::size_t i = 0; i < unchangedTypes.size(); ++i)
        EXPECT_EQ(BlockBytes(trip.fileName, unchangedTypes[i]), unchanged[i]) << unchangedTypes[i];

    VDataSet reopened;
    ASSERT_TRUE(reopened.Open(VFileName(trip.fileName), 1));
    ASSERT_TRUE(reopened.Load(place.corrupt.code)) << reopened.GetLastError();
    EXPECT_FALSE(reopened.GetParameter(place.corrupt.code).IsCorrupt(place.first));
    for (std::int32_t code : channels)
    {
        const VParameterCorrupt& read = *reopened.GetCorruptFlags().GetFlags(code);
        // The length is checked before the frames; a set that came back shorter would otherwise
        // pass with fewer comparisons.
        ASSERT_EQ(read.GetCount(), trip.frameCount) << code;
        for (std::size_t i = 0; i < read.GetCount(); ++i)
            ASSERT_EQ(read.Get(i), edited[code].Get(i)) << code << " " << i;
    }
    EXPECT_TRUE(reopened.GetCorruptFlags().GetFlags(PPR_WIDTH)->Get(4));
}

TEST_F(DataSetSaveTest, CreatedFileReceivesTheSave)
{
    VDataSet d;
    const std::wstring missingFolder = Path("absent") + L"/created.t6f";
    EXPECT_FALSE(d.CreateFile(VFileName(missingFolder)));
    EXPECT_EQ(d.GetLastError(), L"Не удалось создать файл (" + missingFolder + L")");
    // A failed creation leaves the data set closed in mode 0, so the same object can be used for
    // the second attempt.
    EXPECT_FALSE(d.IsOpen());
    EXPECT_EQ(d.GetOpenMode(), 0);

    const std::wstring path = Path("created.t6f");
    VTime before;
    before.Now();
    ASSERT_TRUE(d.CreateFile(VFileName(path))) << d.GetLastError();
    EXPECT_TRUE(d.IsOpen());
    // Mode 3 marks a file made by CreateFile that has not been saved yet. The first save turns it
    // into mode 1, as for any other trip.
    EXPECT_EQ(d.GetOpenMode(), 3);
    EXPECT_EQ(d.GetLastError(), L"");
    EXPECT_EQ(d.GetFileName().GetPath(), path);
    // Taken before the save and compared with the reopened file, to show that saving does not
    // replace the time of creation.
    const VTime created = d.GetCreationTime();
    EXPECT_GE(created.ToTimeT(), before.ToTimeT());

    VTemplateParameter<double>& coord = d.GetAbsCoord();
    ASSERT_TRUE(coord.Create(300, 1, 0.0));
    for (std::size_t i = 0; i < coord.GetCount(); ++i)
        coord.GetItem(i) = 1000 + 0.25 * double(i);
    d.MarkChanged(ABS_COORD);
    ASSERT_TRUE(d.SetStationWay(L"77", L"Станция", L"Парк", L"3"));
    ASSERT_TRUE(d.Save()) << d.GetLastError();
    EXPECT_EQ(d.GetOpenMode(), 1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"created.t6f"});

    VDataSet reopened;
    reopened.Open(VFileName(path), 1);
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(reopened.GetCreationTime().ToTimeT(), created.ToTimeT());
    EXPECT_EQ(reopened.GetHeader().GetFrameCount(), 300u);
    EXPECT_EQ(reopened.GetStationCode(), L"77");
    EXPECT_EQ(reopened.GetFrameCount(), 300u);
}

TEST_F(DataSetSaveTest, DateChangeFrameFollowsTheRideTime)
{
    VSyntheticTripSpec spec;
    spec.length = 500;
    const VSyntheticTrip trip = WriteTrip("midnight.t6f", spec);
    // A trip without a ride time channel has no change of date, and 0 stands for that.
    EXPECT_EQ(OpenTrip(trip)->GetDateChangeFrame(), 0u);
    // A third of the way in, away from both ends and from the middle, so the frame found cannot be
    // a default value.
    const std::size_t change = trip.frameCount / 3;
    {
        // A day later from the frame on: another local date in every time zone.
        VBaseDataFile file;
        file.Open(trip.fileName, VMappedFile::MODE_READ_WRITE);
        VTemplateParameter<unsigned int> seconds;
        ASSERT_TRUE(seconds.Create(trip.frameCount, 1, 0));
        const auto start = static_cast<unsigned int>(trip.startTime.ToTimeT());
        // Frames below change hold the start time, and the rest hold it plus 86400 seconds, one
        // full day. The expected answer is the first frame of the second group.
        for (std::size_t i = 0; i < trip.frameCount; ++i)
            seconds.GetItem(i) = start + (i < change ? 0 : 86400);
        ASSERT_TRUE(seconds.Save(file, GetParameterBlockType(RIDE_TIME)));
    }
    EXPECT_EQ(OpenTrip(trip)->GetDateChangeFrame(), change);
}

} // namespace
