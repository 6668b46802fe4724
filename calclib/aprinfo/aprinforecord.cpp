/*
 * Gives every record and label here two stored forms: bytes in a VDataBlock, and named values in a
 * VMultiData under a prefix and an index. In the byte form each class calls its direct base first
 * and then handles its own fields, so data runs from the signature through the base fields to the
 * most derived ones, with one offset shared along the way. GetSize, Write and Read of a class must
 * name the same fields, and Write and Read must name them in the same order. The closing functions
 * turn stored codes into display texts and database ids.
 */
#include "calclib/aprinfo/aprinforecord.h"

#include "calclib/aprinfo/recordform.h"

using recordform::FieldsSize;
using recordform::ReadFields;
using recordform::WriteFields;

namespace {

// The distance type a record read without one gets.
const std::wstring DefaultDistType = L"ПЧ";

} // namespace

// Every other GetSize here ends up in this one, so the width returned must match what Write puts
// for the signature. If the signature's type changes, this line has to change with it.
std::uint64_t VAprinfoObjectBasis::GetSize() const
{
    return sizeof(std::uint32_t);
}

// Takes the value from GetSignature(). Derived Write methods come here before they touch their own
// fields, which is what puts the signature at the front. The offset is a reference, so the next
// step of the chain works with the same variable.
bool VAprinfoObjectBasis::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return block.WriteValue(GetSignature(), offset);
}

// Replaces the signature member with the stored value and then lets CheckSignature judge it. The
// && runs the check only after a successful read. A mismatch returns false, which stops each
// derived Read before its own fields are touched, but the member keeps the value that was read.
bool VAprinfoObjectBasis::Read(VDataBlock& block, std::uint64_t& offset)
{
    return block.ReadValue(signature, offset) && CheckSignature();
}

// The bare basis has no keyed form, so it stores nothing and reports failure. VAprinfoBasicRecord
// and VAprinfoBasicLabel start the keyed form themselves and must not call this method, because
// its false would make every Save built on them fail.
bool VAprinfoObjectBasis::Save(VMultiData&, const std::wstring&, std::uint64_t) const
{
    return false;
}

// Leaves the object unchanged. The signature has no key, so loading by key involves no signature
// check, unlike Read.
bool VAprinfoObjectBasis::Load(const VMultiData&, const std::wstring&, std::uint64_t)
{
    return false;
}

// The class name in front of the call is needed: a plain GetSize() would call this same method
// again and recurse without end. The same holds for the base calls in the other methods.
std::uint64_t VAprinfoBasicRecord::GetSize() const
{
    return VAprinfoObjectBasis::GetSize() + FieldsSize(base, end);
}

// The layout is signature, base, end. Records further down append to this, so a field added here
// moves all of their fields in the byte form.
bool VAprinfoBasicRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectBasis::Write(block, offset) && WriteFields(block, offset, base, end);
}

// Reads straight into the members. When it returns false, the signature or some fields may already
// hold new values, so a record whose Read failed should not be used as if it were unchanged.
bool VAprinfoBasicRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectBasis::Read(block, offset) && ReadFields(block, offset, base, end);
}

// Derived classes pass the same prefix and index on, so all fields of one record are kept under
// that pair. A derived class therefore must not reuse the keys "base" or "end" for something else.
bool VAprinfoBasicRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    // The saver is a temporary that lives until the semicolon, long enough for the chained Put
    // calls. Each Save makes its own from the same prefix and index.
    VRecordSaver(store, prefix, index).Put(L"base", base).Put(L"end", end);
    return true;
}

// The key texts must match those in Save character for character. The result is true once the
// loader has run; it does not say which keys were found.
bool VAprinfoBasicRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    VRecordLoader(store, prefix, index).Get(L"base", base).Get(L"end", end);
    return true;
}

// Puts isThere after base and end. Many records build on this class, so their own fields start
// only after this flag.
std::uint64_t VAprinfoObjectRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(isThere);
}

bool VAprinfoObjectRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, isThere);
}

// isThere is read only after the signature, base and end have been read; if any of them fails, the
// flag keeps its earlier value.
bool VAprinfoObjectRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, isThere);
}

bool VAprinfoObjectRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    // The base part goes first, and a false from it ends the method before isThere is put. The
    // derived Save methods below follow the same pattern.
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"isThere", isThere);
    return true;
}

bool VAprinfoObjectRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    // Base fields are filled before isThere. A false here returns with isThere untouched, though
    // base fields may already have changed.
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"isThere", isThere);
    return true;
}

// Extends VAprinfoBasicRecord directly, so there is no isThere in this branch: value follows end.
// VAprinfoIndexDescrRecord and, through it, VAprinfoRailRecord append to this layout.
std::uint64_t VAprinfoIndexRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(value);
}

bool VAprinfoIndexRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, value);
}

bool VAprinfoIndexRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, value);
}

// VAprinfoSpalaRecord and VAprinfoIndexDescrRecord call this before adding their own keys, so the
// key "value" is taken for both of them.
bool VAprinfoIndexRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"value", value);
    return true;
}

bool VAprinfoIndexRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"value", value);
    return true;
}

// The database's type id has a key but no place in the byte form.
bool VAprinfoSpalaRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoIndexRecord::Save(store, prefix, index))
        return false;
    // Stored beside "value" under its own key, so the two values are kept apart and neither
    // replaces the other.
    VRecordSaver(store, prefix, index).Put(L"value_original", value_original);
    return true;
}

bool VAprinfoSpalaRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoIndexRecord::Load(store, prefix, index))
        return false;
    // This is the step that fills value_original. A record filled from bytes keeps whatever
    // value_original it held before.
    VRecordLoader(store, prefix, index).Get(L"value_original", value_original);
    return true;
}

// Adds descr on top of signature, base, end and value. VAprinfoRailRecord relies on this sum for
// everything except its own field.
std::uint64_t VAprinfoIndexDescrRecord::GetSize() const
{
    return VAprinfoIndexRecord::GetSize() + FieldsSize(descr);
}

bool VAprinfoIndexDescrRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoIndexRecord::Write(block, offset) && WriteFields(block, offset, descr);
}

// A failure up to value leaves descr untouched, because && evaluates from left to right and stops
// at the first false.
bool VAprinfoIndexDescrRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoIndexRecord::Read(block, offset) && ReadFields(block, offset, descr);
}

bool VAprinfoIndexDescrRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoIndexRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"descr", descr);
    return true;
}

bool VAprinfoIndexDescrRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoIndexRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"descr", descr);
    return true;
}

// The longest chain here. The calls go from this class through VAprinfoIndexDescrRecord,
// VAprinfoIndexRecord and VAprinfoBasicRecord to VAprinfoObjectBasis, and the sum covers the
// signature, base, end, value, descr and head.
std::uint64_t VAprinfoRailRecord::GetSize() const
{
    return VAprinfoIndexDescrRecord::GetSize() + FieldsSize(head);
}

// head is written last, so a change to any class above it in the chain shifts its place in the
// block.
bool VAprinfoRailRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoIndexDescrRecord::Write(block, offset) && WriteFields(block, offset, head);
}

bool VAprinfoRailRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoIndexDescrRecord::Read(block, offset) && ReadFields(block, offset, head);
}

// The finished keyed form has the keys base, end, value, descr and head, all under one prefix and
// index. This method adds just the last of them.
bool VAprinfoRailRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoIndexDescrRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"head", head);
    return true;
}

bool VAprinfoRailRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoIndexDescrRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"head", head);
    return true;
}

// Here descr follows isThere, while in VAprinfoIndexDescrRecord it follows value. The two records
// end in a field of the same name, but their byte forms are not interchangeable.
std::uint64_t VAprinfoObjectDescrRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(descr);
}

bool VAprinfoObjectDescrRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, descr);
}

bool VAprinfoObjectDescrRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, descr);
}

bool VAprinfoObjectDescrRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"descr", descr);
    return true;
}

bool VAprinfoObjectDescrRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"descr", descr);
    return true;
}

// spd comes right after end. VAprinfoTempSpeedRecord appends its reason fields to this, so a field
// added here also changes the temporary speed layout.
std::uint64_t VAprinfoSpeedRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(spd);
}

bool VAprinfoSpeedRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, spd);
}

bool VAprinfoSpeedRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, spd);
}

bool VAprinfoSpeedRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"spd", spd);
    return true;
}

bool VAprinfoSpeedRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"spd", spd);
    return true;
}

// The validity times have keys but no place in the byte form.
std::uint64_t VAprinfoTempSpeedRecord::GetSize() const
{
    // Counts the three reason fields and leaves out time_start and time_end, in step with Write
    // and Read. Giving the times a place in the bytes means changing all three methods together.
    return VAprinfoSpeedRecord::GetSize() + FieldsSize(reason_id, reason_full, reason_short);
}

bool VAprinfoTempSpeedRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoSpeedRecord::Write(block, offset) &&
           WriteFields(block, offset, reason_id, reason_full, reason_short);
}

// time_start and time_end are not touched here and keep what they held before. A caller that needs
// them has to fill the record through Load.
bool VAprinfoTempSpeedRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoSpeedRecord::Read(block, offset) && ReadFields(block, offset, reason_id, reason_full, reason_short);
}

bool VAprinfoTempSpeedRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoSpeedRecord::Save(store, prefix, index))
        return false;
    // The keyed form is the one that carries the validity times. A record passed on through Write
    // and Read does not take them along.
    VRecordSaver(store, prefix, index)
        .Put(L"reason_id", reason_id)
        .Put(L"reason_full", reason_full)
        .Put(L"reason_short", reason_short)
        .Put(L"time_start", time_start)
        .Put(L"time_end", time_end);
    return true;
}

bool VAprinfoTempSpeedRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoSpeedRecord::Load(store, prefix, index))
        return false;
    // Names the same five keys as Save. The time keys are requested without a fallback argument,
    // unlike distType in the records below.
    VRecordLoader(store, prefix, index)
        .Get(L"reason_id", reason_id)
        .Get(L"reason_full", reason_full)
        .Get(L"reason_short", reason_short)
        .Get(L"time_start", time_start)
        .Get(L"time_end", time_end);
    return true;
}

// The byte form has no place for the distance type and the version.
std::uint64_t VAprinfoDistRecord::GetSize() const
{
    // In the bytes each code is followed directly by its name, for pch, then nod, then road. Write
    // and Read keep to this pairing; Save and Load list the three codes before the three names.
    return VAprinfoBasicRecord::GetSize() + FieldsSize(pchCode, pchName, nodCode, nodName, roadCode, roadName);
}

bool VAprinfoDistRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) &&
           WriteFields(block, offset, pchCode, pchName, nodCode, nodName, roadCode, roadName);
}

// distType and vektonVer keep their earlier values after a byte read. The default distance type is
// applied in Load and not here, so GetShortName after Read uses whatever distType the object
// already had.
bool VAprinfoDistRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) &&
           ReadFields(block, offset, pchCode, pchName, nodCode, nodName, roadCode, roadName);
}

bool VAprinfoDistRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    // Unlike the byte form, this also stores distType and vektonVer, so a record that must keep
    // both has to go through Save and Load.
    VRecordSaver(store, prefix, index)
        .Put(L"pchCode", pchCode)
        .Put(L"nodCode", nodCode)
        .Put(L"roadCode", roadCode)
        .Put(L"pchName", pchName)
        .Put(L"nodName", nodName)
        .Put(L"roadName", roadName)
        .Put(L"distType", distType)
        .Put(L"vektonVer", vektonVer);
    return true;
}

bool VAprinfoDistRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    // distType is the one field here given a fallback. A store without that key yields L"ПЧ", so
    // with pchCode "12" GetShortName then returns "ПЧ-12".
    VRecordLoader(store, prefix, index)
        .Get(L"pchCode", pchCode)
        .Get(L"nodCode", nodCode)
        .Get(L"roadCode", roadCode)
        .Get(L"pchName", pchName)
        .Get(L"nodName", nodName)
        .Get(L"roadName", roadName)
        .Get(L"distType", distType, DefaultDistType)
        .Get(L"vektonVer", vektonVer);
    return true;
}

// Counts nine fields. distType is not one of them, although the keyed form stores it.
std::uint64_t VAprinfoDivisionRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() +
           FieldsSize(pchCode, pchName, pchFio, pchuCode, pchuFio, pdCode, pdFio, pdbCode, pdbFio);
}

bool VAprinfoDivisionRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) &&
           WriteFields(block, offset, pchCode, pchName, pchFio, pchuCode, pchuFio, pdCode, pdFio, pdbCode, pdbFio);
}

// distType stays as it was before the call. This matters for GetShortName and GetFullName, which
// both put it in front of pchCode; IsEmpty does not look at it.
bool VAprinfoDivisionRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) &&
           ReadFields(block, offset, pchCode, pchName, pchFio, pchuCode, pchuFio, pdCode, pdFio, pdbCode, pdbFio);
}

bool VAprinfoDivisionRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    // distType is stored here between pchFio and pchuCode. It has no counterpart in WriteFields
    // above, so the two field lists differ by this one entry.
    VRecordSaver(store, prefix, index)
        .Put(L"pchCode", pchCode)
        .Put(L"pchName", pchName)
        .Put(L"pchFio", pchFio)
        .Put(L"distType", distType)
        .Put(L"pchuCode", pchuCode)
        .Put(L"pchuFio", pchuFio)
        .Put(L"pdCode", pdCode)
        .Put(L"pdFio", pdFio)
        .Put(L"pdbCode", pdbCode)
        .Put(L"pdbFio", pdbFio);
    return true;
}

bool VAprinfoDivisionRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    // As in VAprinfoDistRecord, a missing distType key gives L"ПЧ", which keeps the prefix of the
    // short and full names filled. The other keys are requested without a fallback.
    VRecordLoader(store, prefix, index)
        .Get(L"pchCode", pchCode)
        .Get(L"pchName", pchName)
        .Get(L"pchFio", pchFio)
        .Get(L"distType", distType, DefaultDistType)
        .Get(L"pchuCode", pchuCode)
        .Get(L"pchuFio", pchuFio)
        .Get(L"pdCode", pdCode)
        .Get(L"pdFio", pdFio)
        .Get(L"pdbCode", pdbCode)
        .Get(L"pdbFio", pdbFio);
    return true;
}

// The layout after isThere is name, nameReverse, axis, code. Both texts for the point are stored,
// and neither is derived from the other here.
std::uint64_t VAprinfoPntRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(name, nameReverse, axis, code);
}

bool VAprinfoPntRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, name, nameReverse, axis, code);
}

// All four fields are read in one call after the object part. If that part fails, none of them is
// touched.
bool VAprinfoPntRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, name, nameReverse, axis, code);
}

bool VAprinfoPntRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"name", name)
        .Put(L"nameReverse", nameReverse)
        .Put(L"axis", axis)
        .Put(L"code", code);
    return true;
}

bool VAprinfoPntRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    // The keys follow the member names, so renaming a member is harmless as long as its key text
    // stays; changing the text would cut the link to data saved earlier.
    VRecordLoader(store, prefix, index)
        .Get(L"name", name)
        .Get(L"nameReverse", nameReverse)
        .Get(L"axis", axis)
        .Get(L"code", code);
    return true;
}

// The width pair comes first and the level pair second, each with its mo value before its sko
// value.
std::uint64_t VAprinfoCheckSectionRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(mo_width, sko_width, mo_level, sko_level);
}

bool VAprinfoCheckSectionRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) &&
           WriteFields(block, offset, mo_width, sko_width, mo_level, sko_level);
}

// The order must be exactly that of Write. Swapping two fields of the same type in just one of the
// methods would still read without failure, but their values would change places.
bool VAprinfoCheckSectionRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) &&
           ReadFields(block, offset, mo_width, sko_width, mo_level, sko_level);
}

bool VAprinfoCheckSectionRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"mo_width", mo_width)
        .Put(L"sko_width", sko_width)
        .Put(L"mo_level", mo_level)
        .Put(L"sko_level", sko_level);
    return true;
}

bool VAprinfoCheckSectionRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"mo_width", mo_width)
        .Get(L"sko_width", sko_width)
        .Get(L"mo_level", mo_level)
        .Get(L"sko_level", sko_level);
    return true;
}

// Dates come before the type here, and type_id comes before type_descr. The id and its text are
// stored separately, so nothing in this class makes them agree.
std::uint64_t VAprinfoRepairRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(start_date, end_date, type_id, type_descr);
}

bool VAprinfoRepairRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) &&
           WriteFields(block, offset, start_date, end_date, type_id, type_descr);
}

bool VAprinfoRepairRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) &&
           ReadFields(block, offset, start_date, end_date, type_id, type_descr);
}

bool VAprinfoRepairRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    // The date keys are start_date and end_date. VAprinfoTestrunRecord uses date_start and
    // date_end, so code that copies these lines between the two classes must adjust the keys.
    VRecordSaver(store, prefix, index)
        .Put(L"start_date", start_date)
        .Put(L"end_date", end_date)
        .Put(L"type_id", type_id)
        .Put(L"type_descr", type_descr);
    return true;
}

bool VAprinfoRepairRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"start_date", start_date)
        .Get(L"end_date", end_date)
        .Get(L"type_id", type_id)
        .Get(L"type_descr", type_descr);
    return true;
}

// machine is stored as its bare code; the text comes from GetMachineName when needed. A code
// without a text is therefore still stored and read back unchanged.
std::uint64_t VAprinfoTestrunRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(machine, date_start, date_end, spd);
}

bool VAprinfoTestrunRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, machine, date_start, date_end, spd);
}

bool VAprinfoTestrunRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, machine, date_start, date_end, spd);
}

bool VAprinfoTestrunRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    // spd is also a key of VAprinfoSpeedRecord. That class is not a base of this one, so the name
    // does not collide within a single record.
    VRecordSaver(store, prefix, index)
        .Put(L"machine", machine)
        .Put(L"date_start", date_start)
        .Put(L"date_end", date_end)
        .Put(L"spd", spd);
    return true;
}

bool VAprinfoTestrunRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"machine", machine)
        .Get(L"date_start", date_start)
        .Get(L"date_end", date_end)
        .Get(L"spd", spd);
    return true;
}

// Holds one mo and sko pair, where VAprinfoCheckSectionRecord holds separate pairs for width and
// level.
std::uint64_t VAprinfoControlAreaRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(mo, sko);
}

bool VAprinfoControlAreaRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, mo, sko);
}

bool VAprinfoControlAreaRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, mo, sko);
}

bool VAprinfoControlAreaRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"mo", mo).Put(L"sko", sko);
    return true;
}

bool VAprinfoControlAreaRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"mo", mo).Get(L"sko", sko);
    return true;
}

// Builds on VAprinfoBasicRecord and not on VAprinfoObjectRecord, so the bytes go from end straight
// to traffic without an isThere flag.
std::uint64_t VAprinfoTrafficRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(traffic);
}

bool VAprinfoTrafficRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) && WriteFields(block, offset, traffic);
}

bool VAprinfoTrafficRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) && ReadFields(block, offset, traffic);
}

bool VAprinfoTrafficRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"traffic", traffic);
    return true;
}

bool VAprinfoTrafficRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"traffic", traffic);
    return true;
}

// The byte form keeps each code beside its text, the key/value form the codes first.
std::uint64_t VAprinfoLineClassRecord::GetSize() const
{
    return VAprinfoBasicRecord::GetSize() + FieldsSize(value_line_class, descr_line_class, value_line_spec,
                                                       descr_line_spec, descr_line_spec_short);
}

bool VAprinfoLineClassRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicRecord::Write(block, offset) &&
           WriteFields(block, offset, value_line_class, descr_line_class, value_line_spec, descr_line_spec,
                       descr_line_spec_short);
}

// Follows the byte order of Write: class code, class text, spec code, spec text, short spec text.
// Copying the order of Load into this list would put the second code where the first text belongs.
bool VAprinfoLineClassRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicRecord::Read(block, offset) &&
           ReadFields(block, offset, value_line_class, descr_line_class, value_line_spec, descr_line_spec,
                      descr_line_spec_short);
}

bool VAprinfoLineClassRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicRecord::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"value_line_class", value_line_class)
        .Put(L"value_line_spec", value_line_spec)
        .Put(L"descr_line_class", descr_line_class)
        .Put(L"descr_line_spec", descr_line_spec)
        .Put(L"descr_line_spec_short", descr_line_spec_short);
    return true;
}

bool VAprinfoLineClassRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"value_line_class", value_line_class)
        .Get(L"value_line_spec", value_line_spec)
        .Get(L"descr_line_class", descr_line_class)
        .Get(L"descr_line_spec", descr_line_spec)
        .Get(L"descr_line_spec_short", descr_line_spec_short);
    return true;
}

// Starts the label branch: after the signature comes a single coord, where records have base and
// end. Every label below appends its fields after coord.
std::uint64_t VAprinfoBasicLabel::GetSize() const
{
    return VAprinfoObjectBasis::GetSize() + FieldsSize(coord);
}

bool VAprinfoBasicLabel::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectBasis::Write(block, offset) && WriteFields(block, offset, coord);
}

bool VAprinfoBasicLabel::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectBasis::Read(block, offset) && ReadFields(block, offset, coord);
}

// Starts the keyed form without calling the basis, whose Save returns false. Derived labels call
// this method first and so share the key "coord".
bool VAprinfoBasicLabel::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    VRecordSaver(store, prefix, index).Put(L"coord", coord);
    return true;
}

bool VAprinfoBasicLabel::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    VRecordLoader(store, prefix, index).Get(L"coord", coord);
    return true;
}

// The three temperatures are followed by startShift, all after coord. The ranges of the values, or
// that minTemp lies below maxTemp, are not checked by these methods.
std::uint64_t VAprinfoWobLabel::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(fixTemp, minTemp, maxTemp, startShift);
}

bool VAprinfoWobLabel::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) &&
           WriteFields(block, offset, fixTemp, minTemp, maxTemp, startShift);
}

bool VAprinfoWobLabel::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, fixTemp, minTemp, maxTemp, startShift);
}

bool VAprinfoWobLabel::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"fixTemp", fixTemp)
        .Put(L"minTemp", minTemp)
        .Put(L"maxTemp", maxTemp)
        .Put(L"startShift", startShift);
    return true;
}

bool VAprinfoWobLabel::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index)
        .Get(L"fixTemp", fixTemp)
        .Get(L"minTemp", minTemp)
        .Get(L"maxTemp", maxTemp)
        .Get(L"startShift", startShift);
    return true;
}

// value follows coord directly. In VAprinfoIndexRecord a field of the same name follows base and
// end, so the two layouts differ.
std::uint64_t VAprinfoProfLabel::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(value);
}

bool VAprinfoProfLabel::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) && WriteFields(block, offset, value);
}

bool VAprinfoProfLabel::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, value);
}

bool VAprinfoProfLabel::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"value", value);
    return true;
}

bool VAprinfoProfLabel::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"value", value);
    return true;
}

// Appends name, side and len to coord. The keyed form uses the same three names and the same
// order.
std::uint64_t VAprinfoCrossing::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(name, side, len);
}

bool VAprinfoCrossing::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) && WriteFields(block, offset, name, side, len);
}

bool VAprinfoCrossing::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, name, side, len);
}

bool VAprinfoCrossing::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"name", name).Put(L"side", side).Put(L"len", len);
    return true;
}

// The keys "name" and "coord" also occur in VAprinfoRFID. The prefix and index passed in have to
// keep different labels apart, since the key alone does not tell their kind.
bool VAprinfoCrossing::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"name", name).Get(L"side", side).Get(L"len", len);
    return true;
}

std::uint64_t VAprinfoRFID::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(name);
}

bool VAprinfoRFID::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) && WriteFields(block, offset, name);
}

bool VAprinfoRFID::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, name);
}

bool VAprinfoRFID::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index).Put(L"name", name);
    return true;
}

bool VAprinfoRFID::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"name", name);
    return true;
}

// The fixed order is latitude, longitude, altitude. Write and Read must keep to it, because the
// bytes carry no field names that could reveal a swap.
std::uint64_t VAprinfoGNSSLabel::GetSize() const
{
    return VAprinfoBasicLabel::GetSize() + FieldsSize(latitude, longitude, altitude);
}

bool VAprinfoGNSSLabel::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoBasicLabel::Write(block, offset) && WriteFields(block, offset, latitude, longitude, altitude);
}

bool VAprinfoGNSSLabel::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoBasicLabel::Read(block, offset) && ReadFields(block, offset, latitude, longitude, altitude);
}

bool VAprinfoGNSSLabel::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoBasicLabel::Save(store, prefix, index))
        return false;
    VRecordSaver(store, prefix, index)
        .Put(L"latitude", latitude)
        .Put(L"longitude", longitude)
        .Put(L"altitude", altitude);
    return true;
}

bool VAprinfoGNSSLabel::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoBasicLabel::Load(store, prefix, index))
        return false;
    // Values are taken as stored, with no range check or conversion in this method.
    VRecordLoader(store, prefix, index)
        .Get(L"latitude", latitude)
        .Get(L"longitude", longitude)
        .Get(L"altitude", altitude);
    return true;
}

// The list of labels comes last, after the single value num. FieldsSize takes the list in the same
// call as the plain field.
std::uint64_t VAprinfoWobRecord::GetSize() const
{
    return VAprinfoObjectRecord::GetSize() + FieldsSize(num, labels);
}

bool VAprinfoWobRecord::Write(VDataBlock& block, std::uint64_t& offset) const
{
    return VAprinfoObjectRecord::Write(block, offset) && WriteFields(block, offset, num, labels);
}

// num is read before labels. If reading the list fails, the method returns false although num may
// already hold its new value.
bool VAprinfoWobRecord::Read(VDataBlock& block, std::uint64_t& offset)
{
    return VAprinfoObjectRecord::Read(block, offset) && ReadFields(block, offset, num, labels);
}

bool VAprinfoWobRecord::Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const
{
    if (!VAprinfoObjectRecord::Save(store, prefix, index))
        return false;
    // The byte helpers take labels like any other field, but the keyed form needs PutList for it.
    // Load must pair this with GetList under the same key.
    VRecordSaver(store, prefix, index).Put(L"num", num).PutList(L"labels", labels);
    return true;
}

bool VAprinfoWobRecord::Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index)
{
    if (!VAprinfoObjectRecord::Load(store, prefix, index))
        return false;
    VRecordLoader(store, prefix, index).Get(L"num", num).GetList(L"labels", labels);
    return true;
}

// Knows the codes 1 to 3; code 2, for example, gives "Уравн.прибор". Code 3 has a text of its own
// for "not specified", so a caller can tell it from an unknown code such as 0, which gives an
// empty string.
std::wstring VAprinfoChamJointRecord::GetTypeName() const
{
    switch (value)
    {
    case 1:
        return L"Уравн.стык";
    case 2:
        return L"Уравн.прибор";
    case 3:
        return L"Не указано";
    default:
        return {};
    }
}

// Joins the two parts without checking them: distType "ПЧ" and pchCode "5" give "ПЧ-5", and an
// empty pchCode leaves "ПЧ-".
std::wstring VAprinfoDistRecord::GetShortName() const
{
    return distType + L"-" + pchCode;
}

// The hyphen is added even when pchCode is empty. GetFullName differs here, as it drops the whole
// part in that case.
std::wstring VAprinfoDivisionRecord::GetShortName() const
{
    return distType + L"-" + pchCode;
}

// Builds the name from up to four parts in fixed order, leaving out those without a code. With
// distType "ПЧ", pchCode "5", pdCode "2", the other codes empty and separator ", ", the result is
// "ПЧ-5, ПД-2".
std::wstring VAprinfoDivisionRecord::GetFullName(const std::wstring& separator) const
{
    std::wstring name;
    // Captures by reference, so each call extends the same name and can see whether an earlier
    // part was added.
    const auto add = [&](const std::wstring& prefix, const std::wstring& code) {
        // Without a code the prefix is dropped too, so no bare "ПД-" appears in the result.
        if (code.empty())
            return;
        // The separator goes in front of a part only when something precedes it. This keeps it
        // from appearing at the start or end, whichever parts are missing.
        if (!name.empty())
            name += separator;
        name += prefix + code;
    };
    // The first prefix comes from distType and varies with the record; the three after it are
    // fixed texts.
    add(distType + L"-", pchCode);
    add(L"ПЧУ-", pchuCode);
    add(L"ПД-", pdCode);
    add(L"ПДБ-", pdbCode);
    return name;
}

// Judges by the four codes alone. A record that has only pchName or one of the Fio fields counts
// as empty. GetFullName returns an empty string in exactly the cases where this is true.
bool VAprinfoDivisionRecord::IsEmpty() const
{
    return pchCode.empty() && pchuCode.empty() && pdCode.empty() && pdbCode.empty();
}

std::wstring VAprinfoTestrunRecord::GetMachineName() const
{
    return GetTestrunMachineName(machine);
}

// Takes the bare code, so it also works without a record; GetMachineName passes its own field in.
// Codes 1 to 4 have texts, for example 3 gives "ВПО + ВПР", and any other value, including 0 and
// negatives, gives an empty string.
std::wstring GetTestrunMachineName(std::int32_t machine)
{
    switch (machine)
    {
    case 1:
        return L"ВПО";
    case 2:
        return L"ВПО или ВПР";
    case 3:
        return L"ВПО + ВПР";
    case 4:
        return L"ВПО + ВПР + ДСП";
    default:
        return {};
    }
}

// Unlike the joint and machine codes, 0 is a regular type here, with the text "ЖБШ". An unknown
// code, such as 7, gives the visible text "неопр." and not an empty string, so callers cannot
// detect it by testing for emptiness.
std::wstring GetSpalaTypeName(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return L"ЖБШ";
    case 1:
        return L"ЖБШ до 96";
    case 2:
        return L"Дерево";
    case 3:
        return L"ЖБШ до 2005 (К)";
    default:
        return L"неопр.";
    }
}

// Translates the type code into a different numbering, so the result must not be passed to
// GetSpalaTypeName: code 2 becomes 3, and 3 becomes 17. Code 1 happens to keep its value.
std::int32_t GetSpalaDbTypeId(std::int32_t type)
{
    switch (type)
    {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 17;
    default:
        // Type 0 has no case of its own and lands here together with every unknown code. Both 0
        // and 9 give 2, so the original type cannot be recovered from this id.
        return 2;
    }
}
