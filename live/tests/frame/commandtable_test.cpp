/*
 * Checks the rules behind the frame's commands as plain data, with no window created. One half
 * feeds frame states to LiveCommandStates and looks up the resulting flags by command id. The
 * other passes small hand-made tables to ShownLiveRows and compares the rows it keeps, and their
 * separators, as short strings built by Render.
 */
#include "live/frame/commandtable.h"

#include "live/frame/mainframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using F = VLiveMainFrame;

// The ids of the shown rows, "-" for a separator before one, joined by ";".
std::string Render(const std::vector<VLiveShownRow>& shown)
{
    std::string text;
    for (const VLiveShownRow& row : shown)
    {
        // Text is empty only before the first row, because each row appends its id. A separator
        // wrongly put on the first row would therefore show as a leading "-;", as in "-;2", and
        // fail the comparison.
        if (!text.empty())
            text += ";";
        if (row.separatorBefore)
            text += "-;";
        text += std::to_string(row.row->id);
    }
    return text;
}

} // namespace

TEST(LiveCommandTableTest, TheEnabledStateFollowsTheRideTheReplayAndThePendingExit)
{
    const VLiveFrameState idle;
    // The flags are positional: ride running, replay, exit reported.
    const VLiveFrameState ride{true, false, false};
    const VLiveFrameState replay{true, true, false};
    const VLiveFrameState exit{true, false, true};
    // An exit reported after the ride stopped, and a replay choice left over, enable nothing.
    const VLiveFrameState stale{false, true, true};
    struct Row
    {
        int id;
        bool idle, ride, replay, exit, stale;
    };
    // The stale column repeats the idle one in each row: without a ride the other two flags must
    // change nothing. ID_PAUSE needs the replay and ID_UNDO_CHROUTE the reported exit, each on top
    // of a running ride.
    const Row rows[] = {
        {F::ID_EXIT, true, false, false, false, true},
        {F::ID_SETUP, true, false, false, false, true},
        {F::ID_DETECT_OPTIONS, true, false, false, false, true},
        {F::ID_CONNECT_DATABASE, true, false, false, false, true},
        {F::ID_START_RIDE, true, true, true, true, true},
        {F::ID_STOP_RIDE, false, true, true, true, false},
        {F::ID_CHROUTE, false, true, true, true, false},
        {F::ID_SAVE_NOTICES, false, true, true, true, false},
        {F::ID_PAUSE, false, false, true, false, false},
        {F::ID_UNDO_CHROUTE, false, false, false, true, false},
        {F::ID_ABOUT, true, true, true, true, true},
        {F::ID_LIMIT_EXPORT, true, true, true, true, true},
        {F::ID_CALC_OPTIONS, true, true, true, true, true},
        {F::ID_EXPORT_OPTIONS, true, true, true, true, true},
        {F::ID_OVERSTEPS, true, true, true, true, true},
        {F::ID_EXPRESS, true, true, true, true, true},
    };
    const auto idleStates = LiveCommandStates(idle);
    const auto rideStates = LiveCommandStates(ride);
    const auto replayStates = LiveCommandStates(replay);
    const auto exitStates = LiveCommandStates(exit);
    const auto staleStates = LiveCommandStates(stale);
    // The lookups below would not notice an id that has a state but no row here; the equal count
    // does. A command added to the states needs a row above.
    ASSERT_EQ(idleStates.size(), std::size(rows));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(idleStates.at(row.id), row.idle);
        EXPECT_EQ(rideStates.at(row.id), row.ride);
        EXPECT_EQ(replayStates.at(row.id), row.replay);
        EXPECT_EQ(exitStates.at(row.id), row.exit);
        EXPECT_EQ(staleStates.at(row.id), row.stale);
    }
}

TEST(LiveCommandTableTest, EveryBarCommandOfTheTableHasAnEnabledState)
{
    const auto states = LiveCommandStates({});
    // Rows of the LIST menu must have no entry at all, not a false one.
    for (const VLiveCommandRow& row : LiveCommandRows())
        EXPECT_EQ(states.count(row.id), row.menu == VLiveMenu::LIST ? 0u : 1u) << row.id;
}

// A separator belongs to the group after it: when the row that carries it is not shown the next
// shown row takes it; the first shown row of a menu never has one.
TEST(LiveCommandTableTest, SeparatorsMoveOnPastRowsThatAreNotShown)
{
    // Does nothing when called: it only marks a row as shown, since the cases expect rows without
    // a handler to be left out.
    const VLiveCommand handler = [](VLiveMainFrame&, wxCommandEvent&) {};
    const VLiveMenu R = VLiveMenu::RIDE;
    struct Case
    {
        const char* name;
        std::vector<VLiveCommandRow> rows;
        const char* shown;
    };
    // In "two groups hidden in a row" the separators of 2 and 3 merge into the single one before
    // 4.
    const Case cases[] = {
        {"all shown", {{R, 1, L"a", false, handler}, {R, 2, L"b", true, handler}, {R, 3, L"c", false, handler}},
         "1;-;2;3"},
        {"the carrier hidden", {{R, 1, L"a", false, handler}, {R, 2, L"b", true}, {R, 3, L"c", false, handler}},
         "1;-;3"},
        {"the first group hidden", {{R, 1, L"a"}, {R, 2, L"b", true, handler}, {R, 3, L"c", true, handler}},
         "2;-;3"},
        {"two groups hidden in a row",
         {{R, 1, L"a", false, handler}, {R, 2, L"b", true}, {R, 3, L"c", true}, {R, 4, L"d", false, handler}},
         "1;-;4"},
        {"the last group hidden", {{R, 1, L"a", false, handler}, {R, 2, L"b", true}}, "1"},
        {"another menu's rows", {{VLiveMenu::HELP, 1, L"a", false, handler}, {R, 2, L"b", true, handler}}, "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Render(ShownLiveRows(c.rows, R)), c.shown) << c.name;
}
