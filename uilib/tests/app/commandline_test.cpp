#include "uilib/app/commandline.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const VCommandUsage usage{L"Редактор БД", L"редактирование описания пути.", {{L"install", L"настроить сервер"}}};

} // namespace

// The usage names the command as it was started, its forms and options, and where the user's
// files, the sample and the lock folder are.
TEST(CommandLineTest, TheUsageNamesTheCommandItsFormsAndTheUsersFiles)
{
    const std::string text = WStringToUtf8(CommandUsageText("sledix-keeper", usage));
    EXPECT_EQ(text.rfind("Использование: sledix-keeper [--help | --version]\n"
                         "               sledix-keeper install\n"
                         "\n"
                         "Редактор БД: редактирование описания пути.\n"
                         "\n"
                         "  --help     показать эту справку и выйти\n"
                         "  --version  показать версию программы и выйти\n"
                         "  install    настроить сервер\n",
                         0),
              0u)
        << text;
    for (const char* part : {"~/Sledix3", "~/Sledix3/sample", "sledix-sample --repair --inm", "/run/sledix", "sledix."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

// "--help" and "--version" answer on the standard output with exit code 0 wherever they stand;
// an argument the program does not take is named on the standard error with the usage and gives 2;
// the toolkit's own options (and nothing) start the program.
TEST(CommandLineTest, HelpAndVersionAnswerUnknownArgumentsAreRefusedToolkitOptionsStart)
{
    const std::string help = WStringToUtf8(CommandUsageText("admin", {L"Следикс", L"оценка.", {}}));
    const std::string version = "admin " + WStringToUtf8(FormatVersionTriple(GetCurrentVersion())) + "\n";
    const std::string refusal = "admin: неизвестный аргумент «--bogus»\n" + help;
    struct Case
    {
        std::vector<std::string> arguments;
        std::optional<int> code;
        std::string output;
        std::string errors;
    };
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{"--help"}, 0, help, ""},
        {{"--version"}, 0, version, ""},
        {{"--display", ":3", "--version"}, 0, version, ""},
        {{"--display=:3", "--name", "x", "--class=Y", "--g-fatal-warnings", "--gdk-debug=all"}, std::nullopt, "", ""},
        {{"--sync", "--help"}, 2, "", "admin: неизвестный аргумент «--sync»\n" + help},
        {{"--bogus"}, 2, "", refusal},
        {{"--bogus", "--help"}, 2, "", refusal},
        {{"--display"}, 2, "", "admin: неизвестный аргумент «--display»\n" + help},
        {{"-h"}, 2, "", "admin: неизвестный аргумент «-h»\n" + help},
    };
    for (const Case& c : cases)
    {
        std::ostringstream output;
        std::ostringstream errors;
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(AnswerCommandLine("admin", c.arguments, {L"Следикс", L"оценка.", {}}, output, errors), c.code) << line;
        EXPECT_EQ(output.str(), c.output) << line;
        EXPECT_EQ(errors.str(), c.errors) << line;
    }
}
