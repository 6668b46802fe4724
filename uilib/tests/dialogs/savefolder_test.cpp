/*
 * Checks which folder is chosen in the save modes that need no dialog. Each entry of OPTION_SETS
 * pairs a way to set the options with the function that reads them, so the same cases run over
 * report and export options.
 */
#include "uilib/dialogs/savefolder.h"

#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/files/programfolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Sets SAVE_MODE and SAVE_FOLDER of one option set for the object's life.
struct VSaveOptions
{
    // The objects are deleted through a pointer to this base, so the destructor must be virtual
    // for the scoped members to be destroyed.
    virtual ~VSaveOptions() = default;
};

// Scoped is the option type that decides which set is written; the two option names are the same
// for both.
template <class Scoped>
struct VScopedSaveOptions : VSaveOptions
{
    VScopedSaveOptions(const std::wstring& mode, const std::wstring& folder)
        : mode(L"SAVE_MODE", mode), folder(L"SAVE_FOLDER", folder)
    {
    }
    Scoped mode;
    Scoped folder;
};

struct VOptionSetCase
{
    const char* name;
    std::function<std::unique_ptr<VSaveOptions>(const std::wstring&, const std::wstring&)> set;
    std::function<std::wstring(wxWindow*)> choose;
};

const VOptionSetCase OPTION_SETS[] = {
    {"report options",
     [](const std::wstring& mode, const std::wstring& folder) {
         return std::make_unique<VScopedSaveOptions<VScopedSystemOption>>(mode, folder);
     },
     ChooseSaveFolder},
    {"export options",
     [](const std::wstring& mode, const std::wstring& folder) {
         return std::make_unique<VScopedSaveOptions<VScopedExportOption>>(mode, folder);
     },
     ChooseExportSaveFolder},
};

// Without a display: a folder dialog would need the application, so these answer without asking.
TEST(SaveFolder, ModesThatDoNotAskGiveTheFolderOfTheOptions)
{
    const std::wstring userReports = VProgramFolders::Instance().GetReportFolder().GetPath();
    struct Case
    {
        std::wstring mode;
        std::wstring folder;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"В произвольную папку", L"", L""},
        {L"В произвольную папку", L"/srv/ведомости 2026", L"/srv/ведомости 2026"},
        {L"В пользовательскую папку", L"/srv/ведомости 2026", userReports},
        {L"В пользовательскую папку", L"", userReports},
    };
    for (const VOptionSetCase& set : OPTION_SETS)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(set.name);
            SCOPED_TRACE(c.mode + L" / " + c.folder);
            // Must stay in a named variable: as a discarded temporary it would end the options'
            // scope before choose reads them.
            const auto scoped = set.set(c.mode, c.folder);
            EXPECT_EQ(set.choose(nullptr), c.expected);
        }
}

} // namespace
