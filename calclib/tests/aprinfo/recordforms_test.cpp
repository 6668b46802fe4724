/*
 * Stores records in two forms, key/value and bytes, and checks that each form gives back what was
 * put in. A table pairs record classes with a filling function, the expected keys and the byte
 * size, and three parameterised tests run over it. Records are compared by saving them to
 * key/value stores and comparing the values there. The single tests after that build bytes or keys
 * by hand to pin down older forms, field offsets, refused input, defaults and nested lists.
 */
#include "calclib/aprinfo/aprinforecord.h"
#include "calclib/aprinfo/curverecord.h"
#include "calclib/aprinfo/kmrecord.h"
#include "calclib/aprinfo/switchrecord.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives every field a value of its own, so that a field stored or read in the place of another
// shows. Every text is "Текст" and two digits: 12 bytes of UTF-8, 20 bytes as a tagged text.
class VFiller
{
public:
    // The halves here and the quarters for float have an exact binary form, so a float widened to
    // double in the store and narrowed again compares equal without a tolerance.
    void operator()(double& value) { value = 100.5 + Next(); }
    void operator()(float& value) { value = 0.25f + static_cast<float>(Next()); }
    // Negative, so that the integer's sign has to survive.
    void operator()(std::int32_t& value) { value = -Next(); }
    // With the high bit set, so that the integer must not be sign-extended.
    void operator()(std::uint32_t& value) { value = 0xF0000000u + static_cast<std::uint32_t>(Next()); }
    // Beyond 32 bits.
    void operator()(std::int64_t& value) { value = 0x300000000LL + Next(); }
    void operator()(std::uint8_t& flag) { flag = 1; }
    // Adding 10 to a remainder below 90 keeps the number between 10 and 99, always two digits, so
    // the byte sizes in the table stay fixed.
    void operator()(std::wstring& text) { text = L"Текст" + std::to_wstring(10 + Next() % 90); }
    void operator()(VTime& time)
    {
        // One number feeds all parts, each brought into its calendar range: the day, 1 + n % 28,
        // is at most 28 and so valid in any month. The shift of 7 keeps the second apart from the
        // minute: n = 5 gives minute 5 and second 12.
        const int n = Next();
        time.year = static_cast<std::uint16_t>(2000 + n);
        time.month = static_cast<std::uint16_t>(1 + n % 12);
        time.dayOfWeek = static_cast<std::uint16_t>(n % 7);
        time.day = static_cast<std::uint16_t>(1 + n % 28);
        time.hour = static_cast<std::uint16_t>(n % 24);
        time.minute = static_cast<std::uint16_t>(n % 60);
        time.second = static_cast<std::uint16_t>((n + 7) % 60);
        time.millisecond = static_cast<std::uint16_t>(n * 3);
    }
    void operator()(VSpeeds& speeds)
    {
        const int n = Next() % 60;
        speeds = VSpeeds(100 + n, 60 + n, 70 + n, 140 + n);
    }
    // Fills the fields from left to right, as the comma fold guarantees, so the same list gives
    // the same values on each run. The constraint keeps a single field of an unsupported type from
    // choosing this template and calling itself without end; such a field fails to compile
    // instead.
    template <class... T>
        requires(sizeof...(T) > 1)
    void operator()(T&... fields)
    {
        ((*this)(fields), ...);
    }

private:
    int Next() { return next++; }

    // Starts at 1, not 0, so that the first integer filled does not get the zero that a missing
    // key reads as.
    int next = 1;
};

using VRecordPtr = std::unique_ptr<VAprinfoObjectBasis>;
using VKeys = std::vector<std::wstring>;

// A record class in both stored forms: a record with every field filled, the field keys the
// record has under its prefix and index, the byte size the layout gives with texts of 20 bytes,
// and the keys of the fields that the byte form does not carry.
struct VFormCase
{
    std::string name;
    // Both functions build a new record per call. The first starts a new filler each time, so two
    // calls give equal records; the second gives a record with the constructor's defaults to read
    // into.
    std::function<VRecordPtr()> filled;
    std::function<VRecordPtr()> fresh;
    VKeys keys;
    std::uint64_t byteSize = 0;
    VKeys notInBytes;
};

std::ostream& operator<<(std::ostream& out, const VFormCase& formCase)
{
    return out << formCase.name;
}

template <class T, class F>
VFormCase Case(const std::string& name, F fill, VKeys keys, std::uint64_t byteSize, VKeys notInBytes = {})
{
    // The fill function is captured by copy because the case outlives this call: the lambda runs
    // later, when a test asks for a record.
    return {name,
            [fill] {
                auto record = std::make_unique<T>();
                VFiller filler;
                fill(*record, filler);
                return VRecordPtr(std::move(record));
            },
            [] { return VRecordPtr(std::make_unique<T>()); },
            std::move(keys), byteSize, std::move(notInBytes)};
}

VKeys Join(std::initializer_list<VKeys> parts)
{
    VKeys keys;
    for (const VKeys& part : parts)
        keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

// The keys of a nested list of `count` elements with the fields given.
VKeys Nested(const std::wstring& name, int count, const VKeys& fields)
{
    // The length key comes first, then the fields of each element: a label list of two elements
    // with coord and value gives 1 + 2 * 2 = 5 keys, from label.recCount to label.1.value.
    VKeys keys{name + L".recCount"};
    for (int j = 0; j < count; ++j)
        for (const std::wstring& field : fields)
            keys.push_back(name + L"." + std::to_wstring(j) + L"." + field);
    return keys;
}

const VKeys basicKeys{L"base", L"end"};
const VKeys objectKeys{L"base", L"end", L"isThere"};
const VKeys labelKeys{L"coord"};
// Built from objectKeys, so it must stay below it: these constants are initialised in the order of
// their definition. It holds 3 + 1 + 5 = 9 keys.
const VKeys curveKeys = Join({objectKeys, {L"id"}, Nested(L"label", 2, {L"coord", L"value"})});
const VKeys planRadiusKeys{L"radius", L"width", L"wear", L"latStart", L"latEnd", L"longStart", L"longEnd"};
const VKeys pkKeys{L"base", L"end", L"km", L"pk", L"len"};

void FillBasic(VAprinfoBasicRecord& record, VFiller& fill) { fill(record.base, record.end); }
void FillObject(VAprinfoObjectRecord& record, VFiller& fill) { fill(record.base, record.end, record.isThere); }
void FillCurve(VAprinfoBaseCurve& curve, VFiller& fill)
{
    FillObject(curve, fill);
    fill(curve.id);
    curve.label.resize(2);
    for (VAprinfoCrvLabel& label : curve.label)
        fill(label.coord, label.value);
}

// A text of 20 bytes in the byte form.
constexpr std::uint64_t textSize = 20;

std::vector<VFormCase> FormCases()
{
    using W = VAprinfoWobLabel;
    // How a size adds up: 4 bytes of signature and two doubles make 20, isThere brings 21. A
    // nested list adds 8 for its tag and length plus its elements, each with a signature of its
    // own. A plain curve thus takes 21 + 8 for id + 8 = 37, and two labels of 4 + 8 + 4 = 16 bytes
    // make 69. A case whose fields are not all in the bytes names the others in its last argument.
    return {
        Case<VAprinfoBasicRecord>("BasicRecord", FillBasic, basicKeys, 20),
        Case<VAprinfoObjectRecord>("ObjectRecord", FillObject, objectKeys, 21),
        Case<VAprinfoIndexRecord>(
            "IndexRecord", [](auto& r, auto& f) { f(r.base, r.end, r.value); }, Join({basicKeys, {L"value"}}), 24),
        Case<VAprinfoSpalaRecord>(
            "SpalaRecord", [](auto& r, auto& f) { f(r.base, r.end, r.value, r.value_original); },
            Join({basicKeys, {L"value", L"value_original"}}), 24, {L"value_original"}),
        Case<VAprinfoChamJointRecord>(
            "ChamJointRecord", [](auto& r, auto& f) { f(r.base, r.end, r.value); }, Join({basicKeys, {L"value"}}), 24),
        Case<VAprinfoIndexDescrRecord>(
            "IndexDescrRecord", [](auto& r, auto& f) { f(r.base, r.end, r.value, r.descr); },
            Join({basicKeys, {L"value", L"descr"}}), 24 + textSize),
        Case<VAprinfoRailRecord>(
            "RailRecord", [](auto& r, auto& f) { f(r.base, r.end, r.value, r.descr, r.head); },
            Join({basicKeys, {L"value", L"descr", L"head"}}), 28 + textSize),
        Case<VAprinfoObjectDescrRecord>(
            "ObjectDescrRecord", [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.descr); },
            Join({objectKeys, {L"descr"}}), 21 + textSize),
        Case<VAprinfoSpeedRecord>(
            "SpeedRecord", [](auto& r, auto& f) { f(r.base, r.end, r.spd); }, Join({basicKeys, {L"spd"}}), 64),
        Case<VAprinfoTempSpeedRecord>(
            "TempSpeedRecord",
            [](auto& r, auto& f) {
                f(r.base, r.end, r.spd, r.reason_id, r.reason_full, r.reason_short, r.time_start, r.time_end);
            },
            Join({basicKeys, {L"spd", L"reason_id", L"reason_full", L"reason_short", L"time_start", L"time_end"}}),
            68 + 2 * textSize, {L"time_start", L"time_end"}),
        Case<VAprinfoDistRecord>(
            "DistRecord",
            [](auto& r, auto& f) {
                f(r.base, r.end, r.pchCode, r.nodCode, r.roadCode, r.pchName, r.nodName, r.roadName, r.vektonVer,
                  r.distType);
            },
            Join({basicKeys,
                  {L"pchCode", L"nodCode", L"roadCode", L"pchName", L"nodName", L"roadName", L"distType",
                   L"vektonVer"}}),
            28 + 4 * textSize, {L"distType", L"vektonVer"}),
        Case<VAprinfoDivisionRecord>(
            "DivisionRecord",
            [](auto& r, auto& f) {
                FillObject(r, f);
                f(r.distType, r.pchCode, r.pchName, r.pchFio, r.pchuCode, r.pchuFio, r.pdCode, r.pdFio, r.pdbCode,
                  r.pdbFio);
            },
            Join({objectKeys,
                  {L"pchCode", L"pchName", L"pchFio", L"distType", L"pchuCode", L"pchuFio", L"pdCode", L"pdFio",
                   L"pdbCode", L"pdbFio"}}),
            21 + 9 * textSize, {L"distType"}),
        Case<VAprinfoWobRecord>(
            "WobRecord",
            [](auto& r, auto& f) {
                FillObject(r, f);
                f(r.num);
                r.labels.resize(2);
                for (W& label : r.labels)
                    f(label.coord, label.fixTemp, label.minTemp, label.maxTemp, label.startShift);
            },
            Join({objectKeys, {L"num"},
                  Nested(L"labels", 2, {L"coord", L"fixTemp", L"minTemp", L"maxTemp", L"startShift"})}),
            29 + textSize + 2 * 28),
        Case<VAprinfoPntRecord>(
            "PntRecord", [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.name, r.nameReverse, r.axis, r.code); },
            Join({objectKeys, {L"name", L"nameReverse", L"axis", L"code"}}), 33 + 2 * textSize),
        Case<VAprinfoBaseCurve>("BaseCurve", FillCurve, curveKeys, 37 + 2 * 16),
        Case<VAprinfoPlanCurve>(
            "PlanCurve",
            [](auto& r, auto& f) {
                FillCurve(r, f);
                f(r.orientation, r.latStart, r.latEnd, r.longStart, r.longEnd, r.angle);
                // An element is 4 bytes of signature and seven doubles, 60 in all. The 52 in the
                // size are the curve's own 44 bytes of fields and the 8 of this list's tag and
                // length.
                r.radius.resize(2);
                for (VAprinfoPlanRadius& e : r.radius)
                    f(e.radius, e.width, e.wear, e.latStart, e.latEnd, e.longStart, e.longEnd);
            },
            Join({curveKeys, {L"orientation", L"latStart", L"latEnd", L"longStart", L"longEnd", L"angle"},
                  Nested(L"radius", 2, planRadiusKeys)}),
            37 + 2 * 16 + 52 + 2 * 60),
        Case<VAprinfoLevelCurve>(
            "LevelCurve",
            [](auto& r, auto& f) {
                FillCurve(r, f);
                r.radius.resize(2);
                for (VAprinfoLevelRadius& e : r.radius)
                    f(e.level);
            },
            Join({curveKeys, Nested(L"radius", 2, {L"level"})}), 37 + 2 * 16 + 8 + 2 * 12),
        Case<VAprinfoZLRecord>(
            "ZLRecord", [](auto& r, auto& f) { f(r.base, r.end, r.zlType, r.value_base, r.value_end); },
            Join({basicKeys, {L"zlType", L"value_base", L"value_end"}}), 40),
        Case<VAprinfoWidthRecord>(
            "WidthRecord",
            [](auto& r, auto& f) {
                f(r.base, r.end, r.zlType, r.Radius, r.width_begin, r.width_end, r.wear_begin, r.wear_end);
            },
            Join({basicKeys, {L"zlType", L"Radius", L"width_begin", L"width_end", L"wear_begin", L"wear_end"}}), 44),
        Case<VAprinfoCheckSectionRecord>(
            "CheckSectionRecord",
            [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.mo_width, r.sko_width, r.mo_level, r.sko_level); },
            Join({objectKeys, {L"mo_width", L"sko_width", L"mo_level", L"sko_level"}}), 37),
        Case<VAprinfoRepairRecord>(
            "RepairRecord",
            [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.start_date, r.end_date, r.type_id, r.type_descr); },
            Join({objectKeys, {L"start_date", L"end_date", L"type_id", L"type_descr"}}), 65 + textSize),
        Case<VAprinfoTestrunRecord>(
            "TestrunRecord",
            [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.machine, r.date_start, r.date_end, r.spd); },
            Join({objectKeys, {L"machine", L"date_start", L"date_end", L"spd"}}), 109),
        Case<VAprinfoTrafficRecord>(
            "TrafficRecord", [](auto& r, auto& f) { f(r.base, r.end, r.traffic); }, Join({basicKeys, {L"traffic"}}),
            28),
        Case<VAprinfoPkRecord>(
            "PkRecord", [](auto& r, auto& f) { f(r.base, r.end, r.km, r.pk, r.len); }, pkKeys, 32),
        Case<VAprinfoKmRecord>(
            "KmRecord",
            [](auto& r, auto& f) {
                f(r.base, r.end, r.km, r.len, r.start_m);
                // The pickets are stored as keys only. The byte form ends after three 4-byte
                // fields, 20 + 3 * 4 = 32, so the whole nested list, its length key included,
                // stands among the keys not in the bytes.
                r.pk.resize(3);
                for (VAprinfoPkRecord& picket : r.pk)
                    f(picket.base, picket.end, picket.km, picket.pk, picket.len);
            },
            Join({basicKeys, {L"km", L"len", L"start_m"}, Nested(L"pk", 3, pkKeys)}), 32, Nested(L"pk", 3, pkKeys)),
        Case<VAprinfoSwitchRecord>(
            "SwitchRecord",
            [](auto& r, auto& f) {
                // Placed by its mark, as reading the key/value form places it again.
                f(r.side, r.o, r.num, r.uid);
                r.isThere = 1;
                r.dir = -1;
                r.cross_mark = L"1/11п";
                // Comes last because it works from values set before it. The base, end and x are
                // left to it, since numbers from the filler there would be replaced on load. The
                // mark is four ASCII characters and one Cyrillic letter, 6 bytes, which with 8 for
                // tag and length gives the 14 in the size.
                r.PlaceByMark();
            },
            Join({objectKeys, {L"dir", L"side", L"o", L"x", L"num", L"cross_mark", L"uid"}}), 49 + textSize + 14),
        Case<VAprinfoLineClassRecord>(
            "LineClassRecord",
            [](auto& r, auto& f) {
                f(r.base, r.end, r.value_line_class, r.value_line_spec, r.descr_line_class, r.descr_line_spec,
                  r.descr_line_spec_short);
            },
            Join({basicKeys, {L"value_line_class", L"value_line_spec", L"descr_line_class", L"descr_line_spec",
                              L"descr_line_spec_short"}}),
            28 + 3 * textSize),
        Case<VAprinfoControlAreaRecord>(
            "ControlAreaRecord", [](auto& r, auto& f) { f(r.base, r.end, r.isThere, r.mo, r.sko); },
            Join({objectKeys, {L"mo", L"sko"}}), 29),
        Case<VAprinfoBasicLabel>("BasicLabel", [](auto& r, auto& f) { f(r.coord); }, labelKeys, 12),
        Case<VAprinfoWobLabel>(
            "WobLabel", [](auto& r, auto& f) { f(r.coord, r.fixTemp, r.minTemp, r.maxTemp, r.startShift); },
            {L"coord", L"fixTemp", L"minTemp", L"maxTemp", L"startShift"}, 28),
        Case<VAprinfoCrvLabel>("CrvLabel", [](auto& r, auto& f) { f(r.coord, r.value); }, {L"coord", L"value"}, 16),
        Case<VAprinfoProfLabel>("ProfLabel", [](auto& r, auto& f) { f(r.coord, r.value); }, {L"coord", L"value"}, 16),
        Case<VAprinfoCrossing>(
            "Crossing", [](auto& r, auto& f) { f(r.coord, r.name, r.side, r.len); },
            {L"coord", L"name", L"side", L"len"}, 24 + textSize),
        Case<VAprinfoRFID>("RFID", [](auto& r, auto& f) { f(r.coord, r.name); }, {L"coord", L"name"}, 12 + textSize),
        Case<VAprinfoGNSSLabel>(
            "GNSSLabel", [](auto& r, auto& f) { f(r.coord, r.latitude, r.longitude, r.altitude); },
            {L"coord", L"latitude", L"longitude", L"altitude"}, 36),
        Case<VAprinfoPlanRadius>(
            "PlanRadius",
            [](auto& r, auto& f) { f(r.radius, r.width, r.wear, r.latStart, r.latEnd, r.longStart, r.longEnd); },
            planRadiusKeys, 60),
        Case<VAprinfoLevelRadius>("LevelRadius", [](auto& r, auto& f) { f(r.level); }, {L"level"}, 12),
    };
}

const std::wstring prefix = L"list";
constexpr std::uint64_t listIndex = 2;

std::wstring Key(const std::wstring& field)
{
    return prefix + L"." + std::to_wstring(listIndex) + L"." + field;
}

// Types have to agree before values do, so an integer stored where a double belongs is a
// difference even if the numbers match. Doubles are compared exactly. A type outside the five
// listed is unequal even to itself, so a lookup that gives such a type on both sides still fails
// the test.
bool SameValue(const VMultiDataValue& a, const VMultiDataValue& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type)
    {
    case MULTIDATA_DOUBLE:
        return a.doubleValue == b.doubleValue;
    case MULTIDATA_INT:
        return a.intValue == b.intValue;
    case MULTIDATA_STRING:
        return a.text == b.text;
    case MULTIDATA_SPEEDS:
        return a.speeds == b.speeds;
    case MULTIDATA_TIME:
        return std::memcmp(&a.time, &b.time, sizeof(VTime)) == 0;
    default:
        return false;
    }
}

VMultiData Saved(const VAprinfoObjectBasis& record)
{
    VMultiData store;
    EXPECT_TRUE(record.Save(store, prefix, listIndex));
    return store;
}

// The keys of the case, except those given, hold the same values in both stores.
void ExpectSameKeys(const VFormCase& formCase, const VMultiData& expected, const VMultiData& actual,
                    const VKeys& except = {})
{
    // Looks up the listed keys only. A surplus key in a store does not show here; the count in
    // KeyValueFormRoundTrips finds it.
    for (const std::wstring& field : formCase.keys)
    {
        if (std::find(except.begin(), except.end(), field) != except.end())
            continue;
        EXPECT_TRUE(SameValue(expected.Find(Key(field)), actual.Find(Key(field)))) << Key(field);
    }
}

// A block holding the bytes given, as a data block of a trip file read into memory.
void Fill(VDataBlock& block, const std::string& bytes)
{
    // The block is exactly as long as the bytes, so its end is the end of the data, which the
    // truncation test relies on. If it cannot be created, the assertion returns before the copy.
    ASSERT_TRUE(block.Create(10, ELEMENT_USER_DEFINED, bytes.size(), 1, 0, 0, false, false));
    std::memcpy(block.GetData(), bytes.data(), bytes.size());
}

std::string Written(const VAprinfoObjectBasis& record)
{
    VDataBlock block;
    // The block is sized by GetSize and the final offset has to match it, so a Write that puts out
    // more or fewer bytes than GetSize promises fails in each test that comes through here.
    EXPECT_TRUE(block.Create(10, ELEMENT_USER_DEFINED, record.GetSize(), 1, 0, 0, false, false));
    std::uint64_t offset = 0;
    EXPECT_TRUE(record.Write(block, offset));
    EXPECT_EQ(offset, record.GetSize());
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<std::size_t>(offset));
}

// Reads a record from the bytes; the offset where reading stopped.
bool ReadBytes(VAprinfoObjectBasis& record, const std::string& bytes, std::uint64_t& offset)
{
    VDataBlock block;
    Fill(block, bytes);
    // Starts at 0 whatever the caller's variable holds, so one variable can serve several reads.
    // The result is returned unchecked, because some tests expect false.
    offset = 0;
    return record.Read(block, offset);
}

// Runs the three tests below once per case; a new record class is covered by adding a case to
// FormCases.
class RecordFormsTest : public testing::TestWithParam<VFormCase>
{
};

// Every key of the Part and no other is written, and loading them back gives the same values.
TEST_P(RecordFormsTest, KeyValueFormRoundTrips)
{
    const VFormCase& formCase = GetParam();
    const VMultiData store = Saved(*formCase.filled());
    // The equal count together with the lookups below covers both directions: no listed key is
    // missing and no other is written.
    EXPECT_EQ(store.GetCount(), formCase.keys.size());
    for (const std::wstring& field : formCase.keys)
        EXPECT_TRUE(store.Has(Key(field))) << Key(field);

    const VRecordPtr loaded = formCase.fresh();
    ASSERT_TRUE(loaded->Load(store, prefix, listIndex));
    // The loaded record is saved again and the stores are compared, so the record classes need no
    // comparison operator of their own.
    ExpectSameKeys(formCase, store, Saved(*loaded));
}

// The bytes have the Part's size and read back to the same record, except for the fields the
// byte form leaves out; written again they are the same bytes.
TEST_P(RecordFormsTest, ByteFormRoundTrips)
{
    const VFormCase& formCase = GetParam();
    const VRecordPtr original = formCase.filled();
    EXPECT_EQ(original->GetSize(), formCase.byteSize);
    const std::string bytes = Written(*original);
    ASSERT_EQ(bytes.size(), formCase.byteSize);
    std::uint32_t signature = 0;
    std::memcpy(&signature, bytes.data(), sizeof(signature));
    EXPECT_EQ(signature, original->GetSignature());

    const VRecordPtr read = formCase.fresh();
    std::uint64_t offset = 0;
    ASSERT_TRUE(ReadBytes(*read, bytes, offset));
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(read->signature, original->GetSignature());
    ExpectSameKeys(formCase, Saved(*original), Saved(*read), formCase.notInBytes);
    EXPECT_EQ(Written(*read), bytes);
}

// Cut anywhere, the bytes give false: no field is taken from beyond the block's data.
TEST_P(RecordFormsTest, TruncatedBytesAreRefused)
{
    const std::string bytes = Written(*GetParam().filled());
    // Goes up to one byte short of the full size. A cut can fall on the end of a field: a km
    // record cut to 28 bytes has the length of the older form, yet its signature is the new one,
    // which needs 32, so it has to be refused too.
    for (std::size_t length = 1; length < bytes.size(); ++length)
    {
        // A new record for each length, so that a read that failed midway leaves nothing behind
        // for the next one.
        const VRecordPtr read = GetParam().fresh();
        std::uint64_t offset = 0;
        EXPECT_FALSE(ReadBytes(*read, bytes.substr(0, length), offset)) << length;
        EXPECT_LE(offset, length);
    }
}

// The case name becomes the last part of the test name, so names have to be unique and made of
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryClass, RecordFormsTest, testing::ValuesIn(FormCases()),
                         [](const testing::TestParamInfo<VFormCase>& info) { return info.param.name; });

// Little-endian bytes of a stored form, built field by field.
class VBytes
{
public:
    // The type of the argument decides how many bytes are written: Add(1000.0) gives 8, Add(0.0f)
    // gives 4. Integer literals name their type, so that the width is stated at the call. The
    // bytes are copied as they lie in memory, which makes them little-endian on a little-endian
    // machine.
    template <class V>
    VBytes& Add(V value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
        return *this;
    }
    VBytes& Utf8(const std::string& text)
    {
        // The length counts bytes, not characters, and no terminator follows: "Стр.5" is 3 * 2 + 2
        // = 8 bytes, after 8 of tag and length.
        Add<std::uint32_t>(0xABECAE13).Add(static_cast<std::uint32_t>(text.size()));
        bytes += text;
        return *this;
    }
    // The reference lives as long as the builder. On a temporary it ends with the full expression,
    // so callers copy it into a string or use it at once.
    const std::string& Get() const { return bytes; }

private:
    std::string bytes;
};

TEST(RecordByteForm, OlderKmAndSwitchFormsReadAndWriteBackInTheNewForm)
{
    const std::string olderKm =
        VBytes().Add<std::uint32_t>(0xABECBD07).Add(1000.0).Add(2000.0).Add<std::int32_t>(712).Add(-1000.0f).Get();
    VAprinfoKmRecord km;
    // Preset to a value the older form does not hold, to prove that reading resets it to 0; uid
    // below is preset for the same reason and comes back as NoUid.
    km.start_m = 5;
    std::uint64_t offset = 0;
    ASSERT_TRUE(ReadBytes(km, olderKm, offset));
    EXPECT_EQ(offset, 28u);
    // The record keeps the signature it was read with, while writing puts out the new one. The
    // expected bytes are therefore the new signature, the old bytes without their first 4, and the
    // start metre: 28 + 4 = 32 bytes.
    EXPECT_EQ(km.signature, 0xABECBD07u);
    EXPECT_EQ(km.km, 712);
    EXPECT_EQ(km.len, -1000.0f);
    EXPECT_EQ(km.start_m, 0.0f);
    const std::string kmBack = Written(km);
    EXPECT_EQ(kmBack, VBytes().Add<std::uint32_t>(0xABECBD19).Get() + olderKm.substr(4) +
                          VBytes().Add(0.0f).Get());

    const std::string olderSwitch = VBytes()
                                        .Add<std::uint32_t>(0xABECBD0D)
                                        .Add(990.0)
                                        .Add(1030.0)
                                        .Add<std::uint8_t>(1)
                                        .Add<std::int32_t>(1)
                                        .Add<std::int32_t>(2)
                                        .Add(1000.0)
                                        .Add(1028.048)
                                        .Utf8("Стр.5")
                                        .Utf8("1/11")
                                        .Get();
    VAprinfoSwitchRecord switchRecord;
    switchRecord.uid = 7;
    ASSERT_TRUE(ReadBytes(switchRecord, olderSwitch, offset));
    EXPECT_EQ(offset, olderSwitch.size());
    EXPECT_EQ(switchRecord.signature, 0xABECBD0Du);
    EXPECT_EQ(switchRecord.uid, VAprinfoSwitchRecord::NoUid);
    EXPECT_EQ(switchRecord.num, L"Стр.5");
    EXPECT_EQ(switchRecord.cross_mark, L"1/11");
    // The two ends are not in the bytes, and reading this form does not place them; loading from
    // keys does, as SwitchEndsArePlacedAgainOnLoad shows.
    EXPECT_EQ(switchRecord.pointEnd, 0.0);
    EXPECT_EQ(switchRecord.frogEnd, 0.0);
    EXPECT_EQ(Written(switchRecord), VBytes().Add<std::uint32_t>(0xABECBD20).Get() + olderSwitch.substr(4) +
                                         VBytes().Add(VAprinfoSwitchRecord::NoUid).Get());
}

// Fields at the offsets of the layout table; codes beside their texts; a sleeper record stored as
// an index record.
TEST(RecordByteForm, FieldsLieWhereTheLayoutPutsThem)
{
    VAprinfoLineClassRecord lineClass;
    lineClass.base = 1;
    lineClass.end = 2;
    lineClass.value_line_class = 3;
    lineClass.value_line_spec = 4;
    lineClass.descr_line_class = L"Класс";
    lineClass.descr_line_spec = L"Спец";
    lineClass.descr_line_spec_short = L"С";
    // The code of the class is followed by its text before the code of the spec comes, so grouping
    // the integers together would break the layout. The short text closes the record.
    EXPECT_EQ(Written(lineClass), VBytes()
                                      .Add<std::uint32_t>(0xABECBD21)
                                      .Add(1.0)
                                      .Add(2.0)
                                      .Add<std::int32_t>(3)
                                      .Utf8("Класс")
                                      .Add<std::int32_t>(4)
                                      .Utf8("Спец")
                                      .Utf8("С")
                                      .Get());

    VAprinfoDistRecord dist;
    dist.pchCode = L"12";
    dist.pchName = L"Ромны";
    dist.nodCode = 5;
    dist.nodName = L"НОД";
    dist.roadCode = 7;
    dist.roadName = L"Южная";
    dist.vektonVer = L"3.1";
    EXPECT_EQ(Written(dist), VBytes()
                                 .Add<std::uint32_t>(0xABECBD09)
                                 .Add(0.0)
                                 .Add(0.0)
                                 .Utf8("12")
                                 .Utf8("Ромны")
                                 .Add<std::int32_t>(5)
                                 .Utf8("НОД")
                                 .Add<std::int32_t>(7)
                                 .Utf8("Южная")
                                 .Get());

    VAprinfoSpalaRecord spala;
    spala.value = 2;
    spala.value_original = 17;
    VAprinfoIndexRecord indexRecord;
    indexRecord.value = 2;
    const std::string bytes = Written(spala);
    // Equal bytes include equal signatures, so from the bytes alone the two kinds cannot be told
    // apart.
    EXPECT_EQ(bytes, Written(indexRecord));
    VAprinfoSpalaRecord read;
    read.value_original = 5;
    std::uint64_t offset = 0;
    ASSERT_TRUE(ReadBytes(read, bytes, offset));
    EXPECT_EQ(read.value, 2);
    // A field the bytes do not carry stays as it was, 5, rather than being cleared or copied from
    // value.
    EXPECT_EQ(read.value_original, 5);
}

TEST(RecordByteForm, Utf16TextReadsAndIsWrittenBackAsUtf8)
{
    // "Ёж1" in UTF-16 little-endian: three units.
    const std::string bytes = VBytes()
                                  .Add<std::uint32_t>(0xABECFC06)
                                  .Add(15.5)
                                  .Add<std::uint32_t>(0xABECAE01)
                                  .Add<std::uint32_t>(3)
                                  .Add<std::uint16_t>(0x0401)
                                  .Add<std::uint16_t>(0x0436)
                                  .Add<std::uint16_t>(0x0031)
                                  .Get();
    VAprinfoRFID rfid;
    std::uint64_t offset = 0;
    ASSERT_TRUE(ReadBytes(rfid, bytes, offset));
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(rfid.coord, 15.5);
    EXPECT_EQ(rfid.name, L"Ёж1");
    EXPECT_EQ(Written(rfid), VBytes().Add<std::uint32_t>(0xABECFC06).Add(15.5).Utf8("Ёж1").Get());
}

// A refused signature, tag or count at its place in otherwise sound bytes gives false.
TEST(RecordByteForm, RefusedSignatureTagOrCountFails)
{
    // Two marks and one element give each list something to damage: the marks start at 37, the
    // second lies at 37 + 16 = 53, and the plan element at 37 + 32 + 52 = 121.
    const auto curve = [] {
        auto record = std::make_unique<VAprinfoPlanCurve>();
        record->label.resize(2);
        record->radius.resize(1);
        return VRecordPtr(std::move(record));
    };
    const auto tempSpeed = [] { return VRecordPtr(std::make_unique<VAprinfoTempSpeedRecord>()); };
    // The wrong signatures belong to real record classes. A profile mark takes the same 16 bytes
    // as a curve mark, so the size does not give it away and the signature has to.
    const struct
    {
        const char* what;
        std::function<VRecordPtr()> make;
        std::size_t offset;
        std::uint32_t value;
    } cases[] = {
        {"foreign record signature", [] { return VRecordPtr(std::make_unique<VAprinfoIndexRecord>()); }, 0,
         VAprinfoRailRecord::Signature},
        {"profile mark among curve marks", curve, 37 + 16, VAprinfoProfLabel::Signature},
        {"level element among plan elements", curve, 37 + 32 + 52, VAprinfoLevelRadius::Signature},
        {"nested list tag", curve, 29, 0xABECAE02},
        {"text tag", tempSpeed, 68, 0xABECAE04},
        {"speed set tag", tempSpeed, 20, 0xABECAE03},
        {"speed set count", tempSpeed, 24, 17},
        {"time tag", [] { return VRecordPtr(std::make_unique<VAprinfoRepairRecord>()); }, 21, 0xABECAE13},
    };
    for (const auto& c : cases)
    {
        std::string bytes = Written(*c.make());
        std::uint64_t offset = 0;
        // The untouched bytes have to read first; otherwise the refusal below could have another
        // cause than the 4 bytes changed.
        ASSERT_TRUE(ReadBytes(*c.make(), bytes, offset)) << c.what;
        std::memcpy(bytes.data() + c.offset, &c.value, sizeof(c.value));
        EXPECT_FALSE(ReadBytes(*c.make(), bytes, offset)) << c.what;
    }
}

// Keys in plain decimal under the list's prefix; each value in the store type the field's width
// gives.
TEST(RecordKeyValueForm, KeysAndStoredTypes)
{
    VAprinfoKmRecord km(7, 100, 1100);
    km.FillPk();
    VMultiData store;
    ASSERT_TRUE(km.Save(store, L"kmList", 2));
    ASSERT_TRUE(km.Save(store, L"kmList", 1234));
    // The indexes run from 0 to 9 while the picket numbers run from 1 to 10, so index 9 holds
    // number 10. The float length is stored as a double.
    EXPECT_EQ(store.Find(L"kmList.2.pk.recCount").intValue, 10);
    EXPECT_EQ(store.Find(L"kmList.2.pk.0.len").type, MULTIDATA_DOUBLE);
    EXPECT_EQ(store.Find(L"kmList.2.pk.0.len").doubleValue, 100.0);
    EXPECT_EQ(store.Find(L"kmList.2.pk.9.pk").intValue, 10);
    EXPECT_EQ(store.Find(L"kmList.1234.km").intValue, 7);
    EXPECT_FALSE(store.Has(L"kmList.2.pk.0.start_m"));

    VAprinfoSwitchRecord switchRecord(-1, -3, 500, L"1", L"1/9", VAprinfoSwitchRecord::NoUid);
    ASSERT_TRUE(switchRecord.Save(store, L"switches", 0));
    // The unsigned value is widened without a sign, 4294967295 rather than -1, while side keeps
    // its minus.
    EXPECT_EQ(store.Find(L"switches.0.uid").intValue, 0xFFFFFFFFLL);
    EXPECT_EQ(store.Find(L"switches.0.side").intValue, -3);
    EXPECT_EQ(store.Find(L"switches.0.isThere").intValue, 1);
    EXPECT_FALSE(store.Has(L"switches.0.pointEnd"));

    VAprinfoBaseCurve curve;
    curve.id = 0x123456789LL;
    // With an empty prefix the key starts at the index, without a leading dot. An empty list still
    // writes its length.
    ASSERT_TRUE(curve.Save(store, L"", 3));
    EXPECT_EQ(store.Find(L"3.id").intValue, 0x123456789LL);
    EXPECT_EQ(store.Find(L"3.label.recCount").intValue, 0);
}

// A missing key or one of another type reads as the field's zero, not as the constructor's
// default; the distance type alone reads as "ПЧ".
TEST(RecordKeyValueForm, MissingOrMistypedKeysReadAsZero)
{
    VMultiData store;
    // The three keys exist with a type the fields do not take: an integer for the float value and
    // for the text distType, a text for the double width. They are not converted, so the label's
    // value reads as 0, not 250, and Load still gives true.
    store.SetInt(L"r.0.value", 250);
    store.SetInt(L"r.0.distType", 1);
    store.SetString(L"r.0.width", L"1520");

    VAprinfoPlanRadius element;
    VAprinfoSwitchRecord switchRecord;
    VAprinfoTempSpeedRecord tempSpeed;
    VAprinfoDivisionRecord division;
    division.pchCode = L"12";
    division.distType = L"ИЧ";
    VAprinfoDistRecord dist;
    dist.distType = L"ИЧ";
    VAprinfoCrvLabel label;
    label.value = 3;
    for (VAprinfoObjectBasis* record : std::initializer_list<VAprinfoObjectBasis*>{
             &element, &switchRecord, &tempSpeed, &division, &dist, &label})
        EXPECT_TRUE(record->Load(store, L"r", 0));
    EXPECT_EQ(element.width, 0.0);
    // Zero, not NoUid, although the older byte form, which has no uid either, gives NoUid.
    EXPECT_EQ(switchRecord.uid, 0u);
    EXPECT_EQ(tempSpeed.reason_full, L"");
    EXPECT_EQ(tempSpeed.reason_short, L"");
    EXPECT_EQ(division.distType, L"ПЧ");
    EXPECT_EQ(division.pchCode, L"");
    EXPECT_EQ(dist.distType, L"ПЧ");
    EXPECT_EQ(label.value, 0.0f);
}

// Reading places the frog by the mark for direction 1 and -1, keeps the stored frog otherwise,
// and replaces the stored ends.
TEST(RecordKeyValueForm, SwitchEndsArePlacedAgainOnLoad)
{
    // With o at 1000 and no mark stored, direction 1 puts x at 1000 + 25 and its ends 2.5 further
    // out, at 997.5 and 1027.5. Direction -1 mirrors this, so the point end is the larger one and
    // base takes the frog end, 972.5. With direction 0 the stored x stays: at 1010 the ends are
    // 997.5 and 1012.5, and at 1000, equal to o, both fall on 1002.5.
    struct
    {
        std::int32_t dir;
        double x;
        double expectedX, pointEnd, frogEnd, base, end;
    } cases[] = {
        {1, 0, 1025, 997.5, 1027.5, 997.5, 1027.5},
        {-1, 0, 975, 1002.5, 972.5, 972.5, 1002.5},
        {0, 1000, 1000, 1002.5, 1002.5, 1002.5, 1002.5},
        {0, 1010, 1010, 997.5, 1012.5, 997.5, 1012.5},
    };
    for (const auto& c : cases)
    {
        VMultiData store;
        store.SetInt(L"s.0.dir", c.dir);
        store.SetDouble(L"s.0.o", 1000);
        store.SetDouble(L"s.0.x", c.x);
        store.SetDouble(L"s.0.base", -1);
        store.SetDouble(L"s.0.end", -1);
        VAprinfoSwitchRecord switchRecord;
        ASSERT_TRUE(switchRecord.Load(store, L"s", 0));
        EXPECT_DOUBLE_EQ(switchRecord.x, c.expectedX) << c.dir << " " << c.x;
        EXPECT_DOUBLE_EQ(switchRecord.pointEnd, c.pointEnd) << c.dir << " " << c.x;
        EXPECT_DOUBLE_EQ(switchRecord.frogEnd, c.frogEnd) << c.dir << " " << c.x;
        EXPECT_DOUBLE_EQ(switchRecord.base, c.base) << c.dir << " " << c.x;
        EXPECT_DOUBLE_EQ(switchRecord.end, c.end) << c.dir << " " << c.x;
    }
}

// A picket table of any layout, or none, survives saving and loading, its start metres laid out
// in the counting direction from the km's start metre.
TEST(RecordKeyValueForm, KmKeepsItsStoredPickets)
{
    const auto makeKm = [](float len, float start, const std::vector<std::pair<std::int32_t, float>>& pickets) {
        VAprinfoKmRecord km(3, 5000, 5000 + std::abs(len));
        km.len = len;
        km.start_m = start;
        double x = km.base;
        for (const auto& [number, length] : pickets)
        {
            VAprinfoPkRecord& picket = km.pk.emplace_back();
            picket.km = 3;
            picket.pk = number;
            picket.len = length;
            picket.base = x;
            // Advances the running coordinate and stores it in one step, so the next picket's base
            // is this end. The picket's start_m is left alone: it is not stored, so the metres
            // expected below have to come from Load.
            picket.end = x += std::abs(length);
        }
        return km;
    };
    // The first km counts up from metre 120: 120 + 81 = 201, then 301 and 401. The second counts
    // down from 430 to 0, so its first picket covers 430 to 281 and has its lower metre, 281, as
    // start; 181, 81 and 0 follow.
    struct
    {
        VAprinfoKmRecord km;
        std::vector<float> startMetres;
    } cases[] = {
        {makeKm(430, 120, {{2, 81}, {3, 100}, {4, 100}, {5, 149}}), {120, 201, 301, 401}},
        {makeKm(-430, 0, {{5, -149}, {4, -100}, {3, -100}, {2, -81}}), {281, 181, 81, 0}},
    };
    for (const auto& c : cases)
    {
        VMultiData store;
        ASSERT_TRUE(c.km.Save(store, L"kmList", 0));
        VAprinfoKmRecord loaded;
        ASSERT_TRUE(loaded.Load(store, L"kmList", 0));
        ASSERT_EQ(loaded.pk.size(), c.km.pk.size());
        for (std::size_t i = 0; i < loaded.pk.size(); ++i)
        {
            EXPECT_EQ(loaded.pk[i].pk, c.km.pk[i].pk) << c.km.len << " " << i;
            EXPECT_EQ(loaded.pk[i].len, c.km.pk[i].len) << c.km.len << " " << i;
            EXPECT_EQ(loaded.pk[i].base, c.km.pk[i].base) << c.km.len << " " << i;
            EXPECT_EQ(loaded.pk[i].end, c.km.pk[i].end) << c.km.len << " " << i;
            EXPECT_EQ(loaded.pk[i].start_m, c.startMetres[i]) << c.km.len << " " << i;
        }
    }

    VMultiData store;
    ASSERT_TRUE(VAprinfoKmRecord(3, 0, 1000).Save(store, L"kmList", 0));
    VAprinfoKmRecord loaded(3, 0, 1000);
    // Gives the record ten pickets, so the empty result shows that loading a km stored without
    // pickets clears them.
    loaded.FillPk();
    ASSERT_TRUE(loaded.Load(store, L"kmList", 0));
    EXPECT_TRUE(loaded.pk.empty());
}

// A nested length gives that many elements, those without keys at their defaults; a length that
// is negative or not an integer gives none; a damaged length cannot outgrow the store.
TEST(RecordKeyValueForm, NestedLengthDecidesTheElements)
{
    VAprinfoBaseCurve curve;
    curve.label.resize(2);
    curve.label[0].coord = 10;
    curve.label[1].coord = 20;
    VMultiData store;
    ASSERT_TRUE(curve.Save(store, L"c", 0));

    // Each call overwrites the one length key in the shared store; the keys of the two saved
    // labels stay, so only the length changes between calls. The label put in before loading has
    // to go when the length gives none.
    const auto labelsWith = [&store](const std::function<void()>& setCount) {
        setCount();
        VAprinfoBaseCurve loaded;
        loaded.label.resize(1);
        EXPECT_TRUE(loaded.Load(store, L"c", 0));
        return loaded.label;
    };
    const auto longer = labelsWith([&] { store.SetInt(L"c.0.label.recCount", 4); });
    ASSERT_EQ(longer.size(), 4u);
    EXPECT_EQ(longer[1].coord, 20);
    EXPECT_EQ(longer[3].coord, 0);
    EXPECT_TRUE(labelsWith([&] { store.SetInt(L"c.0.label.recCount", -1); }).empty());
    EXPECT_TRUE(labelsWith([&] { store.SetDouble(L"c.0.label.recCount", 2); }).empty());
    // The number of keys in the store is the upper bound, so a huge length does not lead to a huge
    // allocation.
    EXPECT_LE(labelsWith([&] { store.SetInt(L"c.0.label.recCount", 1LL << 50); }).size(), store.GetCount());
}

} // namespace
