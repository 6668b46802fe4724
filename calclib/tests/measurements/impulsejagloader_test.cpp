/*
 * Checks that impulse oversteps and kilometre statistics of short irregularities reach
 * msr_impulse_jag and msr_short_jag. The synthetic trip alone yields neither, so PutData fills the
 * overstep lists and the source channels of an opened data set before the loader runs. One test
 * calls it directly, and another hands it to the trip loading driver through Prepared, because the
 * driver opens a data set of its own. The two rails get deliberately different data, so that a
 * mix-up of sides or columns shows in the rows.
 */
#include "calclib/measurements/impulsejagloader.h"

#include "calclib/oversteps/impulseoverstep.h"
#include "calclib/statistics/railjaggy.h"
#include "calclib/tests/measurements/drivenloadtest.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <deque>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// The bases are in tenths of a metre: an overstep of base 2 is stored with range 0.2 and one of
// base 15 with 1.5. The loader also walks lists for 1.0 m, but the kilometre channels filled here
// are for these three.
constexpr std::int32_t BASES[] = {2, 7, 15};

// An impulse overstep of the rail and base over [x, x + 0.5] m, its largest value `value` mm.
boost::shared_ptr<VBasicOverstep> Impulse(const VAprinfo& aprinfo, std::int32_t side, std::int32_t base, double x,
                                          double value, bool welded = false)
{
    // The peak stands in the middle and the ends at half of it. For x = 11000 and value = 0.6 the
    // points are 0.3, 0.6 and 0.3 at 11000, 11000.25 and 11000.5, and the row is expected to hold
    // the start 11000 and the peak 0.6.
    const std::deque<VPoint> points = {VPoint(x, value / 2), VPoint(x + 0.25, value), VPoint(x + 0.5, value / 2)};
    return boost::make_shared<VImpulseOverstep>(VExcess(points, {}), side, welded, base, aprinfo);
}

class ImpulseJagLoaderTest : public VDrivenLoadTest
{
protected:
    // Impulse oversteps on four of the lists, the right one first along the trip, and the
    // short-irregularity channels of the right rail inside their bands everywhere, those of the
    // left rail never.
    static void PutData(VDataSet& dataSet)
    {
        const VAprinfo& aprinfo = dataSet.GetAprinfo();
        // Coordinates run against the list order on purpose: 11000 precedes 10600 on the left
        // rail, and the smallest one, 10550, is on the right. Rows sorted by coordinate would
        // therefore not match the expected ones.
        PutOversteps(dataSet, IMPULSE_LEFT_OVERSTEP02, {Impulse(aprinfo, -1, 2, 11000, 0.6)});
        PutOversteps(dataSet, IMPULSE_LEFT_OVERSTEP15, {Impulse(aprinfo, -1, 15, 10600, 1.4, true)});
        PutOversteps(dataSet, IMPULSE_RIGHT_OVERSTEP02, {Impulse(aprinfo, 1, 2, 10550, 0.5)});
        PutOversteps(dataSet, IMPULSE_RIGHT_OVERSTEP15, {Impulse(aprinfo, 1, 15, 12000, 1.7)});
        // The coordinate has to be loaded first: its count sizes the channels below and its values
        // give the speed at each frame.
        ASSERT_TRUE(dataSet.Load(ABS_COORD));
        const VTemplateParameter<double>& coordinate = dataSet.GetAbsCoord();
        for (std::int32_t base : BASES)
            for (std::int32_t side : {-1, 1})
            {
                std::vector<float> values(coordinate.GetCount(), 0.0f);
                if (side == 1)
                    for (std::size_t i = 0; i < values.size(); ++i)
                    {
                        // The band depends on the speed as well as the base, so it is looked up
                        // frame by frame. Its midpoint stays inside wherever the speed changes.
                        const std::int32_t speed = aprinfo.GetSpeeds(coordinate.GetItem(i)).GetMaxSpeed();
                        const VInterval band = GetImpulseThresholds(base, speed);
                        values[i] = static_cast<float>((band.lower + band.upper) / 2);
                    }
                const std::int32_t code = GetImpulseSourceCode(base, side);
                dataSet.GetParameter(code).Create(std::move(values), 1);
                // The flag is set after the values are in place, so the data set treats the
                // channel as loaded with them.
                dataSet.SetLoaded(code);
            }
    }
};

TEST_F(ImpulseJagLoaderTest, LeftRailRowsFirstThenTheKilometres)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(2000), "impulse.t6f");
    PutData(*dataSet);
    VRecordedProgressBox box;
    ASSERT_EQ(RunLoader(AddImpulseJag, dataSet, box.GetBox()), L"");

    // The side is read by name through enu_side. The welded flag shows up as the comment text,
    // which is expected on the overstep at 10600 alone.
    const VRows impulses = Rows("msr_impulse_jag",
                                "(select s_name from enu_side where id = enu_side_id), abscoord, val, range, comment");
    EXPECT_EQ(impulses, (VRows{{"Л", "11000", "0.6", "0.2", ""},
                               {"Л", "10600", "1.4", "1.5", "свар.ст."},
                               {"П", "10550", "0.5", "0.2", ""},
                               {"П", "12000", "1.7", "1.5", ""}}));
    const VBasicOverstep& first = *dataSet->GetOverstepList(IMPULSE_LEFT_OVERSTEP02).GetItem(0);
    const VRows measures = Rows("msr_impulse_jag", "len, porog");
    // Length and threshold are compared with the overstep's own, within a tolerance because they
    // pass through text. The check that the threshold is above 0 keeps the comparison from holding
    // between two zeros.
    EXPECT_NEAR(std::stod(measures.front()[0]), first.GetLength(), 1e-6);
    EXPECT_NEAR(std::stod(measures.front()[1]), first.GetNorma(), 1e-6);
    EXPECT_GT(first.GetNorma(), 0);

    const VRailJaggyKmList& kilometres = dataSet->GetRailJaggyKms();
    // The count is asserted before the loop, which pairs row i with kilometre i.
    ASSERT_EQ(kilometres.GetCount(), 3u);
    // In the column names long, mid and short stand for bases 15, 7 and 2: val_avg_long_r is
    // matched with GetMean(1, 15), jag_max_mid with GetMaxOfSides(7) and run_count_short with
    // GetRunCount(2).
    const VRows rows = Rows("msr_short_jag",
                            "km, val_avg_long_l, val_sko_mid_l, val_avg_short_l, jag_index_l, val_avg_long_r, "
                            "jag_max_mid, run_count_short, jag_index_r");
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        const VRailJaggyKm& km = kilometres.GetItem(i);
        EXPECT_EQ(rows[i][0], WStringToUtf8(km.GetName()));
        // The left rail was never inside a band: all its values are 0.
        EXPECT_EQ((std::vector<std::string>(rows[i].begin() + 1, rows[i].begin() + 5)),
                  (std::vector<std::string>{"0", "0", "0", "0"}));
        EXPECT_NEAR(std::stod(rows[i][5]), km.GetMean(1, 15), 1e-6);
        EXPECT_GT(km.GetMean(1, 15), 0);
        EXPECT_NEAR(std::stod(rows[i][6]), km.GetMaxOfSides(7), 1e-6);
        EXPECT_EQ(rows[i][7], std::to_string(km.GetRunCount(2)));
        EXPECT_NEAR(std::stod(rows[i][8]), km.GetIndex(1), 1e-6);
    }

    // All eight lists are announced, including the four that hold no overstep, with the left rail
    // complete before the right.
    EXPECT_EQ(box.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Очистка таблиц импульсных неровностей", L"Загрузка импульсных неровностей",
                                         L"Экспорт импульсных неровностей (диапазон 0.2м, левая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 0.7м, левая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 1.0м, левая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 1.5м, левая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 0.2м, правая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 0.7м, правая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 1.0м, правая сторона)",
                                         L"Экспорт импульсных неровностей (диапазон 1.5м, правая сторона)",
                                         L"Экспорт покилометровых характеристик неровностей на поверхности катания"}));
    const auto calls = box.GetProgress().GetCalls();
    // The range counts the kilometre records with the impulse oversteps.
    EXPECT_NE(std::find(calls.begin(), calls.end(), VProgressCall{"SetRange", 0, 4 + 3, L""}), calls.end());
    // One step for each record written: four oversteps and three kilometres make seven.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), VProgressCall{"Step", 0, 0, L""}), 4 + 3);

    // Loading again gives the same rows once.
    const VMeasurementSnapshot once = KindRows(tripId);
    // The second run uses the same data set, so rows that were not cleared first would show up
    // doubled, eight impulse rows instead of four.
    ASSERT_EQ(RunLoader(AddImpulseJag, dataSet), L"");
    EXPECT_EQ(KindRows(tripId), once);
}

// Without PutData there is nothing to compute the lists from. The loader treats that as an empty
// result and not as a failure: it returns no error text and both tables stay empty.
TEST_F(ImpulseJagLoaderTest, ListsThatCannotBeComputedGiveNoRows)
{
    const auto dataSet = OpenTrip(nullptr, MeasurementTripSpec(1000), "impulse.t6f");
    ASSERT_EQ(RunLoader(AddImpulseJag, dataSet), L"");
    EXPECT_EQ(TripRows("msr_impulse_jag").size(), 0u);
    EXPECT_EQ(TripRows("msr_short_jag").size(), 0u);
}

TEST_F(ImpulseJagLoaderTest, RefusedRowKeepsThePreviousRowsThroughTheDriver)
{
    OpenTrip(nullptr, MeasurementTripSpec(2000), "impulse.t6f");
    // Kilometre rows are written after the impulse rows, so the refusal comes when msr_impulse_jag
    // has already been refilled. The unchanged snapshot thus covers the undoing of earlier work of
    // the same load, not just of the refused insert.
    ExpectRefusedInsertKeepsTheRows(19, "msr_short_jag", "impulse.t6f", Prepared(AddImpulseJag, PutData));
}

} // namespace
