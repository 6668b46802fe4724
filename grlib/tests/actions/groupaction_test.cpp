/*
 * Checks that a group action asks and runs its members in order and refuses a null one. The test
 * members write each question and each effect into one shared vector, so the tests can compare the
 * sequence of calls. IsEnabled questions every member up front, while Execute questions each
 * member just before its turn. The menu route sees the group as a single action.
 */
#include "grlib/actions/groupaction.h"

#include "grlib/actions/actionroutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writes "ask <name>" and "run <name>" into a journal the members share.
class VJournalAction : public VAction
{
public:
    // The journal is kept by reference, so it must outlive the action; the tests declare it before
    // the group and the members.
    VJournalAction(const std::wstring& name, std::vector<std::wstring>& journal) : journal(journal)
    {
        SetName(name);
    }

    void Execute() override
    {
        journal.push_back(L"run " + GetName());
        if (disables)
            disables->enabled = false;
    }
    bool IsEnabled() const override
    {
        journal.push_back(L"ask " + GetName());
        return enabled;
    }
    // Members want confirmation here so that a group passing their wish on would be caught by the
    // menu test.
    bool NeedsConfirmation() const override { return true; }
    std::wstring GetConfirmationQuestion() const override { return L"Продолжить?"; }

    bool enabled = true;
    // The member this one's effect disables.
    VJournalAction* disables = nullptr;

private:
    std::vector<std::wstring>& journal;
};

} // namespace

TEST(GroupActionTest, AsksEveryMemberWhetherItIsEnabled)
{
    struct Case
    {
        std::vector<bool> members;
        bool enabled;
    };
    // A disabled member does not stop the questioning: {true, false, true} must still leave ask 0,
    // ask 1 and ask 2 in the journal. An empty group counts as enabled.
    const Case cases[] = {
        {{}, true},
        {{true, true}, true},
        {{false, true}, false},
        {{true, false, true}, false},
        {{false, false}, false},
    };
    for (const auto& c : cases)
    {
        std::vector<std::wstring> journal;
        std::vector<std::wstring> expected;
        VGroupAction group(L"Привязать метку к объекту");
        for (std::size_t i = 0; i < c.members.size(); ++i)
        {
            auto member = std::make_shared<VJournalAction>(std::to_wstring(i), journal);
            member->enabled = c.members[i];
            group.Add(member);
            expected.push_back(L"ask " + std::to_wstring(i));
        }
        EXPECT_EQ(group.IsEnabled(), c.enabled) << testing::PrintToString(c.members);
        EXPECT_EQ(journal, expected) << testing::PrintToString(c.members);
    }
}

TEST(GroupActionTest, RunsTheMembersEnabledAtTheirTurnInOrder)
{
    std::vector<std::wstring> journal;
    auto attach = std::make_shared<VJournalAction>(L"attach", journal);
    auto skipped = std::make_shared<VJournalAction>(L"skipped", journal);
    auto refresh = std::make_shared<VJournalAction>(L"refresh", journal);
    auto off = std::make_shared<VJournalAction>(L"off", journal);
    // skipped is enabled at first and is switched off by attach's run. A group that asked all its
    // members beforehand would still run it; the journal must show "ask skipped" with no run after
    // it.
    attach->disables = skipped.get();
    off->enabled = false;
    VGroupAction group(L"Привязать метку к объекту");
    for (const auto& member : {attach, skipped, refresh, off})
        group.Add(member);

    group.Execute();
    EXPECT_EQ(journal, (std::vector<std::wstring>{L"ask attach", L"run attach", L"ask skipped", L"ask refresh",
                                                  L"run refresh", L"ask off"}));
    EXPECT_EQ(group.GetName(), L"Привязать метку к объекту");
}

TEST(GroupActionTest, OnTheMenuNeitherTheGroupNorItsMembersAsk)
{
    std::vector<std::wstring> journal;
    VGroupAction group(L"Удалить привязки метки к объектам");
    group.Add(std::make_shared<VJournalAction>(L"detach", journal));
    group.Add(std::make_shared<VJournalAction>(L"refresh", journal));
    std::vector<std::wstring> questions;
    int repaints = 0;
    // The route answers no and records the question, so a confirmation asked by the group or a
    // member would show up.
    const VActionRoute route{[&](const std::wstring& question) {
                                 questions.push_back(question);
                                 return false;
                             },
                             [&] { ++repaints; }, [](const VException&) { FAIL(); },
                             [](const std::exception&) { FAIL(); }};

    EXPECT_FALSE(group.NeedsConfirmation());
    EXPECT_EQ(RunAction(group, route), VActionFate::EXECUTED);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(repaints, 1);
    // Only the effects are counted; how often the members are asked whether they are enabled is
    // left open here.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"run detach"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), L"run refresh"), 1);
}

TEST(GroupActionTest, AnEmptyGroupIsEnabledAndDoesNothing)
{
    VGroupAction group(L"Пусто");
    EXPECT_TRUE(group.IsEnabled());
    group.Execute();
}

TEST(GroupActionTest, RefusesAnEmptyMember)
{
    VGroupAction group(L"Пусто");
    try
    {
        group.Add(nullptr);
        FAIL() << "an empty member was taken";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Null pointer [", 0), 0u) << error.what();
    }
    // IsEnabled questions every member, so the refused null must not have stayed in the group.
    EXPECT_TRUE(group.IsEnabled());
}
