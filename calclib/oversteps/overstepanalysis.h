#pragma once

// The stored form of an overstep: what a trip data file keeps of every detected overstep, what the
// correction tools edit and what exports and reports read back. It keeps the base part of the kind
// it was made from, the amount, penalty and rating group the kind computed, the norm document of
// the decoding, the identity hash that finds the same overstep again after a reload and the marks
// of a manual correction.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VMultiData;
struct VMultiDataValue;

// Kinds of a correction: 0 none, then "Удаление", "Вставка", "Изменение параметров отступления",
// "Присвоение признака "стрелка"", "Отмена признака "стрелка"".
enum VCorrectionKind : int
{
    CORRECTION_NONE = 0,
    CORRECTION_DELETE = 1,
    CORRECTION_INSERT = 2,
    CORRECTION_CHANGE = 3,
    CORRECTION_SET_SWITCH = 4,
    CORRECTION_CLEAR_SWITCH = 5
};

// The text of a correction kind 1 to 5; empty for any other kind.
std::wstring CorrectionKindText(int kind);
// The cause of a correction 1 to 4 ("аппаратный сбой" ...); "нет корректировки" for any other.
std::wstring CorrectionPointText(int point);
// The text of an exclusion code 1 to 4 ("Сбой датчика стрелок" ...); empty for any other.
std::wstring ExclusionReasonText(int code);
// Empty for 0; else the reason text, " [", the short code and "]" ("Сбой датчика стрелок [СДС]");
// a code outside 1 to 4 gives " []".
std::wstring ExclusionCodeText(int code);
// The choices of a correction dialog, codes 1 to 4 in order: the causes of CorrectionPointText
// and the reasons of ExclusionCodeText.
std::vector<std::wstring> CorrectionPointChoices();
std::vector<std::wstring> CorrectionCauseChoices();

// Exclusion reasons of a gap overstep excluded or included again in the joint dialog: they stand
// until the trip is saved, when they become corrections of the stored list.
inline constexpr wchar_t DEFERRED_EXCLUSION[] = L"DEFERRED_EXCLUSION";
inline constexpr wchar_t DEFERRED_UNEXCLUSION[] = L"DEFERRED_UNEXCLUSION";

// The identity of a stored overstep: the 64-bit FNV-1a of its description over UTF-16 code units.
std::uint64_t OverstepIdentityHash(const std::wstring& description);

class VOverstepAnalysis : public VBasicOverstep
{
public:
    // Bytes of one record of the older fixed-record block.
    static constexpr std::size_t RECORD_SIZE = 2048;
    // Fields of the key/value form: the keys "absCoord" ... "correction_point".
    static constexpr std::size_t STORED_FIELD_COUNT = 47;

    // A default base part; every own member 0, false or empty.
    VOverstepAnalysis() = default;
    // The stored form of a detected overstep of any kind: its base part with the amount, penalty,
    // group and type the kind gives, the instruction of the option INSTRUCTION (no penalty under
    // "ГН-617") and the hash of its own description.
    explicit VOverstepAnalysis(const boost::shared_ptr<VBasicOverstep>& source);
    // The base part and every own member but the description, which stays empty, and the
    // modification mark, which is false.
    VOverstepAnalysis(const VOverstepAnalysis& other);
    VOverstepAnalysis& operator=(const VOverstepAnalysis&) = delete;
    ~VOverstepAnalysis() override = default;

    int GetGroup() const override { return group; }
    int GetAmount() const override { return amount; }
    int GetPenalty() const override { return penalty; }

    std::uint64_t GetHash() const { return hash; }
    int GetNumberInRow() const { return numberInRow; }
    int GetCorrectionKind() const { return correctionKind; }
    int GetCorrectionReason() const { return correctionReason; }
    int GetCorrectionPoint() const { return correctionPoint; }
    bool IsEdited() const { return isEdited; }
    bool IsModified() const { return isModified; }
    bool IsCorrected() const { return correctionKind != CORRECTION_NONE; }
    // The description as it was read from the stored form; empty in a new stored overstep.
    const std::wstring& GetStoredDescription() const { return description; }
    // The norm document of the decoding (VInstruction), 0 when unknown.
    int GetInstruction() const { return instruction; }

    std::wstring GetCorrectionKindText() const { return CorrectionKindText(correctionKind); }
    std::wstring GetCorrectionPointText() const { return CorrectionPointText(correctionPoint); }
    std::wstring GetCorrectionReasonText() const { return ExclusionCodeText(correctionReason); }
    // The description with the correction: "<description> [kind/reason/point]", the kind and the
    // reason left out with their "/" when they have no text.
    std::wstring GetCorrectionText() const;
    bool IsDeferredExclusion() const { return GetExclReason() == DEFERRED_EXCLUSION; }
    bool IsDeferredUnexclusion() const { return GetExclReason() == DEFERRED_UNEXCLUSION; }

    // Each setter writes the members it names and nothing else.
    void SetAmount(int value) { amount = value; }
    void SetPenalty(int value) { penalty = value; }
    void SetEdited() { isEdited = true; }
    void SetModified() { isModified = true; }
    void SetNumberInRow(int value) { numberInRow = value; }
    void SetCorrection(int kind, int reason, int point);
    // Undoes a correction: no correction marks, shown (number in row 0), not excluded, not edited.
    void ResetCorrection();
    void SetType(std::uint32_t value) { type = value; }
    void SetValue(double x) { value = x; }
    void SetLength(double x) { length = x; }
    void SetNorma(double x) { norma = x; }
    void SetExtent(double from, double to);
    void SetCoordinates(const VWayCoord& way, double abs);
    void SetCentrePoint(std::uint32_t frame, double lat, double lon, double alt);
    void SetStartPoint(std::uint32_t frame, double lat, double lon, double alt);
    void SetEndPoint(std::uint32_t frame, double lat, double lon, double alt);
    void SetPassport(double level, double radius);
    void SetSpeeds(const VSpeeds& value) { speeds = value; }
    // The comments become the pieces of the text between tabs, empty ones kept: an empty text
    // gives one empty comment.
    void SetComment(const std::wstring& text);
    // The prefix parts become the pieces of the text between tabs, as for the comments.
    void SetPrefix(const std::wstring& text);
    void RecomputeHash() { hash = OverstepIdentityHash(GetDescription()); }
    // Links a corrected copy to the original it stands for.
    void SetHash(std::uint64_t value) { hash = value; }

    // Writes the overstep under the keys MakeMultiDataKey(prefix, index, field); returns true.
    bool Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const;
    // The same field by field, for a writer that walks the fields without a store: the key name
    // of a field, whether the overstep stores it (the exclusion reason only when excluded), and
    // its value, which sets the type and the member of that type alone.
    static const wchar_t* StoredFieldName(std::size_t field);
    bool HasStoredField(std::size_t field) const;
    void GetStoredValue(std::size_t field, VMultiDataValue& stored) const;
    // Reads it back: an absent key or one of another type gives its default, a stored hash of 0
    // is recomputed. Never fails; returns false as its callers expect nothing of it.
    bool Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix);
    // The same field by field, in any order, for a reader that walks a block without a store:
    // the field of a key name (STORED_FIELD_COUNT for none), one field's value (an undefined
    // value or one of another type gives the default), and the end once every field was read.
    static std::size_t FindStoredField(std::wstring_view name);
    void ReadStoredField(std::size_t field, const VMultiDataValue& stored);
    void FinishStoredRead();
    // Fills the overstep from one record of RECORD_SIZE bytes of the older block; a text field
    // is read up to its first 0 and never past its end. The hash is that of the description.
    void LoadRecord(const std::uint8_t* record);
    // Writes the version-3 record of RECORD_SIZE bytes that LoadRecord reads; every byte no field
    // takes is 0. A text is cut to fit its field with its ending zero unit, never inside a
    // surrogate pair.
    void ToRecord(std::uint8_t* record) const;

private:
    std::wstring description;
    int amount = 0;
    int instruction = 0;
    bool isEdited = false;
    int penalty = 0;
    int group = 0;
    std::uint64_t hash = 0;
    // 0 the overstep in force and shown, -1 the original kept behind a correction.
    int numberInRow = 0;
    int correctionKind = CORRECTION_NONE;
    int correctionReason = 0;
    int correctionPoint = 0;
    // Changed in the correction tools since the list was loaded; never stored.
    bool isModified = false;
};
