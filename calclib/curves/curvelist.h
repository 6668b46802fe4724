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
    // Makes a curve active when none is, or when the active one's plan and level marks pass
    // their checks with signs (VCurve::CheckPlanMarks, VCurve::CheckLevelMarks).
    void SetActiveCurve(std::int64_t index);
    // Ends the marking: no curve is active afterwards unless the active curve's marks fail those
    // checks, so that its marking goes on.
    void ApplyActiveCurve();
    // Removes the active curve, if any; no curve is active afterwards.
    void DeleteActiveCurve();
    // Removes the curve at the index (the later ones move down, the active one with them); an
    // index outside does nothing.
    void DeleteCurve(std::int64_t index);
    // Removes every curve; no curve is active.
    void ClearCurves();
    // Keeps a copy of the curves, and puts it back.
    void SaveBackup() { backup = items; }
    void RestoreBackup() { items = backup; }

    // Curve order: a before b by the frame of the first plan mark when both have plan marks,
    // else by that of the first level mark when both have level marks; else neither comes first.
    static bool IsBefore(const VCurve& a, const VCurve& b);
    // Puts the curves in curve order, stably; the active curve stays active at its new place.
    // Since curves without marks make the order no strict weak one, this is an insertion sort,
    // which is well defined for any order and quick for the curves of a trip.
    void SortCurves();

    // The index of a curve whose plan (level) span holds the frame, -1 when none. The curve
    // found last is tried first; a curve without marks of that kind holds every frame.
    std::int64_t FindByPlanMarks(std::uint64_t frame);
    std::int64_t FindByLevelMarks(std::uint64_t frame);
    // FindByPlanMarks (FindByLevelMarks) of every frame from 0 to frames - 1 in turn, with the
    // same answers and the same cache afterwards, in one sweep over the curves' spans rather than
    // a walk of the list at each frame outside the cached curve.
    std::vector<std::int64_t> FindEachByPlanMarks(std::uint64_t frames);
    std::vector<std::int64_t> FindEachByLevelMarks(std::uint64_t frames);

    // The model values at a frame of the curve found by level (plan) marks, 0 outside every
    // curve: the elevation, the curvature and the radius (VCurve::GetModelLevelAt ...).
    double GetModelLevelAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates);
    double GetModelPlanAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates);
    double GetModelRadiusAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates);
    // The orientation of the curve found by plan marks, 0 outside every curve.
    int GetOrientationAt(std::uint64_t frame);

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
    // open; the block is read by ReadBlock. On a failure the list stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates);
    // Fills the list from a block of either form. A key/value block goes to FromStore. A binary
    // block (read only) is read curve by curve within its data, mark coordinates becoming frames
    // of the coordinates: a curve whose marks fail VCurve::CheckMarks is skipped ("Кривая N
    // пропущена: некорректная разметка" and a line end in the status), and data that ends inside
    // a curve ends the reading ("Неожиданный конец блока") with the whole curves kept. Every
    // curve of a model block (154) is a model curve. A binary block always gives a loaded list.
    bool ReadBlock(VDataBlock& block, std::int32_t blockType, const VTemplateParameter<double>& coordinates);
    // The curves from a store: "recCount" curves under their positions, for a trip of the frame
    // count; false, with the list empty, not loaded and "Некорректная запись в файле", when the
    // count does not fit the store. A curve that does not read (VCurve::Load) or has a mark past
    // the trip is skipped ("Кривая N пропущена: некорректная разметка" and a line end in the
    // status).
    bool FromStore(const VMultiData& store, std::uint64_t frames);
    // Writes the curves of a loaded list into block 15 or 154 (no other type) in the key/value
    // form; an empty list removes the block. The active curve is never dropped: with valid marks
    // its marking ends, otherwise it stays active and is written as it is, the status and the
    // log warning that its marking is incomplete.
    bool WriteBlock(VBaseDataFile& file, std::int32_t blockType);

private:
    static bool HasValidMarks(const VCurve& curve);
    // The sweep of FindEachBy...Marks over the spans of one kind of marks.
    template <class Count, class Mark, class Compare>
    std::vector<std::int64_t> FindEach(std::uint64_t frames, std::int64_t& last, Count count, Mark mark,
                                       Compare compare);

    std::int64_t activeCurve = -1;
    std::int64_t lastPlanCurve = -1;
    std::int64_t lastLevelCurve = -1;
    std::vector<VCurve> backup;
};
