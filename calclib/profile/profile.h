#pragma once

#include "calclib/parameters/parameter.h"

#include <string>

class VAprinfo;

// The longitudinal profile of a trip (PROFILE): the height of the track at every frame, cm. It is
// the gradient (or the gyroscope pitch) integrated over the absolute coordinate, from 0 at frame 0,
// then tied to absolute heights by the GPS altitude, the GNSS points and the reference marks of
// the a-priori information as the calculation options of the group "Профиль" ask, and finally
// moved to the lower rail under PROFILE_TYPE "по нижней нити". The information text tells the
// last tie that applied.
class VProfile : public VParameter
{
public:
    // How the profile was tied, "Профиль не привязан к опорным точкам." and so on.
    std::wstring GetInfo() const override { return info; }

    // A loaded profile answers true at once. Otherwise Calculate, Bind and the move to the lower
    // rail (half the cross level of every frame, when PROFILE_TYPE asks and the level is loaded);
    // false with Calculate's status when it fails. The GPS altitude and the level may be not
    // loaded; so may one of the gradient and the pitch.
    bool Load(const VParameter& gradient, const VCoordinateParameter& coordinates, const VAprinfo& aprinfo,
              const VTemplateParameter<double>& gpsAltitude, const VParameter& pitch, const VParameter& level,
              double direction);
    // The untied profile: the pitch (USE_TANGAGE "Да" and the pitch loaded) integrated as
    // sum of step · sin(mean pitch) · 100 times the direction factor, otherwise the gradient
    // integrated by trapezoids (per mille over metres, in cm). "Необходимый параметр не
    // загружен" when the coordinates are missing, or neither source is, or the source chosen
    // is not loaded or shorter than the coordinates: a missing gradient is never read in
    // its place. A loaded profile answers true at once.
    bool Calculate(const VParameter& gradient, const VParameter& pitch, const VCoordinateParameter& coordinates,
                   double direction);
    // Ties the computed values, each tie on what the one before left: the least-squares line of
    // P - 100 · GPS altitude (USE_GPS_ALTITUDE), of P - 100 · altitude at the GNSS points
    // (USE_GNSS_ALTITUDE), and of P - height at the reference marks (USE_PROFILE_REFERENCE_POINTS),
    // the last with BIND_PROFILE "Да" as the broken line through the marks instead, so that the
    // profile passes through every one of them. Points and marks outside the trip are not used.
    void Bind(const VAprinfo& aprinfo, const VCoordinateParameter& coordinates,
              const VTemplateParameter<double>& gpsAltitude);

private:
    std::wstring info;
};
