#pragma once

#include <numbers>
#include <string>

// Degrees to radians as x·π/180, in that order: records written from tables of degrees are
// compared bit for bit.
inline double DegreesToRadians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// An angle held in radians, with its degree-minute-second parts and texts.
class VAngle
{
public:
    explicit VAngle(double radians = 0) : radians(radians) {}
    static VAngle FromDegMinSec(int degrees, int minutes, int seconds);

    double GetRadians() const { return radians; }
    double GetDegrees() const;
    // The parts of the absolute value, each taken from the unrounded rest of the one before.
    double GetWholeDegrees() const;
    double GetMinutesPart() const;
    double GetSecondsPart() const;

    // 55°07'3.250"N: minutes in two digits, seconds with three decimals, N or S.
    std::wstring ToLatitudeText() const;
    // The same with E or W.
    std::wstring ToLongitudeText() const;
    // -D°M'S" with the seconds in six significant digits.
    std::wstring ToSignedDmsText() const;
    // Whole parts only, a zero part left out: -30' for -0.5°, empty for 0.
    std::wstring ToDmsText() const;

private:
    std::wstring ToGeographicText(wchar_t positiveLetter, wchar_t negativeLetter) const;

    double radians;
};

// Distance in metres along the earth between two geographic points given in radians.
double GreatCircleDistance(double latitude1, double longitude1, double latitude2, double longitude2);
