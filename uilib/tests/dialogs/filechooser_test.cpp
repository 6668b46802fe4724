#include "uilib/dialogs/filechooser.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Answers every file dialog with the paths given, or cancels it when there are none.
class VScopedChooser
{
public:
    explicit VScopedChooser(std::vector<std::wstring> paths)
    {
        previousFile = SetFileChooserFunction([paths](const VFileChoice&) -> std::optional<VChosenFile> {
            if (paths.empty())
                return std::nullopt;
            return VChosenFile{paths.front(), 0};
        });
        previousFiles = SetFilesChooserFunction(
            [paths](const VFileChoice&) -> std::optional<std::vector<std::wstring>> {
                if (paths.empty())
                    return std::nullopt;
                return paths;
            });
    }
    ~VScopedChooser()
    {
        SetFileChooserFunction(previousFile);
        SetFilesChooserFunction(previousFiles);
    }

private:
    VFileChooserFunction previousFile;
    VFilesChooserFunction previousFiles;
};

VFileChoice Choice(const std::wstring& folder, const std::wstring& types)
{
    return {L"Сохранить", folder, L"", types, wxFD_SAVE, nullptr};
}

} // namespace

// A chooser starts where the caller asks; without a folder of its own, in the folder of the last
// file chosen with the same file types, else in the user's own root folder: never with no folder,
// which the desktop's chooser takes for its recent files or the process's working folder.
TEST(FileChooserTest, AChooserStartsInTheLastFolderOfItsFileTypesElseTheUsersRoot)
{
    const std::wstring root = VProgramFolders::Instance().GetRootFolder().GetPath();
    ASSERT_FALSE(root.empty());
    const std::wstring csv = L"Файлы для проверки начальной папки (*.csv)|*.csv";
    const std::wstring xml = L"Файлы для проверки начальной папки (*.xml)|*.xml";
    EXPECT_EQ(ChooserStartFolder(Choice(L"", csv)), root);
    EXPECT_EQ(ChooserStartFolder(Choice(L"/работа/отчёты", csv)), L"/работа/отчёты");
    {
        const VScopedChooser chooser({L"/данные/выгрузка/км.csv"});
        ASSERT_TRUE(ChooseFile(Choice(L"", csv)));
    }
    EXPECT_EQ(ChooserStartFolder(Choice(L"", csv)), L"/данные/выгрузка");
    EXPECT_EQ(ChooserStartFolder(Choice(L"", xml)), root);
    EXPECT_EQ(ChooserStartFolder(Choice(L"/работа/отчёты", csv)), L"/работа/отчёты");
    {
        // A cancelled dialog leaves the folder remembered; several files chosen remember theirs.
        const VScopedChooser cancelled({});
        EXPECT_FALSE(ChooseFile(Choice(L"", csv)));
        EXPECT_FALSE(ChooseFiles(Choice(L"", xml)));
    }
    EXPECT_EQ(ChooserStartFolder(Choice(L"", csv)), L"/данные/выгрузка");
    EXPECT_EQ(ChooserStartFolder(Choice(L"", xml)), root);
    {
        const VScopedChooser chooser({L"/пакеты/один.xml", L"/пакеты/два.xml"});
        ASSERT_TRUE(ChooseFiles(Choice(L"", xml)));
    }
    EXPECT_EQ(ChooserStartFolder(Choice(L"", xml)), L"/пакеты");
}

// A folder chooser starts in the folder kept for it while that folder is there, else in the
// program's own folder of its kind, else in the user's root: never in a folder that is gone,
// where the desktop's chooser would show its recent files with nothing to open.
TEST(FileChooserTest, AFolderChooserStartsInAFolderThatIsThere)
{
    const std::wstring root = VProgramFolders::Instance().GetRootFolder().GetPath();
    const VScratchFolder scratch;
    const std::wstring kept = FromFsPath(scratch / "kept");
    const std::wstring own = FromFsPath(scratch / "own");
    const std::wstring gone = FromFsPath(scratch / "gone");
    std::filesystem::create_directories(ToFsPath(kept));
    std::filesystem::create_directories(ToFsPath(own));
    WriteBytes(scratch / "file", "not a folder");
    struct Case
    {
        std::wstring remembered;
        std::wstring fallback;
        std::wstring start;
    };
    const Case cases[] = {
        {kept, own, kept},
        {gone, own, own},
        {L"", own, own},
        {FromFsPath(scratch / "file"), own, own},
        {gone, gone, root},
        {L"", L"", root},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderChooserStart(c.remembered, c.fallback), c.start) << WStringToUtf8(c.remembered);
}
