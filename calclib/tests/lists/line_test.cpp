#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/zeroline.h"
#include "calclib/lists/line.h"
#include "calclib/lists/linemark.h"
#include "calclib/lists/sideway.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 1000;

VCurve Curve(std::initializer_list<std::uint64_t> marks)
{
    VCurve curve;
    for (std::uint64_t frame : marks)
        curve.AddPlanMark(frame, 100);
    return curve;
}

std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t>> Pieces(const VLineList& lines)
{
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t>> pieces;
    for (std::size_t i = 0; i < lines.GetCount(); ++i)
        pieces.emplace_back(lines.GetItem(i).startFrame, lines.GetItem(i).endFrame, lines.GetItem(i).piece);
    return pieces;
}

// The plan points of a trip as the plan of the data set gives them: x and y (value) per frame.
class VTestPlan : public VParameterProto<point_t>
{
public:
    explicit VTestPlan(std::vector<point_t> points) : points(std::move(points)) { loaded = true; }
    std::size_t GetCount() const override { return points.size(); }
    const point_t& GetItem(std::size_t index) const override { return points.at(index); }
    point_t& GetItem(std::size_t index) override { return points.at(index); }

private:
    std::vector<point_t> points;
};

// Straights between the model curves, cut at the marks and numbered inside each straight; the
// next straight counts from 0 again. Crossovers end straights as curves do.
TEST(LineListTest, PiecesNumberedInsideTheirStraight)
{
    VTemplateParameter<double> coordinates;
    coordinates.Create(FRAMES, 0, 0.0);
    for (std::size_t i = 0; i < FRAMES; ++i)
        coordinates.GetItem(i) = static_cast<double>(i);
    const VAprinfo aprinfo = VSituationTestWay::MakeKms();
    VCurveList curves;
    curves.Assign({Curve({50, 60, 90, 100}), Curve({500, 520, 580, 600})}, FRAMES);
    VLineMarkList marks;
    marks.Assign({VLineMark{200}, VLineMark{300}, VLineMark{700}}, FRAMES);
    VSidewayList sideways;
    sideways.Assign({{800, 850, VSideway::CROSSOVER}}, FRAMES);

    VLineList lines;
    ASSERT_TRUE(lines.Load(curves, marks, sideways, aprinfo, coordinates)) << lines.GetStatus();
    EXPECT_EQ(Pieces(lines), (std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int32_t>>{
                                 {0, 50, 0},
                                 {100, 200, 0},
                                 {200, 300, 1},
                                 {300, 500, 2},
                                 {600, 700, 0},
                                 {700, 800, 1},
                                 {850, 999, 0},
                             }));

    VLineList refused;
    EXPECT_FALSE(refused.Load(curves, marks, sideways, VAprinfo(), coordinates));
    EXPECT_FALSE(refused.IsLoaded());
    EXPECT_EQ(refused.GetStatus(), L"Необходимый параметр не загружен");
    curves.Assign({Curve({100, 300}), Curve({299, 400})}, FRAMES);
    EXPECT_FALSE(refused.Load(curves, marks, sideways, aprinfo, coordinates));
    EXPECT_EQ(refused.GetStatus().rfind(L"Элементы плана пересекаются: ", 0), 0u) << refused.GetStatus();
}

// The turn between neighbouring straights is the difference of their directions in (-pi, pi]:
// a north-south straight turns a little against a nearly north-south neighbour, and a turn
// across west stays small. Straights that do not share an end frame, or are no neighbours, or
// lie off the plan, do not turn.
TEST(LineListTest, TurnAngleBetweenNeighbours)
{
    // Frames 0-10 nearly north, 10-20 due north, 20-30 nearly west, 30-40 west a little south,
    // then a straight that does not start where the one before ends.
    std::vector<point_t> points(60);
    points[0] = {0, 0};
    points[10] = {1, 100};
    points[20] = {1, 200};
    points[30] = {-99, 201};
    points[40] = {-199, 199};
    points[45] = {-299, 199};
    points[50] = {-399, 199};
    const VTestPlan plan(points);
    VLineList lines;
    lines.Assign({{0, 10, 0}, {10, 20, 0}, {20, 30, 0}, {30, 40, 0}, {45, 50, 0}, {50, 70, 0}}, 60);

    const struct
    {
        std::size_t a;
        std::size_t b;
        double turn;
    } cases[] = {
        {0, 1, std::atan2(1.0, 100.0)},
        {1, 2, std::numbers::pi / 2 - std::atan2(1.0, 100.0)},
        {2, 3, std::atan2(-2.0, -100.0) - std::atan2(1.0, -100.0) + 2 * std::numbers::pi},
        {0, 2, 0},
        {1, 0, 0},
        {3, 4, 0},
        {4, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lines.GetTurnAngle(plan, c.a, c.b), c.turn, 1e-12) << c.a << "-" << c.b;
}

// The direction of a straight runs from its first to its last plan point, so that a straight due
// north (x unchanged) reads pi/2 and one due west pi; an index past the list or a straight off
// the plan has none.
TEST(LineListTest, LineAngleIsTheDirectionOfTheStraight)
{
    std::vector<point_t> points(60);
    points[0] = {0, 0};
    points[10] = {0, 100};
    points[20] = {100, 100};
    points[30] = {0, 100};
    points[40] = {100, 0};
    const VTestPlan plan(points);
    VLineList lines;
    lines.Assign({{0, 10, 0}, {10, 20, 0}, {20, 30, 0}, {30, 40, 0}, {50, 70, 0}}, 60);

    const struct
    {
        std::size_t line;
        double angle;
    } cases[] = {
        {0, std::numbers::pi / 2},
        {1, 0},
        {2, std::numbers::pi},
        {3, -std::numbers::pi / 4},
        {4, 0},
        {5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lines.GetLineAngle(plan, c.line), c.angle, 1e-12) << c.line;
}

} // namespace
