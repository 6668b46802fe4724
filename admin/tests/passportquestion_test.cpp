/*
 * Puts AskPassportQuestion through a table of prepared answers and checks the reply together with
 * the single box that was shown. The recorder stands in for the user, so each row pairs the button
 * and tick it gives with the answer and remember flag that must come back.
 */
#include "admin/passportquestion.h"

#include "uilib/tests/fixtures/richmessageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

namespace {

struct VPassportCase
{
    bool offerRemember;
    VRichAnswer pressed;
    VPassportAnswer answer;
    // True only if the box was offered, ticked and the answer was not cancel: {wxCANCEL, true}
    // still gives false.
    bool remember;
};

TEST(PassportQuestionTest, TheAnswersAndTheCheckBox)
{
    const VPassportCase cases[] = {
        {true, {wxYES, true}, VPassportAnswer::CONTINUE, true},
        {true, {wxYES, false}, VPassportAnswer::CONTINUE, false},
        {true, {wxNO, true}, VPassportAnswer::SKIP, true},
        {true, {wxCANCEL, true}, VPassportAnswer::STOP, false},
        // Without the box nothing is remembered, whatever the answer says of it.
        {false, {wxYES, true}, VPassportAnswer::CONTINUE, false},
        {false, {wxNO, true}, VPassportAnswer::SKIP, false},
        {false, {wxCANCEL, false}, VPassportAnswer::STOP, false},
    };
    for (const VPassportCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.offerRemember << " " << test.pressed.button);
        // Must exist before the question is asked; a new one per row keeps the count of one below
        // to this row alone.
        VRichMessageBoxRecorder questions({test.pressed});
        const VPassportReply reply = AskPassportQuestion(L"Нет кривых", test.offerRemember, nullptr);
        EXPECT_EQ(reply.answer, test.answer);
        EXPECT_EQ(reply.remember, test.remember);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        const VRichMessageBox& asked = questions.GetQuestions()[0];
        EXPECT_EQ(asked.text, L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.");
        EXPECT_EQ(asked.caption, L"Внимание!");
        EXPECT_EQ(asked.style, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
        EXPECT_EQ(asked.detailedText, L"Нет кривых");
        EXPECT_EQ(asked.yesLabel, L"Продолжить");
        EXPECT_EQ(asked.noLabel, L"Пропустить");
        EXPECT_EQ(asked.cancelLabel, L"Прервать");
        EXPECT_EQ(asked.checkBoxText, test.offerRemember ? L"Больше не спрашивать." : L"");
        // An offered box starts ticked.
        EXPECT_EQ(asked.checked, test.offerRemember);
    }
}

} // namespace
