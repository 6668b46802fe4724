/*
 * Runs the overstep correction dialog in a real modal loop and checks what it shows, takes and
 * returns. A test builds the dialog over the fixture's way and channels; RunSteps opens it and
 * queues one step per showing, and the steps type, choose and press through the helpers. The
 * panels and the dialog's own overstep are read after the loop ends. The dialogs are made with new
 * and end in Destroy, so what is read from them is read before that. An overstep handed in is
 * compared afterwards to show that edits stay in the dialog's copy.
 */
#include "uilib/corrections/ovrinfodialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/controls/screenbox.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/corrections/placingchannels.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using Dialog = VOverstepCorrectionControl::OvrInfoDialog;

// Gives the stored form of an overstep as a string, so that two states compare with one ==: the
// overstep is saved into an empty VMultiData, which is serialized into a block whose bytes are
// copied out. Fields that a test does not read one by one are compared too, as far as Save writes
// them.
std::string StoredBytes(const VOverstepAnalysis& overstep)
{
    VMultiData store;
    overstep.Save(store, 0, L"ovr");
    VDataBlock block;
    // EXPECT and not ASSERT: gtest's ASSERT returns without a value, which a function returning a
    // string cannot do.
    EXPECT_TRUE(store.Serialize(block, 1, 0));
    // The size is passed because the bytes may hold zeros, where a string built from the pointer
    // alone would end.
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize());
}

// Types into a text field as the user does: the field's text event follows.
void Type(VScreenBox& panel, std::size_t field, const wxString& text)
{
    // SetValue sends wxEVT_TEXT; ChangeValue would put in the same text without the event.
    panel.GetField(field)->GetTextCtrl()->SetValue(text);
}

// Picks a list entry as the user does: the list's choice event follows.
void Choose(VScreenBox& panel, std::size_t field, int selection)
{
    wxComboBox* combo = panel.GetField(field)->GetComboBox();
    // SetSelection sends no event in wxWidgets, so the choice event is built by hand below. It
    // comes after the selection, so that a handler finds the control and the event in agreement.
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(selection);
    combo->ProcessWindowEvent(event);
}

// The same for a radio box, which the tests get from the dialog itself and not from a field of a
// panel.
void Choose(wxRadioBox& box, int selection)
{
    box.SetSelection(selection);
    wxCommandEvent event(wxEVT_RADIOBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(selection);
    box.ProcessWindowEvent(event);
}

// The way of the situation tests (kms 12 to 14 over [0, 3000), speeds 120/80, 160/90, 60/60)
// and a trip over it with a frame a metre: DPP 5000 + i, GPS 55 + i/1000, 37 + i/1000, i/10.
class OvrInfoDialogTest : public testing::Test, protected VPlacingChannels
{
protected:
    // 3000 matches the way's [0, 3000) at a frame a metre: the place at 1300 m has DPP 6300.
    OvrInfoDialogTest() : VPlacingChannels(3000), aprinfo(VSituationTestWay::Make()) {}

    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // gtest calls TearDown even when SetUp failed or skipped, so there may be no application.
        // Destroy puts a top-level window on a list for later deletion, and at this point the
        // fixture's aprinfo and channels still exist.
        if (wxTheApp)
            FlushWindows();
    }

    // An overstep typed in by hand: a gauge widening of degree 2 at km 13 m 300 over [1298, 1302],
    // with a comment and a restriction to 60/40 under the set speeds 160/90.
    static boost::shared_ptr<VOverstepAnalysis> Inserted()
    {
        auto overstep = boost::make_shared<VOverstepAnalysis>();
        overstep->SetType(1);
        overstep->SetDegree(2);
        overstep->SetValue(8);
        overstep->SetNorma(1520);
        overstep->SetLength(4);
        overstep->SetPenalty(25);
        // Km 13 starts at 1000 m, so its metre 300 is 1300 m, and the rest agrees with the
        // channels there: length 4 gives 1300 - 2 to 1300 + 2, DPP 5000 + 1300, latitude 55 + 1.3,
        // longitude 37 + 1.3, altitude 1300 / 10.
        overstep->SetCoordinates(VWayCoord(13, 300), 1300);
        overstep->SetExtent(1298, 1302);
        overstep->SetCentrePoint(6300, 56.3, 38.3, 130);
        overstep->SetSpeeds(VSpeeds(160, 90));
        overstep->SetRestriction(VSpeeds(60, 40));
        overstep->SetComment(L"вставлено вручную");
        // The reason and the point are stored one above their places in the radio boxes: 2 and 3
        // here are selections 1 and 2.
        overstep->SetCorrection(CORRECTION_INSERT, 2, 3);
        overstep->RecomputeHash();
        return overstep;
    }

    // A dialog over an existing overstep, opened by the tests as a change and also as an
    // insertion. It has no parent that would delete it, so the caller ends it with Destroy. An
    // insertion from nothing uses the constructor that takes no overstep.
    Dialog* MakeChange(const boost::shared_ptr<VOverstepAnalysis>& overstep, int kind)
    {
        return new Dialog(nullptr, aprinfo, absCoord, dpp, latitude, longitude, altitude, overstep, kind);
    }

    // Runs the dialog modally; each time it is shown, the next of the steps runs in its loop.
    static int RunSteps(Dialog& dialog, const std::vector<std::function<void()>>& steps)
    {
        std::size_t shown = 0;
        dialog.Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
            event.Skip();
            // Hiding sends the same event with IsShown false and uses up no step. CallAfter puts
            // the step off until the modal loop runs, since a step that presses OK or Cancel must
            // find the dialog already modal.
            if (event.IsShown() && shown < steps.size())
                wxTheApp->CallAfter(steps[shown++]);
        });
        const int result = ShowModalWithin(dialog);
        // Catches a dialog that was not shown again: with two steps and one showing, shown stays
        // 1.
        EXPECT_EQ(shown, steps.size());
        return result;
    }

    const VAprinfo aprinfo;
};

} // namespace

// The constructor has already filled the fields, so they are compared before the dialog is shown;
// the showing serves the picture alone.
TEST_F(OvrInfoDialogTest, TheChangeFormShowsTheOverstep)
{
    const auto inserted = Inserted();
    Dialog* dialog = MakeChange(inserted, CORRECTION_CHANGE);
    EXPECT_EQ(dialog->GetTitle(), L"Корректировка отступлений :: Изменение параметров отступления");
    VScreenBox& place = *dialog->GetPlacePanel();
    VScreenBox& values = *dialog->GetValuePanel();
    VScreenBox& speeds = *dialog->GetSpeedPanel();
    // The place panel holds km, metre, type and degree. The degree list's index equals the degree,
    // so degree 2 is entry 2, unlike the radio boxes, whose entry 0 stands for a stored 1.
    EXPECT_EQ(place.GetText(0), L"13");
    EXPECT_EQ(place.GetText(1), L"300");
    EXPECT_EQ(place.GetField(2)->GetComboBox()->GetStringSelection(), L"Уш ");
    EXPECT_EQ(place.GetField(2)->GetComboBox()->GetCount(), 61u);
    EXPECT_EQ(place.GetChoice(3), 2);
    EXPECT_EQ(values.GetText(0), inserted->GetValueText());
    EXPECT_EQ(values.GetText(1), L"1520");
    EXPECT_EQ(values.GetText(2), inserted->GetLengthText());
    EXPECT_EQ(values.GetText(3), L"25");
    EXPECT_EQ(speeds.GetText(0), inserted->GetSpeedsText());
    EXPECT_FALSE(speeds.GetField(0)->GetTextCtrl()->IsEditable());
    EXPECT_EQ(speeds.GetText(1), inserted->GetRestrictionText());
    EXPECT_EQ(speeds.GetText(2), L"вставлено вручную");
    EXPECT_EQ(dialog->GetReasonBox()->GetString(1), L"Отсечка записи ширины колеи [ОТЗ]");
    EXPECT_EQ(dialog->GetPointBox()->GetString(3), L"нарушение технологии");
    EXPECT_EQ(dialog->GetPointBox()->GetLabel(), L"Причина корректировки по 1378/p");
    EXPECT_EQ(dialog->GetReasonSelection(), 1);
    EXPECT_EQ(dialog->GetPointSelection(), 2);

    VTestPicture picture;
    const int result = RunSteps(*dialog, {[&] {
                                    // A failed ASSERT leaves this lambda alone: the grab and the
                                    // Cancel press are skipped, but the test body goes on once the
                                    // modal call returns.
                                    ASSERT_TRUE(WaitForPainted(*dialog));
                                    picture = GrabPainted(*dialog);
                                    Press(*dialog, Dialog::ID_CANCEL);
                                }});
    EXPECT_EQ(result, Dialog::ID_CANCEL);
    EXPECT_TRUE(MatchesGolden(picture, UiGolden("ovrinfodialog.png"), TEXT_PICTURE));
    dialog->Destroy();
}

// An insertion starts with empty fields and no choice (-1) in the lists, while both radio boxes
// start at their first entry. Valid input is confirmed in a single showing and without a message.
TEST_F(OvrInfoDialogTest, AnInsertionTypedInIsConfirmed)
{
    const VMessageBoxRecorder boxes;
    Dialog* dialog = new Dialog(nullptr, aprinfo, absCoord, dpp, latitude, longitude, altitude, CORRECTION_INSERT);
    EXPECT_EQ(dialog->GetTitle(), L"Корректировка отступлений :: Вставка");
    VScreenBox& place = *dialog->GetPlacePanel();
    VScreenBox& values = *dialog->GetValuePanel();
    EXPECT_EQ(place.GetText(0), L"");
    EXPECT_EQ(place.GetChoice(2), -1);
    EXPECT_EQ(place.GetChoice(3), -1);
    EXPECT_EQ(dialog->GetReasonSelection(), 0);
    EXPECT_EQ(dialog->GetPointSelection(), 0);

    const int result = RunSteps(*dialog, {[&] {
        Type(place, 0, L"12");
        Type(place, 1, L"500");
        Choose(place, 2, place.GetField(2)->GetComboBox()->FindString(L"Суж "));
        Choose(place, 3, 3);
        Type(values, 0, L"-9");
        Type(values, 1, L"1520");
        Type(values, 2, L"12");
        Type(values, 3, L"50");
        Choose(*dialog->GetReasonBox(), 3);
        Press(*dialog, Dialog::ID_OK);
    }});
    EXPECT_EQ(result, Dialog::ID_OK);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const VOverstepAnalysis& overstep = *dialog->GetOverstep();
    EXPECT_EQ(overstep.GetType(), 2u);
    EXPECT_EQ(overstep.GetDegree(), 3u);
    // Km 12 starts at 0, so 12 km 500 m is 500 m: DPP 5000 + 500, the speeds 120/80 of that km,
    // and the typed length 12 laid 6 m to either side, 494 to 506.
    EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), 500);
    EXPECT_EQ(overstep.GetDpp(), 5500u);
    EXPECT_DOUBLE_EQ(overstep.GetStart(), 494);
    EXPECT_DOUBLE_EQ(overstep.GetEnd(), 506);
    EXPECT_DOUBLE_EQ(overstep.GetValue(), -9);
    EXPECT_EQ(overstep.GetPenalty(), 50);
    EXPECT_EQ(overstep.GetAmount(), 3);
    EXPECT_EQ(overstep.GetSpeeds(), VSpeeds(120, 80));
    EXPECT_EQ(overstep.GetCorrectionKind(), CORRECTION_INSERT);
    // Entry 3 was chosen and is stored as 4; the untouched point box at entry 0 is stored as 1.
    EXPECT_EQ(overstep.GetCorrectionReason(), 4);
    EXPECT_EQ(overstep.GetCorrectionPoint(), 1);
    EXPECT_EQ(dialog->GetReasonSelection(), 3);
    // The order speeds field shows the speeds placed.
    EXPECT_EQ(dialog->GetSpeedPanel()->GetText(0), overstep.GetSpeedsText());
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(overstep.GetSpeedsText().empty());
    dialog->Destroy();
}

// Confirming an untouched form ends with ID_CANCEL, so a caller that tests the result sees no
// edit. The message is a plain one, without the error icon.
TEST_F(OvrInfoDialogTest, OkWithoutEditsIsACancel)
{
    const VMessageBoxRecorder boxes;
    Dialog* dialog = MakeChange(Inserted(), CORRECTION_CHANGE);
    EXPECT_EQ(RunSteps(*dialog, {[&] { Press(*dialog, Dialog::ID_OK); }}), Dialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"No changes, canceled");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxICON_ERROR, 0);
    dialog->Destroy();
}

// An inserted overstep edited, a check failed and the order speeds updated, then cancelled: the
// overstep given is as it was, byte for byte in its stored form.
TEST_F(OvrInfoDialogTest, CancelAfterAFailedCheckLeavesTheOverstepAsItWas)
{
    const VMessageBoxRecorder boxes;
    const auto inserted = Inserted();
    const std::string before = StoredBytes(*inserted);
    Dialog* dialog = MakeChange(inserted, CORRECTION_INSERT);
    VScreenBox& place = *dialog->GetPlacePanel();
    VScreenBox& values = *dialog->GetValuePanel();
    std::wstring orderAfterUpdate;
    const int result = RunSteps(*dialog, {[&] {
                                              // The metre field keeps its 300, so the typed place
                                              // is 14 km 300 m. The length below is not a number,
                                              // and OK is refused because of it.
                                              Type(place, 0, L"14");
                                              Type(values, 0, L"30");
                                              Type(values, 2, L"длинное");
                                              Press(*dialog, Dialog::ID_OK);
                                          },
                                          [&] {
                                              // Shown again with the input as typed.
                                              EXPECT_EQ(values.GetText(2), L"длинное");
                                              // The update leaves the dialog open, so the order
                                              // speeds are read and Cancel is pressed within the
                                              // same showing.
                                              Press(*dialog, Dialog::ID_UPDATE_SPEEDS);
                                              orderAfterUpdate = dialog->GetSpeedPanel()->GetText(0).ToStdWstring();
                                              Press(*dialog, Dialog::ID_CANCEL);
                                          }});
    EXPECT_EQ(result, Dialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Некорректное значение длины отступления");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
    // The copy took the values; the update placed it at km 14 (60/60).
    EXPECT_DOUBLE_EQ(dialog->GetOverstep()->GetValue(), 30);
    // The overstep handed in lies at km 13 under 160/90, so 60/60 can come from the typed km
    // alone.
    EXPECT_EQ(dialog->GetOverstep()->GetSpeeds(), VSpeeds(60, 60));
    EXPECT_EQ(orderAfterUpdate, dialog->GetOverstep()->GetSpeedsText());
    EXPECT_NE(orderAfterUpdate, inserted->GetSpeedsText());

    EXPECT_EQ(StoredBytes(*inserted), before);
    EXPECT_DOUBLE_EQ(inserted->GetValue(), 8);
    EXPECT_EQ(inserted->GetWayCoord(), VWayCoord(13, 300));
    dialog->Destroy();
}

// Only the fields edited are applied: a corrected value and the reason chosen, the rest as stored.
TEST_F(OvrInfoDialogTest, OnlyTheEditedFieldsAreApplied)
{
    const VMessageBoxRecorder boxes;
    const auto inserted = Inserted();
    Dialog* dialog = MakeChange(inserted, CORRECTION_CHANGE);
    VScreenBox& values = *dialog->GetValuePanel();
    const int result = RunSteps(*dialog, {[&] {
        Type(values, 0, L"11");
        Choose(*dialog->GetPointBox(), 1);
        Press(*dialog, Dialog::ID_OK);
    }});
    EXPECT_EQ(result, Dialog::ID_OK);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    const VOverstepAnalysis& edited = *dialog->GetOverstep();
    EXPECT_DOUBLE_EQ(edited.GetValue(), 11);
    // The kind becomes a change although the overstep handed in was an insertion. The untouched
    // reason stays 2; the point chosen, entry 1, is stored as 2.
    EXPECT_EQ(edited.GetCorrectionKind(), CORRECTION_CHANGE);
    EXPECT_EQ(edited.GetCorrectionReason(), 2);
    EXPECT_EQ(edited.GetCorrectionPoint(), 2);
    // The place was not typed, so the overstep is not placed anew and keeps its centre and extent.
    EXPECT_EQ(edited.GetDpp(), 6300u);
    EXPECT_DOUBLE_EQ(edited.GetStart(), 1298);
    EXPECT_EQ(edited.GetRestriction(), VSpeeds(60, 40));
    EXPECT_EQ(edited.GetComment(), L"вставлено вручную");
    // The hash stays that of the overstep handed in although the value went from 8 to 11, so the
    // edited one can still be matched to it.
    EXPECT_EQ(edited.GetHash(), inserted->GetHash());
    EXPECT_DOUBLE_EQ(inserted->GetValue(), 8);
    EXPECT_EQ(values.GetText(0), L"11");
    dialog->Destroy();
}

// The speed update places the overstep at the typed coordinate and shows its order speeds; without
// a coordinate it says so and changes nothing.
TEST_F(OvrInfoDialogTest, TheSpeedUpdateShowsTheOrderSpeedsOfTheTypedPlace)
{
    const VMessageBoxRecorder boxes;
    Dialog* dialog = new Dialog(nullptr, aprinfo, absCoord, dpp, latitude, longitude, altitude, CORRECTION_INSERT);
    VScreenBox& place = *dialog->GetPlacePanel();
    std::wstring orderWithout;
    const int result = RunSteps(*dialog, {[&] {
        // Neither km nor metre is typed yet. The speeds field is copied right after, before the
        // second update fills it.
        Press(*dialog, Dialog::ID_UPDATE_SPEEDS);
        orderWithout = dialog->GetSpeedPanel()->GetText(0).ToStdWstring();
        Type(place, 0, L"12");
        Type(place, 1, L"100");
        Press(*dialog, Dialog::ID_UPDATE_SPEEDS);
        Press(*dialog, Dialog::ID_CANCEL);
    }});
    EXPECT_EQ(result, Dialog::ID_CANCEL);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не указана координата отступления");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(orderWithout, L"");
    // 12 km 100 m is 100 m: the speeds of km 12 and DPP 5000 + 100. Cancel does not undo this in
    // the dialog's own overstep; it is the result that tells the caller to drop it.
    EXPECT_EQ(dialog->GetOverstep()->GetSpeeds(), VSpeeds(120, 80));
    EXPECT_EQ(dialog->GetOverstep()->GetDpp(), 5100u);
    EXPECT_EQ(dialog->GetSpeedPanel()->GetText(0), dialog->GetOverstep()->GetSpeedsText());
    dialog->Destroy();
}
