/*
 * Splits an angle in radians into degrees, minutes and seconds, writes it as text and measures
 * distances over a sphere. The part getters work on the absolute value, so each text method takes
 * the sign or the hemisphere letter from radians itself.
 */
#include "baselib/math/angle.h"

#include <cmath>
#include <iomanip>
#include <numbers>
#include <sstream>

namespace {

constexpr double Pi = std::numbers::pi;
// Twice the mean earth radius, in metres.
constexpr double EarthDiameter = 12734889.314245;

double Frac(double v)
{
    return v - std::floor(v);
}

} // namespace

VAngle VAngle::FromDegMinSec(int degrees, int minutes, int seconds)
{
    // Degrees 55, minutes 7, seconds 30 give (0.5 + 7) / 60 + 55 = 55.125 degrees before the turn
    // to radians.
    return VAngle(((seconds / 60.0 + minutes) / 60.0 + degrees) * Pi / 180);
}

double VAngle::GetDegrees() const
{
    return radians * 180 / Pi;
}

double VAngle::GetWholeDegrees() const
{
    return std::floor(std::abs(GetDegrees()));
}

double VAngle::GetMinutesPart() const
{
    return std::floor(Frac(std::abs(GetDegrees())) * 60);
}

double VAngle::GetSecondsPart() const
{
    // For 55.125° the inner fraction 0.125 gives 7.5 minutes, and its fraction 0.5 gives 30
    // seconds.
    return Frac(Frac(std::abs(GetDegrees())) * 60) * 60;
}

std::wstring VAngle::ToGeographicText(wchar_t positiveLetter, wchar_t negativeLetter) const
{
    std::wostringstream text;
    // The width of 2 applies to the minutes alone, and fixed notation starts after them, so
    // degrees and minutes show no decimals.
    text << GetWholeDegrees() << L'°' << std::setfill(L'0') << std::setw(2) << GetMinutesPart() << L'\''
         << std::fixed << std::setprecision(3) << GetSecondsPart() << L'"'
         << (radians < 0 ? negativeLetter : positiveLetter);
    return text.str();
}

std::wstring VAngle::ToLatitudeText() const
{
    return ToGeographicText(L'N', L'S');
}

std::wstring VAngle::ToLongitudeText() const
{
    return ToGeographicText(L'E', L'W');
}

std::wstring VAngle::ToSignedDmsText() const
{
    std::wostringstream text;
    // NaN fails the comparison and gets the minus too; negative zero does not.
    if (!(radians >= 0))
        text << L'-';
    text << GetWholeDegrees() << L'°' << GetMinutesPart() << L'\'' << GetSecondsPart() << L'"';
    return text.str();
}

std::wstring VAngle::ToDmsText() const
{
    std::wostringstream text;
    if (!(radians >= 0))
        text << L'-';
    const double degrees = GetWholeDegrees();
    const double minutes = GetMinutesPart();
    const double seconds = GetSecondsPart();
    if (degrees != 0)
        text << degrees << L'°';
    if (minutes != 0)
        text << minutes << L'\'';
    if (seconds != 0)
        text << std::floor(seconds) << L'"';
    return text.str();
}

double GreatCircleDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double sinHalfLongitude = std::sin((longitude2 - longitude1) / 2);
    const double sinHalfLatitude = std::sin((latitude2 - latitude1) / 2);
    // Haversine formula: the arcsine is half the central angle, so the diameter, not the radius,
    // turns it into an arc length.
    return std::asin(std::sqrt(sinHalfLongitude * sinHalfLongitude * std::cos(latitude1) * std::cos(latitude2) +
                               sinHalfLatitude * sinHalfLatitude)) *
           EarthDiameter;
}
