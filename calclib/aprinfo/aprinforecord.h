#pragma once

// The records of the a-priori track information: what the infrastructure database knows about a
// way. Interval records cover [base, end] of the absolute coordinate, labels sit at one coordinate.
// Records are plain values; lists hold them by value in the order of the absolute coordinate.

#include "baselib/time/timelib.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <string>
#include <vector>

class VDataBlock;
class VMultiData;

// The root of every record. `signature` is the value last read from a stored form or copied from
// another record (0 in a new one), not necessarily the class's own.
class VAprinfoObjectBasis
{
public:
    std::uint32_t signature = 0;

    VAprinfoObjectBasis() = default;
    VAprinfoObjectBasis(const VAprinfoObjectBasis&) = default;
    VAprinfoObjectBasis(VAprinfoObjectBasis&&) = default;
    VAprinfoObjectBasis& operator=(const VAprinfoObjectBasis&) = default;
    VAprinfoObjectBasis& operator=(VAprinfoObjectBasis&&) = default;
    virtual ~VAprinfoObjectBasis() = default;

    // The class's signature constant.
    virtual std::uint32_t GetSignature() const = 0;
    // Whether `signature` is the class's signature (or an older one the class still reads).
    virtual bool CheckSignature() const { return signature == GetSignature(); }

    // The byte form inside a raw a-priori block: the byte count Write produces, and writing and
    // reading at a running offset into the block's data. Read fills an existing object and
    // returns false when a signature, tag or count is refused or the data end early.
    virtual std::uint64_t GetSize() const;
    virtual bool Write(VDataBlock& block, std::uint64_t& offset) const;
    virtual bool Read(VDataBlock& block, std::uint64_t& offset);

    // The key/value form: one store entry per field under MakeMultiDataKey(prefix, index, name).
    // The root writes and reads nothing and returns false; every record class overrides both.
    virtual bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const;
    virtual bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index);
};

// An object over the absolute interval [base, end], m.
class VAprinfoBasicRecord : public VAprinfoObjectBasis
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD01;
    double base = 0;
    double end = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // Whether the object is really there; lists leave out the records that are not.
    virtual bool IsPresent() const { return true; }

    // By base, then by end.
    bool operator<(const VAprinfoBasicRecord& other) const
    {
        return base < other.base || (base == other.base && end < other.end);
    }
};

// An object that may be absent (for stations: 1 a station, 0 a stage).
class VAprinfoObjectRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD02;
    std::uint8_t isThere = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    bool IsPresent() const override { return isThere != 0; }
};

// A code whose meaning depends on the list; the object is there where the code is 1.
class VAprinfoIndexRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD03;
    std::int32_t value = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    bool IsPresent() const override { return value == 1; }
};

// Sleepers: `value` is the sleeper type code, `value_original` the database's type id it came from.
class VAprinfoSpalaRecord : public VAprinfoIndexRecord
{
public:
    std::int32_t value_original = 2;

    bool IsPresent() const override { return true; }
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// An expansion joint: `value` is its kind.
class VAprinfoChamJointRecord : public VAprinfoIndexRecord
{
public:
    std::wstring GetTypeName() const;
};

class VAprinfoIndexDescrRecord : public VAprinfoIndexRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD04;
    std::wstring descr;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// Rails: `value` is the rail type code, `descr` its text.
class VAprinfoRailRecord : public VAprinfoIndexDescrRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD06;
    std::int32_t head = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// An object with a description (subgrade defects and the like).
class VAprinfoObjectDescrRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD05;
    std::wstring descr;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// Set speeds.
class VAprinfoSpeedRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD08;
    VSpeeds spd;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A temporary speed restriction, its reason and validity.
class VAprinfoTempSpeedRecord : public VAprinfoSpeedRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD17;
    std::int32_t reason_id = 0;
    std::wstring reason_full = L"Не определён";
    std::wstring reason_short = L"НО";
    VTime time_start;
    VTime time_end;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A track distance and the road division and railway it belongs to.
class VAprinfoDistRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD09;
    std::wstring pchCode;
    std::int32_t nodCode = 0;
    std::int32_t roadCode = 0;
    std::wstring pchName;
    std::wstring nodName;
    std::wstring roadName;
    std::wstring vektonVer;
    std::wstring distType = L"ПЧ";

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // "ПЧ-12".
    std::wstring GetShortName() const;
};

// The units of the track administration: distance, track section (ПЧУ), road-master section (ПД),
// track brigade (ПДБ), with the persons in charge.
class VAprinfoDivisionRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD0A;
    std::wstring distType = L"ПЧ";
    std::wstring pchCode;
    std::wstring pchName;
    std::wstring pchFio;
    std::wstring pchuCode;
    std::wstring pchuFio;
    std::wstring pdCode;
    std::wstring pdFio;
    std::wstring pdbCode;
    std::wstring pdbFio;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    std::wstring GetShortName() const;
    // The units that have a code ("ПЧ-12", "ПЧУ-3", "ПД-5", "ПДБ-7") joined by the separator.
    std::wstring GetFullName(const std::wstring& separator) const;
    bool IsEmpty() const;
};

// A station (isThere 1) or a stage (0).
class VAprinfoPntRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD0C;
    std::wstring name;
    std::wstring nameReverse;
    double axis = 0;
    std::int32_t code = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// Gauge and level statistics of a check section.
class VAprinfoCheckSectionRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD13;
    float mo_width = 0;
    float sko_width = 0;
    float mo_level = 0;
    float sko_level = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoRepairRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD14;
    VTime start_date;
    VTime end_date;
    std::int32_t type_id = 0;
    std::wstring type_descr;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A test run of a track machine and the speeds set for it.
class VAprinfoTestrunRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD15;
    std::int32_t machine = 0;
    VTime date_start;
    VTime date_end;
    VSpeeds spd;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    std::wstring GetMachineName() const;
};

class VAprinfoControlAreaRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD22;
    float mo = 0;
    float sko = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoTrafficRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD16;
    double traffic = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoLineClassRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD21;
    std::int32_t value_line_class = 0;
    std::int32_t value_line_spec = 0;
    std::wstring descr_line_class;
    std::wstring descr_line_spec;
    std::wstring descr_line_spec_short;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// An object at one absolute coordinate, m.
class VAprinfoBasicLabel : public VAprinfoObjectBasis
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC01;
    double coord = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    virtual bool IsPresent() const { return true; }
};

// A label of a continuous welded rail string: its fixing, lowest and highest temperature and start shift.
class VAprinfoWobLabel : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC02;
    std::int32_t fixTemp = 0;
    std::int32_t minTemp = 0;
    std::int32_t maxTemp = 0;
    std::int32_t startShift = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A profile height mark.
class VAprinfoProfLabel : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC04;
    float value = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoCrossing : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC05;
    std::wstring name;
    std::int32_t side = 0;
    double len = 20.0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoRFID : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC06;
    std::wstring name;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

class VAprinfoGNSSLabel : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC07;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A continuous welded rail string and its labels.
class VAprinfoWobRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD0B;
    std::wstring num;
    std::vector<VAprinfoWobLabel> labels;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// Name of a track machine code (empty for an unknown code).
std::wstring GetTestrunMachineName(std::int32_t machine);
// Name of a sleeper type code ("неопр." for an unknown code).
std::wstring GetSpalaTypeName(std::int32_t type);
// The database's sleeper type id of a sleeper type code (2 for an unknown code).
std::int32_t GetSpalaDbTypeId(std::int32_t type);
