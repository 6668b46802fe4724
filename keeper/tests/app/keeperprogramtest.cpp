/*
 * Writes the accounts file that a started program finds in its config folder and turns the end of
 * such a program back into a number. RunProgram reports a bad end as an exception, so the code is
 * read out of the message text, both directly and after the loop that presses Return on boxes.
 */
#include "keeper/tests/app/keeperprogramtest.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/externalprogram.h"

#include <regex>
#include <sstream>
#include <stdexcept>

void KeeperProgramTest::WriteAccounts(const std::string& lines) const
{
    std::filesystem::create_directories(ConfigFolder());
    const std::filesystem::path file = ConfigFolder() / ".database_accounts";
    ::WriteBytes(file, lines);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

int ExitCodeOf(const std::runtime_error& failure)
{
    std::smatch code;
    const std::string text = failure.what();
    // A message with "(exit code 3)" gives 3; one without that form gives -1, which no match can
    // yield.
    if (std::regex_search(text, code, std::regex(R"(\(exit code (\d+)\))")))
        return std::stoi(code[1]);
    return -1;
}

int ExitCodeClosingBoxes(std::future<std::string>& run, const std::string& boxTitle, std::chrono::seconds limit)
{
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + limit;
    // The wait is also the pause between two searches. The limit ends only the key presses: get()
    // below still blocks until the run is over.
    while (run.wait_for(200ms) != std::future_status::ready && std::chrono::steady_clock::now() < end)
    {
        try
        {
            const std::string windows =
                RunProgram({"xdotool", "search", "--onlyvisible", "--name", boxTitle}, 10s);
            std::istringstream lines(windows);
            for (std::string window; std::getline(lines, window);)
                RunProgram({"xdotool", "windowfocus", "--sync", window, "key", "Return"}, 10s);
        }
        catch (const std::runtime_error&)
        {
            // No such window yet (xdotool finds none and fails), or it went away meanwhile.
        }
    }
    try
    {
        run.get();
        return 0;
    }
    catch (const std::runtime_error& failure)
    {
        return ExitCodeOf(failure);
    }
}
