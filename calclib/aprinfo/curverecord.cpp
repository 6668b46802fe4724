/*
 * Checks, measures and stores curve and zero-line records. The calculations work on fields that
 * are already filled: marks are tested for pairing and order, a turning angle is integrated from
 * them, and a zero-line stretch is classified and interpolated. The rest moves records between
 * memory and two stored forms, a byte block read at a running offset and a key/value store
 * addressed by prefix and index. Byte fields have no names, so GetSize, Write and Read must list
 * the same fields in the same order. Save and Load meet through their key names instead.
 */
#include "calclib/aprinfo/curverecord.h"

#include "calclib/aprinfo/recordform.h"

#include <cmath>
#include <numbers>

using recordform::FieldsSize;
using recordform::ReadFields;
using recordform::WriteFields;

// Reports only the first problem found, the odd count before the order. An empty list passes,
// since zero is even and the loop has nothing to compare.
std::wstring VAprinfoBaseCurve::CheckLabels() const
{
    if (label.size() % 2 != 0)
        return L"Нечетное число меток на кривой";
    // Equal coordinates are accepted: marks at 100, 200, 200, 300 pass, while 100, 300, 200, 400
    // fail at the third mark.
    for (std::size_t i = 1; i < label.size(); ++i)
        if (label[i - 1].coord > label[i].coord)
            return L"Неверный порядок меток на кривой";
    return {};
}

// Uses the trapezoid rule between neighbouring marks. Marks at 0, 100, 300 and 400 m with values
// 0, 50, 50 and 0 sum to 2500 + 10000 + 2500 = 15000, which is 0.3 rad or about 17.2 degrees.
// Values of opposite sign cancel, and fewer than two marks give 0.
double VAprinfoPlanCurve::GetAngle() const
{
    // A given angle of either sign wins over the marks and is returned with its sign. An angle of
    // exactly 0 cannot be given, as it leads to the integral.
    if (std::abs(angle) > 0)
        return angle;
    double sum = 0;
    for (std::size_t i = 1; i < label.size(); ++i)
    {
        const float values = label[i - 1].value + label[i].value;
        // The coordinate step is signed, so the marks have to be in the order CheckLabels tests
        // for; a pair in reverse order would be subtracted from the sum.
        sum += values * 0.5 * (label[i].coord - label[i - 1].coord);
    }
    // The mark values are 50000 / R, so the sum divided by 50000 is the angle in radians.
    return sum / 50000 * (180 / std::numbers::pi);
}

// Sets the fields one by one to the values a new curve has, so a field added to the class has to
// be added here too. The id goes back to -1, which the Clear of a level curve does not do.
void VAprinfoPlanCurve::Clear()
{
    base = end = 0;
    isThere = 0;
    label.clear();
    orientation = 0;
    latStart = latEnd = longStart = longEnd = 0;
    angle = 0;
    id = -1;
    radius.clear();
}

// Since the id survives, a caller that reuses the object for another curve has to set the id
// itself.
void VAprinfoLevelCurve::Clear()
{
    base = end = 0;
    isThere = 0;
    label.clear();
    radius.clear();
}

// The result depends only on the two end values, and a value exactly at the threshold is no longer
// straight. On the plan, 2 to 3 gives 1, 2 to 40 gives 2, 40 to 40.05 gives 3 and 40 to 60 gives
// 4. Nothing here updates zlType when the values change later, so it has to be called again then.
void VAprinfoZLRecord::SetType(bool plan)
{
    const double threshold = plan ? 5 : 10;
    const bool baseStraight = std::abs(value_base) < threshold;
    const bool endStraight = std::abs(value_end) < threshold;
    // The straight test has to come first: 1 and 1.05 are also nearly equal with the same sign and
    // would otherwise count as a constant section.
    if (baseStraight && endStraight)
        zlType = 1;
    else if (baseStraight || endStraight)
        zlType = 2;
    else if (std::abs(value_base - value_end) < 0.1 && value_base * value_end > 0)
        zlType = 3;
    else
        zlType = 4;
}

// Interpolates linearly. For a stretch from 100 to 200 with values 0 to 50, x = 130 gives 15 from
// base and 35 to end, and the two parts add up to the whole change. The x is not clamped, so a
// place outside the stretch extrapolates.
double VAprinfoZLRecord::GetIncrement(double x, bool fromBase) const
{
    // Guards the division by the length below.
    if (end == base)
        return 0;
    return (value_end - value_base) * (fromBase ? x - base : end - x) / (end - base);
}

std::uint64_t VAprinfoCrvLabel::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(value);
}

// The base part goes first and moves the shared offset, so the value lands right behind it. If the
// base part fails, the value is not written.
bool VAprinfoCrvLabel::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) && WriteFields(block, offset, value);
}

bool VAprinfoCrvLabel::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, value);
}

// The base fields and the value are stored under the same prefix and index, so together they form
// one record.
bool VAprinfoCrvLabel::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"value", value);
    return true;
}

bool VAprinfoCrvLabel::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"value", value);
    return true;
}

// The sum has to cover exactly what Write puts out: the base part and the seven fields.
std::uint64_t VAprinfoPlanRadius::GetSize() const
{
    return VAprinfoObjectBasis::GetSize() + FieldsSize(radius, width, wear, latStart, latEnd, longStart, longEnd);
}

bool VAprinfoPlanRadius::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectBasis::Write(block, offset) &&
           WriteFields(block, offset, radius, width, wear, latStart, latEnd, longStart, longEnd);
}

// Seven fields of the same type follow each other, so a swapped pair would still read without an
// error and only give wrong values.
bool VAprinfoPlanRadius::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectBasis::Read(block, offset) &&
           ReadFields(block, offset, radius, width, wear, latStart, latEnd, longStart, longEnd);
}

// Puts only the fields of this class; unlike Write it calls no base class part. The result is true
// in each case.
bool VAprinfoPlanRadius::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    VRecordSaver(store, prefix, index)
        .Put(L"radius", radius)
        .Put(L"width", width)
        .Put(L"wear", wear)
        .Put(L"latStart", latStart)
        .Put(L"latEnd", latEnd)
        .Put(L"longStart", longStart)
        .Put(L"longEnd", longEnd);
    return true;
}

bool VAprinfoPlanRadius::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    VRecordLoader(store, prefix, index)
        .Get(L"radius", radius)
        .Get(L"width", width)
        .Get(L"wear", wear)
        .Get(L"latStart", latStart)
        .Get(L"latEnd", latEnd)
        .Get(L"longStart", longStart)
        .Get(L"longEnd", longEnd);
    return true;
}

// The level is the only field added to the base part.
std::uint64_t VAprinfoLevelRadius::GetSize() const
{
    return VAprinfoObjectBasis::GetSize() + FieldsSize(level);
}

bool VAprinfoLevelRadius::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectBasis::Write(block, offset) && WriteFields(block, offset, level);
}

bool VAprinfoLevelRadius::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectBasis::Read(block, offset) && ReadFields(block, offset, level);
}

// As with the plan element, only the own field is put and no base class part is called.
bool VAprinfoLevelRadius::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    VRecordSaver(store, prefix, index).Put(L"level", level);
    return true;
}

bool VAprinfoLevelRadius::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    VRecordLoader(store, prefix, index).Get(L"level", level);
    return true;
}

// The size varies with the marks, because the whole list is counted along with the id. It has to
// be taken again after marks are added or removed.
std::uint64_t VAprinfoBaseCurve::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(id, label);
}

bool VAprinfoBaseCurve::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, id, label);
}

// The marks are taken as they come, without a call to CheckLabels, so a caller that relies on
// pairs and order has to check after reading. The same goes for Load.
bool VAprinfoBaseCurve::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, id, label);
}

// The id is a plain value and the marks are a list, so Load has to use Get for the one and GetList
// for the other.
bool VAprinfoBaseCurve::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"id", id).PutList(L"label", label);
    return true;
}

bool VAprinfoBaseCurve::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"id", id).GetList(L"label", label);
    return true;
}

// Three class levels add up here: the object record, the id and marks of the base curve, and the
// fields of the plan curve with its elements.
std::uint64_t VAprinfoPlanCurve::GetSize() const
{
    return VAprinfoBaseCurve::GetSize() + FieldsSize(orientation, latStart, latEnd, longStart, longEnd, angle, radius);
}

bool VAprinfoPlanCurve::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBaseCurve::Write(block, offset) &&
           WriteFields(block, offset, orientation, latStart, latEnd, longStart, longEnd, angle, radius);
}

// A failure in the later part can leave the curve partly filled, with id and marks already
// replaced, so the object should not be used after false.
bool VAprinfoPlanCurve::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBaseCurve::Read(block, offset) &&
           ReadFields(block, offset, orientation, latStart, latEnd, longStart, longEnd, angle, radius);
}

// The angle is stored as given, not as GetAngle computes it, so a 0 stays 0 and the angle still
// follows the marks after loading.
bool VAprinfoPlanCurve::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBaseCurve::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"orientation", orientation)
        .Put(L"latStart", latStart)
        .Put(L"latEnd", latEnd)
        .Put(L"longStart", longStart)
        .Put(L"longEnd", longEnd)
        .Put(L"angle", angle)
        .PutList(L"radius", radius);
    return true;
}

bool VAprinfoPlanCurve::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBaseCurve::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"orientation", orientation)
        .Get(L"latStart", latStart)
        .Get(L"latEnd", latEnd)
        .Get(L"longStart", longStart)
        .Get(L"longEnd", longEnd)
        .Get(L"angle", angle)
        .GetList(L"radius", radius);
    return true;
}

// Adds the list of elements to the size of the base curve, so it too changes with the contents.
std::uint64_t VAprinfoLevelCurve::GetSize() const
{
    return VAprinfoBaseCurve::GetSize() + FieldsSize(radius);
}

bool VAprinfoLevelCurve::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBaseCurve::Write(block, offset) && WriteFields(block, offset, radius);
}

bool VAprinfoLevelCurve::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBaseCurve::Read(block, offset) && ReadFields(block, offset, radius);
}

// A failure of the base curve part ends the call before the elements are put.
bool VAprinfoLevelCurve::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBaseCurve::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).PutList(L"radius", radius);
    return true;
}

bool VAprinfoLevelCurve::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBaseCurve::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).GetList(L"radius", radius);
    return true;
}

// The type is counted as a stored field, since it is kept with the values and not derived again on
// reading.
std::uint64_t VAprinfoZLRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(zlType, value_base, value_end);
}

bool VAprinfoZLRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, zlType, value_base, value_end);
}

bool VAprinfoZLRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, zlType, value_base, value_end);
}

bool VAprinfoZLRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"zlType", zlType)
        .Put(L"value_base", value_base)
        .Put(L"value_end", value_end);
    return true;
}

// Takes zlType as stored and does not call SetType, which would need to know whether the line is a
// plan or a level one.
bool VAprinfoZLRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"zlType", zlType)
        .Get(L"value_base", value_base)
        .Get(L"value_end", value_end);
    return true;
}

// These fields are float, while width and wear of a plan element are double, so the two layouts
// are not interchangeable.
std::uint64_t VAprinfoWidthRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(zlType, Radius, width_begin, width_end, wear_begin, wear_end);
}

bool VAprinfoWidthRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) &&
           WriteFields(block, offset, zlType, Radius, width_begin, width_end, wear_begin, wear_end);
}

bool VAprinfoWidthRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) &&
           ReadFields(block, offset, zlType, Radius, width_begin, width_end, wear_begin, wear_end);
}

// The key names are part of the stored form; renaming one here without Load would separate the
// two, and renaming both would lose touch with data already stored.
bool VAprinfoWidthRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"zlType", zlType)
        .Put(L"Radius", Radius)
        .Put(L"width_begin", width_begin)
        .Put(L"width_end", width_end)
        .Put(L"wear_begin", wear_begin)
        .Put(L"wear_end", wear_end);
    return true;
}

bool VAprinfoWidthRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"zlType", zlType)
        .Get(L"Radius", Radius)
        .Get(L"width_begin", width_begin)
        .Get(L"width_end", width_end)
        .Get(L"wear_begin", wear_begin)
        .Get(L"wear_end", wear_end);
    return true;
}
