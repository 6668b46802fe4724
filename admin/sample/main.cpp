// admin_sample: makes the sample database and its trip files in the folder "sample" of the user's
// data folder (~/Sledix3/sample) and its entry in the database list of the configuration folder,
// says in one line what it made and never replaces a file or an entry. No arguments.

#include "admin/accountsettings.h"
#include "admin/sample/sample.h"

#include "baselib/core/exception.h"
#include "baselib/core/sourcelocation.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <iostream>

int main(int argc, char**)
{
    if (argc > 1)
    {
        std::cerr << WStringToUtf8(L"Программа не принимает аргументов") << std::endl;
        return 2;
    }
    try
    {
        const VProgramFolders& folders = VProgramFolders::Instance();
        folders.CheckUserFolders();
        // The product account that the sample lets in is the one the programs log in with.
        ReadAccountSettings(VFileName(folders.GetConfigFolder(), ACCOUNT_SETTINGS));
        const VSampleReport report =
            MakeSample(ToFsPath(folders.GetRootFolder().GetPath()) / "sample",
                       ToFsPath(VFileName(folders.GetConfigFolder(), DATABASES_SETTINGS).GetPath()));
        std::cout << WStringToUtf8(report.Summary()) << std::endl;
        return 0;
    }
    catch (const VException& e)
    {
        std::cerr << WStringToUtf8(e.GetDescription()) << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << WithoutSourceLocation(e.what()) << std::endl;
    }
    return 1;
}
