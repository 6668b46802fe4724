#pragma once

// The kilometre score of the norm documents rated in points ("ГН-515", "ГН-617"; "УТН-436/р" by
// its main sum): the oversteps of one kilometre are added in the record's order, and the counter
// answers the score and the grade.

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class VBasicOverstep;
class VLiveKmData;

class VKmScoreCounter
{
public:
    // method: the instruction code the kilometre is rated by (1, 2 or 3).
    explicit VKmScoreCounter(int method);

    // Adds one overstep; excluded ones only raise the highest passenger speed.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);

    // The grade points under methods 1 and 3, the main penalty sum under method 2, 0 under any
    // other method.
    int GetScore() const;
    // 5, 4, 3 or 2. Under method 2 any restriction gives 2, and the thresholds of a kilometre
    // whose highest passenger speed is 60 km/h or more are the strict ones. Any other method has
    // no thresholds and grades 5.
    int GetGrade() const;

    int GetMainSum() const { return mainSum; }
    int GetCurveSum() const { return curveSum; }
    int GetExtraSum() const { return extraSum; }
    int GetGapCount() const { return gapCount; }
    int GetWearCount() const { return wearCount; }
    int GetDeviceCount() const { return deviceCount; }
    std::uint64_t GetRestrictionCount() const { return restrictionCount; }
    int GetPoints() const { return points; }
    // -1 until an overstep with a passenger speed is added.
    int GetHighestPassengerSpeed() const { return highestPassengerSpeed; }

private:
    // The points of the amount sums: 10, 40, 150 or 500.
    int ComputePoints() const;

    int method;
    int mainSum = 0;
    int curveSum = 0;
    int extraSum = 0;
    // Oversteps of the codes 20100 and 20101, restricting gaps, restricting wear.
    int deviceCount = 0;
    int gapCount = 0;
    int wearCount = 0;
    int points = 10;
    // A: restricting oversteps of the restricting codes; B: degree 2; C and D: two groups of
    // degree 3; E: degree-2 pits, distortions and alignment.
    std::uint64_t sumA = 0;
    std::uint64_t sumB = 0;
    std::uint64_t sumC = 0;
    std::uint64_t sumD = 0;
    std::uint64_t sumE = 0;
    std::uint64_t restrictionCount = 0;
    int highestPassengerSpeed = -1;
};

// The letter of a kilometre grade in statements and rating tables: "Н" (2), "У" (3), "Х" (4),
// "О" (5), "-" for any other.
std::wstring GradeMark(int grade);

// The grade of a kilometre as the lists of the ride show it: "Неуд." (2), "Уд." (3), "Хор." (4),
// "Отл." (5), "-" for any other (0 for a kilometre that is not rated).
std::wstring KmGradeText(int grade);
// The text of the record's grade (VLiveKmData::GetGrade).
std::wstring GetKmGradeText(const VLiveKmData& record);
