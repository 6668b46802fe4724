#pragma once

// The trip of the card tests: the curve trip, 1200 m long, with its curve among the marked and
// the model curves, a-priori speeds, a repair and a passport curve over it, and the parameters
// the card draws filled with known values.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "grlib/tests/providers/curvestrip.h"

#include <cstddef>
#include <cstdint>

class VCardTripTest : public VCurvesTripTest
{
public:
    // The fixture curve's frames; the trip has 4 frames a metre from 1000 m.
    static constexpr std::uint64_t ENTRY = curvetrip::ENTRY_START;
    static constexpr std::uint64_t EXIT = curvetrip::EXIT_END;
    // Extremes placed inside the curve's frames [ENTRY, EXIT), and a value at EXIT and beyond
    // that the card must not take.
    static constexpr std::uint64_t INSIDE = ENTRY + 100;
    static constexpr double CURV_LOW = -20;
    static constexpr double LEVEL_HIGH = 115;
    static constexpr double OFFSET_LOW = -40;
    static constexpr double OFFSET_HIGH = 50;
    static constexpr double OUTSIDE = 150;

    static bool Inside(std::size_t frame) { return frame >= ENTRY && frame < EXIT; }

protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = CurveSpec(true);
        spec.length = 1200;
        ASSERT_NO_FATAL_FAILURE(Open(spec));
        ASSERT_TRUE(dataSet->Load(ABS_COORD));

        VAprinfo& aprinfo = dataSet->GetAprinfo();
        VAprinfoSpeedRecord speeds;
        speeds.base = 1000;
        speeds.end = 2200;
        speeds.spd = VSpeeds(120, 80, 70);
        aprinfo.speedList.Clear();
        aprinfo.speedList.Add(speeds);
        VAprinfoRepairRecord repair;
        repair.isThere = 1;
        repair.base = 1150;
        repair.end = 1600;
        repair.type_descr = L"Капитальный ремонт";
        repair.end_date.year = 2021;
        repair.end_date.month = 7;
        repair.end_date.day = 5;
        aprinfo.repairList.Add(repair);

        // Curvature and level follow the curve's marks, with one extreme inside the curve and a
        // spike at its last frame and beyond.
        const auto shape = [](std::size_t frame, double top) {
            using namespace curvetrip;
            if (frame <= ENTRY_START || frame >= EXIT_END)
                return 0.0;
            if (frame < ARC_START)
                return top * double(frame - ENTRY_START) / double(ARC_START - ENTRY_START);
            if (frame <= ARC_END)
                return top;
            return top * double(EXIT_END - frame) / double(EXIT_END - ARC_END);
        };
        const auto withSpikes = [](std::size_t frame, double value, double inside) {
            if (frame == INSIDE)
                return inside;
            return frame >= EXIT && frame < EXIT + 8 ? OUTSIDE : value;
        };
        for (std::int32_t code : {CURV, MID_CURV_FROM_KURS, AWMA_CURV})
            SetParameter(code, [&](std::size_t f) { return withSpikes(f, shape(f, curvetrip::CURVATURE), CURV_LOW); });
        for (std::int32_t code : {LEVEL, MID_LEVEL, AWMA_LEVEL})
            SetParameter(code, [&](std::size_t f) { return withSpikes(f, shape(f, 100), LEVEL_HIGH); });
        SetParameter(UNI_WEAR, [&](std::size_t f) { return shape(f, 6); });
        SetParameter(EXT_WEAR, [&](std::size_t f) { return shape(f, 3); });
        SetSumWear(30);
        for (std::int32_t code : {PLAN_OFFSET, MODEL_PLAN_OFFSET})
            SetParameter(code, [&](std::size_t f) {
                if (f == INSIDE)
                    return OFFSET_LOW;
                if (f == INSIDE + 1)
                    return OFFSET_HIGH;
                return Inside(f) ? 5.0 : -OUTSIDE;
            });

        SetCurves(CURVE_MARKS, {curvetrip::FixtureCurve(100, false)});
        SetCurves(MODEL_CURVES, {curvetrip::FixtureCurve(100, true)});
    }

    // The norms of the speed categories read the options of the instruction.
    VNormOptions norms{L"ГН-617"};

    // The sum of the wear peaks at the value inside the curve, and stands higher beyond it.
    void SetSumWear(double peak)
    {
        SetParameter(SUM_WEAR, [&](std::size_t f) { return Inside(f) ? (f == INSIDE ? peak : 1.0) : OUTSIDE; });
    }
};
