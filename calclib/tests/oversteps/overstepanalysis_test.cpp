/*
 * Checks how a stored overstep is made from a detector's overstep and how it passes through its
 * two storage forms, numbered key/value entries and a binary record of fixed size. VEveryField
 * supplies a source with recognisable values, and StoredEveryField wraps it and adds the state
 * that belongs to the stored object. VRecord lays out record bytes by literal offsets, so the
 * reader and the writer are each checked against the layout and not merely against each other.
 * Tests whose result depends on the instruction create a VNormOptions before they build the
 * overstep. Text fields are counted in UTF-16 units, whatever the width of wchar_t.
 */
#include "calclib/oversteps/overstepanalysis.h"

#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/parameters/indexlist.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

// The fields of the key/value form in the order of writing.
const std::vector<std::wstring> KEYS = {
    L"absCoord", L"start", L"end", L"km", L"m", L"value", L"length", L"degree", L"group", L"type", L"spdPrk",
    L"spdRestriction", L"spdTemp", L"amount", L"penalty", L"closeToUpper", L"instruction", L"isExcluded",
    L"exclReason", L"isEdited", L"description", L"comment", L"prefix", L"dpp", L"start_dpp", L"end_dpp", L"norma",
    L"close_to_unsafe", L"on_switch", L"bpd_level", L"bpd_radius", L"side", L"time", L"latitude", L"longitude",
    L"altitude", L"start_latitude", L"start_longitude", L"start_altitude", L"end_latitude", L"end_longitude",
    L"end_altitude", L"hash", L"number_in_row", L"correction_kind", L"correction_reason", L"correction_point"};

// An overstep of no detector whose every stored base member differs from its default.
class VEveryField : public VBasicOverstep
{
public:
    // The values are chosen to expose mix-ups: neighbouring fields differ, side is negative, and
    // 99.6, 105.4 and 110.2 have fractions that show where whole metres are stored (100, 105 and
    // 110). Values that pass through float, such as 105.25, 35.5 and 650.25, are exact in binary,
    // so tests may compare them with ==.
    VEveryField()
    {
        start = 99.6;
        end = 110.2;
        absCoord = 105.4;
        wayCoord = VWayCoord(12, 105.25f);
        dpp = 420;
        startDpp = 398;
        endDpp = 441;
        latitude = 0.97, longitude = 0.65, altitude = 143.5;
        startLatitude = 0.96, startLongitude = 0.64, startAltitude = 142.5;
        endLatitude = 0.98, endLongitude = 0.66, endAltitude = 144.5;
        time = 1715680800.125;
        value = 1531.5;
        length = 10.6;
        side = -1;
        type = 0x02000001;
        degree = 3;
        closeToUpper = true;
        closeToUnsafe = true;
        speeds = VSpeeds(120, 80, 70, 200);
        tempSpeeds = VSpeeds(60, 60);
        restriction = VSpeeds(40, 40);
        comments = {L"стр.", L"?"};
        // The empty middle part leaves no trace in the joined prefix, which the record test
        // expects as two letters.
        prefix = {L"п", L"", L"м"};
        norma = 1520;
        onSwitch = true;
        passportLevel = 35.5;
        passportRadius = 650.25;
    }
    // Fixed results instead of computed ones, so that 7, 150 and 2 can be recognised in the stored
    // object and at their record offsets.
    int GetAmount() const override { return 7; }
    int GetPenalty() const override { return 150; }
    int GetGroup() const override { return 2; }
};

// Gives a new object on each call, so a test may change it freely. The exclusion matters for the
// key/value test: the reason key is written for an excluded overstep and is absent for a plain
// one.
boost::shared_ptr<VOverstepAnalysis> StoredEveryField()
{
    const VNormOptions options(GN515);
    const auto stored = boost::make_shared<VOverstepAnalysis>(boost::make_shared<VEveryField>());
    stored->Exclude(L"Стрелка или уравнительный прибор");
    stored->SetEdited();
    stored->SetNumberInRow(-1);
    stored->SetCorrection(4, 2, 3);
    return stored;
}

// Doubles are compared exactly, because both sides come from writing the same stored values and no
// tolerance is wanted.
bool SameValue(const VMultiDataValue& a, const VMultiDataValue& b)
{
    return a.type == b.type && a.doubleValue == b.doubleValue && a.intValue == b.intValue && a.text == b.text &&
           a.speeds == b.speeds;
}

// Samples of one value every metre over [from, to].
VExcess FlatRun(double from, double to, double value)
{
    // Both ends are included when they fall on a step: 100 to 110 gives 11 points. A run from 100
    // to 110.4 gives the same 11, as the next step, 111, is past the end.
    std::deque<VPoint> points;
    for (double x = from; x <= to; x += 1)
        points.emplace_back(x, value);
    return VExcess(points, {});
}

// The penalty tables count as installed while the object lives.
class VInstalledTables
{
public:
    // The flag lives in a singleton shared by all tests of the process, so the earlier state is
    // saved before it is set and put back by the destructor, even when a failed ASSERT leaves the
    // test early.
    VInstalledTables() : loaded(Tables().IsLoaded()) { Tables().SetLoaded(true); }
    ~VInstalledTables() { Tables().SetLoaded(loaded); }
    // A copy would have a destructor of its own and could put the flag back while the first object
    // is still in use.
    VInstalledTables(const VInstalledTables&) = delete;
    VInstalledTables& operator=(const VInstalledTables&) = delete;

private:
    static VDetectTables& Tables() { return VSingleton<VDetectTables>::Instance(); }
    bool loaded;
};

// A fixed record written field by field from the layout of the older block.
class VRecord
{
public:
    // The array has no initial values of its own. Zeroing it makes unset fields read as 0 and
    // gives texts shorter than their field an ending 0.
    VRecord() { bytes.fill(0); }
    // The type of the value sets the width written: 105.4 fills 8 bytes, a plain 5 fills 4. Name
    // the type where the field has another width. The caller keeps the offset plus that width
    // within the record.
    template <class T>
    VRecord& Put(std::size_t offset, T value)
    {
        // Copied as bytes because fields are not aligned: a 16-bit one starts at 1233 and a double
        // at 1972.
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
    // UTF-16 code units from the offset on, without an ending 0.
    VRecord& PutText(std::size_t offset, const std::u16string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            Put<std::uint16_t>(offset + 2 * i, static_cast<std::uint16_t>(text[i]));
        return *this;
    }
    // The packed form of the speeds at the offset.
    VRecord& PutPacked(std::size_t offset, const VSpeeds& speeds)
    {
        // The packed form has 48 bytes of room: the field at 1152 is followed by one at 1200, that
        // at 1768 by 1816, and that at 1816 by 1864.
        VSpeeds::VPackedWords words{};
        speeds.Pack(words);
        std::memcpy(bytes.data() + offset, words.data(), sizeof(words));
        return *this;
    }
    const std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE>& Bytes() const { return bytes; }
    VOverstepAnalysis Read() const
    {
        VOverstepAnalysis overstep;
        overstep.LoadRecord(bytes.data());
        return overstep;
    }

private:
    std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE> bytes;
};

VSpeeds Speeds(std::initializer_list<std::pair<VSpeedCategory, std::int32_t>> entries)
{
    // Categories that are not listed stay unset, which lets a test describe a set with gaps, for
    // example passenger and freight without empty freight.
    VSpeeds speeds;
    for (const auto& [category, speed] : entries)
        speeds.SetSpeed(category, speed);
    return speeds;
}

} // namespace

TEST(OverstepIdentityHash, Utf16Fnv1a)
{
    // A literal result pins the algorithm itself; comparing two calls would not notice a change
    // that makes hashes already stored stop matching. The trailing spaces are part of the hashed
    // text.
    EXPECT_EQ(OverstepIdentityHash(L"123 км 456 м (123456.00) Пр.лв 3 25 8.2   "), 0xe65d061c8fd2d412ull);
    EXPECT_EQ(OverstepIdentityHash(L""), 0xcbf29ce484222325ull);
}

TEST(StoredOverstep, MadeOfEachKind)
{
    // Needs a name: an unnamed temporary would put the flag back at the end of this statement,
    // before any overstep is built.
    const VInstalledTables tables;
    const VSituation situation(VSituationTestWay::Make());
    const VAprinfo aprinfo = VSituationTestWay::Make();
    for (const wchar_t* instruction : {GN515, GN617})
    {
        // Has to precede the kinds and the stored oversteps, since the expected instruction code
        // and penalty follow from the name given here.
        const VNormOptions options(instruction);
        const std::vector<boost::shared_ptr<VBasicOverstep>> kinds = {
            boost::make_shared<VNarrowOverstep>(boost::make_shared<VExcess>(FlatRun(100, 110, 1505)), 3, situation),
            boost::make_shared<VWidenOverstep>(boost::make_shared<VExcess>(FlatRun(100, 110, 1540)), 3, situation),
            boost::make_shared<VTransitionWidthOverstep>(boost::make_shared<VExcess>(FlatRun(100, 110.4, -3.26)),
                                                         situation),
            boost::make_shared<VDiffWidthOverstep>(boost::make_shared<VExcess>(FlatRun(100, 108, 6.2)), situation),
            boost::make_shared<VLevelOverstep>(boost::make_shared<VExcess>(FlatRun(100, 130, 30)), 3, situation),
            boost::make_shared<VSummaryAccelerationOverstep>(FlatRun(100, 110, 0.9), aprinfo)};
        int penalties = 0;
        for (const boost::shared_ptr<VBasicOverstep>& kind : kinds)
        {
            const VOverstepAnalysis stored(kind);
            const std::wstring description = kind->GetDescription();
            EXPECT_EQ(stored.GetAmount(), kind->GetAmount()) << description;
            EXPECT_EQ(stored.GetGroup(), kind->GetGroup()) << description;
            EXPECT_EQ(stored.GetType(), kind->GetType()) << description;
            EXPECT_EQ(stored.GetPenalty(), instruction == GN617 ? 0 : kind->GetPenalty()) << description;
            EXPECT_EQ(stored.GetInstruction(), instruction == GN617 ? 3 : 1);
            EXPECT_EQ(stored.GetHash(), OverstepIdentityHash(stored.GetDescription())) << description;
            // Nothing has been loaded, so there is no kept text; the description is compared
            // through GetDescription instead.
            EXPECT_TRUE(stored.GetStoredDescription().empty());
            penalties += kind->GetPenalty();
        }
        // The penalty cleared under "ГН-617" is one the kinds did compute.
        EXPECT_GT(penalties, 0);
    }
}

TEST(StoredOverstep, KeyValueRoundTrip)
{
    const auto stored = StoredEveryField();
    VMultiData store;
    ASSERT_TRUE(stored->Save(store, 3, L"ovr"));
    // The equal count together with the loop below proves that exactly these keys are written. A
    // new field in the store therefore needs its key in KEYS, once.
    ASSERT_EQ(store.GetCount(), KEYS.size());
    for (const std::wstring& key : KEYS)
        EXPECT_TRUE(store.Has(L"ovr.3." + key)) << key;
    // The separate comments are joined with a tab into one value.
    EXPECT_EQ(store.GetString(L"ovr.3.comment", L"-"), L"стр.\t?");
    EXPECT_EQ(store.GetString(L"ovr.3.description", L""), stored->GetDescription());

    VOverstepAnalysis loaded;
    loaded.Load(store, 3, L"ovr");
    EXPECT_EQ(loaded.GetStoredDescription(), stored->GetDescription());
    EXPECT_EQ(loaded.GetTempSpeeds(), VSpeeds(60, 60));
    EXPECT_EQ(loaded.GetExclReason(), L"Стрелка или уравнительный прибор");
    EXPECT_EQ(loaded.GetInstruction(), 1);
    EXPECT_EQ(loaded.GetCorrectionText(), stored->GetCorrectionText());
    EXPECT_FALSE(loaded.IsModified());
    // Written again, the loaded overstep gives the same store.
    VMultiData again;
    // Rounding must settle after the first save: 99.6 is stored as 100, is loaded as 100 and is
    // written as 100 again, so both stores agree although the fraction is gone.
    loaded.Save(again, 3, L"ovr");
    for (const std::wstring& key : KEYS)
        EXPECT_TRUE(SameValue(again.Find(L"ovr.3." + key), store.Find(L"ovr.3." + key))) << key;
}

TEST(StoredOverstep, KeyValueEdgeCases)
{
    const VNormOptions options(GN515);
    const VOverstepAnalysis plain(boost::make_shared<VBasicOverstep>());
    VMultiData store;
    plain.Save(store, 0, L"");
    EXPECT_TRUE(store.Has(L"0.absCoord"));
    EXPECT_FALSE(store.Has(L"0.exclReason"));
    // The dash as default tells a key that is present from a missing one, which would return the
    // dash.
    EXPECT_EQ(store.GetString(L"0.comment", L"-"), L"");

    // A reason beside a mark that says "not excluded" is not taken; no comments load as one empty.
    store.SetString(L"0.exclReason", L"Произведена коррекция");
    store.SetInt(L"0.hash", 0);
    VOverstepAnalysis loaded;
    // Taken before Load to show the starting state: the new object has no comment at all, not even
    // an empty one.
    EXPECT_FALSE(loaded.HasComment(L"", false));
    loaded.Load(store, 0, L"");
    EXPECT_FALSE(loaded.IsExcluded());
    EXPECT_EQ(loaded.GetExclReason(), L"");
    EXPECT_TRUE(loaded.HasComment(L"", false));
    EXPECT_EQ(loaded.JoinComments(L"|"), L"");
    // A stored hash of 0 is that of the description.
    EXPECT_NE(loaded.GetHash(), 0u);
    EXPECT_EQ(loaded.GetHash(), OverstepIdentityHash(loaded.GetDescription()));
}

TEST(StoredOverstep, CopyKeepsAllButDescriptionAndModification)
{
    const auto stored = StoredEveryField();
    VMultiData store;
    stored->Save(store, 0, L"");
    VOverstepAnalysis loaded;
    loaded.Load(store, 0, L"");
    // Set after Load, which leaves the mark cleared. With the ASSERT below it makes sure the
    // source really has both things the copy is to drop; otherwise the checks on the copy would
    // prove nothing.
    loaded.SetModified();
    ASSERT_FALSE(loaded.GetStoredDescription().empty());

    const VOverstepAnalysis copy(loaded);
    EXPECT_TRUE(copy.GetStoredDescription().empty());
    EXPECT_FALSE(copy.IsModified());
    // The copy has no kept text to fall back on, so this also shows that the fields it took over
    // lead to the same description.
    EXPECT_EQ(copy.GetDescription(), loaded.GetDescription());
    EXPECT_EQ(copy.GetHash(), loaded.GetHash());
    EXPECT_EQ(copy.GetNumberInRow(), -1);
    EXPECT_EQ(copy.GetAmount(), 7);
    EXPECT_EQ(copy.GetPenalty(), 150);
    EXPECT_EQ(copy.GetGroup(), 2);
    EXPECT_EQ(copy.GetInstruction(), 1);
    EXPECT_TRUE(copy.IsEdited());
    EXPECT_EQ(copy.GetCorrectionKind(), 4);
    EXPECT_EQ(copy.GetCorrectionReason(), 2);
    EXPECT_EQ(copy.GetCorrectionPoint(), 3);
}

TEST(StoredOverstep, CorrectionTexts)
{
    // A code without an entry, such as 7 or -1, still gets the frame of a text and its short mark,
    // hence the space and the empty brackets. Code 0 stands for no cause and gives nothing.
    const std::vector<std::pair<int, std::wstring>> codes = {{0, L""},
                                                             {1, L"Сбой датчика стрелок [СДС]"},
                                                             {2, L"Отсечка записи ширины колеи [ОТЗ]"},
                                                             {4, L"Решение руководителя смены [РПС]"},
                                                             {7, L" []"},
                                                             {-1, L" []"}};
    for (const auto& [code, text] : codes)
        EXPECT_EQ(ExclusionCodeText(code), text) << code;
    // The choices leave out code 0, so a position counted from 0 is one less than its code: the
    // text of code 4 is at position 3.
    EXPECT_EQ(CorrectionCauseChoices(),
              (std::vector<std::wstring>{L"Сбой датчика стрелок [СДС]", L"Отсечка записи ширины колеи [ОТЗ]",
                                         L"Подъем измерительных роликов [ПИР]", L"Решение руководителя смены [РПС]"}));
    EXPECT_EQ(CorrectionPointChoices(), (std::vector<std::wstring>{L"аппаратный сбой", L"программный сбой",
                                                                   L"внешнее воздействие", L"нарушение технологии"}));

    struct VCase
    {
        int kind, reason, point;
        std::wstring suffix;
    };
    // The parts are joined with slashes, and an empty part takes its slash with it. With kind 4,
    // reason 0 and point 1 there is one slash between kind and point. The unknown kind 9 adds
    // nothing, so the text of the unknown reason 7 follows the opening bracket with its own
    // leading space.
    const std::vector<VCase> cases = {
        {0, 0, 0, L" [нет корректировки]"},
        {1, 2, 3, L" [Удаление/Отсечка записи ширины колеи [ОТЗ]/внешнее воздействие]"},
        {4, 0, 1, L" [Присвоение признака \"стрелка\"/аппаратный сбой]"},
        {9, 7, 4, L" [ []/нарушение технологии]"}};
    VOverstepAnalysis overstep;
    overstep.SetCoordinates(VWayCoord(123, 456), 123456);
    for (const VCase& c : cases)
    {
        overstep.SetCorrection(c.kind, c.reason, c.point);
        EXPECT_EQ(overstep.GetCorrectionText(), overstep.GetDescription() + c.suffix) << c.kind;
    }
}

TEST(StoredOverstep, FixedRecordFields)
{
    VRecord record;
    // The kilometre is read from 32 bits at 24. The 77 in the next four bytes is there to be
    // ignored; a 64-bit read would take it into the number.
    record.Put(0, 105.4).Put(8, 99.6).Put(16, 110.2).Put<std::int32_t>(24, 12).Put<std::int32_t>(28, 77);
    record.Put(32, 105.25).Put(40, 1531.5).Put(48, 10.6).Put<std::uint64_t>(56, 3);
    record.PutText(64, u"12 км 105 м").PutText(576, u"стр.\t?");
    // Just the low half counts, as a signed number: 0xFFFFFFFE is -2, and the 1 in the high half
    // is dropped.
    record.Put<std::uint64_t>(1208, 0x00000001FFFFFFFEull).Put<std::uint64_t>(1216, 150);
    record.Put<std::uint64_t>(1224, 1).Put<std::uint8_t>(1232, 1).Put<std::int16_t>(1233, 2);
    // The group is a signed byte, so -3 has to come back as -3 and not as 253.
    record.Put<std::uint8_t>(1235, 1).Put<std::int8_t>(1236, -3).PutText(1248, u"Близкое к предельному");
    record.Put<std::int32_t>(1864, 0x02000006).Put<std::int32_t>(1868, 398).Put<std::int32_t>(1872, 420);
    record.Put<std::int32_t>(1876, 441).Put(1880, 1520.0).Put<std::uint8_t>(1888, 1).Put<std::uint8_t>(1889, 1);
    // The radius comes before the level, both as 32-bit floats. The tab separates the prefix parts
    // and does not appear in the joined prefix.
    record.Put(1896, 650.25f).Put(1900, 35.5f).PutText(1904, u"п\tм").Put<std::int32_t>(1968, -1);
    record.Put(1972, 1715680800.125);
    const VOverstepAnalysis overstep = record.Read();

    EXPECT_EQ(overstep.GetAbsCoordExact(), 105.4);
    // The ends come back to the nearest metre, 99.6 as 100 and 110.2 as 110, while the exact
    // centre above keeps its fraction.
    EXPECT_EQ(overstep.GetStart(), 100);
    EXPECT_EQ(overstep.GetEnd(), 110);
    EXPECT_EQ(overstep.GetWayCoord(), VWayCoord(12, 105.25f));
    EXPECT_EQ(overstep.GetValue(), 1531.5);
    EXPECT_EQ(overstep.GetLength(), 10.6);
    EXPECT_EQ(overstep.GetDegree(), 3u);
    EXPECT_EQ(overstep.GetStoredDescription(), L"12 км 105 м");
    EXPECT_EQ(overstep.GetComment(), L"стр.\t?");
    EXPECT_EQ(overstep.GetAmount(), -2);
    EXPECT_EQ(overstep.GetPenalty(), 150);
    EXPECT_TRUE(overstep.IsCloseToUpper());
    EXPECT_TRUE(overstep.IsExcluded());
    EXPECT_EQ(overstep.GetExclReason(), L"Близкое к предельному");
    EXPECT_EQ(overstep.GetInstruction(), 2);
    EXPECT_TRUE(overstep.IsEdited());
    EXPECT_EQ(overstep.GetGroup(), -3);
    EXPECT_EQ(overstep.GetType(), 0x02000006u);
    EXPECT_EQ(overstep.GetStartDpp(), 398u);
    EXPECT_EQ(overstep.GetDpp(), 420u);
    EXPECT_EQ(overstep.GetEndDpp(), 441u);
    EXPECT_EQ(overstep.GetNorma(), 1520);
    EXPECT_TRUE(overstep.IsCloseToUnsafe());
    EXPECT_TRUE(overstep.IsOnSwitch());
    EXPECT_EQ(overstep.GetPassportRadius(), 650.25);
    EXPECT_EQ(overstep.GetPassportLevel(), 35.5);
    EXPECT_EQ(overstep.GetPrefix(), L"пм");
    EXPECT_EQ(overstep.GetSide(), -1);
    EXPECT_EQ(overstep.GetTime(), 1715680800.125);
    // The number in the row is not among the fields put above and stays 0. The hash is worked out
    // from the description on loading.
    EXPECT_EQ(overstep.GetNumberInRow(), 0);
    EXPECT_EQ(overstep.GetHash(), OverstepIdentityHash(overstep.GetDescription()));
}

TEST(StoredOverstep, FixedRecordTexts)
{
    // A description that fills its field without a 0 ends there, before the comment field.
    const std::u16string full(256, u'Ж');
    // 256 units take 512 bytes, so the text from 64 ends right where the comment field begins at
    // 576. A reader that looks for an ending 0 without a limit would run on into the comment.
    const VOverstepAnalysis filled = VRecord().PutText(64, full).PutText(576, u"за полем").Read();
    EXPECT_EQ(filled.GetStoredDescription(), std::wstring(256, L'Ж'));
    EXPECT_EQ(filled.GetComment(), L"за полем");
    // A text ends at its first 0 even when more follows inside the field; a character beyond the
    // basic plane comes as its surrogate pair.
    const VOverstepAnalysis cut = VRecord().PutText(64, u"до\0после").PutText(576, u"\U0001F600").Read();
    EXPECT_EQ(cut.GetStoredDescription(), L"до");
    EXPECT_EQ(cut.GetComment(), L"\U0001F600");
    // The type code 0 takes the type from the short name.
    const std::wstring name = GetOverstepShortName(93);
    // The name is taken from the code table, so the test follows changes there. Without a name the
    // record would hold neither code nor name and the next check would mean nothing.
    ASSERT_FALSE(name.empty());
    const VOverstepAnalysis named = VRecord().PutText(1088, std::u16string(name.begin(), name.end())).Read();
    EXPECT_EQ(named.GetType(), 93u);
    // With both present the non-zero code wins over the name, giving 5 and not 93.
    const VOverstepAnalysis coded = VRecord().PutText(1088, std::u16string(name.begin(), name.end())).Put(1864, 5).Read();
    EXPECT_EQ(coded.GetType(), 5u);
}

TEST(StoredOverstep, FixedRecordSpeedFormats)
{
    // Builds a record in the unpacked layouts. The number at 1760 decides how the same bytes are
    // understood: six 64-bit values from 1152 hold three set speeds and three restrictions, and
    // four more from 1768 hold two further categories of each.
    const auto older = [](std::int64_t format) {
        VRecord record;
        record.Put<std::int64_t>(1760, format);
        // The last value is 2 to the power 32, whose low 32 bits are zero. Cutting it to 32 bits
        // would give a speed of 0 instead of an unset category.
        const std::array<std::int64_t, 6> six = {120, 80, 70, 60, 40, 1ll << 32};
        for (std::size_t i = 0; i < six.size(); ++i)
            record.Put<std::int64_t>(1152 + 8 * i, six[i]);
        const std::array<std::int64_t, 4> extra = {200, 160, -5, 100};
        for (std::size_t i = 0; i < extra.size(); ++i)
            record.Put<std::int64_t>(1768 + 8 * i, extra[i]);
        return record.Read();
    };
    // Format 0 does not look at the four extra values, so neither 200 nor 160 may show up here.
    const VOverstepAnalysis format0 = older(0);
    EXPECT_EQ(format0.GetSpeeds(), VSpeeds(120, 80, 70));
    // The restriction speed beyond 32 bits leaves its category unset.
    EXPECT_EQ(format0.GetRestriction(), VSpeeds(60, 40));
    const VOverstepAnalysis format1 = older(1);
    EXPECT_EQ(format1.GetSpeeds(), Speeds({{SPEED_PASSENGER, 120}, {SPEED_FREIGHT, 80}, {SPEED_EMPTY_FREIGHT, 70},
                                           {SPEED_TARVEL, 200}, {SPEED_NORIDA, 160}}));
    // The negative one too.
    EXPECT_EQ(format1.GetRestriction(), Speeds({{SPEED_PASSENGER, 60}, {SPEED_FREIGHT, 40}, {SPEED_NORIDA, 100}}));
    // Format 4 is not one the reader knows: the speeds stay undefined even though the bytes are
    // filled.
    EXPECT_FALSE(older(4).GetSpeeds().IsDefined());
    EXPECT_FALSE(older(4).GetRestriction().IsDefined());

    const VSpeeds set(140, 90, 80, 200);
    const VSpeeds restricted(60, 60);
    const VSpeeds temporary(25, 25);
    // Both formats hold packed sets at the same offsets; the temporary speeds at 1816 count for
    // format 3 alone. They are written for format 2 as well, to show that they are ignored there.
    for (std::int64_t format : {2, 3})
    {
        VRecord record;
        record.Put(1760, format).PutPacked(1152, set).PutPacked(1768, restricted).PutPacked(1816, temporary);
        const VOverstepAnalysis packed = record.Read();
        EXPECT_EQ(packed.GetSpeeds(), set) << format;
        EXPECT_EQ(packed.GetRestriction(), restricted) << format;
        EXPECT_EQ(packed.GetTempSpeeds(), format == 3 ? temporary : VSpeeds()) << format;
    }
}

namespace {

// The buffer starts with a non-zero pattern, so a byte that ToRecord leaves unwritten shows up as
// 0xAB and cannot pass for a zero.
std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE> Written(const VOverstepAnalysis& overstep)
{
    std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE> bytes;
    bytes.fill(0xAB);
    overstep.ToRecord(bytes.data());
    return bytes;
}

std::u16string Units(const std::wstring& text)
{
    std::u16string units;
    for (wchar_t c : text)
    {
        const auto code = static_cast<std::uint32_t>(c);
        // Splits a character beyond the basic plane into its pair: for U+1F600 the rest is 0xF600,
        // which gives 0xD83D and 0xDE00. Where wchar_t has 16 bits the halves arrive separately
        // and go through the other branch.
        if (code >= 0x10000)
        {
            units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            units += static_cast<char16_t>(code);
    }
    return units;
}

} // namespace

TEST(StoredOverstep, ToRecordFieldsAtTheirOffsets)
{
    const VNormOptions options(GN515);
    VOverstepAnalysis overstep(boost::make_shared<VEveryField>());
    overstep.SetCoordinates(VWayCoord(-1, 250.5f), 105.4);

    // Every field at its offset and width, built here from the values VEveryField sets; the
    // centre and the ends are stored in whole metres, as the key/value form stores them.
    VRecord expected;
    // The kilometre is written over all 8 bytes with its sign, so -1 also fills the upper half
    // that the reader skips.
    expected.Put(0, 105.0).Put(8, 100.0).Put(16, 110.0).Put<std::int64_t>(24, -1).Put(32, 250.5);
    expected.Put(40, 1531.5).Put(48, 10.6).Put<std::int64_t>(56, 3);
    expected.PutText(64, Units(overstep.GetDescription())).PutText(576, u"стр.\t?");
    expected.PutText(1088, Units(overstep.GetFullTypeText()));
    expected.PutPacked(1152, VSpeeds(120, 80, 70, 200)).Put<std::int64_t>(1200, 1);
    expected.Put<std::int64_t>(1208, 7).Put<std::int64_t>(1216, 150).Put<std::int64_t>(1224, 1);
    expected.Put<std::uint8_t>(1232, 0).Put<std::uint16_t>(1233, 1).Put<std::uint8_t>(1235, 0);
    // Format 3 is the one that carries temporary speeds, which is why the set at 1816 is expected
    // below.
    expected.Put<std::uint8_t>(1236, 2).Put<std::int64_t>(1760, 3);
    expected.PutPacked(1768, VSpeeds(40, 40)).PutPacked(1816, VSpeeds(60, 60));
    expected.Put<std::int32_t>(1864, 0x02000001).Put<std::int32_t>(1868, 398).Put<std::int32_t>(1872, 420);
    expected.Put<std::int32_t>(1876, 441).Put(1880, 1520.0).Put<std::uint8_t>(1888, 1).Put<std::uint8_t>(1889, 1);
    // The prefix parts are written without a separator, unlike the tab form in the reading test;
    // both load as the same text.
    expected.Put(1896, 650.25f).Put(1900, 35.5f).PutText(1904, u"пм").Put<std::int32_t>(1968, -1);
    expected.Put(1972, 1715680800.125);

    const auto bytes = Written(overstep);
    // Gaps between the fields are compared too and must be zero. Stopping at the first difference
    // names the offset where the layout breaks.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected.Bytes()[i]) << "offset " << i;
    // Not excluded: the reason field stays zero; a new stored overstep is not edited.
    for (std::size_t i = 1248; i < 1760; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[1235], 0);

    // Excluded: the flag and the reason.
    overstep.Exclude(L"Сбой датчика стрелок");
    overstep.SetEdited();
    const auto excluded = Written(overstep);
    EXPECT_EQ(excluded[1232], 1);
    EXPECT_EQ(excluded[1235], 1);
    VRecord reason;
    reason.PutText(1248, u"Сбой датчика стрелок");
    // Compares the whole 512-byte field, so the bytes after the text have to be zero as well. The
    // rest of this helper record is empty and stays out of the comparison.
    EXPECT_TRUE(std::equal(excluded.begin() + 1248, excluded.begin() + 1760, reason.Bytes().begin() + 1248));
}

TEST(StoredOverstep, ToRecordReadBack)
{
    const VNormOptions options(GN515);
    VOverstepAnalysis overstep(boost::make_shared<VEveryField>());
    overstep.SetComment(L"Кривая R 650\t\U0001F600 знак");
    overstep.Exclude(L"Решение руководителя смены");
    overstep.SetSpeeds(VSpeeds(140, 90, 80, 200));

    VOverstepAnalysis loaded;
    // The temporary array lives until the end of this statement, long enough for LoadRecord to
    // read from it.
    loaded.LoadRecord(Written(overstep).data());
    EXPECT_EQ(loaded.GetStoredDescription(), overstep.GetDescription());
    EXPECT_NE(loaded.GetStoredDescription().find(L"\U0001F600"), std::wstring::npos);
    EXPECT_EQ(loaded.GetComment(), L"Кривая R 650\t\U0001F600 знак");
    // Compared through the whole-metre getters, because the record holds 105 where the source has
    // 105.4.
    EXPECT_EQ(loaded.GetAbsCoord(), overstep.GetAbsCoord());
    EXPECT_EQ(loaded.GetStart(), overstep.GetStart());
    EXPECT_EQ(loaded.GetEnd(), overstep.GetEnd());
    EXPECT_EQ(loaded.GetWayCoord(), VWayCoord(12, 105.25f));
    EXPECT_EQ(loaded.GetStartDpp(), 398u);
    EXPECT_EQ(loaded.GetDpp(), 420u);
    EXPECT_EQ(loaded.GetEndDpp(), 441u);
    EXPECT_EQ(loaded.GetSpeeds(), VSpeeds(140, 90, 80, 200));
    EXPECT_EQ(loaded.GetRestriction(), VSpeeds(40, 40));
    EXPECT_EQ(loaded.GetTempSpeeds(), VSpeeds(60, 60));
    EXPECT_TRUE(loaded.IsExcluded());
    EXPECT_EQ(loaded.GetExclReason(), L"Решение руководителя смены");
    EXPECT_EQ(loaded.GetTime(), 1715680800.125);
    EXPECT_EQ(loaded.GetType(), 0x02000001u);
    EXPECT_EQ(loaded.GetInstruction(), 1);
    EXPECT_EQ(loaded.GetAmount(), 7);
    EXPECT_EQ(loaded.GetPenalty(), 150);
    EXPECT_EQ(loaded.GetGroup(), 2);
    EXPECT_EQ(loaded.GetPrefix(), L"пм");
    EXPECT_EQ(loaded.GetSide(), -1);
}

TEST(StoredOverstep, ToRecordCutsLongTexts)
{
    const VNormOptions options(GN515);
    struct VCase
    {
        std::wstring comment;
        std::size_t offset;
        // Units kept of the text in the comment field.
        std::size_t kept;
    };
    // 300 units are cut to 255; a cut that would end on the first half of a surrogate pair
    // drops that half too.
    const std::vector<VCase> cases = {{std::wstring(300, L'ж'), 576, 255},
                                      {std::wstring(254, L'ж') + L"\U0001F600" + L"ж", 576, 254},
                                      {std::wstring(253, L'ж') + L"\U0001F600" + L"ж", 576, 255}};
    for (const VCase& c : cases)
    {
        VOverstepAnalysis overstep(boost::make_shared<VEveryField>());
        overstep.SetComment(c.comment);
        const auto bytes = Written(overstep);
        const std::u16string units = Units(c.comment);
        // The field holds 256 units, the last one kept for the ending 0. After 254 letters the
        // pair takes units 254 and 255, so its first half would be the last to fit and goes too,
        // leaving 254. After 253 letters the pair takes 253 and 254 and fits, leaving 255.
        for (std::size_t i = 0; i < c.kept; ++i)
            ASSERT_EQ(ReadField<std::uint16_t>(bytes.data(), c.offset + 2 * i), units[i]) << i;
        // The rest of the field must be cleared to its end, including the place of a dropped half.
        for (std::size_t i = c.kept; i < 256; ++i)
            ASSERT_EQ(ReadField<std::uint16_t>(bytes.data(), c.offset + 2 * i), 0) << i;
        // The description holds the comment text too and is cut at 255 units with its zero.
        EXPECT_NE(ReadField<std::uint16_t>(bytes.data(), 64 + 2 * 254), 0);
        EXPECT_EQ(ReadField<std::uint16_t>(bytes.data(), 64 + 2 * 255), 0);
        VOverstepAnalysis loaded;
        loaded.LoadRecord(bytes.data());
        // The length is given in bytes, two for each kept unit.
        EXPECT_EQ(loaded.GetComment(), Utf16LeToWString(bytes.data() + c.offset, 2 * c.kept));
    }
    // The 64-byte fields keep 31 units.
    VOverstepAnalysis prefixed(boost::make_shared<VEveryField>());
    // 40 letters are more than the 32 units between 1904 and the side at 1968. The unit at 1904 +
    // 62 is the last of the field and has to be the ending 0.
    prefixed.SetPrefix(std::wstring(40, L'п'));
    const auto bytes = Written(prefixed);
    for (std::size_t i = 0; i < 31; ++i)
        ASSERT_EQ(ReadField<std::uint16_t>(bytes.data(), 1904 + 2 * i), u'п') << i;
    EXPECT_EQ(ReadField<std::uint16_t>(bytes.data(), 1904 + 62), 0);
    VOverstepAnalysis loaded;
    loaded.LoadRecord(bytes.data());
    EXPECT_EQ(loaded.GetPrefix(), std::wstring(31, L'п'));
}
