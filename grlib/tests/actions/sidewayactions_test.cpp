/*
 * Checks the actions that turn a selection into a section of a given kind and a section back into
 * a selection. Both work on one VSelectionInfo and one VSidewayData, which stands over the data
 * set's list of sections. A declaration stores the selected metres as frames and clears the
 * selection; the reverse action takes the provider's current section, removes it and puts its
 * bounds into the selection, so that it can be declared again. Tests that need a trip without
 * curves call SetCurves before MakeProvider.
 */
#include "grlib/actions/sidewayactions.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/drawing/event.h"
#include "grlib/elements/selectioninfo.h"
#include "grlib/providers/sidewaydata.h"
#include "grlib/tests/providers/curvestrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using curvetrip::Coord;

const wchar_t SIDEWAY_CONFLICT[] = L"Невозможно объявить участок съездом на боковой путь или неполной кривой. "
                                   L"Пересечение с кривой, меткой на прямой, съездом на боковой путь или "
                                   L"неполной кривой.";

struct Section
{
    // Frame numbers, counted from the trip's start at 1000 m with four to a metre.
    std::uint64_t start;
    std::uint64_t end;
    // 1 is an exit to a side track, 2 an incomplete curve.
    std::int32_t kind;
    bool operator==(const Section&) const = default;
};

// The curve trip (800 m from 1000 m, four frames a metre) with its marked curve on frames 800 to
// 2080, 1200 m to 1520 m.
class SidewayActionsTest : public VCurvesTripTest
{
protected:
    void SetUp() override { Open(CurveSpec(false)); }

    // Not part of SetUp, so that a test can replace the curves first; sideways is null until this
    // is called.
    void MakeProvider() { sideways = std::make_shared<VSidewayData>(dataSet); }

    std::vector<Section> Sections() const
    {
        std::vector<Section> sections;
        const VSidewayList& list = dataSet->GetSideways();
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            sections.push_back({list.GetItem(i).start, list.GetItem(i).end, list.GetItem(i).kind});
        return sections;
    }

    void Select(double start, double end)
    {
        selection->SetStart(start);
        selection->SetEnd(end);
    }

    // The action gets sideways as it is at this call, so MakeProvider must have run.
    VSelectionToSideway Declare(std::int32_t kind)
    {
        return VSelectionToSideway(sideways, selection, kind,
                                   kind == 1 ? L"Объявить участок съездом на боковой путь"
                                             : L"Объявить участок неполной кривой");
    }

    std::shared_ptr<VSidewayData> sideways;
    std::shared_ptr<VSelectionInfo> selection = std::make_shared<VSelectionInfo>();
};

} // namespace

TEST_F(SidewayActionsTest, ASelectionNarrowerThanOneMetreDeclaresNothing)
{
    MakeProvider();
    const struct
    {
        double start;
        double end;
        bool enabled;
    } cases[] = {{0, 0, false}, {1050, 1050.75, false}, {1050.75, 1050, false}, {1050, 1051, true}, {1051, 1050, true}};
    // 0.75 m is three frames and is refused, 1 m is four and is accepted; the width is judged
    // without regard to direction.
    for (const auto& c : cases)
    {
        Select(c.start, c.end);
        for (const std::int32_t kind : {1, 2})
            EXPECT_EQ(Declare(kind).IsEnabled(), c.enabled) << c.start << " " << c.end << " kind " << kind;
    }
}

TEST_F(SidewayActionsTest, EitherDirectionOfTheSelectionDeclaresTheSameSection)
{
    MakeProvider();
    const struct
    {
        double start;
        double end;
        std::int32_t kind;
    } cases[] = {{1050, 1100, 1}, {1100, 1050, 1}, {1100, 1050, 2}, {1050, 1100, 2}};
    for (const auto& c : cases)
    {
        Select(c.start, c.end);
        Declare(c.kind).Execute();
        // (1050 - 1000) * 4 = 200 and (1100 - 1000) * 4 = 400; the frames come out ordered even
        // when the selection runs backwards.
        EXPECT_EQ(Sections(), (std::vector<Section>{{200, 400, c.kind}})) << c.start << " " << c.end;
        EXPECT_FALSE(selection->HasSelection());
        EXPECT_TRUE(dataSet->IsChanged(SIDEWAYS));
        // Empties the list, or the next case would meet this section on the same frames.
        sideways->DeleteItem(0);
    }
}

TEST_F(SidewayActionsTest, AStretchOverTheCurveIsRefusedAndTheSelectionStays)
{
    MakeProvider();
    for (const std::int32_t kind : {1, 2})
    {
        // Frames 600 to 1000, which run into the curve from frame 800 on.
        Select(1250, 1150);
        try
        {
            Declare(kind).Execute();
            ADD_FAILURE() << "a stretch over the curve was declared, kind " << kind;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), SIDEWAY_CONFLICT);
        }
        EXPECT_TRUE(Sections().empty());
        // The bounds keep their reversed order, so a refused declaration has not touched the
        // selection.
        EXPECT_EQ(selection->GetStart(), 1250);
        EXPECT_EQ(selection->GetEnd(), 1150);
    }
}

TEST_F(SidewayActionsTest, ChangingTheBoundsTurnsTheSectionIntoTheSelection)
{
    // With the curve left in place, the stretch on frames 800 to 1400 would lie on it and be
    // refused.
    SetCurves(CURVE_MARKS, {});
    MakeProvider();
    Select(1200, 1350);
    Declare(1).Execute();
    ASSERT_EQ(Sections(), (std::vector<Section>{{800, 1400, 1}}));

    VSidewayToSelection change(sideways, selection, L"Изменить границы участка");
    // A declaration does not make its section current, so there is nothing to change until
    // SetCurrentIndex.
    EXPECT_FALSE(change.IsEnabled());
    sideways->SetCurrentIndex(0);
    ASSERT_TRUE(change.IsEnabled());
    change.Execute();
    // Back from frames to metres: 1000 + 800 / 4 = 1200 and 1000 + 1400 / 4 = 1350.
    EXPECT_EQ(selection->GetStart(), 1200.0);
    EXPECT_EQ(selection->GetEnd(), 1350.0);
    EXPECT_TRUE(Sections().empty());
    EXPECT_EQ(sideways->GetCurrentIndex(), VDataProvider::noIndex);
    EXPECT_FALSE(change.IsEnabled());

    // Declared again with the other kind: the section changed its kind.
    Declare(2).Execute();
    EXPECT_EQ(Sections(), (std::vector<Section>{{800, 1400, 2}}));
}

TEST_F(SidewayActionsTest, ALeftPressTakesTheCurrentSectionUnlessShiftIsHeld)
{
    SetCurves(CURVE_MARKS, {});
    MakeProvider();
    Select(1200, 1350);
    Declare(2).Execute();
    VSidewayToSelection change(sideways, selection, L"Изменить границы участка");
    sideways->SetCurrentIndex(0);

    // Shift held: the provider is inactive.
    sideways->SetActive(false);
    VMouseEvent press(EVENT_LEFT_DOWN, 10, 10);
    EXPECT_FALSE(change.ProcessEvent(press));
    sideways->SetActive(true);
    for (const int type : {EVENT_LEFT_UP, EVENT_RIGHT_DOWN, EVENT_MOUSE_MOVE})
    {
        VMouseEvent other(type, 10, 10);
        EXPECT_FALSE(change.ProcessEvent(other)) << type;
    }
    // None of the ignored events may have removed the section or filled the selection.
    EXPECT_EQ(Sections().size(), 1u);
    EXPECT_FALSE(selection->HasSelection());

    EXPECT_TRUE(change.ProcessEvent(press));
    EXPECT_TRUE(Sections().empty());
    EXPECT_EQ(selection->GetStart(), 1200.0);
    EXPECT_EQ(selection->GetEnd(), 1350.0);
    // No section is current any more: a second press does nothing.
    EXPECT_FALSE(change.ProcessEvent(press));
}

TEST_F(SidewayActionsTest, MissingObjectsAreRefused)
{
    MakeProvider();
    // Takes the call as a function, so that a constructor's exception is caught here and the next
    // of the four calls still runs.
    const auto expectNullPointer = [](const std::function<void()>& call, const char* what) {
        try
        {
            call();
            ADD_FAILURE() << what;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << what << ": " << e.what();
        }
    };
    expectNullPointer([&] { VSelectionToSideway(nullptr, selection, 1, L"С"); }, "declaration without provider");
    expectNullPointer([&] { VSelectionToSideway(sideways, nullptr, 1, L"С"); }, "declaration without selection");
    expectNullPointer([&] { VSidewayToSelection(nullptr, selection, L"И"); }, "change without provider");
    expectNullPointer([&] { VSidewayToSelection(sideways, nullptr, L"И"); }, "change without selection");
}
