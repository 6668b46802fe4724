#pragma once

// Kilometres and pickets: the way coordinate (km and metres) over the absolute coordinate.

#include "calclib/aprinfo/aprinforecord.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <map>
#include <vector>

// A picket as callers get it: `size` 52 when built, 0 in the empty answer of a query that found
// nothing.
struct VPicket
{
    std::uint32_t size = 0;
    std::int32_t km = 0;
    std::int32_t pk = 0;
    float len = 0;
    VWaySection section;
    double base = 0;
    double end = 0;
};

class VAprinfoKmRecord;

// A picket of a km; `len` has the sign of its km's `len`, `start_m` is the metre of the km where it starts.
class VAprinfoPkRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD18;
    std::int32_t km = 0;
    std::int32_t pk = 0;
    float len = 0;
    float start_m = 0;

    std::uint32_t GetSignature() const override { return Signature; }
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;
    VPicket GetPicket(const VAprinfoKmRecord& kmRecord) const;
};

// A km over [base, end]. With `len` >= 0 its metres grow with the absolute coordinate from
// `start_m` at base; with `len` < 0 they grow against it, from `start_m` at end. Its pickets are
// in ascending absolute order.
class VAprinfoKmRecord : public VAprinfoBasicRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD19;
    // The signature of the older stored form, which had no start metre.
    static constexpr std::uint32_t OlderSignature = 0xABECBD07;
    std::int32_t km = 0;
    float len = 0;
    float start_m = 0;
    std::vector<VAprinfoPkRecord> pk;

    VAprinfoKmRecord() = default;
    // Km `number` over [base, end] with metres from 0 up, no pickets.
    VAprinfoKmRecord(std::int32_t number, double base, double end);

    std::uint32_t GetSignature() const override { return Signature; }
    bool CheckSignature() const override { return signature == Signature || signature == OlderSignature; }
    // The byte form has no pickets; Read takes the older form too, with `start_m` 0.
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    // The key/value form keeps the pickets; Load takes them as stored (none stays none) and lays
    // out their start metres (SetPkStartMetres).
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;

    // The absolute coordinate of a metre of the km; without `extrapolate` a metre outside the km
    // gives the nearer end.
    double GetAbsCoord(float m, bool extrapolate) const;
    // The km and metre of an absolute coordinate; outside [base, end] the metre of the nearer end.
    VWayCoord GetWayCoord(double x) const;
    bool ContainsMetre(float m) const;
    // 1000 m from metre 0 in ten pickets of exactly 100 m numbered in the counting direction.
    bool IsStandard() const;
    // Replaces the pickets by the default ones: cut at metres 1, 101, 201 ..., a first or last
    // picket of at most 50 m merged into its neighbour, laid out from base.
    void FillPk();
    // Sets the pickets' start metres in the counting direction: the first picket counted starts
    // at the km's `start_m`, each next one where the one before ends.
    void SetPkStartMetres();
    // Builds the km from picket lengths (picket number to metres, zero lengths at the ends
    // dropped), counting metres in `direction` (+1 or -1); laid out up from base when
    // `forward`, else down from end. Without a picket of some length the km gets no length.
    void SetPkLengths(const std::map<std::int32_t, std::int32_t>& lengths, std::int32_t direction, bool forward);
    // The pickets of some length.
    std::vector<VPicket> GetPickets() const;
};
