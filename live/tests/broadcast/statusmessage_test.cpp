#include "live/broadcast/statusmessage.h"

#include "live/ride/dirway.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wistringstream stream(text);
    for (std::wstring line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The number the message carries on its "NumPac" line.
std::uint64_t NumberOf(const std::wstring& message)
{
    std::wsmatch match;
    if (!std::regex_search(message, match, std::wregex(LR"re(\n    "NumPac": "(\d+)"\n  \}\n\}\n$)re")))
        throw std::runtime_error("no NumPac line");
    return std::stoull(match[1].str());
}

VDirWay Way()
{
    VDirWay way;
    way.roadNumber = L"17";
    way.directionCode = L"90001";
    way.wayNumber = L"1";
    return way;
}

} // namespace

TEST(StatusMessageTest, WithoutCommentAndObjectElevenLines)
{
    const std::time_t before = std::time(nullptr);
    const std::wstring message = MakeStatusMessage(0, L"", L"");
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(message.back(), L'\n');
    const std::vector<std::wstring> lines = Lines(message);
    ASSERT_EQ(lines.size(), 11u) << message;
    EXPECT_EQ(lines[0], L"{");
    EXPECT_EQ(lines[1], L"  \"meta\": {");
    EXPECT_EQ(lines[2], L"    \"protocolVersion\": \"1.0\",");
    EXPECT_EQ(lines[3], L"   \"softwareVersion\": \"1.0\",");
    EXPECT_EQ(lines[5], L"  },");
    EXPECT_EQ(lines[6], L"  \"common\": {");
    EXPECT_EQ(lines[7], L"    \"code\": \"0\",");
    EXPECT_EQ(lines[8], L"    \"NumPac\": \"" + std::to_wstring(NumberOf(message)) + L"\"");
    EXPECT_EQ(lines[9], L"  }");
    EXPECT_EQ(lines[10], L"}");

    // The stamp is the local time of the moment the message was built.
    std::wsmatch stamp;
    ASSERT_TRUE(std::regex_match(lines[4], stamp,
                                 std::wregex(LR"re(   "timeStamp": "(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)")re")))
        << lines[4];
    std::tm local{};
    local.tm_year = std::stoi(stamp[1].str()) - 1900;
    local.tm_mon = std::stoi(stamp[2].str()) - 1;
    local.tm_mday = std::stoi(stamp[3].str());
    local.tm_hour = std::stoi(stamp[4].str());
    local.tm_min = std::stoi(stamp[5].str());
    local.tm_sec = std::stoi(stamp[6].str());
    local.tm_isdst = -1;
    const std::time_t stamped = std::mktime(&local);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}

TEST(StatusMessageTest, CommentAndObjectLinesOnlyWhenGiven)
{
    const struct
    {
        std::int32_t code;
        const wchar_t* comment;
        const wchar_t* object;
        std::vector<std::wstring> common;
    } cases[] = {
        // Letters beyond Latin-1 as \u escapes, which every JSON reader takes back.
        {-1, L"сбой", L"", {L"    \"code\": \"-1\",", L"    \"comment\": \"\\u0441\\u0431\\u043E\\u0439\","}},
        {3, L"", L"{\"system\": \"1\"}", {L"    \"code\": \"3\",", L"    \"lumora\": {\"system\": \"1\"}, "}},
        {-1, L"a \"b\" c\\d", L"{\"x\": \"y\"}",
         {L"    \"code\": \"-1\",", L"    \"comment\": \"a \\\"b\\\" c\\\\d\",", L"    \"lumora\": {\"x\": \"y\"}, "}},
        {2147483647, L"", L"", {L"    \"code\": \"2147483647\","}},
    };
    for (const auto& c : cases)
    {
        const std::wstring message = MakeStatusMessage(c.code, c.comment, c.object);
        const std::vector<std::wstring> lines = Lines(message);
        ASSERT_EQ(lines.size(), 10u + c.common.size()) << message;
        EXPECT_EQ(lines[6], L"  \"common\": {");
        for (std::size_t i = 0; i < c.common.size(); ++i)
            EXPECT_EQ(lines[7 + i], c.common[i]) << message;
        EXPECT_EQ(lines[7 + c.common.size()], L"    \"NumPac\": \"" + std::to_wstring(NumberOf(message)) + L"\"");
    }
}

TEST(StatusMessageTest, EveryMessageTakesTheNextNumberWhateverItsCode)
{
    const std::uint64_t first = NumberOf(MakeStatusMessage(0, L"", MakeSystemObject()));
    EXPECT_EQ(NumberOf(MakeStatusMessage(1, L"", L"")), first + 1);
    EXPECT_EQ(NumberOf(MakeStatusMessage(-1, L"x", MakeSystemObject())), first + 2);
    EXPECT_EQ(NumberOf(MakeStatusMessage(3, L"", L"")), first + 3);
}

TEST(StatusMessageTest, NumbersStartAtZeroAndTwoThreadsShareThem)
{
    VMessageNumbers numbers;
    EXPECT_EQ(numbers.Take(), 0u);
    EXPECT_EQ(numbers.Take(), 1u);
    EXPECT_EQ(numbers.Take(), 2u);

    constexpr std::size_t EACH = 20000;
    std::vector<std::uint64_t> taken[2];
    {
        std::jthread one([&] {
            for (std::size_t i = 0; i < EACH; ++i)
                taken[0].push_back(numbers.Take());
        });
        std::jthread two([&] {
            for (std::size_t i = 0; i < EACH; ++i)
                taken[1].push_back(numbers.Take());
        });
    }
    std::vector<std::uint64_t> all = taken[0];
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], i + 3) << "a number given twice or skipped";
}

TEST(StatusMessageTest, MessagesBuiltInTwoThreadsNeverShareOrSkipANumber)
{
    constexpr std::size_t EACH = 300;
    std::vector<std::uint64_t> taken[2];
    const auto build = [](std::int32_t code, std::vector<std::uint64_t>& into) {
        for (std::size_t i = 0; i < EACH; ++i)
            into.push_back(NumberOf(MakeStatusMessage(code, L"", MakeSystemObject())));
    };
    {
        std::jthread mainFrame(build, 0, std::ref(taken[0]));
        std::jthread ride(build, 1, std::ref(taken[1]));
    }
    std::vector<std::uint64_t> all = taken[0];
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i], all[i - 1] + 1) << "a number given twice or skipped";
    // Each thread sees its own numbers rise.
    for (const auto& own : taken)
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
}

TEST(StatusMessageObjectTest, SystemObjects)
{
    EXPECT_EQ(MakeSystemObject(), L"{\"system\": \"1\"}");
    EXPECT_EQ(MakeSystemObject(Way()),
              L"{\"system\": \"1\", \"siteid\": \"17\", \"upnom\": \"90001\", \"putnom\": \"1\"}");
}

TEST(StatusMessageObjectTest, FragmentObjectTruncatesTheMetres)
{
    const struct
    {
        VWayCoord start;
        const wchar_t* km;
        const wchar_t* m;
    } cases[] = {
        {{123, 456.8f}, L"123", L"456"},
        {{0, 0.99f}, L"0", L"0"},
        {{-1, -0.5f}, L"-1", L"0"},
        {{7, -12.7f}, L"7", L"-12"},
        {{5, std::numeric_limits<float>::quiet_NaN()}, L"5", L"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeFragmentObject(L"s1k2x", L"/data/ride 1.t6f", Way(), c.start),
                  std::wstring(L"{\"system\": \"1\", \"fragid\": \"s1k2x\", \"t6f\": \"\\/data\\/ride 1.t6f\", "
                               L"\"siteid\": \"17\", \"upnom\": \"90001\", \"putnom\": \"1\", \"beg_km\": \"") +
                      c.km + L"\", \"beg_m\": \"" + c.m + L"\"}")
            << c.start.km << " " << c.start.m;
}

TEST(StatusMessageObjectTest, NotificationObject)
{
    EXPECT_EQ(MakeNotificationObject(L"D:\\trips\\a.t6f", Way(), {123, 456.8f}, {125, 0.2f}, L"guid-1", L"frag"),
              L"{\"system\": \"1\", \"t6f\": \"D:\\\\trips\\\\a.t6f\", \"siteid\": \"17\", \"upnom\": \"90001\", "
              L"\"putnom\": \"1\", \"beg_km\": \"123\", \"beg_m\": \"456\", \"end_km\": \"125\", \"end_m\": \"0\", "
              L"\"guid\": \"guid-1\", \"fragid\": \"frag\"}");
    VDirWay noRoad = Way();
    noRoad.roadNumber.clear();
    EXPECT_EQ(MakeNotificationObject(L"a", noRoad, {}, {}, L"", L""),
              L"{\"system\": \"1\", \"t6f\": \"a\", \"siteid\": \"0\", \"upnom\": \"90001\", \"putnom\": \"1\", "
              L"\"beg_km\": \"0\", \"beg_m\": \"0\", \"end_km\": \"0\", \"end_m\": \"0\", \"guid\": \"\", "
              L"\"fragid\": \"\"}");
}

TEST(StatusMessageObjectTest, BackslashesOfAPathAreDoubled)
{
    const std::wstring object = MakeFragmentObject(L"f", L"D:\\trips\\x\\a.t6f", Way(), {1, 2});
    EXPECT_NE(object.find(L"\"t6f\": \"D:\\\\trips\\\\x\\\\a.t6f\""), std::wstring::npos) << object;
    EXPECT_EQ(MakeWriteFailureComment(L"D:\\trips\\a.t6f", L"нет места"),
              L"Сбой при записи файла: D:\\trips\\a.t6f: нет места");
    const std::vector<std::wstring> lines =
        Lines(MakeStatusMessage(-1, MakeWriteFailureComment(L"D:\\a.t6f", L"нет места"), MakeSystemObject()));
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_NE(lines[8].find(L": D:\\\\a.t6f: "), std::wstring::npos) << lines[8];
}
