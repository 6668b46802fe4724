/*
 * Checks the text a tape prints in its header line and the plain list of lines used for other page
 * texts. The header provider builds its single line from public fields at each call, so the tests
 * change fields and read the line again. The text list keeps added lines until it is cleared.
 */
#include "grlib/tapes/liveheaderprovider.h"

#include "baselib/core/version.h"
#include "baselib/time/timelib.h"
#include "grlib/providers/textprovider.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The casts narrow the values to the 16-bit fields of VTime, so they must fit; the fields not set
// here keep their defaults.
VTime At(int day, int month, int year, int hour, int minute)
{
    VTime time;
    time.day = static_cast<uint16_t>(day);
    time.month = static_cast<uint16_t>(month);
    time.year = static_cast<uint16_t>(year);
    time.hour = static_cast<uint16_t>(hour);
    time.minute = static_cast<uint16_t>(minute);
    return time;
}

} // namespace

TEST(LiveHeaderProvider, HeaderLineOfEveryField)
{
    VLiveHeaderProvider header;
    header.vehicleVendor = L"Вектор";
    header.instructionText = L"УТН-436/р";
    header.vehicleModel = L"ЦНИИ-4";
    header.carNumber = L"123";
    header.chief = L"Иванов";
    header.aprinfoDateText = L"01.02.2024";
    header.roadName = L"Московская";
    header.kmTime = At(5, 1, 2024, 10, 7);
    header.coordSign = 1;
    header.motionSign = 1;
    header.tripTime = At(5, 1, 2024, 9, 30);
    header.rideKindText = L"Раб.";
    header.duplicate = true;

    EXPECT_EQ(header.GetCount(), 1u);
    EXPECT_EQ(header.GetLine(0), L"Вектор: ПО " + GetVersionWithDate() +
                                     L" (УТН-436/р) ЦНИИ-4: 123 (Иванов) (БПД от 01.02.2024) <Московская>"
                                     L"<05.01.2024 10:07><Прям><Вперед><01-2024 Раб.><Проезд:05.01.2024 09:30 "
                                     L"Дубликат>");
    // The index is not checked against the count: any line asked for here is the same header line.
    EXPECT_EQ(header.GetLine(5), header.GetLine(0));

    // Every call reads the fields as they stand.
    header.duplicate = false;
    // Of the signs tried, 1 gives "Прям", while 0 and -1 both give "Обр".
    header.coordSign = 0;
    header.motionSign = -1;
    const std::wstring line = header.GetLine(0);
    EXPECT_NE(line.find(L"<Обр><Назад>"), std::wstring::npos) << line;
    // The space after the trip time stays even when no duplicate mark follows it.
    EXPECT_TRUE(line.ends_with(L"<Проезд:05.01.2024 09:30 >")) << line;
    header.coordSign = -1;
    EXPECT_NE(header.GetLine(0).find(L"<Обр>"), std::wstring::npos);
}

TEST(LiveHeaderProvider, FreshHeaderFormatsItsEmptyFields)
{
    // The clock is read on both sides of the construction because the minute may turn in between;
    // the kilometre time must match one of the two.
    const VTime before = VTime::CurrentTime();
    const VLiveHeaderProvider header;
    const VTime after = VTime::CurrentTime();
    const std::wstring line = header.GetLine(0);

    // The kilometre time is the time the provider was made, to the minute.
    const std::wstring kmTime = header.kmTime.ToWStringRu(1);
    EXPECT_TRUE(kmTime == before.ToWStringRu(1) || kmTime == after.ToWStringRu(1)) << kmTime;
    // The month and year are zero although the kilometre time is the current one, so they come
    // from the trip time, which starts out all zero.
    EXPECT_EQ(line, L": ПО " + GetVersionWithDate() + L" () :  () (БПД от ) <><" + kmTime +
                        L"><Обр><Назад><00-0000 ><Проезд:00.00.0000 00:00 >");
}

TEST(UserTextProvider, LinesUntilCleared)
{
    VUserTextProvider texts;
    EXPECT_EQ(texts.GetCount(), 0u);
    EXPECT_THROW(texts.GetLine(0), std::out_of_range);
    texts.AddLine(L"Перегон Км: 5");
    texts.AddLine(L"");
    // An empty text still counts as a line, so the count is 2 and index 1 is valid.
    EXPECT_EQ(texts.GetCount(), 2u);
    EXPECT_EQ(texts.GetLine(0), L"Перегон Км: 5");
    EXPECT_EQ(texts.GetLine(1), L"");
    EXPECT_THROW(texts.GetLine(2), std::out_of_range);
    texts.Clear();
    EXPECT_EQ(texts.GetCount(), 0u);
    // After Clear even index 0 is out of range again, as it was in the fresh list.
    EXPECT_THROW(texts.GetLine(0), std::out_of_range);
}
