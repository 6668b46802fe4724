#pragma once

// Joints made in memory for the tests of the joint list's rows and commands: frames of the
// hand-made way of the situation fixture at chosen coordinates (km 12 is [0, 1000), km 13
// [1000, 2000); set speeds 120/80 there), the gaps of either rail at them, and gap oversteps that
// restrict speed or not, excluded or not.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class VJointListFixture : public ::testing::Test
{
protected:
    // Frames: 0 at 250.4 m, 1 at 250.6 m, 2 at 1500.6 m, 3 at 1800.2 m; DPP 700 + 10 * frame.
    static constexpr std::uint64_t LEFT_FRAME = 0;
    static constexpr std::uint64_t RIGHT_FRAME = 1;
    static constexpr std::uint64_t FAR_FRAME = 2;
    static constexpr std::uint64_t LAST_FRAME = 3;

    void SetUp() override
    {
        const std::vector<double> places = {250.4, 250.6, 1500.6, 1800.2};
        coordinates.Create(places.size(), 1, 0);
        dpp.Create(places.size(), 1, 0);
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            coordinates.GetItem(i) = places[i];
            dpp.GetItem(i) = static_cast<unsigned int>(700 + 10 * i);
        }
    }

    // The rail's gap at the frame; a negative gap gives the rail without one.
    VJointObservation Rail(std::uint64_t frame, float gap, std::int32_t kind = JOINT_KIND_BOLTED,
                           bool excluded = false) const
    {
        if (gap < 0)
            return VJointObservation::Absent();
        return VJointObservation(VZazor(frame, gap, excluded), dpp, coordinates, aprinfo, VParameter(), excluded, kind,
                                 2, 3);
    }

    VComplexJoint Joint(const VJointObservation& left, const VJointObservation& right) const
    {
        return VComplexJoint(left, right, aprinfo);
    }

    // A gap overstep of 25 mm; restricting: 60/40 of the set 120/80. With a reason it is stored
    // excluded.
    static boost::shared_ptr<VBasicOverstep> GapOverstep(bool restricting, const std::wstring& exclusion = L"",
                                                         double coordinate = 250.5)
    {
        VStoredOverstepSpec spec;
        spec.type = 21;
        spec.coordinate = coordinate;
        spec.value = 25;
        spec.speeds = VSpeeds(120, 80);
        spec.restriction = VSpeeds(60, 40);
        spec.restricts = restricting;
        spec.exclusion = exclusion;
        return MakeStoredOverstep(spec);
    }

    // A picture of the gap camera of the side at the frame.
    static VPicture Picture(std::int32_t frame, std::int32_t side, std::uint8_t byte = 1)
    {
        VPicture picture;
        const std::uint8_t bytes[] = {byte, 2, 3};
        picture.Set(bytes, sizeof bytes, L"image/png", frame, 700, VTime(), side == -1 ? 1 : 2);
        return picture;
    }

    VAprinfo aprinfo = VSituationTestWay::Make();
    VTemplateParameter<double> coordinates;
    VTemplateParameter<unsigned int> dpp;
};
