#pragma once

#include "calclib/curves/curve.h"
#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <vector>

class VMultiData;

// The curves of a trip, marked or modelled, in the order of their plan spans; stored as one
// key/value block. One curve may be active: the one being marked by hand.
class VCurveList : public VIndexList<VCurve>
{
public:
    // Block types of the marked and of the model curves.
    static constexpr std::int32_t CURVE_MARKS_BLOCK = 15;
    static constexpr std::int32_t MODEL_CURVES_BLOCK = 154;

    // The index of the active curve, -1 when none.
    std::int64_t GetActiveCurve() const { return activeCurve; }
    // Makes a curve active when none is, or when the active one may end its marking.
    void SetActiveCurve(std::int64_t index);
    // Ends the marking: no curve is active afterwards unless the active curve's marks are not
    // whole yet (VCurve::HasWholeMarks), so that its marking goes on.
    void ApplyActiveCurve();
    // Removes every curve; no curve is active.
    void ClearCurves();

    // The index of a curve whose plan (level) span holds the frame, -1 when none. The curve
    // found last is tried first; a curve without marks of that kind holds every frame.
    std::int64_t FindByPlanMarks(std::uint64_t frame);
    std::int64_t FindByLevelMarks(std::uint64_t frame);

    // Whether the frame is taken by a curve other than the one being marked: false inside the
    // active curve's plan span, else whether the first curve (in plan span order) that does not
    // end before the frame holds it. New curve marks go only where this is false.
    bool IsInCurve(std::uint64_t frame) const;

    // Replaces the curves by those of another trip's list whose every mark has a frame of this
    // trip at its coordinate (frames translated by coordinate); no curve is active afterwards.
    // Loaded; always true.
    bool CopyFrom(const VCurveList& other, const VTemplateParameter<double>& ownCoordinates,
                  const VTemplateParameter<double>& otherCoordinates);

    // A loaded list answers true without reading. The coordinates must be loaded and the file
    // open; the block must be a key/value store ("Некорректная версия или размер записи"
    // otherwise) whose counts fit its entries ("Некорректная запись в файле" otherwise). On any
    // failure the list stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VParameterProto<double>& coordinates);
    // The curves from a store: "recCount" curves under their positions; false, with the list
    // empty and not loaded, when a count does not fit the store.
    bool FromStore(const VMultiData& store);
    // Writes the curves of a loaded list into block 15 or 154 (no other type); an empty list
    // removes the block. An active curve whose marks are not whole is dropped first.
    bool WriteBlock(VBaseDataFile& file, std::int32_t blockType);

private:
    std::int64_t activeCurve = -1;
    std::int64_t lastPlanCurve = -1;
    std::int64_t lastLevelCurve = -1;
};
