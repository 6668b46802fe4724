#pragma once

// A trip file for the joint dialog's tests: 200 m (800 frames) from 100000 m upwards with the DPP
// counts (1000 + 4 per frame), the stored a-priori block (kms of 1000 m, km 101 from 100000 m; set
// speeds 120/80), gap channels of both rails holding six joints, camera pictures at and beside
// them and stored gap oversteps.
//
//   joint  left gap          right gap         joint frame  DPP
//   1      frame 100, 6 mm   frame 104, 7 mm   102          1400
//   2      frame 300, 9 mm   frame 300, 8 mm   300          2200   left overstep restricting 60/40
//   3      -                 frame 500, 10 mm  500          3000   right overstep removed by correction
//   4      frame 620, 5 mm   frame 621, 5 mm   620          3480
//   5      frame 700, 12 mm  -                 700          3800
//   6      frame 780, 4 mm   frame 782, 3 mm   781          4120
//
// Pictures (block 228, in this order): type 1 and type 2 at frame 102 (joint 1's rails), type 5
// at frame 102 (another camera), type 1 at frame 400 (no joint there) and type 2 at frame 300
// (joint 2's right rail).

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/storedoversteps.h"

#include <cstdint>
#include <string>
#include <vector>

struct VJointTrip
{
    static constexpr std::size_t FRAMES = 800;
    struct VGap
    {
        std::size_t frame;
        float value;
    };
    static std::vector<VGap> LeftGaps() { return {{100, 6}, {300, 9}, {620, 5}, {700, 12}, {780, 4}}; }
    static std::vector<VGap> RightGaps() { return {{104, 7}, {300, 8}, {500, 10}, {621, 5}, {782, 3}}; }
    static double CoordinateOf(std::size_t frame) { return 100000 + 0.25 * double(frame); }

    static VPicture Picture(std::int32_t frame, std::int32_t type, const std::vector<std::uint8_t>& bytes)
    {
        VPicture picture;
        picture.Set(bytes.data(), bytes.size(), L"image/png", frame, 1400, VSyntheticHeader::DefaultStart(), type);
        return picture;
    }

    // The pictures of joint 1's rails hold the bytes given.
    static VSyntheticTripSpec Spec(const std::vector<std::uint8_t>& leftPicture = {1, 1},
                                   const std::vector<std::uint8_t>& rightPicture = {2, 2})
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 100000;
        spec.length = FRAMES * syntheticFrameStep;
        spec.noiseScale = 0;
        spec.codes = {ABS_COORD, SPEED, DPP, CORRUPT_BLOCK};
        spec.aprinfoBlocks = {10};
        spec.speedZones = {{100000, 100200, 120, 80, 0}};
        std::vector<float> left(FRAMES, -1);
        std::vector<float> right(FRAMES, -1);
        for (const VGap& gap : LeftGaps())
            left[gap.frame] = gap.value;
        for (const VGap& gap : RightGaps())
            right[gap.frame] = gap.value;
        spec.channelBlocks = {{113, left}, {117, right}};
        spec.pictureBlocks[228] = {Picture(102, 1, leftPicture), Picture(102, 2, rightPicture),
                                   Picture(102, 5, {5, 5}), Picture(400, 1, {4, 4}), Picture(300, 2, {3, 3})};
        return spec;
    }

    static VStoredOverstepSpec GapOverstep(std::uint32_t type, std::size_t frame, bool restricting)
    {
        VStoredOverstepSpec spec;
        spec.type = type;
        spec.coordinate = CoordinateOf(frame);
        spec.dpp = SyntheticDpp(frame);
        spec.startDpp = spec.dpp;
        spec.endDpp = spec.dpp;
        spec.value = 25;
        spec.speeds = VSpeeds(120, 80);
        spec.restriction = VSpeeds(60, 40);
        spec.restricts = restricting;
        return spec;
    }
    static std::uint32_t SyntheticDpp(std::size_t frame) { return VSyntheticTripSpec::DppAt(frame); }

    // Writes the trip with its stored oversteps: joint 2's left one and joint 3's right one, the
    // latter removed by a correction (kind 1, reason 1, point 1).
    static void Write(const std::wstring& fileName, const VSyntheticTripSpec& spec = Spec())
    {
        WriteSyntheticTrip(fileName, spec);
        VOverstepAnalysisList list = MakeStoredOverstepList({GapOverstep(21, 300, true), GapOverstep(22, 500, true)});
        std::wstring log;
        list.ApplyCorrection(list.GetVisible().at(1)->GetHash(), log, 1, 1, 1);
        SaveStoredOversteps(fileName, list);
    }
};
