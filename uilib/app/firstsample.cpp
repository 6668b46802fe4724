/*
 * Decides whether a start needs the sample, finds the program that makes it and runs that program
 * to its end. Failures travel as texts, with an empty text meaning success or nothing to do, and
 * only the outermost step shows them. The maker runs on a second thread while the calling thread
 * keeps the busy window painted, so the application object must exist by then.
 */
#include "uilib/app/firstsample.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/platform/shellopen.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/messagebox.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/msgdlg.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>

VFileName FindSampleProgram(const VFileName& programFile, const char* variableValue)
{
    // The variable wins without a look at the file, so a wrong path shows only when the maker is
    // run.
    if (variableValue != nullptr && *variableValue != '\0')
        return VFileName(Utf8ToWString(variableValue));
    const VFileName beside(programFile.GetFolder(), SAMPLE_PROGRAM_NAME);
    // A file without execute permission counts as absent, and the start then makes no sample.
    if (::access(beside.GetFsPath().c_str(), X_OK) == 0)
        return beside;
    return VFileName(std::wstring());
}

std::vector<std::string> SampleArguments()
{
    return {"--repair", "--inm"};
}

bool NamesNoDatabase(const VFileName& databaseList)
{
    const std::filesystem::path path = databaseList.GetFsPath();
    std::error_code error;
    // Answering false for a list that is there but does not open keeps MakeFirstSample from
    // running the maker over it.
    if (std::filesystem::exists(path, error) && !std::ifstream(path))
        return false;
    VSettingsFile settings(databaseList);
    return ReadDatabaseEntries(settings.GetConfig()).empty();
}

std::wstring RunSampleProgram(const VFileName& sampleProgram)
{
    // The first element is the program itself, so the process is started as the maker's path
    // followed by "--repair" and "--inm".
    std::vector<std::string> arguments = {WStringToUtf8(sampleProgram.GetPath())};
    for (const std::string& argument : SampleArguments())
        arguments.push_back(argument);
    std::string errors;
    const int code = RunProcessToEnd(arguments, errors);
    if (code == 0)
        return L"";
    const std::wstring said = TrimCopy(Utf8ToWString(errors));
    // The maker's own words win. With exit code 3 and only blanks on its error output, the text
    // ends in the maker's path and "(код завершения 3)".
    return L"Не удалось создать пример: " +
           (said.empty() ? sampleProgram.GetPath() + L" (код завершения " + std::to_wstring(code) + L")" : said);
}

std::wstring MakeFirstSample(const VFileName& databaseList, const VFileName& sampleProgram)
{
    if (sampleProgram.GetPath().empty() || !NamesNoDatabase(databaseList))
        return L"";
    // Decoding and entering the trips takes a while: said at once, also to a terminal.
    std::cout << WStringToUtf8(MAKING_SAMPLE_TEXT) << std::endl;
    VLogStream(LOG_LEVEL_INFO) << MAKING_SAMPLE_TEXT << L" " << sampleProgram.GetPath();
    // The reference to sampleProgram stays valid because this function does not return before the
    // task has ended.
    std::future<std::wstring> running =
        std::async(std::launch::async, [&] { return RunSampleProgram(sampleProgram); });
    {
        // The inner block takes the busy window down before the result is fetched, so it is gone
        // when the caller shows a failure.
        const wxBusyInfo busy{wxString(MAKING_SAMPLE_TEXT)};
        // The toolkit maps and paints the window in its own cycle, which runs here while the maker
        // does: there is no main loop yet. The window has no control to disable (as a safe yield
        // would, greying its text).
        while (running.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            wxTheApp->Yield(true);
    }
    // Also rethrows here, on the calling thread, whatever the task threw.
    return running.get();
}

void MakeSampleAtFirstStart()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    const std::wstring failure =
        MakeFirstSample(VFileName(folders.GetConfigFolder(), DATABASES_SETTINGS),
                        FindSampleProgram(GetProgramFileName(), std::getenv(SAMPLE_PROGRAM_VARIABLE)));
    if (failure.empty())
        return;
    VLogStream(LOG_LEVEL_ERROR) << failure;
    ShowMessageBox(failure, L"Ошибка", wxOK | wxICON_ERROR, nullptr);
}
