/*
 * Checks how gap records from an XML text become joint entries, gap lists per rail, interpolated
 * rail temperatures and pictures of a data set. The first fixture writes a synthetic trip, wraps
 * the given records in a document, calls ImportRaDocument directly and leaves the result in a
 * member that the checks read. The second derives from it, puts trips and XML files side by side
 * in a scratch folder, runs ImportRaGaps over them and reopens the saved trips. Import must run
 * before the accessors, and each call replaces the data set, so references into the old one end
 * there.
 */
#include "uilib/importexport/ragapimport.h"

#include "baselib/helpers/base64.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/jpegsamples.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <clocale>
#include <iterator>
#include <optional>
#include <map>
#include <sstream>

namespace {

// The trip starts at 100000 m, which is km 101 m 0 of the stored a-priori kms: km 101 m x lies
// at frame 4x. Its system coordinate is 1000 + frame.
constexpr std::size_t FRAMES = 400;

using VAttributes = std::vector<std::pair<std::string, std::string>>;

// A record with the attributes in the order given and, when one is given, a picture element.
std::string Record(const VAttributes& attributes, const std::optional<std::string>& picture)
{
    // Names and values go in unescaped, so a quote, an ampersand or an angle bracket in a value
    // would make the document malformed.
    std::string text = "  <zazor";
    for (const auto& [name, value] : attributes)
        text += " " + name + "=\"" + value + "\"";
    // Without a picture the record has no child element at all. An empty string is a different
    // case: it still writes a foto element, with an empty pic.
    if (!picture)
        return text + "/>\n";
    // The XML comment stands before the foto element, so the import has to step over a node that
    // is no element to find the picture.
    return text + ">\n    <!-- снимок -->\n    <foto pic=\"" + *picture + "\"/>\n  </zazor>\n";
}

// A left record of an ordinary joint at metre m of km 101, with what differs from it.
std::string Gap(const std::string& m, const VAttributes& changes = {},
                const std::optional<std::string>& picture = std::nullopt)
{
    // System coordinate 1100 is frame 100, the same frame as metre 25. At another metre the two
    // bindings part: metre 26 is frame 104 by way but still 100 by system coordinate.
    VAttributes attributes{{"left", "1"},     {"km", "101"},   {"m", m},          {"syskoor", "1100"},
                           {"temp", "20"},    {"gaptype", "1"}, {"val", "5"},      {"nakltype", "1"}};
    for (const auto& [name, value] : changes)
    {
        auto found = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.first == name; });
        // This marker takes the attribute out, which is not the same input as an empty value:
        // {"val", "<absent>"} writes no val, {"val", ""} writes val="".
        if (value == "<absent>")
        {
            // Erasing the end iterator is undefined, so removing a name that the defaults do not
            // hold must do nothing.
            if (found != attributes.end())
                attributes.erase(found);
        }
        else if (found != attributes.end())
            found->second = value;
        else
            attributes.emplace_back(name, value);
    }
    return Record(attributes, picture);
}

std::string Document(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Proezd>\n" + records + "</Proezd>\n";
}

// A 64 x 48 colour JPEG as Base64.
std::string JpegText(int width = 64, int height = 48)
{
    // The sums pass 255 and wrap in the cast: the last pixel of a 64 x 48 picture has 63 * 3 + 47
    // * 2 + 120 = 403 in its third component, stored as 147. Only a decodable picture matters
    // here, not its colours.
    const std::vector<std::uint8_t> jpeg =
        MakeJpeg8(width, height, 3, [](int x, int y, int c) { return static_cast<std::uint8_t>(x * 3 + y * 2 + c * 60); });
    return Base64Encode(std::string(jpeg.begin(), jpeg.end()));
}

class RaGapImportTest : public ::testing::Test
{
protected:
    // Everything the binding needs is in the file: a-priori information for the way coordinate and
    // one system coordinate per frame. The latter rises by one per frame, so a value names exactly
    // one frame: 1234 is frame 234.
    VSyntheticTripSpec Spec() const
    {
        VSyntheticTripSpec spec;
        spec.length = FRAMES * syntheticFrameStep;
        spec.aprinfoBlocks = {10};
        std::vector<std::uint32_t> sysCoord(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
            sysCoord[i] = static_cast<std::uint32_t>(1000 + i);
        spec.counterChannels[RA_SYSCOORD] = sysCoord;
        return spec;
    }

    std::wstring WriteTrip(const std::string& name, const VSyntheticTripSpec& spec)
    {
        const std::wstring path = Utf8ToWString((folder / name).string());
        WriteSyntheticTrip(path, spec);
        return path;
    }

    // The binding works on loaded parameters, so all three are loaded here before the direct call
    // to ImportRaDocument. The checks are EXPECT because ASSERT can't be used in a function that
    // returns a value.
    boost::shared_ptr<VDataSet> Open(const std::wstring& path)
    {
        auto dataSet = boost::make_shared<VDataSet>();
        EXPECT_TRUE(dataSet->Open(VFileName(path), 2)) << dataSet->GetLastError();
        EXPECT_TRUE(dataSet->Load(ABS_COORD));
        EXPECT_TRUE(dataSet->Load(APRINFO));
        EXPECT_TRUE(dataSet->Load(RA_SYSCOORD));
        return dataSet;
    }

    // The records imported into a fresh trip by way coordinate.
    VRaDocumentResult Import(const std::string& records, VRaBinding binding = VRaBinding::WAY,
                             std::size_t pictureLimit = DEFAULT_MAX_RA_PICTURE_TEXT)
    {
        // The trip is written anew under the same name on every call, so cases run in a loop do
        // not see each other's gaps or temperatures.
        dataSet = Open(WriteTrip("trip.t6f", Spec()));
        // The limit counts characters of the Base64 text in the attribute, not bytes of the
        // decoded picture.
        VRaGapKind kind(pictureLimit);
        VQuietProgress progress;
        return ImportRaDocument(kind, *dataSet, Document(records), XML, binding, progress);
    }

    // The index is the place in the imported list, which is in frame order, not the place of the
    // record in the XML.
    const VRaRailgap& Joint(std::size_t i) { return dataSet->GetRaRailgaps().GetItem(i); }
    float Temperature(std::int32_t code, std::size_t frame) { return dataSet->GetParameter(code).GetItem(frame); }

    // No file exists here: the document is passed as text, and this path only turns up in the
    // logged messages.
    const std::wstring XML = L"/data/zazor/trip.xml";
    // Declared before the data set, the folder is destroyed after it, so the trip file is let go
    // before its folder goes away.
    VScratchFolder folder;
    boost::shared_ptr<VDataSet> dataSet;
};

// Signs are dropped, so -3 gives 3.0 and -2.5 gives 2.5. A comma or trailing letters refuse the
// record. A missing value is accepted for joint type 2 and stored as 0, which makes three added
// out of five.
TEST_F(RaGapImportTest, TheGapIsTheMagnitudeOfADecimalInThePointForm)
{
    // The process reads numbers with a comma; the file's are still read with a point.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because the next setlocale call may overwrite the buffer that the pointer
    // refers to.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "ru_RU.utf8");
    const VDebugLogCapture log;
    const VRaDocumentResult result =
        Import(Gap("25", {{"val", "-3"}}) + Gap("26", {{"val", "-2.5"}}) + Gap("27", {{"val", "2,5"}}) +
               Gap("28", {{"val", "2.5x"}}) + Gap("29", {{"val", "<absent>"}, {"gaptype", "2"}}));
    // The locale goes back before the first ASSERT, which would leave the test at once and let
    // later tests run with the comma.
    std::setlocale(LC_NUMERIC, saved.c_str());

    EXPECT_EQ(result.total, 5u);
    EXPECT_EQ(result.added, 3u);
    const VRaRailgapList& joints = dataSet->GetRaRailgaps();
    ASSERT_EQ(joints.GetCount(), 3u);
    EXPECT_EQ(Joint(0).GetZazor(), 3.0);
    EXPECT_EQ(Joint(1).GetZazor(), 2.5);
    EXPECT_EQ(Joint(2).GetZazor(), 0.0);
    EXPECT_EQ(Joint(2).GetGapType(), 2);
    const VZazorList& gaps = dataSet->GetZazorList(RA_ZAZOR_LEFT);
    ASSERT_EQ(gaps.GetCount(), 3u);
    // Metre 25 is frame 100, 26 is 104 and 29 is 116. The refused records at 27 and 28 leave no
    // entry at 108 or 112.
    EXPECT_EQ(gaps.GetItem(0).frameIndex, 100u);
    EXPECT_EQ(gaps.GetItem(0).value, 3.0f);
    EXPECT_EQ(gaps.GetItem(1).frameIndex, 104u);
    EXPECT_EQ(gaps.GetItem(1).value, 2.5f);
    EXPECT_FALSE(gaps.GetItem(1).corrupt);
    EXPECT_EQ(gaps.GetItem(2).frameIndex, 116u);
    EXPECT_EQ(gaps.GetItem(2).value, 0.0f);
    EXPECT_EQ(dataSet->GetZazorList(RA_ZAZOR_RIGHT).GetCount(), 0u);
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // The refused text is quoted as it stood in the file, one error per record in record order.
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Неверная величина зазора [2,5] (/data/zazor/trip.xml)",
                                                 L"Неверная величина зазора [2.5x] (/data/zazor/trip.xml)"}));
}

TEST_F(RaGapImportTest, AGapOfAJointTypeOneWithoutValueIsSkippedAndKeepsItsFrame)
{
    const VDebugLogCapture log;
    // The first record claims frame 100 on the left rail before its value is checked. The second
    // one, sound in itself, is therefore reported as a duplicate and nothing is added. Checking
    // the value first would change both the count and the second message.
    const VRaDocumentResult result = Import(Gap("25", {{"val", "<absent>"}}) + Gap("25"));
    EXPECT_EQ(result.total, 2u);
    EXPECT_EQ(result.added, 0u);
    EXPECT_EQ(dataSet->GetRaRailgaps().GetCount(), 0u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Неверная величина зазора [] (/data/zazor/trip.xml)",
                                         L"Уже был импортирован левый зазор с координатой 101 км 25 м"}));
}

TEST_F(RaGapImportTest, FailedChecksLeaveTheirKeysOut)
{
    struct VCase
    {
        VAttributes changes;
        const wchar_t* key;
        // An empty optional means that the key must be missing from the joint, not that it holds
        // zero.
        std::optional<std::int64_t> value;
        std::vector<std::wstring> warnings;
    };
    // The common tail of the messages starts with the bracket that closes the quoted value, so
    // each row ends with the opening bracket and the value itself.
    const std::wstring at = L"] (/data/zazor/trip.xml)";
    // A failed check drops its key with one warning, and the record is still added. Absent keys
    // differ: bolt falls back to 1, skrepl and epur to 0, while nakl stays out without a warning.
    // An empty bolt counts as absent. Integers must be the whole text, so "101.0" and "1e2" fail,
    // and the temperature takes -100 but not 101.
    const VCase cases[] = {
        {{}, L"bolt", 1, {}},
        {{{"bolt", ""}}, L"bolt", 1, {}},
        {{{"bolt", "5"}}, L"bolt", 5, {}},
        {{{"bolt", "7"}}, L"bolt", std::nullopt, {L"Неверное отсутствие болтов [7" + at}},
        {{}, L"nakl", std::nullopt, {}},
        {{{"nakl", "3"}}, L"nakl", 3, {}},
        {{{"nakl", "5"}}, L"nakl", std::nullopt, {L"Неверные дефектные накладки [5" + at}},
        {{{"nakltype", "3"}}, L"nakltype", std::nullopt, {L"Неверный тип накладки [3" + at}},
        {{{"temp", "-100"}}, L"temp", -100, {}},
        {{{"temp", "101"}}, L"temp", std::nullopt, {L"Неверная температура [101" + at}},
        {{{"gaptype", "3"}}, L"gaptype", std::nullopt, {L"Неверный тип стыка [3" + at}},
        {{{"km", "101.0"}}, L"km", std::nullopt, {L"Неверный километр [101.0" + at}},
        {{{"km", "<absent>"}}, L"km", std::nullopt, {L"Неверный километр [" + at}},
        {{}, L"skrepl", 0, {}},
        {{{"skrepl", "-4"}}, L"skrepl", -4, {}},
        {{{"shpal", "x"}}, L"shpal", std::nullopt, {L"Неверное кол-во негодных шпал [x" + at}},
        {{{"skrepl", "1e2"}}, L"skrepl", std::nullopt,
         {L"Неверное кол-во отсутствующих/негодных скреплений [1e2" + at}},
        {{}, L"epur", 0, {}},
        {{{"epur", "2"}}, L"epur", std::nullopt, {L"Неверное наличие развернутых шпал [2" + at}},
        {{{"sneg", "1"}}, L"sneg", 1, {}},
        {{{"sneg", "yes"}}, L"sneg", std::nullopt, {L"Неверное наличие снега [yes" + at}},
        {{{"diffelasticity", "-1"}}, L"diffelasticity", std::nullopt, {L"Неверная разноупругость основания [-1" + at}},
    };
    // Bound by the system coordinate, so that the way coordinate plays no part in the binding.
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        const VDebugLogCapture log;
        // The joint gets frame 100 from system coordinate 1100, so even the rows with a broken or
        // missing km are added.
        ASSERT_EQ(Import(Gap("25", c.changes), VRaBinding::SYSTEM).added, 1u);
        const VRaRailgap& joint = Joint(0);
        EXPECT_EQ(joint.Has(c.key), c.value.has_value());
        if (c.value)
        {
            // The fallback -999 is none of the expected values, so a key that was not stored can't
            // pass for a right answer.
            EXPECT_EQ(joint.GetInt(c.key, -999), *c.value);
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
        // These failures are warnings; error lines are left to the side, the metre, the gap value
        // and duplicates.
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    }
}

// The metre is reported at error level, whereas a bad km in the table above is only a warning. In
// both cases the joint stays in the list without the key.
TEST_F(RaGapImportTest, AnUnreadableMetreIsAnErrorThatOnlyLeavesItsKeyOut)
{
    // Bound by the system coordinate, the metre plays no part in the binding.
    const VDebugLogCapture log;
    ASSERT_EQ(Import(Gap("2x5"), VRaBinding::SYSTEM).added, 1u);
    EXPECT_FALSE(Joint(0).HasM());
    EXPECT_EQ(Joint(0).GetFrameIndex(), 100u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Неверный метр [2x5] (/data/zazor/trip.xml)"}));
}

TEST_F(RaGapImportTest, ARecordKeepsItsReadableValues)
{
    // Both coordinates name the same frame: 25.5 * 4 = 102 and 1102 - 1000 = 102.
    ASSERT_EQ(Import(Gap("25.5", {{"syskoor", "1102"}, {"temp", "-7"}, {"bolt", "3"}, {"shpal", "2"}, {"sneg", "1"}})).added,
              1u);
    const VRaRailgap& joint = Joint(0);
    EXPECT_EQ(joint.GetFrameIndex(), 102u);
    EXPECT_EQ(joint.GetSyskoor(), 1102);
    EXPECT_EQ(joint.GetKm(), 101);
    EXPECT_EQ(joint.GetM(), 25.5);
    EXPECT_TRUE(joint.GetLeft());
    EXPECT_EQ(joint.GetTemp(), -7);
    EXPECT_EQ(joint.GetGapType(), 1);
    EXPECT_EQ(joint.GetZazor(), 5.0);
    EXPECT_EQ(joint.GetNaklType(), 1);
    EXPECT_EQ(joint.GetBolt(), 3);
    EXPECT_EQ(joint.GetShpal(), 2);
    EXPECT_TRUE(joint.GetSneg());
    // The record has no epur, so this is the default.
    EXPECT_EQ(joint.GetEpur(), 0);
    EXPECT_FALSE(joint.HasPic());
    // The temperature is kept twice: as a key of the joint and in the left rail's per-frame
    // parameter at the joint's frame.
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 102), -7.0f);
}

TEST_F(RaGapImportTest, ASystemCoordinateWithAFractionBindsByItsWholePartAndIsNoKey)
{
    const VDebugLogCapture log;
    // 1234.5 is cut to 1234, which is frame 234. Metre 1 would be frame 4, so the result also
    // shows which coordinate was used. The joint's own key wants an integer and is left out with a
    // warning.
    ASSERT_EQ(Import(Gap("1", {{"syskoor", "1234.5"}}), VRaBinding::SYSTEM).added, 1u);
    EXPECT_EQ(Joint(0).GetFrameIndex(), 234u);
    EXPECT_FALSE(Joint(0).HasSyskoor());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              (std::vector<std::wstring>{L"Неверная системная координата: 1234.5(/data/zazor/trip.xml)"}));
}

TEST_F(RaGapImportTest, TheSideIsExactlyOneOrZero)
{
    // The side is compared as text, not read as a number: " 1" and "01" would both be 1 to a
    // lenient reader but are refused here.
    for (const std::string side : {"L", " 1", "01", ""})
    {
        SCOPED_TRACE(side);
        const VDebugLogCapture log;
        EXPECT_EQ(Import(Gap("25", {{"left", side}})).added, 0u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
                  (std::vector<std::wstring>{L"Неверная сторона нити [" + Utf8ToWString(side) +
                                             L"] (/data/zazor/trip.xml)"}));
    }
    const VDebugLogCapture log;
    // A missing attribute gives the same message as an empty one, and the record is refused as
    // well.
    EXPECT_EQ(Import(Gap("25", {{"left", "<absent>"}})).added, 0u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Неверная сторона нити [] (/data/zazor/trip.xml)"}));
}

TEST_F(RaGapImportTest, ALeftAndARightGapAtOneFrameAreBothAddedAndASecondLeftIsADuplicate)
{
    const VDebugLogCapture log;
    // Used frames are kept per rail. The right gap at frame 100 does not clash with the left one,
    // but the third record does. The first left gap stays, so the list holds 4 and not 8.
    const VRaDocumentResult result =
        Import(Gap("25", {{"val", "4"}}) + Gap("25", {{"left", "0"}, {"val", "6"}}) + Gap("25", {{"val", "8"}}));
    EXPECT_EQ(result.added, 2u);
    ASSERT_EQ(dataSet->GetZazorList(RA_ZAZOR_LEFT).GetCount(), 1u);
    ASSERT_EQ(dataSet->GetZazorList(RA_ZAZOR_RIGHT).GetCount(), 1u);
    EXPECT_EQ(dataSet->GetZazorList(RA_ZAZOR_LEFT).GetItem(0).value, 4.0f);
    EXPECT_EQ(dataSet->GetZazorList(RA_ZAZOR_RIGHT).GetItem(0).value, 6.0f);
    EXPECT_EQ(dataSet->GetZazorList(RA_ZAZOR_RIGHT).GetItem(0).frameIndex, 100u);
    ASSERT_EQ(dataSet->GetRaRailgaps().GetCount(), 2u);
    EXPECT_TRUE(Joint(0).GetLeft());
    EXPECT_FALSE(Joint(1).GetLeft());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Уже был импортирован левый зазор с координатой 101 км 25 м"}));
}

TEST_F(RaGapImportTest, TheListsComeOutInFrameOrder)
{
    // The metres run backwards: 30, 20 and 10 are frames 120, 80 and 40. The middle record is on
    // the right rail, so the left list has two entries and the joint list all three.
    ASSERT_EQ(Import(Gap("30", {{"val", "1"}}) + Gap("20", {{"left", "0"}, {"val", "2"}}) + Gap("10", {{"val", "3"}})).added,
              3u);
    const VZazorList& left = dataSet->GetZazorList(RA_ZAZOR_LEFT);
    ASSERT_EQ(left.GetCount(), 2u);
    EXPECT_EQ(left.GetItem(0).frameIndex, 40u);
    EXPECT_EQ(left.GetItem(1).frameIndex, 120u);
    ASSERT_EQ(dataSet->GetRaRailgaps().GetCount(), 3u);
    EXPECT_EQ(Joint(0).GetFrameIndex(), 40u);
    EXPECT_EQ(Joint(1).GetFrameIndex(), 80u);
    EXPECT_EQ(Joint(2).GetFrameIndex(), 120u);
}

TEST_F(RaGapImportTest, TheTemperatureIsInterpolatedBetweenTheGapsOfItsRail)
{
    // The left temperatures sit at frames 100 and 110 and rise by exactly one degree per frame, so
    // every value between them is exact in a float. The right rail has a single one, at 50 * 4 =
    // 200.
    ASSERT_EQ(Import(Gap("25", {{"temp", "20"}}) + Gap("27.5", {{"temp", "30"}}) +
                     Gap("50", {{"left", "0"}, {"temp", "-5"}}))
                  .added,
              3u);
    for (std::size_t frame = 0; frame < FRAMES; ++frame)
    {
        SCOPED_TRACE(frame);
        // Frame 105 gives 20 + 5 = 25. Before the first and after the last temperature of the rail
        // the value stays 0; it is not carried on.
        const float expected = frame >= 100 && frame <= 110 ? 20.0f + static_cast<float>(frame - 100) : 0.0f;
        EXPECT_EQ(Temperature(RA_TEMP_LEFT, frame), expected);
        // Frames without a temperature hold a valid zero; they are not marked corrupt.
        EXPECT_FALSE(dataSet->GetParameter(RA_TEMP_LEFT).IsCorrupt(frame));
        EXPECT_EQ(Temperature(RA_TEMP_RIGHT, frame), frame == 200 ? -5.0f : 0.0f);
    }
}

TEST_F(RaGapImportTest, ARejectedTemperatureTakesNoPartInTheInterpolation)
{
    const VDebugLogCapture log;
    // The refused 150 would sit at frame 105, in the middle of the line from 20 to 30. Had it
    // counted, frames 104 to 106 would not read 24, 25 and 26. The unreadable "t" at frame 120
    // must not stretch the line either.
    ASSERT_EQ(Import(Gap("25", {{"temp", "20"}}) + Gap("26.25", {{"temp", "150"}}) + Gap("27.5", {{"temp", "30"}}) +
                     Gap("30", {{"temp", "t"}}))
                  .added,
              4u);
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 104), 24.0f);
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 105), 25.0f);
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 106), 26.0f);
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 110), 30.0f);
    // Past the last accepted temperature nothing is filled.
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 111), 0.0f);
    EXPECT_EQ(Temperature(RA_TEMP_LEFT, 120), 0.0f);
    // The joint itself is kept, without its temperature key.
    EXPECT_FALSE(Joint(1).HasTemp());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              (std::vector<std::wstring>{L"Неверная температура [150] (/data/zazor/trip.xml)",
                                         L"Неверная температура [t] (/data/zazor/trip.xml)"}));
}

TEST_F(RaGapImportTest, APictureIsScaledTo640By480AsPng)
{
    const VDebugLogCapture log;
    // 64 x 48 has the proportions of 640 x 480 and 100 x 30 has not, yet both end at that size, so
    // the proportions are not kept. An empty pic and a missing foto give neither a picture nor a
    // warning.
    ASSERT_EQ(Import(Gap("25", {}, JpegText(64, 48)) + Gap("26", {{"left", "0"}}, JpegText(100, 30)) +
                     Gap("27", {}, "") + Gap("28"))
                  .added,
              4u);
    const VPictureList& pictures = dataSet->GetPictureList(RA_PICTURES);
    ASSERT_EQ(pictures.GetCount(), 2u);
    const std::int32_t frames[] = {100, 104};
    // The source type tells the rail: 1 for a left gap, 2 for a right one.
    const std::int32_t types[] = {1, 2};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const VPicture& picture = pictures.GetItem(i);
        EXPECT_EQ(picture.frameIndex, frames[i]);
        EXPECT_EQ(picture.sourceType, types[i]);
        // The picture's id is the km of the joint.
        EXPECT_EQ(picture.id, 101);
        EXPECT_EQ(picture.name, L"image/png");
        // Must be an ASSERT: the next check reads eight bytes from the start of the image.
        ASSERT_GT(picture.image.size(), 8u);
        // These are the eight bytes every PNG file starts with. None of them is zero, so building
        // the string from a literal does not cut it short.
        EXPECT_EQ(std::string(picture.image.begin(), picture.image.begin() + 8), std::string("\x89PNG\r\n\x1a\n"));
        wxMemoryInputStream stream(picture.image.data(), picture.image.size());
        wxImage image(stream, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 640);
        EXPECT_EQ(image.GetHeight(), 480);
    }
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_WARN).empty());
}

TEST_F(RaGapImportTest, APictureOverTheBoundOrUnreadableIsDroppedAndItsRecordAdded)
{
    const std::string picture = JpegText();
    const VDebugLogCapture log;
    // The limit is one character below the first text. The second is cut to 40 characters, a whole
    // number of Base64 groups, and gives 30 bytes of a broken JPEG. "AAAA" decodes to three zero
    // bytes. The first is refused for its size, the others as unreadable, and all three gaps are
    // still added.
    ASSERT_EQ(Import(Gap("25", {}, picture) + Gap("26", {}, picture.substr(0, 40)) + Gap("27", {}, "AAAA"),
                     VRaBinding::WAY, picture.size() - 1)
                  .added,
              3u);
    EXPECT_EQ(dataSet->GetPictureList(RA_PICTURES).GetCount(), 0u);
    EXPECT_EQ(dataSet->GetRaRailgaps().GetCount(), 3u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              (std::vector<std::wstring>{L"Изображение стыка 101 км 25 м больше " + std::to_wstring(picture.size() - 1) +
                                             L" байт и не загружено (/data/zazor/trip.xml)",
                                         L"Не удалось прочитать изображение стыка 101 км 26 м (/data/zazor/trip.xml)",
                                         L"Не удалось прочитать изображение стыка 101 км 27 м (/data/zazor/trip.xml)"}));
}

TEST(RaGapPictureLimit, TheOptionGivesMebibytesOfText)
{
    EXPECT_EQ(RaPictureLimitOption(), 16u * 1024 * 1024);
    EXPECT_EQ(DEFAULT_MAX_RA_PICTURE_TEXT, 16u * 1024 * 1024);
    // The option is a count of mebibytes: 3 gives 3 * 1048576 = 3145728 characters.
    const VScopedCalcOption limit(L"RA_PICTURE_MAX_SIZE", L"3");
    EXPECT_EQ(RaPictureLimitOption(), 3u * 1024 * 1024);
}

TEST_F(RaGapImportTest, AHugePictureHeaderIsRefusedBeforeDecoding)
{
    std::vector<std::uint8_t> jpeg = MakeJpeg8(16, 16, 3, [](int, int, int) { return std::uint8_t{128}; });
    // The frame header's height and width fields, made 60000 x 60000.
    for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
    {
        // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow,
        // so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first. 0xEA60 is
        // 60000. The loop bound keeps these offsets inside the data.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            jpeg[i + 5] = jpeg[i + 7] = 0xEA;
            jpeg[i + 6] = jpeg[i + 8] = 0x60;
            break;
        }
    }
    // An empty result means that no picture was made. Decoded at three bytes a pixel, this one
    // would take 60000 * 60000 * 3 bytes, about 10.8 GB.
    EXPECT_TRUE(MakeRaJointPicture(Base64Encode(std::string(jpeg.begin(), jpeg.end()))).empty());
    EXPECT_FALSE(MakeRaJointPicture(JpegText()).empty());
}

// The whole import over trip files and their XML files in the folder, named after the trips.
class RaGapFilesTest : public RaGapImportTest
{
protected:
    // The folder belongs to the base class and is therefore ready when the option is built from
    // it. The option value ends with a slash. With the identifier option at "Нет" the XML takes
    // the trip file's name.
    RaGapFilesTest()
        : folderOption(L"RA_ZAZ_XML_FOLDER", Utf8ToWString(folder.GetPath().string()) + L"/"),
          guidOption(L"RA_XMLNAME_GUID", L"Нет"), bindingOption(L"RA_COORD_TYPE", L"Путевая координата")
    {
    }

    void WriteXml(const std::string& trip, const std::string& records)
    {
        ::WriteBytes(folder / (trip + ".xml"), Document(records));
    }

    static std::string Bytes(const std::wstring& path)
    {
        return ::ReadBytes(path);
    }

    // Progress calls and journal text go into members and add up over several runs. The progress
    // object belongs to the import, so it records into a vector that outlives it.
    bool Run(const std::vector<std::wstring>& paths)
    {
        std::vector<VFileName> trips;
        for (const std::wstring& path : paths)
            trips.emplace_back(path);
        const VTripProgressFactory factory = [this](unsigned, const std::wstring&, bool) {
            return std::make_unique<VKeptRecordingProgress>(calls);
        };
        return ImportRaGaps(trips, journal, factory);
    }

    // The stored rail temperature: the data set itself never loads these codes.
    std::vector<float> StoredTemperatures(VDataSet& saved, std::int32_t code)
    {
        VTemplateParameter<float> values;
        // Read straight from the parameter's block in the file, so the values are what was saved
        // and not what the import held in memory.
        EXPECT_TRUE(values.Load(saved.GetFile(), GetParameterBlockType(code)));
        return std::vector<float>(values.GetValues().begin(), values.GetValues().end());
    }

    // The trip file as saved.
    boost::shared_ptr<VDataSet> Reopen(const std::wstring& path)
    {
        // A new data set has no loaded lists, so whatever the checks find was read from the file.
        auto saved = boost::make_shared<VDataSet>();
        EXPECT_TRUE(saved->Open(VFileName(path), 1));
        return saved;
    }

    VScopedCalcOption folderOption;
    VScopedCalcOption guidOption;
    VScopedCalcOption bindingOption;
    VMessageBoxRecorder boxes{wxOK};
    std::vector<VProgressCall> calls;
    std::wstring journal;
};

TEST_F(RaGapFilesTest, OnlyTheStoredPicturesOfOtherSourcesStayBesideTheNewOnes)
{
    VSyntheticTripSpec spec = Spec();
    const std::uint8_t bytes[] = {1, 2, 3};
    std::vector<VPicture> stored(4);
    const std::int32_t types[] = {1, 2, 7, 7};
    // The four stored pictures lie at frames 0, 10, 20 and 30 with source types 1, 2, 7 and 7. The
    // import replaces types 1 and 2 and must leave type 7 alone.
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i].Set(bytes, sizeof(bytes), L"image/png", static_cast<std::int32_t>(10 * i), 0, VTime(), types[i]);
    spec.pictureBlocks[299] = stored;
    const std::wstring trip = WriteTrip("trip.t6f", spec);
    WriteXml("trip", Gap("25", {}, JpegText()) + Gap("26", {{"left", "0"}}, JpegText()));
    EXPECT_TRUE(Run({trip}));
    EXPECT_EQ(journal, L"");

    const auto saved = Reopen(trip);
    ASSERT_TRUE(saved->Load(RA_PICTURES));
    const VPictureList& pictures = saved->GetPictureList(RA_PICTURES);
    ASSERT_EQ(pictures.GetCount(), 4u);
    // Kept and new pictures come out in one list in frame order: the two of type 7 first, then
    // metres 25 and 26.
    const std::int32_t frames[] = {20, 30, 100, 104};
    const std::int32_t kept[] = {7, 7, 1, 2};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(pictures.GetItem(i).frameIndex, frames[i]);
        EXPECT_EQ(pictures.GetItem(i).sourceType, kept[i]);
    }
    // A kept picture still has its three bytes, which are no real image, so it was not scaled or
    // encoded again.
    EXPECT_EQ(pictures.GetItem(0).image.size(), 3u);
    wxMemoryInputStream stream(pictures.GetItem(3).image.data(), pictures.GetItem(3).image.size());
    const wxImage image(stream, wxBITMAP_TYPE_PNG);
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 480);
    EXPECT_EQ(pictures.GetItem(3).id, 101);
}

TEST_F(RaGapFilesTest, TheSavedTripHoldsTheListsTheTemperaturesAndTheNote)
{
    const std::wstring trip = WriteTrip("trip.t6f", Spec());
    // The third record repeats frame 110 on the left rail and is skipped, which gives the 3, 2 and
    // 1 of the history note and of the message box.
    WriteXml("trip", Gap("25", {{"temp", "20"}, {"val", "2.5"}}) + Gap("27.5", {{"temp", "30"}}) + Gap("27.5"));
    EXPECT_TRUE(Run({trip}));
    const auto saved = Reopen(trip);
    ASSERT_TRUE(saved->Load(RA_ZAZOR_LEFT));
    ASSERT_TRUE(saved->Load(RA_RAILGAP));
    ASSERT_TRUE(saved->Load(HISTORY));
    ASSERT_EQ(saved->GetZazorList(RA_ZAZOR_LEFT).GetCount(), 2u);
    EXPECT_EQ(saved->GetZazorList(RA_ZAZOR_LEFT).GetItem(0).value, 2.5f);
    const std::vector<float> temperatures = StoredTemperatures(*saved, RA_TEMP_LEFT);
    ASSERT_EQ(temperatures.size(), FRAMES);
    // Frame 99 lies just before the first temperature, 105 halfway between 20 and 30, and 110 on
    // the last one.
    EXPECT_EQ(temperatures[99], 0.0f);
    EXPECT_EQ(temperatures[105], 25.0f);
    EXPECT_EQ(temperatures[110], 30.0f);
    // The right rail had no gap at all, yet its parameter is in the file with a zero for every
    // frame.
    EXPECT_EQ(StoredTemperatures(*saved, RA_TEMP_RIGHT), std::vector<float>(FRAMES, 0.0f));
    ASSERT_EQ(saved->GetRaRailgaps().GetCount(), 2u);
    EXPECT_EQ(saved->GetRaRailgaps().GetItem(0).GetZazor(), 2.5);
    const VHistory& history = saved->GetHistory();
    // With an empty history the unsigned count minus one below would wrap to a huge index.
    ASSERT_GT(history.GetCount(), 0u);
    EXPECT_EQ(history.GetItem(history.GetCount() - 1).GetText(),
              L"Импорт зазоров от Радиоавионики (всего 3; доб 2; проп 1)");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Импорт зазоров завершен с ошибками");
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Импорт файла \"trip.xml\" завершен с ошибками.\n\nВсего зазоров: 3"
                                           L"\nДобавлено: 2\nПропущено: 1\n\nПодробности см. в журнале ошибок");
}

TEST_F(RaGapFilesTest, EveryRecordShowsItsText)
{
    const std::wstring trip = WriteTrip("trip.t6f", Spec());
    WriteXml("trip", Gap("25") + Gap("26") + Gap("27"));
    EXPECT_TRUE(Run({trip}));
    std::vector<std::wstring> messages;
    // Level 0 is the bar that counts records; messages of the other bar are left out.
    for (const VProgressCall& call : calls)
        if (call.operation == "SetMessage" && call.level == 0)
            messages.push_back(call.text);
    // The percentage is cut, not rounded: 2 of 3 is 66%.
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Подготовка к импорту...", L"Импорт зазоров: 33% (1 из 3)",
                                                   L"Импорт зазоров: 66% (2 из 3)", L"Импорт зазоров: 100% (3 из 3)"}));
}

// The temperatures of a trip stay in its file until a save writes the new ones: a file whose start
// coordinate cannot be read is left byte for byte as it was, and the batch goes on.
TEST_F(RaGapFilesTest, ATripWhoseStartCannotBeReadKeepsItsTemperaturesAndTheBatchGoesOn)
{
    const std::wstring first = WriteTrip("first.t6f", Spec());
    const std::wstring middle = WriteTrip("middle.t6f", Spec());
    const std::wstring last = WriteTrip("last.t6f", Spec());
    WriteXml("middle", Gap("25", {{"temp", "20"}}) + Gap("27.5", {{"temp", "30"}}));
    // This first run, still by way coordinate, puts temperatures into the middle trip, so the
    // second run has something that it could lose.
    ASSERT_TRUE(Run({middle}));
    const std::string before = Bytes(middle);

    // This binding measures 120 m from the first record of each XML, so that record's way
    // coordinate must be readable.
    const VScopedCalcOption binding(L"RA_COORD_TYPE", L"Системная координата после 120 м");
    WriteXml("first", Gap("25"));
    // The km of the first record can't be read, so the whole trip is passed over although the
    // second record is sound.
    WriteXml("middle", Gap("25", {{"km", "x"}}) + Gap("26"));
    WriteXml("last", Gap("25") + Gap("26", {{"left", "0"}}));
    // Emptied so that the comparison below sees the text of the second batch alone.
    journal.clear();
    EXPECT_TRUE(Run({first, middle, last}));
    const std::wstring middleXml = Utf8ToWString((folder / "middle.xml").string());
    EXPECT_EQ(journal, L"Неверная координата начала файла XML: неверный километр: x(" + middleXml + L")\n");
    EXPECT_EQ(Bytes(middle), before);
    const auto kept = Reopen(middle);
    EXPECT_EQ(StoredTemperatures(*kept, RA_TEMP_LEFT).at(105), 25.0f);
    // The trips before and after the failed one are both saved: one joint in the first, a left and
    // a right one in the last.
    for (const auto& [path, gaps] : {std::pair{first, 1u}, std::pair{last, 2u}})
    {
        const auto saved = Reopen(path);
        ASSERT_TRUE(saved->Load(RA_RAILGAP));
        EXPECT_EQ(saved->GetRaRailgaps().GetCount(), gaps);
    }
}

} // namespace
