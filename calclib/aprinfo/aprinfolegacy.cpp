// The two legacy byte layouts of the a-priori block: layout 1, a header at fixed offsets and
// chunks of raw fields, and layout 2, sections of records in their byte form. Both are only read.

#include "calclib/aprinfo/aprinfo.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cmath>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The array has no terminating zero, so it has to be compared by its length with memcmp and not as
// a C string.
constexpr char LegacyStart[8] = {'A', 'P', 'R', 'I', 'N', 'F', 'O', ' '};
const wchar_t* const BadStartText = L"Некорректная версия или размер записи";
const wchar_t* const EarlyEndText = L"Неожиданный конец блока";

// Layout 1: the code that ends the chunks.
constexpr std::int32_t LastChunk = 255;

// Layout 2: the end mark and the two headers.
constexpr std::uint32_t EndMark = 0xAB04CEFA;
// Both headers begin with the same fixed fields and differ in the tagged texts behind them. Unlike
// list sections they carry no count and size after the type.
constexpr std::uint32_t WayHeader = 0x0AC7FF29;
constexpr std::uint32_t StationWayHeader = 0x0AC7FF32;
// The two bounds and the way section that begin both headers.
constexpr std::uint64_t HeaderFixedSize = 8 + 8 + 20;
// The section types of this layout's lists, readers or not.
constexpr std::uint32_t FirstSection = 0x0AC7FF01;
constexpr std::uint32_t CheckSections = 0x0AC7FF18;
constexpr std::uint32_t Pickets = 0x0AC7FF31;
// The range up to LastControlArea spans eleven types, one for each row of ControlAreaSections. The
// row is found by subtraction, so the range and the table have to change together.
constexpr std::uint32_t FirstControlArea = 0x0AC7FF36;
constexpr std::uint32_t LastControlArea = 0x0AC7FF40;

// Fixed-size fields at a running offset. The first read past the data stops the reader: every
// later read gives a zero value and reads nothing, so a record is checked once after its fields.
class VBlockReader
{
public:
    // The offset is the caller's own variable, held by reference: each read moves it there too,
    // and the caller can reposition the reader by assigning to it.
    VBlockReader(VDataBlock& block, std::uint64_t& offset) : block(block), offset(offset) {}

    // Explicit, so a reader can be tested in a condition but does not turn into a number by
    // accident; returning it as bool therefore needs a cast.
    explicit operator bool() const { return ok; }
    // These two let code that reads the block directly carry on at the same position. Such reads
    // move the offset but leave the reader's own state alone, so their failures do not stop it.
    VDataBlock& GetBlock() { return block; }
    std::uint64_t& GetOffset() { return offset; }

    template <class T>
    T Value()
    {
        T value{};
        // The short circuit keeps a stopped reader from touching the block again. The line after
        // it discards whatever a failed read may have left in the value.
        ok = ok && block.ReadValue(value, offset);
        return ok ? value : T{};
    }
    double F64() { return Value<double>(); }
    float F32() { return Value<float>(); }
    std::int32_t I32() { return Value<std::int32_t>(); }
    std::uint8_t U8() { return Value<std::uint8_t>(); }

    // The comma expression moves the offset only once the check has passed, so a refused skip
    // leaves it where it was.
    void Skip(std::uint64_t n) { ok = ok && Check(n) && (offset += n, true); }

    // The bytes of a narrow text field of n bytes, up to the first zero byte.
    std::string Bytes(std::uint64_t n)
    {
        ok = ok && Check(n);
        if (!ok)
            return {};
        // The whole field is consumed even when the text is shorter: with n = 80 and a zero byte
        // at index 2 the result has two characters and the offset still moves by 80. Without a
        // zero byte, find gives npos and the full field is kept.
        std::string bytes(reinterpret_cast<const char*>(block.GetData() + offset), static_cast<std::size_t>(n));
        offset += n;
        return bytes.substr(0, bytes.find('\0'));
    }
    // A text field of n bytes in CP1251.
    std::wstring FixedText(std::uint64_t n) { return Cp1251ToWString(Bytes(n)); }
    // A text field whose byte count was stored before it; a negative count is refused.
    std::wstring CountedText(std::int32_t n)
    {
        // The sign is tested before the conversion to unsigned, where -1 would turn into a huge
        // length. A stopped reader asks for zero bytes and gets an empty text.
        ok = ok && n >= 0;
        return FixedText(ok ? static_cast<std::uint64_t>(n) : 0);
    }

    // VTime as its sixteen raw bytes.
    VTime Time()
    {
        VTime time;
        // The order of this list is the stored order, with the day of the week between month and
        // day. Eight fields of two bytes make the sixteen.
        for (std::uint16_t* field : {&time.year, &time.month, &time.dayOfWeek, &time.day, &time.hour, &time.minute,
                                     &time.second, &time.millisecond})
            *field = Value<std::uint16_t>();
        return time;
    }
    VSpeeds PackedSpeeds()
    {
        VSpeeds speeds;
        // The packed form is decoded by the container's own function, which advances the shared
        // offset. If it fails, the reader stops and the speeds stay as constructed.
        ok = ok && VAprinfo::ReadPackedSpeeds(block, offset, speeds);
        return speeds;
    }
    VWaySection Section()
    {
        // Five fields of four bytes, which are the 20 in HeaderFixedSize. A field added here has
        // to be added there as well.
        VWaySection section;
        section.size = Value<std::uint32_t>();
        section.start.km = I32();
        section.start.m = F32();
        section.end.km = I32();
        section.end.m = F32();
        return section;
    }

private:
    // Whether n more bytes lie inside the data.
    bool Check(std::uint64_t n) const
    {
        // The offset is compared first so that the subtraction cannot wrap, and n is never added
        // to the offset, where a huge n could overflow. With size 100 and offset 90, n = 10 passes
        // and n = 11 does not.
        const std::uint64_t size = block.GetDataSize();
        return offset <= size && n <= size - offset;
    }

    VDataBlock& block;
    std::uint64_t& offset;
    bool ok = true;
};

// Reads `count` records of an interval list: base and end, then what `fields` reads. A record
// is added only when all its fields were there.
template <class T, class Fields>
bool ReadRecords(VBlockReader& in, std::int32_t count, VAprinfoParameter<T>& list, Fields fields)
{
    // A zero or negative count reads nothing and succeeds. On failure the records completed so far
    // stay in the list.
    for (std::int32_t i = 0; i < count; ++i)
    {
        T record;
        record.base = in.F64();
        record.end = in.F64();
        // The callback also receives the record's index in the chunk, which the curve readers
        // store as the id. It does not have to report errors, because the reader remembers the
        // first failed read and is tested right after.
        fields(record, i);
        if (!in)
            return false;
        list.Add(record);
    }
    return true;
}

// For lists whose record holds a single i32 after base and end, 20 bytes in all.
bool ReadIndexRecords(VBlockReader& in, std::int32_t count, VAprinfoParameter<VAprinfoIndexRecord>& list)
{
    return ReadRecords(in, count, list, [&in](VAprinfoIndexRecord& record, std::int32_t) { record.value = in.I32(); });
}

// Marks of a curve: N, then N pairs of an f64 coordinate and an f32 value.
std::vector<VAprinfoCrvLabel> ReadMarks(VBlockReader& in)
{
    std::vector<VAprinfoCrvLabel> marks;
    const std::int32_t n = in.I32();
    // The count comes from the data and is not used to reserve memory. A count that is too large
    // ends at the first failed read; the zero mark added by that pass goes away with the record,
    // which ReadRecords then refuses.
    for (std::int32_t i = 0; i < n && in; ++i)
    {
        VAprinfoCrvLabel mark;
        mark.coord = in.F64();
        mark.value = in.F32();
        marks.push_back(mark);
    }
    return marks;
}

// A speed digit: '0' to '9', any other byte leaves the speed unset.
std::int32_t DigitSpeed(std::uint8_t digit)
{
    // The byte '7' gives 7 and '0' gives a real speed of 0, while a space or a zero byte gives
    // NoSpeed.
    return digit >= '0' && digit <= '9' ? digit - '0' : NoSpeed;
}

// The speeds of one record of a speed chunk.
VSpeeds ReadChunkSpeeds(VBlockReader& in, std::int32_t code)
{
    VSpeeds speeds;
    // The chunk code selects one of three stored forms: two digit characters, packed words, or one
    // i32 per category.
    switch (code)
    {
    case 101:
    case 102:
    case 122:
    {
        // Both digits are read into locals first, which fixes their order as passenger, then
        // freight. The one freight digit serves loaded and empty freight alike.
        const std::int32_t passenger = DigitSpeed(in.U8());
        const std::int32_t freight = DigitSpeed(in.U8());
        speeds.SetSpeed(SPEED_PASSENGER, passenger);
        speeds.SetSpeed(SPEED_FREIGHT, freight);
        speeds.SetSpeed(SPEED_EMPTY_FREIGHT, freight);
        return speeds;
    }
    case 141:
    case 142:
    case 143:
        return in.PackedSpeeds();
    default:
        break;
    }
    // The order of the categories is the order of the stored values. Codes 118, 119 and 123 have
    // three values, 12 bytes; codes 135 to 137 add two more and take 20. A wrong number here would
    // shift every record that follows.
    std::vector<VSpeedCategory> categories{SPEED_PASSENGER, SPEED_FREIGHT, SPEED_EMPTY_FREIGHT};
    if (code >= 135)
        categories.insert(categories.end(), {SPEED_TARVEL, SPEED_NORIDA});
    for (const VSpeedCategory category : categories)
        speeds.SetSpeed(category, in.I32());
    return speeds;
}

// One template serves the three speed lists, since it needs nothing from the record type but base,
// end and spd.
template <class T>
bool ReadSpeedChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfoParameter<T>& list)
{
    return ReadRecords(in, count, list,
                       [&in, code](T& record, std::int32_t) { record.spd = ReadChunkSpeeds(in, code); });
}

bool ReadKmChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    // These four bytes stand once before the first record and not in each record.
    in.Skip(4);
    return ReadRecords(in, count, info.kmList, [&in, code](VAprinfoKmRecord& record, std::int32_t) {
        record.km = in.I32();
        // The length takes four bytes in both codes but is an integer in chunk 100 and a float in
        // 129. Reading it with the wrong type would keep the offset right and give a wrong length.
        record.len = code == 100 ? static_cast<float>(in.I32()) : in.F32();
    });
}

bool ReadDistChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    return ReadRecords(in, count, info.pchList, [&in, code](VAprinfoDistRecord& record, std::int32_t) {
        // The number is kept as text, so a stored 12 becomes "12". Later codes only append fields:
        // a record takes 20 bytes in chunk 105, 24 in 128 and 184 in 140.
        record.pchCode = std::to_wstring(in.I32());
        if (code == 105)
            return;
        record.nodCode = in.I32();
        if (code == 140)
        {
            record.pchName = in.FixedText(80);
            record.nodName = in.FixedText(80);
        }
    });
}

bool ReadStationChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    return ReadRecords(in, count, info.pntList, [&in, code](VAprinfoPntRecord& record, std::int32_t) {
        record.isThere = in.U8();
        // Only chunk 127 stores a code and an axis. For chunk 107 the axis is the middle of the
        // station: base 1000 and end 1400 give 1200.
        if (code == 127)
        {
            record.code = in.I32();
            record.axis = in.F64();
        }
        else
            record.axis = (record.base + record.end) / 2;
        // One length serves both names, and each of them takes that many bytes. A negative length
        // stops the reader at the first name, so the record is not added.
        const std::int32_t length = in.I32();
        record.name = in.CountedText(length);
        record.nameReverse = in.CountedText(length);
    });
}

bool ReadSwitchChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    return ReadRecords(in, count, info.switchList, [&in, code](VAprinfoSwitchRecord& record, std::int32_t) {
        // The byte is read only to step over it; its value is not used. The same holds for the
        // second f64 of chunk 139 below.
        in.U8();
        std::int32_t dir = 0;
        double o = 0;
        std::wstring num;
        std::wstring crossMark;
        if (code == 139)
        {
            dir = in.I32();
            o = in.F64();
            in.F64();
            num = in.FixedText(80);
            crossMark = in.FixedText(80);
        }
        record = VAprinfoSwitchRecord(dir, 0, o, num, crossMark, VAprinfoSwitchRecord::NoUid);
    });
}

// A plan curve's radius from the sum of two neighbouring mark values.
double RadiusOfMarks(float first, float second)
{
    // The sign of the marks is dropped. Sums below 5 give the fixed radius 20000, which also
    // avoids a division by zero and joins the formula without a jump, as 100000 / 5 is 20000.
    // Marks of 40 and 60 give 100000 / 100 = 1000.
    const float v = std::fabs(first + second);
    return v < 5 ? 20000.0 : 100000.0 / v;
}

// One plan curve and one level curve per record, from the shared marks.
bool ReadPassportCurveChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    // ReadRecords does not fit here, because each stored record fills two lists. The curves are
    // added only after the whole record was read.
    for (std::int32_t i = 0; i < count; ++i)
    {
        VAprinfoPlanCurve plan;
        VAprinfoLevelCurve level;
        plan.base = in.F64();
        plan.end = in.F64();
        // One flag byte covers both curves, so they are later added together or not at all.
        plan.isThere = level.isThere = in.U8();
        in.Skip(8);
        const std::int32_t n = in.I32();
        // Each pass takes 48 bytes: a plan mark and a level mark of 12 bytes each, and 24 that are
        // skipped. Both label lists thus get the same length, n when the reading succeeds.
        for (std::int32_t j = 0; j < n && in; ++j)
        {
            VAprinfoCrvLabel planMark;
            planMark.coord = in.F64();
            planMark.value = in.F32();
            VAprinfoCrvLabel levelMark;
            levelMark.coord = in.F64();
            levelMark.value = in.F32();
            in.Skip(24);
            plan.label.push_back(planMark);
            level.label.push_back(levelMark);
        }
        if (!in)
            return false;
        // Chunk 124 stores the number of plan elements and their widths. Chunk 109 has neither, so
        // the number follows from the marks: n = 6 gives 6 / 2 - 1 = 2 elements, and n = 2 gives
        // none.
        if (code == 124)
        {
            const std::int32_t k = in.I32();
            for (std::int32_t j = 0; j < k && in; ++j)
                plan.radius.emplace_back().width = in.I32();
        }
        else if (n >= 2)
            plan.radius.resize(static_cast<std::size_t>(n / 2 - 1));
        if (!in)
            return false;
        // The first mark is left out and the rest are taken in pairs: with six marks, element 0
        // uses marks 1 and 2 and element 1 uses marks 3 and 4. The second bound is needed because
        // a stored element count may be larger than the marks allow; elements beyond them keep
        // their default radius.
        for (std::size_t j = 0; j < plan.radius.size() && 2 * j + 2 < plan.label.size(); ++j)
            plan.radius[j].radius = RadiusOfMarks(plan.label[2 * j + 1].value, plan.label[2 * j + 2].value);
        // The level curve takes its ends from its own first and last marks, as the record's base
        // and end went to the plan curve. With n at least 2 and all marks read, front and back
        // exist.
        if (n >= 2 && n % 2 == 0)
        {
            level.base = level.label.front().coord;
            level.end = level.label.back().coord;
        }
        // Level elements use the same pairs as the plan radii, but take the mean: marks of 30 and
        // 50 give a level of 40. The test for n >= 4 ensures that the first pair exists.
        for (std::int32_t j = 0; n >= 4 && j < (n - 2) / 2; ++j)
            level.radius.emplace_back().level =
                (level.label[2 * j + 1].value + level.label[2 * j + 2].value) * 0.5;
        // A curve marked as absent is still read in full, since the next record begins behind it,
        // and is dropped only here.
        if (plan.isThere != 0)
            info.crvPassport.curvePlanList.Add(plan);
        if (level.isThere != 0)
            info.crvPassport.curveLevelList.Add(level);
    }
    return true;
}

bool ReadPlanCurveChunk(VBlockReader& in, std::int32_t count, VAprinfoParameter<VAprinfoPlanCurve>& list)
{
    return ReadRecords(in, count, list, [&in](VAprinfoPlanCurve& curve, std::int32_t i) {
        // This record has no presence byte, so every curve read counts as present, and its index
        // in the chunk becomes its id.
        curve.isThere = 1;
        curve.id = i;
        const std::int32_t orientation = in.I32();
        // The difference of the two comparisons reduces the stored number to its sign: -250 gives
        // -1, 0 stays 0 and 3 gives 1.
        curve.orientation = (orientation > 0) - (orientation < 0);
        curve.angle = in.F64();
        curve.latStart = in.F64();
        curve.longStart = in.F64();
        curve.latEnd = in.F64();
        curve.longEnd = in.F64();
        curve.label = ReadMarks(in);
        const std::int32_t k = in.I32();
        for (std::int32_t j = 0; j < k && in; ++j)
        {
            // The reference is used only within this pass, because the next emplace_back may move
            // the elements. The order of the pointers below is the stored order of the seven f64
            // fields.
            VAprinfoPlanRadius& element = curve.radius.emplace_back();
            for (double* field : {&element.radius, &element.width, &element.wear, &element.latStart,
                                  &element.longStart, &element.latEnd, &element.longEnd})
                *field = in.F64();
        }
    });
}

bool ReadLevelCurveChunk(VBlockReader& in, std::int32_t count, VAprinfoParameter<VAprinfoLevelCurve>& list)
{
    // Same shape as the plan curve record, but without orientation, angle and coordinates, and
    // with a single f64 per element.
    return ReadRecords(in, count, list, [&in](VAprinfoLevelCurve& curve, std::int32_t i) {
        curve.isThere = 1;
        curve.id = i;
        curve.label = ReadMarks(in);
        const std::int32_t k = in.I32();
        for (std::int32_t j = 0; j < k && in; ++j)
            curve.radius.emplace_back().level = in.F64();
    });
}

// Rail strings; the later chunks give each label its lowest and highest temperature too.
bool ReadWobChunk(VBlockReader& in, bool temperatures, std::int32_t count, VAprinfoParameter<VAprinfoWobRecord>& list)
{
    return ReadRecords(in, count, list, [&in, temperatures](VAprinfoWobRecord& record, std::int32_t) {
        record.isThere = in.U8();
        in.Skip(16);
        const std::int32_t m = in.I32();
        for (std::int32_t j = 0; j < m && in; ++j)
        {
            VAprinfoWobLabel& label = record.labels.emplace_back();
            label.coord = in.F64();
            label.fixTemp = in.I32();
            // A label takes 12 bytes without the two temperatures and 20 with them, so a wrong
            // flag would throw off everything behind the first label.
            if (temperatures)
            {
                label.minTemp = in.I32();
                label.maxTemp = in.I32();
            }
        }
    });
}

bool ReadTestrunChunk(VBlockReader& in, std::int32_t count, VAprinfo& info)
{
    return ReadRecords(in, count, info.testrunList, [&in](VAprinfoTestrunRecord& record, std::int32_t) {
        record.isThere = in.U8();
        record.machine = in.I32();
        record.spd = in.PackedSpeeds();
        record.date_start = in.Time();
        record.date_end = in.Time();
    });
}

bool ReadProfileChunk(VBlockReader& in, std::int32_t count, VAprinfo& info)
{
    // A profile label has one coordinate in place of base and end, so ReadRecords cannot be used.
    // The rule is the same: a label cut short is not added.
    for (std::int32_t i = 0; i < count; ++i)
    {
        VAprinfoProfLabel label;
        label.coord = in.F64();
        label.value = in.F32();
        if (!in)
            return false;
        info.profList.Add(label);
    }
    return true;
}

// Brings a curve set into shape over the loaded section; the overlap texts are not kept.
void CheckPlan(VAprinfoCurves& curves, const VAprinfo& info)
{
    // The bounds come from the container, so they must be loaded before this runs. Layout 1 has
    // them in its header, ahead of the chunks; layout 2 calls this only after its last section.
    curves.CheckPlanOverlaps(info.absCoordBase, info.absCoordEnd, info);
}

void CheckLevel(VAprinfoCurves& curves, const VAprinfo& info)
{
    curves.CheckLevelOverlaps(info.absCoordBase, info.absCoordEnd, info);
}

// Reads one chunk of layout 1. False for a chunk that ends early or a code without a reader.
bool ReadChunk(VBlockReader& in, std::int32_t code, std::int32_t count, VAprinfo& info)
{
    // For records that consist of base and end alone.
    auto nothing = [](auto&, std::int32_t) {};
    // The codes of one group fill the same list. Where their records differ, the code is passed on
    // and the reader selects the form.
    switch (code)
    {
    case 100:
    case 129:
        return ReadKmChunk(in, code, count, info);
    case 101:
    case 118:
    case 135:
    case 141:
        return ReadSpeedChunk(in, code, count, info.speedList);
    case 102:
    case 119:
    case 136:
    case 142:
        return ReadSpeedChunk(in, code, count, info.speedTmpList);
    case 122:
    case 123:
    case 137:
    case 143:
        return ReadSpeedChunk(in, code, count, info.speedProjList);
    case 120:
        // Chunk 120 has eight bytes before its first record and then the same records as 103.
        // Chunk 121 relates to 104 in the same way.
        in.Skip(8);
        [[fallthrough]];
    case 103:
        return ReadIndexRecords(in, count, info.nwidthStraightList);
    case 121:
        in.Skip(8);
        [[fallthrough]];
    case 104:
        return ReadIndexRecords(in, count, info.nlevelStraightList);
    case 110:
        return ReadIndexRecords(in, count, info.bridgeList);
    case 111:
        return ReadIndexRecords(in, count, info.tonnelList);
    case 125:
        return ReadIndexRecords(in, count, info.wayCatList);
    case 126:
        return ReadIndexRecords(in, count, info.holeList);
    case 105:
    case 128:
    case 140:
        return ReadDistChunk(in, code, count, info);
    case 106:
        return ReadRecords(in, count, info.spalaList,
                           [&in](VAprinfoSpalaRecord& record, std::int32_t) { record.value = in.I32(); });
    case 107:
    case 127:
        return ReadStationChunk(in, code, count, info);
    case 108:
    case 139:
        return ReadSwitchChunk(in, code, count, info);
    case 109:
    case 124:
        // The checks run once the whole chunk is in the list, and are left out when the chunk
        // ended early, as the load fails then anyway.
        if (!ReadPassportCurveChunk(in, code, count, info))
            return false;
        CheckPlan(info.crvPassport, info);
        CheckLevel(info.crvPassport, info);
        return true;
    case 112:
        return ReadProfileChunk(in, count, info);
    case 113:
        return ReadRecords(in, count, info.routeList, nothing);
    case 114:
    case 116:
        return ReadWobChunk(in, code == 116, count, info.wobLeftList);
    case 115:
    case 117:
        return ReadWobChunk(in, code == 117, count, info.wobRightList);
    case 131:
    case 132:
    {
        // Codes 131 and 133 belong to the passport curves, 132 and 134 to the fact curves. Plan
        // and level come in separate chunks, so only the list just read is checked.
        VAprinfoCurves& curves = code == 131 ? info.crvPassport : info.crvFact;
        if (!ReadPlanCurveChunk(in, count, curves.curvePlanList))
            return false;
        CheckPlan(curves, info);
        return true;
    }
    case 133:
    case 134:
    {
        VAprinfoCurves& curves = code == 133 ? info.crvPassport : info.crvFact;
        if (!ReadLevelCurveChunk(in, count, curves.curveLevelList))
            return false;
        CheckLevel(curves, info);
        return true;
    }
    case 138:
        // This chunk holds one text field instead of records; its count is read by the caller but
        // has no effect here.
        info.mode = in.FixedText(256);
        return static_cast<bool>(in);
    case 144:
        return ReadTestrunChunk(in, count, info);
    default:
        // A chunk does not store its size in bytes, so there is no way to step over an unknown
        // code, and reading has to stop.
        return false;
    }
}

// The control-area sections of layout 2 in type order: the check-section kind and the text logged
// when the list cannot be read.
struct VControlAreaSection
{
    // Index into the container's checkSections.
    std::int32_t kind;
    const wchar_t* failure;
};

// Row i belongs to the type FirstControlArea + i. The first two rows are swapped against their
// kinds: type 0x0AC7FF36 fills kind 1 and 0x0AC7FF37 fills kind 0. From the third row on, the kind
// equals the row index.
constexpr VControlAreaSection ControlAreaSections[] = {
    {1, L"Чтение списка контрольных участков по ШК не удалось."},
    {0, L"Чтение списка контрольных участков по возвышению не удалось."},
    {2, L"Чтение списка контрольных участков по накл.гол.рельса левому не удалось."},
    {3, L"Чтение списка контрольных участков по накл.гол.рельса правому не удалось."},
    {4, L"Чтение списка контрольных участков по шир.гол.рельса левому не удалось."},
    {5, L"Чтение списка контрольных участков по шир.гол.рельса правому не удалось."},
    {6, L"Чтение списка контрольных участков по нар.износу левому не удалось."},
    {7, L"Чтение списка контрольных участков по нар.износу правому не удалось."},
    {8, L"Чтение списка контрольных участков по плечу бал.призмы левому не удалось."},
    {9, L"Чтение списка контрольных участков по плечу бал.призмы правому не удалось."},
    {10, L"Чтение списка контрольных участков по заполнению шпальных ящиков не удалось."},
};

// The lists layout 2 reads beside the container's own, used after the last section.
struct VLayout2Extras
{
    // Pickets are held back because their section may come before the kms they belong to.
    VAprinfoParameter<VAprinfoPkRecord> pickets;
};

// Splits each check section into a control area of gauge (kind 1) and one of level (kind 0).
void AddCheckSections(const VAprinfoParameter<VAprinfoCheckSectionRecord>& sections, VAprinfo& info)
{
    for (const VAprinfoCheckSectionRecord& section : sections.GetItems())
    {
        // One section gives two areas with the same ends and presence flag, which differ only in
        // the mo and sko pair they take.
        for (const auto& [kind, mo, sko] : {std::tuple{1, section.mo_width, section.sko_width},
                                            std::tuple{0, section.mo_level, section.sko_level}})
        {
            VAprinfoControlAreaRecord area;
            area.base = section.base;
            area.end = section.end;
            area.isThere = section.isThere;
            area.mo = mo;
            area.sko = sko;
            info.checkSections[kind].Add(area);
        }
    }
}

// Reads a list section of layout 2 at the start of its data; a list that cannot be read is
// logged. False for a type without a reader.
bool ReadListSection(std::uint32_t type, std::uint32_t count, std::uint32_t size, VBlockReader& in, VAprinfo& info,
                     VLayout2Extras& extras)
{
    // The result tells whether the type has a reader, not whether the list was read well, so it is
    // true even after a logged failure. ReadBlockV2 then looks for the next section itself instead
    // of reporting the type as skipped.
    const auto read = [&](auto& list, const wchar_t* failure) {
        if (!list.Read(type, count, size, in.GetBlock(), in.GetOffset()))
            VLogStream(LOG_LEVEL_ERROR) << failure;
        return true;
    };
    if (type >= FirstControlArea && type <= LastControlArea)
    {
        // The range test above keeps the index inside the table. Type 0x0AC7FF38 gives row 2 and
        // so kind 2.
        const VControlAreaSection& section = ControlAreaSections[type - FirstControlArea];
        return read(info.checkSections[section.kind], section.failure);
    }
    switch (type)
    {
    case 0x0AC7FF01:
        return read(info.kmList, L"Чтение списка километров не удалось.");
    case 0x0AC7FF02:
        return read(info.pchList, L"Чтение списка дистанций пути не удалось.");
    case 0x0AC7FF03:
        return read(info.divisionList, L"Чтение списка подразделений не удалось.");
    case 0x0AC7FF04:
        return read(info.wayCatList, L"Чтение списка категорий пути не удалось.");
    case 0x0AC7FF05:
        return read(info.pntList, L"Чтение списка станций не удалось.");
    case 0x0AC7FF06:
        return read(info.bridgeList, L"Чтение списка мостов не удалось.");
    case 0x0AC7FF07:
        return read(info.tonnelList, L"Чтение списка тоннелей не удалось.");
    case 0x0AC7FF08:
        return read(info.switchList, L"Чтение списка стрелок не удалось.");
    case 0x0AC7FF09:
        return read(info.speedList, L"Чтение списка скоростей по приказу не удалось.");
    case 0x0AC7FF0A:
        return read(info.speedTmpList, L"Чтение списка временных ограничений скорости не удалось.");
    case 0x0AC7FF0B:
        return read(info.speedProjList, L"Чтение списка планируемых скоростей не удалось.");
    case 0x0AC7FF0C:
        return read(info.nwidthStraightList, L"Чтение списка норм ШК в прямых не удалось.");
    case 0x0AC7FF0E:
        return read(info.nlevelStraightList, L"Чтение списка норм возвышения в прямых не удалось.");
    case 0x0AC7FF0F:
        return read(info.threadStraightList, L"Чтение списка рихтовочных нитей в прямых не удалось.");
    case 0x0AC7FF11:
        return read(info.spalaList, L"Чтение списка типов шпал не удалось.");
    case 0x0AC7FF12:
        return read(info.holeList, L"Чтение диаметров отверстий в рельсах не удалось.");
    case 0x0AC7FF13:
        return read(info.routeList, L"Чтение участков маршрутов не удалось");
    case 0x0AC7FF14:
        return read(info.wobLeftList, L"Чтение плетей на левой нити не удалось.");
    case 0x0AC7FF15:
        return read(info.wobRightList, L"Чтение плетей на правой нити не удалось.");
    case 0x0AC7FF16:
        return read(info.profList, L"Чтение списка меток профиля не удалось.");
    case CheckSections:
    {
        // The sections are needed only until they are split, so a local list is enough. The result
        // of the read is not tested: whatever the list holds after a failure is still split.
        VAprinfoParameter<VAprinfoCheckSectionRecord> sections;
        read(sections, L"Чтение списка контрольных участков не удалось.");
        AddCheckSections(sections, info);
        return true;
    }
    case 0x0AC7FF19:
        return read(info.repairList, L"Чтение списка ремонтов не удалось.");
    case 0x0AC7FF1A:
        return read(info.crossingList, L"Чтение списка переездов не удалось.");
    case 0x0AC7FF1B:
        return read(info.chamJointList, L"Чтение уравнительных приборов не удалось.");
    case 0x0AC7FF1C:
        return read(info.testrunList, L"Чтение участков обкатки пути не удалось");
    case 0x0AC7FF1E:
        return read(info.railsType, L"Чтение типов рельсов не удалось.");
    case 0x0AC7FF1F:
        return read(info.railsBrace, L"Чтение типов скреплений не удалось");
    case 0x0AC7FF20:
        return read(info.insJointList, L"Чтение изостыков не удалось.");
    case 0x0AC7FF21:
        return read(info.trafficList, L"Чтение списка участков грузонапряженности не удалось.");
    case 0x0AC7FF22:
        return read(info.rfidList, L"Чтение списка меток шпал не удалось.");
    case 0x0AC7FF23:
        return read(info.subgradeList, L"Чтение участков деформации земляного полотна не удалось.");
    case 0x0AC7FF24:
        return read(info.wayClassList, L"Чтение классов пути не удалось");
    case 0x0AC7FF25:
        return read(info.crvPassport.curvePlanList, L"Чтение паспортных кривых на плане не удалось.");
    case 0x0AC7FF26:
        return read(info.crvPassport.curveLevelList, L"Чтение паспортных кривых на уровне не удалось.");
    case 0x0AC7FF27:
        return read(info.crvFact.curvePlanList, L"Чтение фактических кривых на плане не удалось.");
    case 0x0AC7FF28:
        return read(info.crvFact.curveLevelList, L"Чтение фактических кривых на уровне не удалось.");
    case 0x0AC7FF30:
        return read(info.gnssList, L"Чтение меток GNSS не удалось.");
    case Pickets:
        // Goes to the extras and not to the container; AttachPickets hands the records to the kms
        // at the end.
        return read(extras.pickets, L"Чтение пикетов не удалось.");
    case 0x0AC7FF33:
        return read(info.crvPassport.widthList,
                    L"Чтение норм ШК и возвышения с учетом паспортных кривых не удалось");
    case 0x0AC7FF34:
        return read(info.crvFact.widthList, L"Чтение норм ШК и возвышения с учетом фактических кривых не удалось");
    case 0x0AC7FF35:
        return read(info.lineClassList, L"Чтение классов линий не удалось");
    default:
        // Some types inside this layout's range, such as 0x0AC7FF0D, end here too. Nothing has
        // been read at this point, so the caller can skip the section by its declared size.
        return false;
    }
}

// Whether a section of layout 2 can start at the offset: the end mark, a header whose fixed
// fields lie inside the data, or a list section of this layout's types whose framing and data
// lie inside the data (every record takes some bytes, so its count is at most its size).
bool SectionStartsAt(VDataBlock& block, std::uint64_t offset)
{
    // The offset is this function's own copy, so probing does not move the caller's position.
    VBlockReader in(block, offset);
    const auto type = in.Value<std::uint32_t>();
    if (!in)
        return false;
    if (type == EndMark)
        return true;
    if (type == WayHeader || type == StationWayHeader)
    {
        // Only the fixed 36 bytes are tested. The tagged items behind them have no length known in
        // advance.
        in.Skip(HeaderFixedSize);
        return static_cast<bool>(in);
    }
    if (type < FirstSection || type > LastControlArea)
        return false;
    const auto count = in.Value<std::uint32_t>();
    const auto size = in.Value<std::uint32_t>();
    // A count of 10 with a size of 4 is refused, while an empty section with both at zero passes.
    // This keeps random bytes that happen to look like a type from being taken for a section.
    if (!in || count > size)
        return false;
    in.Skip(size);
    return static_cast<bool>(in);
}

// The way or station-way header of layout 2; false when its fixed fields end early. The tagged
// items are read as they come: a damaged one shows in what follows.
bool ReadLayout2Header(VBlockReader& in, std::uint32_t type, VAprinfo& info)
{
    // The values go straight into the container, so a header that ends early may leave some of
    // them set to zero.
    info.absCoordBase = in.F64();
    info.absCoordEnd = in.F64();
    info.section = in.Section();
    if (!in)
        return false;
    // From here on the block is read directly at the shared offset. A failed item does not stop
    // the reader, so the result stays true and the damage appears at the next section type.
    VDataBlock& block = in.GetBlock();
    std::uint64_t& offset = in.GetOffset();
    block.ReadTaggedTime(info.dateComp, offset);
    // The order of the pointers is the stored order. A way header has four texts; a station-way
    // header has five, with station and park in place of the direction. Way name and mode are in
    // both.
    std::vector<std::wstring*> texts{&info.dirCode, &info.dirName, &info.wayName, &info.mode};
    if (type == StationWayHeader)
        texts = {&info.stCode, &info.stName, &info.parkName, &info.wayName, &info.mode};
    for (std::wstring* text : texts)
        block.ReadTaggedString(*text, offset);
    return true;
}

// Hands the pickets, in the order read, to the kms of their number and lays them out from each
// km's start metre.
void AttachPickets(const VAprinfoParameter<VAprinfoPkRecord>& pickets, VAprinfo& info)
{
    for (std::uint64_t i = 0; i < info.kmList.GetCount(); ++i)
    {
        VAprinfoKmRecord& km = info.kmList.GetItem(i);
        // The full list is searched for each km, so two kms with the same number both get the
        // pickets, and a picket whose number matches no km is dropped.
        for (const VAprinfoPkRecord& picket : pickets.GetItems())
            if (picket.km == km.km)
                km.pk.push_back(picket);
        // Runs after the last picket was added, because the layout needs the complete table of the
        // km.
        km.SetPkStartMetres();
    }
}

// Level curves of four marks or more start and end at zero.
void ZeroLevelCurveEnds(VAprinfoParameter<VAprinfoLevelCurve>& curves)
{
    for (std::uint64_t i = 0; i < curves.GetCount(); ++i)
    {
        VAprinfoLevelCurve& curve = curves.GetItem(i);
        // With four marks, the first and last become 0 and the two between keep their values. The
        // size test comes before front and back are used, so shorter and empty curves are left
        // alone.
        if (curve.isThere != 0 && curve.label.size() >= 4)
            curve.label.front().value = curve.label.back().value = 0;
    }
}

} // namespace

bool VAprinfo::ReadPackedSpeeds(VDataBlock& block, std::uint64_t& offset, VSpeeds& speeds)
{
    // The words go into a local first, so a read that fails leaves the caller's speeds unchanged.
    VSpeeds::VPackedWords words{};
    if (!block.ReadValue(words, offset))
        return false;
    speeds.Unpack(words);
    return true;
}

// Checks the start mark, reads the version and passes the offset, now just behind it, to the
// reader of that layout. The reader sets the message itself when it fails. Lists filled before a
// failure are not cleared here.
bool VAprinfo::ReadLegacyBlock(VDataBlock& block, const VTime& rideDate)
{
    std::uint64_t offset = 0;
    char start[sizeof(LegacyStart)] = {};
    // The comparison runs only when all eight bytes were read.
    if (!block.Read(start, sizeof(start), offset) || std::memcmp(start, LegacyStart, sizeof(start)) != 0)
    {
        message = BadStartText;
        return false;
    }
    std::int32_t version = 0;
    if (!block.ReadValue(version, offset))
    {
        message = EarlyEndText;
        return false;
    }
    bool read = false;
    if (version == 1)
        read = ReadBlockV1(block, offset);
    else if (version == 2)
        read = ReadBlockV2(block, offset);
    if (!read)
        return false;
    // The ride date comes from the caller, as neither layout's reader sets it. The defaults are
    // filled in after the lists, once it is known what the block contained.
    dateRide = rideDate;
    FillDefaults();
    loadMode = FromFile;
    message.clear();
    speedStatus = 3;
    return true;
}

bool VAprinfo::ReadBlockV1(VDataBlock& block, std::uint64_t& offset)
{
    VBlockReader in(block, offset);
    // The header fields are not checked one by one. In a block that ends early the remaining ones
    // become zero or empty, and the first test in the chunk loop finds the stopped reader.
    absCoordBase = in.F64();
    absCoordEnd = in.F64();
    in.Skip(4);
    const std::int32_t directionNumber = in.I32();
    // A direction number of zero means that the code is stored as text further down, behind the
    // date.
    if (directionNumber != 0)
        dirCode = std::to_wstring(directionNumber);
    dirName = in.FixedText(80);
    in.Skip(8);
    section = in.Section();
    // Both names are kept as raw bytes for the comparison below and converted afterwards. Their
    // fields take 8 and 32 bytes with the skipped ones.
    const std::string shortWayName = in.Bytes(3);
    in.Skip(5);
    const std::string longWayName = in.Bytes(31);
    in.Skip(1);
    // The long name is used when it agrees with the short one in the first three bytes: "12A" and
    // "12Abc" give "12Abc". A shorter name must match completely, as the terminating zero is
    // compared too: "1" and "1 x" differ, so "1" is used.
    wayName = Cp1251ToWString(std::strncmp(shortWayName.c_str(), longWayName.c_str(), 3) == 0 ? longWayName
                                                                                               : shortWayName);
    dateComp = in.Time();
    // Both branches consume eight bytes, so the fields behind stay in place whichever way the code
    // was given.
    if (directionNumber == 0)
        dirCode = in.FixedText(8);
    else
        in.Skip(8);
    in.Skip(48);
    for (;;)
    {
        const std::int32_t code = in.I32();
        // The end code has no count behind it, so it is tested before the count is read; otherwise
        // a block that ends right there would be refused.
        if (in && code == LastChunk)
            return true;
        const std::int32_t count = in.I32();
        if (!in || !ReadChunk(in, code, count, *this))
            break;
    }
    // Data that ends early and a code without a reader both arrive here and give the same message.
    loadMode = NotLoaded;
    message = EarlyEndText;
    return false;
}

bool VAprinfo::ReadBlockV2(VDataBlock& block, std::uint64_t& offset)
{
    VBlockReader in(block, offset);
    const bool verbose = DebugOptionValue<debugtags::DEBUG_APRINFO_READ>() > 0;
    const std::uint64_t dataSize = block.GetDataSize();
    VLayout2Extras extras;
    // Sections are accepted in any order until the end mark. Work that needs several of them
    // together therefore waits until after the loop.
    for (;;)
    {
        const auto type = in.Value<std::uint32_t>();
        // A block whose data runs out before an end mark is refused, even when all its sections
        // were read.
        if (!in)
        {
            message = EarlyEndText;
            return false;
        }
        if (verbose)
            VLogStream(LOG_LEVEL_DEBUG) << L"Тип данных: " << std::hex << type;
        if (type == EndMark)
            break;
        // Handled before the framing is read, because a header has no count and size; its first
        // bytes would be taken for them.
        if (type == WayHeader || type == StationWayHeader)
        {
            if (!ReadLayout2Header(in, type, *this))
            {
                message = EarlyEndText;
                return false;
            }
            continue;
        }
        // The count and then the size of the section, each refused when it lies beyond the data.
        const auto readFraming = [&](std::uint32_t& value, const wchar_t* debugText, const wchar_t* errorText) {
            // Used for the count and the size in turn. The limit is the size of all the data, not
            // what is left behind the offset. On refusal the message is already set and the caller
            // only returns.
            value = in.Value<std::uint32_t>();
            if (!in)
            {
                message = EarlyEndText;
                return false;
            }
            if (verbose)
                VLogStream(LOG_LEVEL_DEBUG) << debugText << std::hex << value;
            if (value <= dataSize)
                return true;
            std::wostringstream text;
            text << std::hex << L"Тип данных " << type << errorText << value << L") превышает размер всех данных ("
                 << dataSize << L"). Чтение остановлено. ";
            message = text.str();
            VLogStream(LOG_LEVEL_ERROR) << message;
            return false;
        };
        std::uint32_t count = 0;
        std::uint32_t size = 0;
        // The order matters, as the count is stored before the size; a refused count ends the
        // reading before the size is touched.
        if (!readFraming(count, L"Количество записей: ", L": число записей (") ||
            !readFraming(size, L"Размер блока: ", L": длина блока ("))
            return false;
        // Noted before the list is read, since that moves the offset. Example: data at 1000 and
        // size 200 declare the end at 1200. If the list stops at 1180 and a section starts there,
        // reading goes on at 1180; if one starts only at 1200, it goes on there; if neither, it
        // stays at 1180.
        const std::uint64_t data = offset;
        const std::uint64_t declaredEnd = data + size;
        if (!ReadListSection(type, count, size, in, *this, extras))
        {
            VLogStream(LOG_LEVEL_ERROR) << L"Пропущен параметр с кодом " << std::hex << type << std::dec << L": "
                                        << count << L" записей, " << size << L" байт.";
            // The list was not read, so the declared size is the only way to the next section.
            offset = declaredEnd;
        }
        // The next section is read where the list's reading stopped: a list whose size is stored
        // wrong still ends where its records end. Where no section starts there but one starts at
        // the declared end, as behind a refused record, which stops the reading inside the list,
        // it is read at the declared end.
        else if (offset != declaredEnd && !SectionStartsAt(block, offset) && SectionStartsAt(block, declaredEnd))
            offset = declaredEnd;
    }
    // With kms but no pickets, the kms keep the picket tables they have and only a warning is
    // logged. With no kms the other branch has nothing to do.
    if (!kmList.GetItems().empty() && extras.pickets.GetItems().empty())
        VLogStream(LOG_LEVEL_WARN) << L"Таблицы пикетов на километрах заполнены значениями по умолчанию";
    else
        AttachPickets(extras.pickets, *this);
    // The ends are set to zero before the level checks below, so that these work on the final mark
    // values.
    ZeroLevelCurveEnds(crvPassport.curveLevelList);
    ZeroLevelCurveEnds(crvFact.curveLevelList);
    // The checks wait until here because the header with the section bounds may come after the
    // curve lists.
    for (VAprinfoCurves* curves : {&crvPassport, &crvFact})
    {
        CheckPlan(*curves, *this);
        CheckLevel(*curves, *this);
    }
    return true;
}
