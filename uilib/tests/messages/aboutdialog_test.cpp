/*
 * Splits the text of GetAboutText into lines and checks each against the versions that the
 * libraries and the server report themselves, then checks the date conversion, the wording when no
 * local server answers, and the box that ShowAboutDialog opens. What the server line says depends
 * on the machine, so one test is skipped when a local server does answer.
 */
#include "uilib/messages/aboutdialog.h"

#include "baselib/text/strlib.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/split.hpp>
#include <boost/version.hpp>
#include <cairo.h>
#include <wx/defs.h>
#include <wx/version.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Neighbouring line ends are not merged and a final one would add an empty line, so a count of
// eight also rules out blank lines and a trailing line end.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    boost::split(lines, text, [](wchar_t c) { return c == L'\n'; });
    return lines;
}

TEST(AboutDialog, EightLinesWithTheVersionsTheProgramWasBuiltWith)
{
    const std::vector<std::wstring> lines = Lines(GetAboutText(L"Администратор БД"));
    // Stops the test here if the count is wrong, as the checks below index the lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], L"Администратор БД");
    EXPECT_EQ(lines[1], L"Ревизия 3.77.29223");
    // The date in the Russian form, the time as the compiler gives it.
    EXPECT_TRUE(std::regex_match(WStringToUtf8(lines[2]),
                                 std::regex("Сборка от [0-3][0-9]\\.[01][0-9]\\.[0-9]{4} - [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << WStringToUtf8(lines[2]);
    EXPECT_EQ(lines[3], L"wxWidgets " + std::to_wstring(wxMAJOR_VERSION) + L"." + std::to_wstring(wxMINOR_VERSION) +
                            L"." + std::to_wstring(wxRELEASE_NUMBER));
    EXPECT_EQ(lines[4], L"Cairo " + Utf8ToWString(cairo_version_string()));
    EXPECT_EQ(lines[5], L"boost " + Utf8ToWString(BOOST_LIB_VERSION));
    // The server is asked again for the expected text, so the line may hold a version or a failure
    // message; both are accepted here.
    EXPECT_EQ(lines[6], L"Локальный сервер: " + GetServerVersion("localhost"));
    EXPECT_EQ(lines[7], L"Клиент: " + GetFirebirdClientVersion());
    EXPECT_NE(lines[7].find(L"3.0"), std::wstring::npos) << WStringToUtf8(lines[7]);
}

// The compiler writes a one-digit day after two blanks; the box says the date as Russian texts do.
TEST(AboutDialog, TheCompileDateInTheRussianForm)
{
    // A one-digit day gets a leading zero. Text with an unknown month comes back unchanged, both
    // blanks included, and an empty text stays empty.
    for (const auto& [compiler, russian] : {std::pair{"Jan  1 2027", L"01.01.2027"}, std::pair{"Dec 31 2026", L"31.12.2026"},
                                            std::pair{"Sep 15 2030", L"15.09.2030"}, std::pair{"Foo  1 2027", L"Foo  1 2027"},
                                            std::pair{"", L""}})
        EXPECT_EQ(RussianCompileDate(compiler), russian) << compiler;
}

TEST(AboutDialog, ALocalServerThatDoesNotAnswerIsNamedSo)
{
    const std::wstring server = GetServerVersion("localhost");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    if (server.rfind(L"не удалось соединиться: ", 0) != 0)
        GTEST_SKIP() << "a local server answers: " << WStringToUtf8(server);
    const std::vector<std::wstring> lines = Lines(GetAboutText(L"Отчеты"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6].rfind(L"Локальный сервер: не удалось соединиться: ", 0), 0u) << WStringToUtf8(lines[6]);
    EXPECT_GT(lines[6].size(), std::wstring(L"Локальный сервер: не удалось соединиться: ").size());
    // The box shows no source location.
    EXPECT_FALSE(std::regex_search(WStringToUtf8(lines[6]), std::regex(R"(\.(cpp|h):[0-9]+)"))) << WStringToUtf8(lines[6]);
    // Nor the engine's English words: the failure is told in the program's own, which name only
    // the server and the engine.
    const std::string told = std::regex_replace(WStringToUtf8(lines[6]), std::regex("localhost|Firebird"), "");
    EXPECT_FALSE(std::regex_search(told, std::regex("[A-Za-z]{3,}"))) << WStringToUtf8(lines[6]);
}

TEST(AboutDialog, AnInformationBoxWithoutParent)
{
    VMessageBoxRecorder boxes;
    ShowAboutDialog(L"Просмотр поездок");
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    const VMessageBox& box = boxes.GetBoxes()[0];
    EXPECT_EQ(box.caption, L"О программе");
    EXPECT_EQ(box.style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(box.parent, nullptr);
    // Only the beginning is compared, because the build date and the lines after it vary.
    EXPECT_EQ(box.text.rfind(L"Просмотр поездок\nРевизия 3.77.29223\nСборка от ", 0), 0u) << WStringToUtf8(box.text);
}

} // namespace
