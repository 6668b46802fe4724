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

    // A list passes when it is empty, or holds an even number of at least four marks at strictly
    // increasing frames; with signs, no two neighbouring marks also have strictly opposite signs
    // (a zero value goes with either).
    bool CheckPlanMarks(bool withSigns) const { return CheckList(planMarks, withSigns); }
    bool CheckLevelMarks(bool withSigns) const { return CheckList(levelMarks, withSigns); }
    // Both lists pass and hold the same number of marks, at least one; every inner level mark
    // is 0 or has the sign of the plan mark of its number, and is at most 150 mm either way.
    bool CheckMarks(bool withSigns) const;

    // The marks interpolated at the frame: the first (last) mark's value before (after) the
    // marks, linear by coordinate between the two marks around it, their mean where both share a
    // coordinate; 0 with fewer than four marks or a frame or mark past the coordinates.
    double GetModelCurvatureAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    double GetModelLevelAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    // The radius (m) of the plan mark that rules the frame: the first or last mark outside the
    // marks, else the sharper of the two around it (the earlier on a tie); 50000 for a curvature
    // of at most 1, fewer than four plan marks or a frame past the coordinates.
    double GetModelRadiusAt(std::uint64_t frame, const VTemplateParameter<double>& coordinates) const;
    // The sign of the sum of the plan mark values: -1, 0 or +1; 0 without plan marks.
    int GetOrientation() const;

    // The entries of curve "index" in a key/value store under the prefix. A mark count the store
    // cannot hold (negative, or more than its entries) is refused with false and the curve
    // unchanged; missing entries otherwise read as 0 or empty.
    void Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const;
    bool Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix);

    // ANCHOR c31b cache
    // ANCHOR c31c editing
    std::int32_t status = 0;
    std::wstring comment;
    VSpeeds speeds;
    bool isModel = false;
    std::int32_t instruction = 0;
    // The text of the model that made the curve (model curves of older trips); not stored in
    // the key/value form.
    std::wstring modelText;

private:
    // ANCHOR c31b cache private
    // ANCHOR c31c editing private
    static int CompareRange(const std::vector<VCurveMark>& marks, std::uint64_t frame);
    static bool CheckList(const std::vector<VCurveMark>& marks, bool withSigns);

    std::vector<VCurveMark> planMarks;
    std::vector<VCurveMark> levelMarks;
};
