#pragma once

// Curves of the a-priori information: plan and level curves with their marks and elements, the
// zero lines of plan and level and the gauge and wear norms along them.

#include "calclib/aprinfo/aprinforecord.h"

#include <cstdint>
#include <string>
#include <vector>

// A curve mark; on a plan curve `value` is the curvature 50000 / R (R in m).
class VAprinfoCrvLabel : public VAprinfoBasicLabel
{
public:
    static constexpr std::uint32_t Signature = 0xABECFC03;
    float value = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// One element of a plan curve.
class VAprinfoPlanRadius : public VAprinfoObjectBasis
{
public:
    static constexpr std::uint32_t Signature = 0xABECE701;
    double radius = 0;
    double width = 1520.0;
    double wear = 0;
    double latStart = 0;
    double latEnd = 0;
    double longStart = 0;
    double longEnd = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// One element of a level curve.
class VAprinfoLevelRadius : public VAprinfoObjectBasis
{
public:
    static constexpr std::uint32_t Signature = 0xABECE702;
    double level = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};

// A curve: its database id and its marks in coordinate order, in pairs.
class VAprinfoBaseCurve : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD0E;
    std::int64_t id = -1;
    std::vector<VAprinfoCrvLabel> label;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // "Нечетное число меток на кривой", "Неверный порядок меток на кривой", or empty when the
    // marks are fine.
    std::wstring CheckLabels() const;
};

class VAprinfoPlanCurve : public VAprinfoBaseCurve
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD0F;
    std::int32_t orientation = 0;
    double latStart = 0;
    double latEnd = 0;
    double longStart = 0;
    double longEnd = 0;
    double angle = 0; // degrees, 0 when not given
    std::vector<VAprinfoPlanRadius> radius;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // The turning angle in degrees: `angle` when given, else the integral of the curvature over
    // the marks.
    double GetAngle() const;
    // Back to a new curve; the signature stays.
    void Clear();
};

class VAprinfoLevelCurve : public VAprinfoBaseCurve
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD10;
    std::vector<VAprinfoLevelRadius> radius;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // Back to a new curve; the id and the signature stay.
    void Clear();
};

// A stretch of a zero line, linear from `value_base` at base to `value_end` at end.
class VAprinfoZLRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD11;
    std::int32_t zlType = 0;
    double value_base = 0;
    double value_end = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    // 1 straight, 2 transition, 3 constant section, 4 any other curve stretch; the straight lies
    // below 5 on the plan, below 10 on the level.
    void SetType(bool plan);
    // The change of the value from base to x (fromBase), or from x to end; 0 on a stretch of no
    // length.
    double GetIncrement(double x, bool fromBase) const;
};

// Gauge and wear norms along a zero-line stretch.
class VAprinfoWidthRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD12;
    std::int32_t zlType = 0;
    float Radius = 0;
    float width_begin = 0;
    float width_end = 0;
    float wear_begin = 0;
    float wear_end = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
};
