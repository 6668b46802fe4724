/*
 * Runs the attach and detach actions of station objects against a test database and checks the
 * rows they leave. The mark provider is shared state: its current mark is the one that both
 * actions work on, so a mark is selected before an action runs. Attaching reads the points of one
 * station, park and way, shows them in a fake dialog that records its list and gives a prepared
 * answer, and writes the chosen point in the fixture's transaction. Attachments then reads the
 * rows back, by default without naming another transaction.
 */
#include "grlib/actions/stationobjectactions.h"

#include "baselib/core/exception.h"
#include "grlib/actions/groupaction.h"
#include "grlib/actions/refreshdataaction.h"
#include "grlib/providers/stationoperatormarkdata.h"
#include "grlib/providers/stationwayobjectdata.h"
#include "grlib/tests/actions/stationnetwork.h"
#include "grlib/tests/fixtures/dialogfakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace stationnetwork;

namespace
{

// Two points of the way carry this same text, FIRST_TWIN and SECOND_TWIN, so the label alone
// cannot tell which row was chosen.
const wchar_t TWIN_LABEL[] = L"Стр - Стрелка 1";

class StationObjectActionsTest : public VStationNetworkTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the provider below is built from its database,
        // transaction and data set.
        VStationNetworkTest::SetUp();
        marks = std::make_shared<VStationOperatorMarkData>(database, transaction, dataSet, L"9701");
        // The tests address marks by index, so a different count would make index 0 or 1 mean
        // another mark. A fatal failure here keeps GoogleTest from running the test body.
        ASSERT_EQ(marks->GetCount(), 2u);
    }

    // The mark at index 0 (9701, free) or 1 (9702, attached) becomes current.
    void SelectMark(std::size_t i) { marks->SetCurrentIndex(i); }

    // The defaults name the way on which both twins lie. Each call builds a new action, but the
    // mark provider and the dialog are shared, so an answer prepared on the dialog before Execute
    // reaches whichever action runs next.
    std::shared_ptr<VAttachStationObject> Attach(const std::wstring& station = L"123",
                                                 const std::wstring& park = L"Парк 1",
                                                 const std::wstring& way = L"5")
    {
        return std::make_shared<VAttachStationObject>(marks, database, transaction, dialog, station, park, way,
                                                      L"Привязать метку к объекту");
    }

    std::shared_ptr<VDetachStationObject> Detach()
    {
        return std::make_shared<VDetachStationObject>(marks, database, transaction, L"123", L"Парк 1",
                                                      L"Удалить привязки метки к объектам");
    }

    std::shared_ptr<VStationOperatorMarkData> marks;
    std::shared_ptr<VFakeSelectItemDialog> dialog = std::make_shared<VFakeSelectItemDialog>();
};

} // namespace

TEST_F(StationObjectActionsTest, TheListHoldsTheFreePointsOfTheWayOnly)
{
    SelectMark(0);
    // A cancelled dialog still records what it was shown, so the list can be checked while the
    // mark stays without attachments.
    dialog->Cancel();
    Attach()->Execute();
    ASSERT_EQ(dialog->shown.size(), 1u);
    EXPECT_EQ(dialog->shown[0].title, L"Выбор объекта привязки");
    EXPECT_EQ(dialog->shown[0].message, L"Путь - Объект - Номер");
    // 9714 is attached to the trip's other mark, 9715 lies on way "5/1", 9716 in another park;
    // 9713 is attached on another trip only.
    EXPECT_EQ(dialog->shown[0].items, (std::vector<std::wstring>{TWIN_LABEL, TWIN_LABEL, L"Св - Н'2"}));
    EXPECT_TRUE(Attachments(FREE_MARK).empty());
}

TEST_F(StationObjectActionsTest, EveryTextSelectsExactlyItsOwnRows)
{
    SelectMark(0);
    struct Case
    {
        std::wstring station;
        std::wstring park;
        std::wstring way;
        std::vector<std::wstring> items;
    };
    // Rows one and two show that way "5/1" is told apart from "5" and that quotes in a park name
    // match literally. The next three mix known stations and parks with texts that do not belong
    // together. The last two contain quotes and an OR condition that must be compared as plain
    // text: the lists stay empty because no park or way has such a name.
    const Case cases[] = {
        {L"123", L"Парк 1", L"5/1", {L"Стр - Стрелка 5"}},
        {L"456", L"Парк 'К'", L"5", {L"Стр - Стрелка 9"}},
        {L"123", L"Парк 'К'", L"5", {}},
        {L"456", L"Парк 1", L"5", {}},
        {L"123", L"Парк 2", L"5", {}},
        {L"123", L"Парк 1' OR '1'='1", L"5", {}},
        {L"123", L"Парк 1", L"5' OR '1'='1", {}},
    };
    for (const Case& c : cases)
    {
        // The fake keeps its records between calls; without the clearing, shown[0] would still be
        // the list of the first case.
        dialog->shown.clear();
        dialog->Cancel();
        Attach(c.station, c.park, c.way)->Execute();
        ASSERT_EQ(dialog->shown.size(), 1u);
        EXPECT_EQ(dialog->shown[0].items, c.items) << WStringToUtf8(c.park + L" / " + c.way);
    }
    EXPECT_TRUE(Attachments(FREE_MARK).empty());
}

TEST_F(StationObjectActionsTest, TheChosenOfTwoEqualLabelsIsThePointAttached)
{
    // Both places are tried, the second one first. The detach at the start of each pass frees the
    // twin taken by the pass before, so the two equal labels are both in the list again; in the
    // first pass it has nothing to remove.
    for (const std::size_t place : {1u, 0u})
    {
        SelectMark(0);
        Detach()->Execute();
        dialog->ChooseIndex(place);
        Attach()->Execute();
        // Place 1 must give SECOND_TWIN and place 0 FIRST_TWIN: the action has to keep the
        // position chosen, as a search by label would find the same twin twice.
        EXPECT_EQ(Attachments(FREE_MARK), std::vector<std::int64_t>{place == 0 ? FIRST_TWIN : SECOND_TWIN});
    }
}

TEST_F(StationObjectActionsTest, TheRowLivesInTheChartsTransactionUntilItCommits)
{
    SelectMark(0);
    dialog->ChooseText(L"Св - Н'2");
    Attach()->Execute();
    EXPECT_EQ(Attachments(FREE_MARK), std::vector<std::int64_t>{9713});

    // A second transaction, open beside the chart's one, must not see the row before the commit.
    VIBTransaction other;
    database->StartTransaction(other);
    EXPECT_TRUE(Attachments(FREE_MARK, &other).empty());
    database->Rollback(other);

    database->Commit(*transaction);
    // Started anew after the commit, so that the result does not depend on what an older
    // transaction may still see.
    database->StartTransaction(other);
    EXPECT_EQ(Attachments(FREE_MARK, &other), std::vector<std::int64_t>{9713});
    database->Rollback(other);
}

TEST_F(StationObjectActionsTest, TheGroupShowsTheNewAttachmentAtOnce)
{
    auto objects = std::make_shared<VStationWayObjectData>(database, transaction, dataSet, true, L"-1,0,1");
    const std::size_t before = objects->GetCount();
    // One refresh action serves both groups. It is added after the attach or detach, so the
    // objects are read again when the row has already been written or deleted.
    auto refresh = std::make_shared<VRefreshDataAction>(objects, L"Обновить отображение объектов");
    VGroupAction attach(L"Привязать метку к объекту");
    attach.Add(Attach());
    attach.Add(refresh);
    VGroupAction detach(L"Удалить привязки метки к объектам");
    detach.Add(Detach());
    detach.Add(refresh);

    // No current mark, or the provider switched off: neither entry.
    EXPECT_FALSE(attach.IsEnabled());
    EXPECT_FALSE(detach.IsEnabled());
    SelectMark(0);
    marks->SetActive(false);
    EXPECT_FALSE(attach.IsEnabled());
    EXPECT_FALSE(detach.IsEnabled());
    marks->SetActive(true);
    EXPECT_TRUE(attach.IsEnabled());
    EXPECT_TRUE(detach.IsEnabled());

    dialog->ChooseIndex(0);
    attach.Execute();
    ASSERT_EQ(objects->GetCount(), before + 1);
    std::size_t at300 = 0;
    for (std::size_t i = 0; i < objects->GetCount(); ++i)
        at300 += objects->GetX(i) == 300 ? 1 : 0;
    // Exactly one object at X 300 shows that the new attachment appears at its place and is not
    // listed twice; the count alone would not show where it went.
    EXPECT_EQ(at300, 1u);

    detach.Execute();
    EXPECT_EQ(objects->GetCount(), before);
}

TEST_F(StationObjectActionsTest, DetachRemovesEveryAttachmentOfTheMarkOnly)
{
    SelectMark(0);
    // A mark without attachments: nothing to delete, no error.
    Detach()->Execute();
    // Each attached point leaves the list: the first place is the next twin.
    for (int i = 0; i < 2; ++i)
    {
        dialog->ChooseIndex(0);
        Attach()->Execute();
    }
    EXPECT_EQ(Attachments(FREE_MARK), (std::vector<std::int64_t>{FIRST_TWIN, SECOND_TWIN}));
    Detach()->Execute();
    EXPECT_TRUE(Attachments(FREE_MARK).empty());
    // The other mark has its own attachment, which a delete not limited to the current mark would
    // take away as well.
    EXPECT_EQ(Attachments(ATTACHED_MARK), std::vector<std::int64_t>{9714});
}

TEST_F(StationObjectActionsTest, APointRemovedSinceTheListIsReportedAndNothingWritten)
{
    // The list is read, then another session deletes the point before the user confirms.
    class VRemovingDialog : public VFakeSelectItemDialog
    {
    public:
        std::function<void()> meanwhile;
        bool Show(const std::wstring& title, const std::wstring& message) override
        {
            meanwhile();
            return VFakeSelectItemDialog::Show(title, message);
        }
    };
    auto removing = std::make_shared<VRemovingDialog>();
    // The deletion runs in the transaction that the action itself uses, so the action can find the
    // row missing without a commit.
    removing->meanwhile = [this] {
        database->ExecuteWithParams(*transaction, "delete from STW_POINT_TO_OBJECT where ID = ?",
                                    {VIBField::FromInt64(FIRST_TWIN)});
    };
    removing->ChooseIndex(0);
    SelectMark(0);
    VAttachStationObject attach(marks, database, transaction, removing, L"123", L"Парк 1", L"5", L"Привязать");
    try
    {
        attach.Execute();
        ADD_FAILURE() << "a removed point was attached";
    }
    catch (const VException& e)
    {
        // The message says that the point was removed and the details carry its label, so the user
        // can tell which entry of the list it was.
        EXPECT_NE(e.GetMessage().find(L"удален"), std::wstring::npos) << WStringToUtf8(e.GetMessage());
        EXPECT_EQ(e.GetDetails(), TWIN_LABEL);
    }
    EXPECT_TRUE(Attachments(FREE_MARK).empty());
}

TEST_F(StationObjectActionsTest, MissingObjectsAreRefused)
{
    // Accepts a std::runtime_error whose text begins with "Null pointer ["; rfind with position 0
    // is a prefix test, which leaves the rest of the message free. A call that returns normally is
    // a failure too.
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
    expectNullPointer(
        [&] { VAttachStationObject(nullptr, database, transaction, dialog, L"123", L"Парк 1", L"5", L"А"); },
        "attach without marks");
    expectNullPointer([&] { VDetachStationObject(nullptr, database, transaction, L"123", L"Парк 1", L"Д"); },
                      "detach without marks");
    SelectMark(0);
    // A missing dialog is accepted by the constructor and reported by Execute, whereas missing
    // marks are already refused on construction, as the two calls above show.
    VAttachStationObject noDialog(marks, database, transaction, nullptr, L"123", L"Парк 1", L"5", L"А");
    expectNullPointer([&] { noDialog.Execute(); }, "attach without a dialog");
    EXPECT_TRUE(Attachments(FREE_MARK).empty());
}
