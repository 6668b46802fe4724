#pragma once

// Switches and their dimensions by frog mark.

#include "calclib/aprinfo/aprinforecord.h"

#include <cstdint>
#include <string>

// The lengths of a switch of one frog mark, m: beyond the switch point (l1), from the point to
// the frog (l2) and beyond the frog (l3).
struct VSwitchLengths
{
    double l1 = 0;
    double l2 = 0;
    double l3 = 0;
};

// The lengths of a known frog mark, nullptr for any other text.
const VSwitchLengths* FindSwitchLengths(const std::wstring& crossMark);

// One length of a switch of the frog mark: kind 1 l1, 2 l2, 3 l3, any other kind their sum.
// An unknown mark has l1 2.5, l2 25 and l3 2.5.
double GetSwitchLength(const std::wstring& crossMark, std::int32_t kind);

// The cross-mark tests of a switch, on the whole text, case and all, without trimming: a double
// crossover ("Дв.перекр.") and a frog with a movable nose ("1/11п", "1/18п", "1/22п").
bool IsDoubleCrossover(const std::wstring& crossMark);
bool IsPCrossMark(const std::wstring& crossMark);

// A switch: its point at `o`, its frog at `x`, covering [base, end] from the end beyond the point
// to the end beyond the frog.
class VAprinfoSwitchRecord : public VAprinfoObjectRecord
{
public:
    static constexpr std::uint32_t Signature = 0xABECBD20;
    // The signature of the older stored form, which had no identifier.
    static constexpr std::uint32_t OlderSignature = 0xABECBD0D;
    static constexpr std::uint32_t NoUid = 0xFFFFFFFF;
    std::int32_t dir = 0; // +1 the frog lies above the point, -1 below
    std::int32_t side = 0;
    double o = 0;
    double x = 0;
    std::wstring num;
    std::wstring cross_mark;
    std::uint32_t uid = NoUid;
    double pointEnd = 0;
    double frogEnd = 0;

    VAprinfoSwitchRecord() = default;
    // A present switch, its frog and ends placed by the dimensions of its frog mark.
    VAprinfoSwitchRecord(std::int32_t dir, std::int32_t side, double o, const std::wstring& num,
                         const std::wstring& cross_mark, std::uint32_t uid);

    std::uint32_t GetSignature() const override { return Signature; }
    bool CheckSignature() const override { return signature == Signature || signature == OlderSignature; }
    // Neither form stores the ends. Read takes the older form too, with `uid` NoUid, and leaves
    // the ends as they were; Load places them again (for `dir` 1 or -1 the frog too).
    std::uint64_t GetSize() const override;
    bool Write(VDataBlock& block, std::uint64_t& offset) const override;
    bool Read(VDataBlock& block, std::uint64_t& offset) override;
    bool Save(VMultiData& store, const std::wstring& prefix, std::uint64_t index) const override;
    bool Load(const VMultiData& store, const std::wstring& prefix, std::uint64_t index) override;

    // Places the frog, both ends, base and end from `dir`, `o` and the frog mark.
    void PlaceByMark();

private:
    // Places both ends, base and end from `o`, `x` and the frog mark.
    void PlaceEnds();
};
