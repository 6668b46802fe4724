#pragma once

#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <string>
#include <vector>

class VMultiData;
class VParameter;
template <class T>
class VTemplateParameter;

// A mark of a curve: the frame it lies at and its value (curvature 50000 / R for a plan mark,
// elevation in millimetres for a level mark).
struct VCurveMark
{
    std::uint64_t index = 0;
    double value = 0;

    bool operator==(const VCurveMark& other) const = default;
};

// One curve of the track plan as marked on a trip: its plan and level marks, each list in frame
// order, and what the evaluation decided about it.
class VCurve
{
public:
    // Status 0, no comment, speeds 100/80/60 for passenger, freight and average freight trains.
    VCurve();

    // A mark at a frame that has one already changes nothing; otherwise the list stays sorted.
    void AddPlanMark(std::uint64_t index, double value);
    void AddLevelMark(std::uint64_t index, double value);
    // Both throw std::out_of_range for an index outside the list.
    const VCurveMark& GetPlanMark(std::size_t i) const { return planMarks.at(i); }
    const VCurveMark& GetLevelMark(std::size_t i) const { return levelMarks.at(i); }
    std::size_t GetPlanMarkCount() const { return planMarks.size(); }
    std::size_t GetLevelMarkCount() const { return levelMarks.size(); }

    // -1 for a frame before the first mark, +1 after the last, 0 within or without marks.
    int ComparePlanRange(std::uint64_t frame) const { return CompareRange(planMarks, frame); }
    int CompareLevelRange(std::uint64_t frame) const { return CompareRange(levelMarks, frame); }

    // The same curve with every mark's frame mapped by translate(frame) -> bool, false when a
    // frame has no image; the marks keep their values.
    template <class Translate>
    bool TranslateMarks(VCurve& result, Translate translate) const
    {
        result = *this;
        result.planMarks.clear();
        result.levelMarks.clear();
        for (const VCurveMark& mark : planMarks)
        {
            std::uint64_t frame = mark.index;
            if (!translate(frame))
                return false;
            result.AddPlanMark(frame, mark.value);
        }
        for (const VCurveMark& mark : levelMarks)
        {
            std::uint64_t frame = mark.index;
            if (!translate(frame))
                return false;
            result.AddLevelMark(frame, mark.value);
        }
        return true;
    }

    // Fits the plan marks to the course after the coordinates changed under them: the inner
    // marks (all but the first and the last) are scaled so that the turn of the marks, the
    // trapezoid sum of curvature / 50000 over the coordinates of their frames, equals the change
    // of the course between the first and the last mark. A curve of fewer than three plan marks,
    // with a mark beyond either array or whose inner marks give no turn stays as it is.
    void FitPlanMarksToCourse(const VTemplateParameter<double>& coordinates, const VParameter& course);

    // The layout that marking needs before it may end: an even number of at least four marks
    // on each list, at strictly increasing frames.
    bool HasWholeMarks() const;

    // The entries of curve "index" in a key/value store under the prefix. A mark count the store
    // cannot hold (negative, or more than its entries) is refused with false and the curve
    // unchanged; missing entries otherwise read as 0 or empty.
    void Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const;
    bool Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix);

    std::int32_t status = 0;
    std::wstring comment;
    VSpeeds speeds;
    bool isModel = false;
    std::int32_t instruction = 0;

private:
    static int CompareRange(const std::vector<VCurveMark>& marks, std::uint64_t frame);

    std::vector<VCurveMark> planMarks;
    std::vector<VCurveMark> levelMarks;
};
