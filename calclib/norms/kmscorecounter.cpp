/*
 * Turns the oversteps of one kilometre into a score, a grade and the texts for that grade. Each
 * counted overstep feeds two separate tallies: penalty sums, and amounts grouped by code and
 * degree from which the points are worked out. The method given at construction decides which
 * tally is the score, and the highest passenger speed met so far selects the limits for both
 * points and grade.
 */
#include "calclib/norms/kmscorecounter.h"

#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

namespace {

bool IsOneOf(std::uint32_t code, std::initializer_list<std::uint32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

VKmScoreCounter::VKmScoreCounter(int method) : method(method) {}

void VKmScoreCounter::AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    highestPassengerSpeed = std::max(highestPassengerSpeed, overstep->GetSpeeds().GetSpeed(SPEED_PASSENGER));
    if (overstep->IsExcluded())
        return;

    const std::uint32_t code = overstep->GetCode();
    const bool restricting = overstep->HasRestriction();
    const std::uint64_t amount = static_cast<std::uint64_t>(overstep->GetAmount());
    const std::uint64_t degree = overstep->GetDegree();

    const int penalty = overstep->GetPenalty();
    if (penalty > 0)
    {
        // Curve penalties are a share of the main sum, not a separate part: these codes also reach
        // the mainSum branch below.
        if (code == 94 || code == 76)
            curveSum += penalty;
        // Code 90 stays out of mainSum, so its penalty never enters the score under method 2.
        if (code == 90)
        {
            extraSum += penalty;
            if (restricting)
                ++restrictionCount;
        }
        else
            mainSum += penalty;
    }

    if (restricting && (code == 21 || code == 22))
    {
        ++gapCount;
        ++restrictionCount;
    }

    // Alignment noted "t+" (summer alignment) and pits noted "ис" do not force the worst points
    // at degree 3.
    bool noted = false;
    if (restricting && code == 4)
    {
        ++wearCount;
        ++restrictionCount;
    }
    else
    {
        if (code == 20100 || code == 20101)
        {
            ++deviceCount;
            if (restricting)
                ++restrictionCount;
        }
        const std::wstring comments = overstep->WriteComments();
        if (IsOneOf(code, {13, 14, 92}))
            noted = comments.find(L"t+") != std::wstring::npos;
        else if (code == 5 || code == 6)
            noted = comments.find(L"ис") != std::wstring::npos;
    }

    if (restricting && IsRestrictingGroupCode(code))
    {
        // A noted degree-3 overstep is still counted here and only stays out of sumA, so it spares
        // the 500 points but not the grade 2 that any restriction brings under method 2.
        restrictionCount += amount;
        if (!(degree == 3 && noted))
            sumA += amount;
    }
    if (degree == 2 && IsSecondDegreeGroupCode(code))
        sumB += amount;
    if (degree == 3 && IsThirdDegreeGroupCode(code))
        sumC += amount;
    if (degree == 3 && IsThirdDegreeSecondGroupCode(code))
        sumD += amount;
    // The groups are tested independently, so one overstep may count in several sums;
    // ComputePoints compares each sum with its own limit and never adds them up.
    if (degree == 2 && IsOneOf(code, {5, 6, 11, 13, 14}))
        sumE += amount;

    points = ComputePoints();
}

// Tests the worst result first, so one unit in sumA gives 500 whatever the other sums hold. The
// limits are tighter at 60 km/h or less: with only sumB at 20, the result is 40 points at 80 km/h
// and 150 at 50 km/h.
int VKmScoreCounter::ComputePoints() const
{
    if (highestPassengerSpeed > 60)
    {
        // The limits on sumE and sumB in this test apply under "ГН-617" alone; with sumB at 101
        // and the other sums zero, "ГН-515" gives 150.
        if (sumA != 0 || sumC > 6 || (method == INSTRUCTION_GN617 && (sumE > 60 || sumB > 100)))
            return 500;
        if (sumC != 0 || sumD != 0 || sumB > 25)
            return 150;
        return sumB > 5 ? 40 : 10;
    }
    if (sumA != 0 || sumC > 3)
        return 500;
    if (sumC != 0 || sumD != 0 || sumB > 12)
        return 150;
    return sumB > 3 ? 40 : 10;
}

int VKmScoreCounter::GetScore() const
{
    switch (method)
    {
    case INSTRUCTION_GN515:
    case INSTRUCTION_GN617:
        return points;
    case INSTRUCTION_436:
        return mainSum;
    default:
        return 0;
    }
}

int VKmScoreCounter::GetGrade() const
{
    // Comes before the score, since a kilometre with a low penalty sum would otherwise still earn
    // a good grade despite its restriction.
    if (method == INSTRUCTION_436 && restrictionCount != 0)
        return 2;
    const int score = GetScore();
    const bool fast = highestPassengerSpeed >= 60;
    // A lower score is better, so the best grade is tried first and the first threshold not
    // exceeded decides; a score equal to the threshold still earns the grade.
    for (int grade : {5, 4, 3})
        if (score <= GetKmGradeThreshold(method, grade, fast))
            return grade;
    return 2;
}

std::wstring GradeMark(int grade)
{
    switch (grade)
    {
    case 2:
        return L"Н";
    case 3:
        return L"У";
    case 4:
        return L"Х";
    case 5:
        return L"О";
    default:
        return L"-";
    }
}

std::wstring KmGradeText(int grade)
{
    // Built once, on the first call, and only read afterwards; find is used because operator[]
    // would insert unknown grades.
    static const std::map<int, std::wstring> texts{{2, L"Неуд."}, {3, L"Уд."}, {4, L"Хор."}, {5, L"Отл."}};
    const auto found = texts.find(grade);
    return found == texts.end() ? L"-" : found->second;
}

std::wstring GetKmGradeText(const VLiveKmData& record) { return KmGradeText(record.GetGrade()); }
