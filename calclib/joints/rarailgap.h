/*
 * Gives one joint typed access to a key/value store: getters, presence checks and setters meet
 * only through the key text, so a key must be spelled alike in all three. No value is cached in a
 * field, so what was read from a trip file and what a setter wrote are reached the same way. The
 * frame is the exception: it is a field of its own outside the store, which VRaRailgapList fills
 * from the "index" entry on reading and writes back there on saving. Since a getter answers an
 * absent key with a default, call the matching presence check wherever zero or empty text is also
 * a real value.
 */
#pragma once

#include "t6flib/multidata/multidata.h"

#include <cstdint>
#include <string>

// One joint of the Радиоавионика joint system: its named values as a key/value store and the
// frame it is bound to.
class VRaRailgap : public VMultiData
{
public:
    // The named values; an absent key, or one of another type, gives 0, 0.0, empty text or false.
    std::int64_t GetSyskoor() const { return GetInt(L"syskoor", 0); }
    std::int64_t GetKm() const { return GetInt(L"km", 0); }
    // Unlike the gap, this has no fallback to an integer: a whole number stored as an integer
    // under "m" reads as 0.0.
    double GetM() const { return GetDouble(L"m", 0); }
    // Any nonzero integer counts as true, so a stored 2 reads as true although SetLeft writes just
    // 0 or 1.
    bool GetLeft() const { return GetInt(L"left", 0) != 0; }
    std::int64_t GetTemp() const { return GetInt(L"temp", 0); }
    std::int64_t GetGapType() const { return GetInt(L"gaptype", 0); }
    std::int64_t GetNaklType() const { return GetInt(L"nakltype", 0); }
    std::int64_t GetNakl() const { return GetInt(L"nakl", 0); }
    std::int64_t GetBolt() const { return GetInt(L"bolt", 0); }
    std::int64_t GetSkrepl() const { return GetInt(L"skrepl", 0); }
    std::int64_t GetShpal() const { return GetInt(L"shpal", 0); }
    std::int64_t GetEpur() const { return GetInt(L"epur", 0); }
    bool GetSneg() const { return GetInt(L"sneg", 0) != 0; }
    std::int64_t GetDiffElasticity() const { return GetInt(L"diffelasticity", 0); }
    // The gap in millimetres: a decimal number, or the integer that older files hold.
    double GetZazor() const { return GetDouble(L"zazor", static_cast<double>(GetInt(L"zazor", 0))); }
    std::int64_t GetPros() const { return GetInt(L"pros", 0); }
    // Text under a key of its own; the integer under "pros" is separate, and neither is derived
    // from the other.
    std::wstring GetStpros() const { return GetString(L"stpros", std::wstring()); }
    std::int64_t GetVstup() const { return GetInt(L"vstup", 0); }
    std::int64_t GetGstup() const { return GetInt(L"gstup", 0); }
    std::int64_t GetSmatie() const { return GetInt(L"smatie", 0); }
    std::int64_t GetViplesk() const { return GetInt(L"viplesk", 0); }
    std::int64_t GetPodkl() const { return GetInt(L"podkl", 0); }
    std::int64_t GetBallast() const { return GetInt(L"ballast", 0); }
    std::int64_t GetSpeedLimit() const { return GetInt(L"speedlimit", 0); }
    std::wstring GetGapId() const { return GetString(L"gapid", std::wstring()); }
    std::wstring GetPic() const { return GetString(L"pic", std::wstring()); }
    // 0 is a valid latitude as well as the default, so HasLatitude has to tell a joint without a
    // position from one on the equator.
    double GetLatitude() const { return GetDouble(L"latitude", 0); }
    double GetLongitude() const { return GetDouble(L"longitude", 0); }
    double GetAltitude() const { return GetDouble(L"altitude", 0); }
    // Whether the key is present at all.
    bool HasSyskoor() const { return Has(L"syskoor"); }
    bool HasKm() const { return Has(L"km"); }
    bool HasM() const { return Has(L"m"); }
    bool HasLeft() const { return Has(L"left"); }
    bool HasTemp() const { return Has(L"temp"); }
    bool HasGapType() const { return Has(L"gaptype"); }
    bool HasNaklType() const { return Has(L"nakltype"); }
    bool HasNakl() const { return Has(L"nakl"); }
    bool HasBolt() const { return Has(L"bolt"); }
    bool HasSkrepl() const { return Has(L"skrepl"); }
    bool HasShpal() const { return Has(L"shpal"); }
    bool HasEpur() const { return Has(L"epur"); }
    bool HasSneg() const { return Has(L"sneg"); }
    bool HasDiffElasticity() const { return Has(L"diffelasticity"); }
    // True whichever number type holds the gap, so it covers both forms that GetZazor reads.
    bool HasZazor() const { return Has(L"zazor"); }
    bool HasPros() const { return Has(L"pros"); }
    bool HasStpros() const { return Has(L"stpros"); }
    bool HasVstup() const { return Has(L"vstup"); }
    bool HasGstup() const { return Has(L"gstup"); }
    bool HasSmatie() const { return Has(L"smatie"); }
    bool HasViplesk() const { return Has(L"viplesk"); }
    bool HasPodkl() const { return Has(L"podkl"); }
    bool HasBallast() const { return Has(L"ballast"); }
    bool HasSpeedLimit() const { return Has(L"speedlimit"); }
    bool HasGapId() const { return Has(L"gapid"); }
    bool HasPic() const { return Has(L"pic"); }
    // The three position keys are independent: one may be present without the others, so check
    // each one that is used.
    bool HasLatitude() const { return Has(L"latitude"); }
    bool HasLongitude() const { return Has(L"longitude"); }
    bool HasAltitude() const { return Has(L"altitude"); }
    // The setters of the import: integers and flags as 64-bit integers (a flag as 0 or 1), the gap
    // as a double.
    void SetSyskoor(std::int64_t value) { SetInt(L"syskoor", value); }
    void SetKm(std::int64_t value) { SetInt(L"km", value); }
    void SetM(double value) { SetDouble(L"m", value); }
    // Storing false still creates the key: afterwards HasLeft is true and GetLeft false, which
    // differs from a joint whose side was never given.
    void SetLeft(bool value) { SetInt(L"left", value ? 1 : 0); }
    void SetTemp(std::int64_t value) { SetInt(L"temp", value); }
    void SetGapType(std::int64_t value) { SetInt(L"gaptype", value); }
    void SetNaklType(std::int64_t value) { SetInt(L"nakltype", value); }
    void SetNakl(std::int64_t value) { SetInt(L"nakl", value); }
    void SetBolt(std::int64_t value) { SetInt(L"bolt", value); }
    void SetSkrepl(std::int64_t value) { SetInt(L"skrepl", value); }
    void SetShpal(std::int64_t value) { SetInt(L"shpal", value); }
    void SetEpur(std::int64_t value) { SetInt(L"epur", value); }
    void SetSneg(bool value) { SetInt(L"sneg", value ? 1 : 0); }
    void SetDiffElasticity(std::int64_t value) { SetInt(L"diffelasticity", value); }
    // Keeps the fraction, so 7.5 comes back from GetZazor as 7.5. The keys from "pros" on have no
    // named setter in this class.
    void SetZazor(double value) { SetDouble(L"zazor", value); }

    // Setting an "index" entry in the store does not change this value; the entry matters only
    // when a list is read.
    std::uint64_t GetFrameIndex() const { return frameIndex; }
    // No range check is made here: the caller must keep the index below the trip's frame count, as
    // joints beyond it are dropped at the next read.
    void SetFrameIndex(std::uint64_t index) { frameIndex = index; }

    // Frame order, by which the import sorts the list.
    static bool IsBefore(const VRaRailgap& first, const VRaRailgap& second)
    {
        // The strict comparison gives the ordering that the standard sorts require. Two joints on
        // frame 120 are equal to it, so only a stable sort is bound to keep their relative order.
        return first.frameIndex < second.frameIndex;
    }

private:
    // 0 is the first frame and not a mark for "unbound": a new joint counts as lying there until
    // SetFrameIndex is called.
    std::uint64_t frameIndex = 0;
};
