/*
 * Answers a program's command line before its own work starts: it prints help or the version,
 * rejects unknown arguments, and steps over those meant for the toolkit. The argc/argv overload
 * reduces the program path to a bare name and passes everything to the stream-based overload,
 * which scans left to right. An empty result means nothing was answered and the caller may go on;
 * a number is the exit status, 0 after help or version and 2 after an unknown argument.
 */
#include "uilib/app/commandline.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

namespace
{

// The toolkit's options that take a value, as "--option=value" or "--option value".
constexpr std::array<std::string_view, 8> toolkitValueOptions = {
    "--display", "--name", "--class", "--gtk-module", "--gtk-debug", "--gtk-no-debug", "--gdk-debug", "--gdk-no-debug",
};

// How many arguments from this one the toolkit takes: 0 when none.
std::size_t ToolkitArguments(const std::vector<std::string>& arguments, std::size_t index)
{
    const std::string& argument = arguments[index];
    if (argument == "--g-fatal-warnings")
        return 1;
    for (const std::string_view option : toolkitValueOptions)
    {
        // A value option in last place has nothing to consume, so it counts as unknown. This also
        // keeps the caller's index from passing the end.
        if (argument == option)
            return index + 1 < arguments.size() ? 2 : 0;
        // The size test makes reading the character after the name valid. "--name=x" and "--name="
        // match here, while "--names" does not.
        if (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0 &&
            argument[option.size()] == '=')
            return 1;
    }
    return 0;
}

} // namespace

std::wstring CommandUsageText(const std::string& command, const VCommandUsage& usage)
{
    const std::wstring name = Utf8ToWString(command);
    std::wstring text = L"Использование: " + name + L" [--help | --version]\n";
    for (const VCommandForm& form : usage.forms)
        text += L"               " + name + L" " + form.arguments + L"\n";
    text += L"\n" + usage.name + L": " + usage.summary + L"\n\n";
    text += L"  --help     показать эту справку и выйти\n"
            L"  --version  показать версию программы и выйти\n";
    std::size_t width = 0;
    // Widths are counted in wide characters, not UTF-8 bytes, so Cyrillic text in a form does not
    // upset the columns.
    for (const VCommandForm& form : usage.forms)
        width = std::max(width, form.arguments.size());
    // The 9 is the length of "--version", so short forms line up with the fixed rows above: a
    // 6-character form gets 9 - 6 + 2 = 5 spaces, like "--help".
    for (const VCommandForm& form : usage.forms)
        text += L"  " + form.arguments + std::wstring(std::max<std::size_t>(width, 9) - form.arguments.size() + 2, L' ') +
                form.meaning + L"\n";
    text += L"\nФайлы пользователя лежат в ~/Sledix3: настройки и список баз данных в config, журналы в log. Пока\n"
            L"список баз данных пуст, первый запуск любой из программ создаёт пример для знакомства с ними:\n"
            L"базу данных с поездками, проектом ремонта и файлом INM в ~/Sledix3/sample (ещё один пример\n"
            L"создаёт sledix-sample --repair --inm). Базы данных без сервера открываются через общую папку\n"
            L"блокировок /run/sledix, которую создаёт пакет: учётная запись должна входить в группу sledix.\n";
    return text;
}

// The first deciding argument wins: "--version --help" prints only the version. The forms in usage
// supply help text and are not consulted while scanning.
std::optional<int> AnswerCommandLine(const std::string& command, const std::vector<std::string>& arguments,
                                     const VCommandUsage& usage, std::ostream& output, std::ostream& errors)
{
    for (std::size_t index = 0; index < arguments.size();)
    {
        if (arguments[index] == "--help")
        {
            output << WStringToUtf8(CommandUsageText(command, usage)) << std::flush;
            return 0;
        }
        if (arguments[index] == "--version")
        {
            output << command << ' ' << WStringToUtf8(FormatVersionTriple(GetCurrentVersion())) << std::endl;
            return 0;
        }
        const std::size_t taken = ToolkitArguments(arguments, index);
        if (taken == 0)
        {
            errors << WStringToUtf8(Utf8ToWString(command) + L": неизвестный аргумент «" +
                                    Utf8ToWString(arguments[index]) + L"»\n" + CommandUsageText(command, usage))
                   << std::flush;
            return 2;
        }
        // Skipping two steps over a separate value, so in "--name --help" the second word is a
        // name, not a request for help.
        index += taken;
    }
    return std::nullopt;
}

std::optional<int> AnswerCommandLine(int argc, char** argv, const VCommandUsage& usage)
{
    std::string command = argc > 0 ? argv[0] : "";
    if (const std::size_t slash = command.rfind('/'); slash != std::string::npos)
        command.erase(0, slash + 1);
    // With argc 0 the minimum makes both iterators equal, giving an empty list instead of a
    // reversed range.
    return AnswerCommandLine(command, std::vector<std::string>(argv + std::min(argc, 1), argv + argc), usage, std::cout,
                             std::cerr);
}
