#include "grlib/actions/alignparameter.h"

#include "baselib/core/exception.h"
#include "grlib/actions/fixcoursedeviation.h"
#include "grlib/tests/actions/parametertrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A check section over the frames first to last of the trip (its ends between frames), with its
// mean value.
VAprinfoControlAreaRecord CheckSection(const VSyntheticTrip& trip, std::size_t first, std::size_t last, float mean,
                                       bool present = true)
{
    VAprinfoControlAreaRecord record;
    record.base = trip.CoordinateOf(first) - 0.1;
    record.end = trip.CoordinateOf(last) + 0.1;
    record.isThere = present ? 1 : 0;
    record.mo = mean;
    return record;
}

} // namespace

class VAlignParameterTest : public VParameterActionTest
{
protected:
    // The level's check sections (kind 0): frames 100 to 149 at 5 mm, 300 to 300 + count2 - 1 at
    // 8 mm, and 500 to 700 without a value.
    void SetLevelCheckSections(std::size_t count2)
    {
        auto& sections = dataSet->GetAprinfo().checkSections[VAprinfo::GetCheckSectionType(LEVEL)];
        sections.Add(CheckSection(trip, 100, 149, 5));
        sections.Add(CheckSection(trip, 300, 300 + count2 - 1, 8));
        sections.Add(CheckSection(trip, 500, 700, 100, false));
    }
};

// Each correction shifts its parameter over the whole trip by the delta it finds and says so in
// the history; the reference stays.
TEST_F(VAlignParameterTest, ShiftsTheWholeParameterByTheDeltaItFinds)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<VAction>()> make;
        std::int32_t target;
        // The frames whose values are checked, and their values afterwards.
        std::vector<std::size_t> frames;
        std::vector<double> values;
        std::wstring history;
    };
    // Before each case: the pit on the left is 10 mm on the straights and 100 mm inside the curve
    // of 600 m, the pit on the right 4 and 50 mm, and 14 mm inside the curve of 50000 m, which is
    // a straight; frame 50 of the right is a corrupt 1000. Level 3 mm up to frame 599, 10 mm
    // after; the section runs over frames 100 to 300.
    const Case cases[] = {
        {"to a constant", [&] { return std::make_shared<VAlignParameter>(selection, dataSet, LEVEL, -1.5, L""); },
         LEVEL,
         {0, 100, 700},
         {-1.5, -1.5, 5.5},
         L"Коррекция нуля \"Возвышение\" на -4.50 (по константе -1.5 на выделенном участке)"},
        {"to a constant where there is no data",
         [&] {
             Fill(LEVEL, [](std::size_t i) { return i < 500 ? 0.0 : 7.0; });
             return std::make_shared<VAlignParameter>(selection, dataSet, LEVEL, 2.5, L"");
         },
         LEVEL,
         {100, 700},
         {2.5, 9.5},
         L"Коррекция нуля \"Возвышение\" на 2.50 (по константе 2.5 на выделенном участке)"},
        {"to the other rail on the section",
         [&] { return std::make_shared<VAlignParameterMean>(selection, dataSet, PIT_LEFT, PIT_RIGHT, L""); },
         PIT_RIGHT,
         {100, 500, 900},
         {10, 56, 20},
         L"Коррекция нуля \"Просадка правая\" на 6.00 (по параметру \"Просадка левая\" на выделенном участке)"},
        {"to the other rail on the straights",
         [&] { return std::make_shared<VAlignParameterMeanOnLines>(dataSet, PIT_LEFT, PIT_RIGHT, L""); },
         PIT_RIGHT,
         // The right on the straights: (801 x 4 + 199 x 14) / 1000 without the corrupt frame.
         {50, 100, 500, 900},
         {1004.01, 8.01, 54.01, 18.01},
         L"Коррекция нуля \"Просадка правая\" на 4.01 (по параметру \"Просадка левая\" на прямых участках)"},
        {"to 101 frames of check sections",
         [&] {
             Fill(LEVEL, [](std::size_t) { return 2.0; });
             SetLevelCheckSections(51);
             return std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, LEVEL, L"");
         },
         LEVEL,
         {0, 1199},
         // (50 x 3 + 51 x 6) / 101 added to 2.
         {2 + 456.0 / 101, 2 + 456.0 / 101},
         L"Коррекция нуля \"Возвышение\" на 4.51 (по контрольным участкам)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(ParameterSpec());
        SetCurves(CURVE_MARKS, {MakeCurve({400, 440, 560, 600}, {0, 600, 600, 0}, {0, 0, 0, 0}),
                                // A radius of 50000 m is a straight.
                                MakeCurve({800, 840, 960, 1000}, {0, 50000, 50000, 0}, {0, 0, 0, 0})});
        const auto inCurve = [](std::size_t i) { return i > 400 && i < 600; };
        const auto inWideCurve = [](std::size_t i) { return i > 800 && i < 1000; };
        Fill(PIT_LEFT, [&](std::size_t i) { return inCurve(i) ? 100.0 : 10.0; });
        VParameter& right = Fill(PIT_RIGHT, [&](std::size_t i) {
            if (i == 50)
                return 1000.0;
            return inCurve(i) ? 50.0 : inWideCurve(i) ? 14.0 : 4.0;
        });
        ASSERT_FALSE(right.GetCorrupt()->IsEmpty());
        right.GetCorrupt()->Set(50, true);
        Fill(LEVEL, [](std::size_t i) { return i < 600 ? 3.0 : 10.0; });
        Select(100, 300);

        const auto action = c.make();
        ASSERT_TRUE(action->IsEnabled());
        action->Execute();
        const VParameter& target = dataSet->GetParameter(c.target);
        for (std::size_t k = 0; k < c.frames.size(); ++k)
            EXPECT_NEAR(target.GetItem(c.frames[k]), c.values[k], 1e-4) << "frame " << c.frames[k];
        EXPECT_EQ(LastHistoryText(), c.history);
        EXPECT_EQ(dataSet->GetChangedCodes(), (std::set<std::int32_t>{HISTORY, c.target}));
        EXPECT_EQ(dataSet->GetParameter(PIT_LEFT).GetItem(500), 100) << "the reference stays";
    }
}

// A correction that cannot be made says why and changes nothing: not the values, not a mark,
// not the history.
TEST_F(VAlignParameterTest, RefusesWhatItCannotCorrectByAndChangesNothing)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<VAction>()> make;
        std::wstring message;
    };
    const Case cases[] = {
        {"exactly 100 frames of check sections",
         [&] {
             SetLevelCheckSections(50);
             return std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, LEVEL, L"");
         },
         L"Недостаточно данных для расчета. На участке проезда нет контрольных участков."},
        {"no check sections at all",
         [&] { return std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, LEVEL, L""); },
         L"Недостаточно данных для расчета. На участке проезда нет контрольных участков."},
        {"a parameter without check sections",
         [&] { return std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, CURV, L""); },
         L"неверный тип контрольной секции"},
        {"a parameter the trip lacks",
         [&] { return std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, WIDTH_FRONT, L""); },
         L"Не загружен параметр: ШК (спереди/салон)"},
        {"the course over one frame before the trip",
         [&] {
             selection->SetStart(trip.CoordinateOf(0) - 20);
             selection->SetEnd(trip.CoordinateOf(0) - 10);
             return std::make_shared<VFixCourseDeviation>(selection, dataSet, L"");
         },
         L"Невозможно получить уравнение прямой"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(ParameterSpec());
        ASSERT_TRUE(dataSet->Load(CURV));
        const VParameter& level = Fill(LEVEL, [](std::size_t) { return 2.0; });
        const VParameter& course = Fill(KURS, [](std::size_t i) { return 0.5 + double(i) / 4096; });
        const auto action = c.make();
        try
        {
            action->Execute();
            ADD_FAILURE() << "corrected";
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), c.message);
        }
        EXPECT_EQ(level.GetItem(120), 2);
        EXPECT_EQ(course.GetItem(120), 0.5 + 120.0 / 4096);
        EXPECT_TRUE(dataSet->GetChangedCodes().empty());
        EXPECT_EQ(dataSet->GetHistory().GetCount(), 0u);
    }
}

// A drift made on purpose, 1/1024 rad/m from 0.5 rad: the line found over frames 0 to 63 takes it
// off the whole trip. The values lie on it exactly, so the slope is exact too.
TEST_F(VAlignParameterTest, TakesTheCourseDriftOffTheWholeTrip)
{
    const VParameter& course = Fill(KURS, [](std::size_t i) { return 0.5 + double(i) / 4096; });
    VFixCourseDeviation fix(selection, dataSet, L"Корректировать курсовой угол (по выделенному участку)");
    Select(63, 0);
    ASSERT_TRUE(fix.IsEnabled());
    fix.Execute();
    for (const std::size_t frame : {0, 63, 600, 1199})
        EXPECT_NEAR(course.GetItem(frame), 0, 1e-6) << frame;
    EXPECT_EQ(LastHistoryText(), L"Поправка увода курсового угла на 0.000976562500");
    EXPECT_EQ(dataSet->GetChangedCodes(), (std::set<std::int32_t>{HISTORY, KURS}));
}

// The zero corrections and the course correction need a section where they read one, and their
// parameters; built without a data set or a selection they are simply never offered.
TEST_F(VAlignParameterTest, IsOfferedWithItsSectionAndParametersOnly)
{
    const std::shared_ptr<VSelectionInfo> none;
    const boost::shared_ptr<VDataSet> noData;
    struct Case
    {
        const char* name;
        std::shared_ptr<VAction> action;
        bool needsSection;
    };
    const Case cases[] = {
        {"constant", std::make_shared<VAlignParameter>(selection, dataSet, LEVEL, 1, L""), true},
        {"mean", std::make_shared<VAlignParameterMean>(selection, dataSet, PIT_LEFT, PIT_RIGHT, L""), true},
        {"course", std::make_shared<VFixCourseDeviation>(selection, dataSet, L""), true},
        {"check sections", std::make_shared<VAlignParameterMeanOnCheckSections>(dataSet, LEVEL, L""), false},
    };
    EXPECT_TRUE(dataSet->IsLoaded(LEVEL)) << "built, they load what they need";
    EXPECT_TRUE(dataSet->IsLoaded(PIT_RIGHT));
    EXPECT_TRUE(dataSet->IsLoaded(KURS));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        selection->ClearSelection();
        EXPECT_EQ(c.action->IsEnabled(), !c.needsSection);
        Select(100, 300);
        EXPECT_TRUE(c.action->IsEnabled());
    }

    const std::shared_ptr<VAction> unbuilt[] = {
        std::make_shared<VAlignParameter>(none, dataSet, LEVEL, 1, L""),
        std::make_shared<VAlignParameter>(selection, noData, LEVEL, 1, L""),
        std::make_shared<VAlignParameterMean>(none, dataSet, PIT_LEFT, PIT_RIGHT, L""),
        std::make_shared<VAlignParameterMeanOnLines>(noData, PIT_LEFT, PIT_RIGHT, L""),
        std::make_shared<VAlignParameterMeanOnCheckSections>(noData, LEVEL, L""),
        std::make_shared<VFixCourseDeviation>(selection, noData, L""),
        std::make_shared<VFixCourseDeviation>(none, dataSet, L""),
    };
    for (const auto& action : unbuilt)
    {
        EXPECT_FALSE(action->IsEnabled());
        action->Execute();
    }
    EXPECT_TRUE(dataSet->GetChangedCodes().empty());

    // The trip file holds no curve marking: until the curves are marked there is nothing to tell
    // the straights by.
    const VAlignParameterMeanOnLines onLines(dataSet, PIT_LEFT, PIT_RIGHT, L"");
    EXPECT_FALSE(onLines.IsEnabled());
    SetCurves(CURVE_MARKS, {});
    EXPECT_TRUE(onLines.IsEnabled());
}
