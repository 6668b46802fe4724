#include "uilib/corrections/correctioncommands.h"

#include "calclib/oversteps/overstepanalysislist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/storedoversteps.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <wx/defs.h>

#include <algorithm>

namespace {

using VEntry = VOverstepAnalysisList::VEntry;

// The stored form of the overstep as the trip file keeps it.
std::string StoredBytes(const VOverstepAnalysis& overstep)
{
    VMultiData store;
    overstep.Save(store, 0, L"");
    VDataBlock block;
    EXPECT_TRUE(store.Serialize(block, 210, OVRS3));
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
}

// What a dialog was asked.
struct VAsked
{
    boost::shared_ptr<VOverstepAnalysis> overstep;
    int kind = 0;
};

// Five gauge oversteps of degree 2, 100 m apart.
VOverstepAnalysisList FiveOversteps()
{
    std::vector<VStoredOverstepSpec> specs;
    for (int i = 0; i < 5; ++i)
    {
        VStoredOverstepSpec spec;
        spec.coordinate = 100.0 * (i + 1);
        spec.way = VWayCoord(1, static_cast<float>(spec.coordinate));
        spec.value = 10 + i;
        specs.push_back(spec);
    }
    return MakeStoredOverstepList(specs);
}

class CorrectionCommandsTest : public testing::Test
{
protected:

    // Answers the reason dialog with the selections (-1: cancel).
    void AnswerReasons(int reason, int point)
    {
        corrections.SetReasonDialog([this, reason, point](const boost::shared_ptr<VOverstepAnalysis>& o, int kind) {
            reasonAsks.push_back({o, kind});
            return VReasonAnswer{reason >= 0, reason, point};
        });
    }

    // Answers the editor: edit changes the overstep it gets (a new one for an insertion), then
    // the answer is OK with the selections or a cancel.
    void AnswerEditor(bool ok, const std::function<void(VOverstepAnalysis&)>& edit, int reason = 0, int point = 0)
    {
        corrections.SetEditor([this, ok, edit, reason, point](const boost::shared_ptr<VOverstepAnalysis>& o, int kind) {
            editorAsks.push_back({o, kind});
            const auto edited = o ? o : boost::make_shared<VOverstepAnalysis>();
            edit(*edited);
            return VEditorAnswer{ok, edited, reason, point};
        });
    }

    // An inserted overstep at 250 m as the editor leaves it.
    static void TypeIn(VOverstepAnalysis& overstep)
    {
        overstep.SetCoordinates(VWayCoord(1, 250), 250);
        overstep.SetType(1);
        overstep.SetDegree(3);
        overstep.SetValue(30);
        overstep.RecomputeHash();
        overstep.SetCorrection(2, 1, 1);
        overstep.SetEdited();
        overstep.SetModified();
    }

    std::uint64_t Hash(std::size_t detectedIndex) const { return detected.at(detectedIndex)->GetHash(); }

    VOverstepAnalysisList list = FiveOversteps();
    const std::vector<VEntry> detected = list.GetEntries();
    VOverstepCorrections corrections{list};
    std::vector<VAsked> reasonAsks;
    std::vector<VAsked> editorAsks;
    VMessageBoxRecorder boxes{wxYES};
};

} // namespace

TEST(CorrectionAnswersTest, ChoiceCodesTitleAndLogLine)
{
    const std::pair<int, int> codes[] = {{-1, 0}, {0, 1}, {3, 4}, {4, 0}};
    for (const auto& [selection, code] : codes)
        EXPECT_EQ(CorrectionChoiceCode(selection), code) << selection;
    EXPECT_EQ(SingleOpDialogTitle(1), L"Корректировка отступлений :: Удаление");
    EXPECT_EQ(SingleOpDialogTitle(4), L"Корректировка отступлений :: Присвоение признака \"стрелка\"");

    VOverstepAnalysis overstep(MakeStoredOverstep(VStoredOverstepSpec{}));
    EXPECT_EQ(SingleOpLogLine(overstep), overstep.GetDescription() + L" [/нет корректировки]");
    overstep.SetCorrection(5, 3, 2);
    EXPECT_EQ(SingleOpLogLine(overstep),
              overstep.GetDescription() + L" [Подъем измерительных роликов [ПИР]/программный сбой]");
}

// The reason dialog's defaults (the fourth reason, the first point) delete the overstep: its
// original stays behind an excluded copy; clearing brings the original back uncorrected.
TEST_F(CorrectionCommandsTest, DeleteThenClear)
{
    AnswerReasons(3, 0);
    EXPECT_FALSE(corrections.IsChanged());
    corrections.Run(COMMAND_DELETE, {Hash(1)}, nullptr);
    ASSERT_EQ(reasonAsks.size(), 1u);
    EXPECT_EQ(reasonAsks[0].overstep, detected[1]);
    EXPECT_EQ(reasonAsks[0].kind, 1);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    const VEntry original = list.GetEntries()[1];
    const VEntry copy = list.GetEntries()[2];
    EXPECT_EQ(original, detected[1]);
    EXPECT_EQ(original->GetNumberInRow(), -1);
    EXPECT_FALSE(original->IsCorrected());
    EXPECT_EQ(copy->GetHash(), Hash(1));
    EXPECT_EQ(copy->GetNumberInRow(), 0);
    EXPECT_EQ(copy->GetCorrectionKind(), 1);
    EXPECT_EQ(copy->GetCorrectionReason(), 4);
    EXPECT_EQ(copy->GetCorrectionPoint(), 1);
    EXPECT_EQ(copy->GetExclReason(), L"Произведена коррекция");
    ASSERT_EQ(corrections.GetChangeLog().size(), 1u);
    // The text of the copy, which shows no degree now that it is excluded.
    EXPECT_EQ(corrections.GetChangeLog()[0],
              L"Произведена коррекция: " + copy->GetDescription() +
                  L" [Удаление/Решение руководителя смены [РПС]/аппаратный сбой]");
    EXPECT_TRUE(corrections.IsChanged());

    const VDebugLogCapture log;
    // Both rows of the group selected: it is cleared once.
    corrections.Run(COMMAND_CLEAR, {Hash(1), Hash(1)}, nullptr);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Удалить корректировку выделенных отступлений?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Вопрос");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(list.GetEntries(), detected);
    EXPECT_EQ(original->GetNumberInRow(), 0);
    EXPECT_FALSE(original->IsCorrected());
    EXPECT_FALSE(original->IsExcluded());
    ASSERT_EQ(corrections.GetChangeLog().size(), 2u);
    EXPECT_EQ(corrections.GetChangeLog()[1], L"Удалена коррекция: " + original->GetDescription());
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_DEBUG),
              std::vector<std::wstring>{L"Корректировка удалена: Удалена коррекция: " + original->GetDescription()});
    // The list is as loaded, but the session made corrections.
    EXPECT_TRUE(corrections.IsChanged());
}

// Three groups selected: one dialog, over the first selected row's overstep, then each group
// corrected in ascending hash order with its own line.
TEST_F(CorrectionCommandsTest, SeveralSelectedGroupsAreDeletedAtOnce)
{
    AnswerReasons(1, 2);
    corrections.Run(COMMAND_DELETE, {Hash(3), Hash(0), Hash(3), Hash(4)}, nullptr);
    ASSERT_EQ(reasonAsks.size(), 1u);
    EXPECT_EQ(reasonAsks[0].overstep, detected[3]);
    ASSERT_EQ(list.GetEntries().size(), 8u);
    std::vector<std::size_t> byHash = {0, 3, 4};
    std::sort(byHash.begin(), byHash.end(), [this](std::size_t a, std::size_t b) { return Hash(a) < Hash(b); });
    ASSERT_EQ(corrections.GetChangeLog().size(), 3u);
    for (std::size_t i = 0; i < byHash.size(); ++i)
    {
        const VEntry& original = detected[byHash[i]];
        EXPECT_EQ(original->GetNumberInRow(), -1);
        const std::vector<VEntry> group = list.FindByHash(original->GetHash());
        ASSERT_EQ(group.size(), 2u);
        EXPECT_EQ(corrections.GetChangeLog()[i],
                  L"Произведена коррекция: " + group[1]->GetDescription() +
                      L" [Удаление/Отсечка записи ширины колеи [ОТЗ]/внешнее воздействие]");
    }
    EXPECT_EQ(detected[1]->GetNumberInRow(), 0);
    EXPECT_EQ(detected[2]->GetNumberInRow(), 0);
}

TEST_F(CorrectionCommandsTest, SwitchMarksTakeTheirKinds)
{
    AnswerReasons(0, 3);
    corrections.Run(COMMAND_SET_SWITCH, {Hash(2)}, nullptr);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    const VEntry copy = list.GetEntries()[3];
    EXPECT_EQ(copy->GetCorrectionKind(), 4);
    EXPECT_EQ(copy->GetCorrectionReason(), 1);
    EXPECT_EQ(copy->GetCorrectionPoint(), 4);
    // A second correction of the group changes its copy.
    corrections.Run(COMMAND_CLEAR_SWITCH, {Hash(2)}, nullptr);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    EXPECT_EQ(copy->GetCorrectionKind(), 5);
    ASSERT_EQ(reasonAsks.size(), 2u);
    EXPECT_EQ(reasonAsks[1].kind, 5);
    EXPECT_EQ(reasonAsks[1].overstep, detected[2]);
    EXPECT_EQ(corrections.GetChangeLog().size(), 2u);
}

TEST_F(CorrectionCommandsTest, NothingSelectedOrCancelledChangesNothing)
{
    AnswerReasons(-1, -1);
    AnswerEditor(false, [](VOverstepAnalysis& o) { o.SetValue(99); });
    for (const int command : {COMMAND_DELETE, COMMAND_CHANGE, COMMAND_SET_SWITCH, COMMAND_CLEAR_SWITCH, COMMAND_CLEAR})
    {
        SCOPED_TRACE(command);
        boxes.Clear();
        corrections.Run(command, {}, nullptr);
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].text, L"Отступление не выбрано");
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_ERROR, wxICON_ERROR);
    }
    EXPECT_TRUE(reasonAsks.empty());
    EXPECT_TRUE(editorAsks.empty());

    boxes.Clear();
    boxes.SetAnswer(wxNO);
    for (const int command : {COMMAND_DELETE, COMMAND_CHANGE, COMMAND_SET_SWITCH, COMMAND_CLEAR_SWITCH, COMMAND_CLEAR,
                              COMMAND_INSERT})
        corrections.Run(command, {Hash(0)}, nullptr);
    EXPECT_EQ(reasonAsks.size(), 3u);
    EXPECT_EQ(editorAsks.size(), 2u);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(list.GetEntries(), detected);
    EXPECT_EQ(detected[0]->GetValue(), 10);
    EXPECT_TRUE(corrections.GetChangeLog().empty());
    EXPECT_FALSE(corrections.IsChanged());
}

// An insertion needs no selection: the editor's new overstep joins the list in its sorted place.
TEST_F(CorrectionCommandsTest, InsertAddsTheEditorsOverstep)
{
    AnswerEditor(true, TypeIn);
    corrections.Run(COMMAND_INSERT, {}, nullptr);
    ASSERT_EQ(editorAsks.size(), 1u);
    EXPECT_EQ(editorAsks[0].overstep, nullptr);
    EXPECT_EQ(editorAsks[0].kind, 2);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    const VEntry inserted = list.GetEntries()[2];
    EXPECT_EQ(inserted->GetValue(), 30);
    EXPECT_EQ(list.GetVisible().size(), 6u);
    ASSERT_EQ(corrections.GetChangeLog().size(), 1u);
    EXPECT_EQ(corrections.GetChangeLog()[0],
              inserted->GetDescription() + L" [Вставка/Сбой датчика стрелок [СДС]/аппаратный сбой]");
    EXPECT_TRUE(corrections.IsChanged());
}

// A detected overstep is changed on a copy, which joins the list behind the original as kind 3.
TEST_F(CorrectionCommandsTest, ChangeOfADetectedOverstepAddsACorrectedCopy)
{
    AnswerEditor(true, [](VOverstepAnalysis& o) { o.SetValue(25); }, 1, 2);
    corrections.Run(COMMAND_CHANGE, {Hash(2)}, nullptr);
    ASSERT_EQ(editorAsks.size(), 1u);
    EXPECT_NE(editorAsks[0].overstep, detected[2]);
    EXPECT_EQ(editorAsks[0].kind, 3);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    EXPECT_EQ(list.GetEntries()[2], detected[2]);
    EXPECT_EQ(detected[2]->GetNumberInRow(), -1);
    EXPECT_EQ(detected[2]->GetValue(), 12);
    const VEntry copy = list.GetEntries()[3];
    EXPECT_EQ(copy, editorAsks[0].overstep);
    EXPECT_EQ(copy->GetHash(), Hash(2));
    EXPECT_EQ(copy->GetValue(), 25);
    EXPECT_EQ(copy->GetNumberInRow(), 0);
    EXPECT_EQ(copy->GetCorrectionKind(), 3);
    EXPECT_EQ(copy->GetCorrectionReason(), 2);
    EXPECT_EQ(copy->GetCorrectionPoint(), 3);
    EXPECT_TRUE(copy->IsEdited());
    EXPECT_TRUE(copy->IsModified());
    ASSERT_EQ(corrections.GetChangeLog().size(), 1u);
    EXPECT_EQ(corrections.GetChangeLog()[0],
              copy->GetDescription() + L" [Изменение параметров отступления/Отсечка записи ширины колеи [ОТЗ]/"
                                       L"внешнее воздействие]");

    // The group changed again: the copy's own copy takes its place, the original stays behind.
    AnswerEditor(true, [](VOverstepAnalysis& o) { o.SetValue(26); }, 3, 0);
    corrections.Run(COMMAND_CHANGE, {Hash(2)}, nullptr);
    ASSERT_EQ(editorAsks.size(), 2u);
    EXPECT_NE(editorAsks[1].overstep, copy);
    EXPECT_EQ(editorAsks[1].kind, 3);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    EXPECT_EQ(list.GetEntries()[2], detected[2]);
    EXPECT_EQ(list.GetEntries()[3], editorAsks[1].overstep);
    EXPECT_EQ(list.GetEntries()[3]->GetValue(), 26);
    EXPECT_EQ(list.GetEntries()[3]->GetCorrectionReason(), 4);
    EXPECT_EQ(copy->GetValue(), 25);
    EXPECT_EQ(detected[2]->GetNumberInRow(), -1);
}

// An inserted overstep is changed on a copy that takes its place as kind 2; a cancelled edit
// leaves the member as it was stored, whatever the editor wrote into its copy.
TEST_F(CorrectionCommandsTest, ChangeOfAnInsertedOverstepKeepsItsPlace)
{
    AnswerEditor(true, TypeIn);
    corrections.Run(COMMAND_INSERT, {}, nullptr);
    const VEntry inserted = list.GetEntries()[2];
    const std::string stored = StoredBytes(*inserted);

    AnswerEditor(false, [](VOverstepAnalysis& o) {
        o.SetValue(77);
        o.SetCoordinates(VWayCoord(1, 900), 900);
    });
    corrections.Run(COMMAND_CHANGE, {inserted->GetHash()}, nullptr);
    ASSERT_EQ(editorAsks.size(), 2u);
    EXPECT_EQ(editorAsks[1].kind, 2);
    EXPECT_NE(editorAsks[1].overstep, inserted);
    EXPECT_EQ(list.GetEntries()[2], inserted);
    EXPECT_EQ(StoredBytes(*inserted), stored);
    EXPECT_EQ(corrections.GetChangeLog().size(), 1u);

    AnswerEditor(true, [](VOverstepAnalysis& o) { o.SetValue(31); }, 2, 1);
    corrections.Run(COMMAND_CHANGE, {inserted->GetHash()}, nullptr);
    ASSERT_EQ(list.GetEntries().size(), 6u);
    const VEntry changed = list.GetEntries()[2];
    EXPECT_EQ(changed, editorAsks[2].overstep);
    EXPECT_EQ(changed->GetValue(), 31);
    EXPECT_EQ(changed->GetHash(), inserted->GetHash());
    EXPECT_EQ(changed->GetNumberInRow(), 0);
    EXPECT_EQ(changed->GetCorrectionKind(), 2);
    EXPECT_EQ(changed->GetCorrectionReason(), 3);
    EXPECT_EQ(changed->GetCorrectionPoint(), 2);
    EXPECT_EQ(StoredBytes(*inserted), stored);
    EXPECT_EQ(corrections.GetChangeLog().size(), 2u);
}

// Clearing an inserted overstep keeps it as a plain current overstep; the session counts as
// changed though the list holds the same objects.
TEST_F(CorrectionCommandsTest, ClearingAnInsertedOverstepKeepsIt)
{
    const auto inserted = boost::make_shared<VOverstepAnalysis>();
    TypeIn(*inserted);
    list.Add(inserted);
    list.Sort();
    // A list holding a modified overstep counts as changed from the start; the same list read
    // again carries no marks.
    EXPECT_TRUE(VOverstepCorrections(list).IsChanged());
    const std::vector<VEntry> entries = list.GetEntries();
    VOverstepAnalysisList fresh;
    for (const VEntry& entry : entries)
        fresh.Add(boost::make_shared<VOverstepAnalysis>(*entry));
    VOverstepCorrections clean(fresh);
    EXPECT_FALSE(clean.IsChanged());
    const std::uint64_t hash = fresh.GetEntries()[2]->GetHash();
    clean.Run(COMMAND_CLEAR, {hash}, nullptr);
    ASSERT_EQ(fresh.GetEntries().size(), 6u);
    const VEntry plain = fresh.GetEntries()[2];
    EXPECT_EQ(plain->GetNumberInRow(), 0);
    EXPECT_FALSE(plain->IsCorrected());
    EXPECT_FALSE(plain->IsEdited());
    EXPECT_EQ(plain->GetValue(), 30);
    EXPECT_TRUE(clean.IsChanged());
}
