// admin_sample: makes the sample database and its trip files in the first free folder "sample",
// "sample2", ... of the user's data folder (~/Sledix3) and its entry in the database list of the
// configuration folder, unless the list names a sample that is there; says in one line what it
// made and never replaces a file or an entry. The trips are decoded with the default detection
// options. The argument "--repair" gives a new sample the repair project of
// SAMPLE_REPAIR_PROJECT as well; "--inm" adds the INM file of a ride to replay (WriteSampleInm)
// when there is none yet, and says so in a second line. Both may be given (in either order, each
// once): the whole sample, as the programs' first start makes it.

#include "admin/sample/sample.h"

#include "baselib/core/exception.h"
#include "baselib/core/sourcelocation.h"
#include "baselib/platform/fspath.h"
#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/accountsettings.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    bool repairProject = false;
    bool inm = false;
    for (int index = 1; index < argc; ++index)
    {
        const std::string argument = argv[index];
        bool& option = argument == "--repair" ? repairProject : inm;
        if ((argument != "--repair" && argument != "--inm") || option)
        {
            std::cerr << WStringToUtf8(L"Программа принимает только аргументы --repair и --inm, каждый один раз")
                      << std::endl;
            return 2;
        }
        option = true;
    }
    try
    {
        const VProgramFolders& folders = VProgramFolders::Instance();
        folders.CheckUserFolders();
        // The product account that the sample lets in is the one the programs log in with.
        ReadAccountSettings(VFileName(folders.GetConfigFolder(), ACCOUNT_SETTINGS));
        // The user's option files are left as they are: the sample is decoded as a new user's
        // program would decode it.
        VSingleton<VDetectOptions>::Instance().SetLoaded(true);
        VSingleton<VCalcOptions>::Instance().SetLoaded(true);
        VSamplePlace place;
        place.root = ToFsPath(folders.GetRootFolder().GetPath());
        place.databaseList = ToFsPath(VFileName(folders.GetConfigFolder(), DATABASES_SETTINGS).GetPath());
        // The program folder's, beside the program in the build tree or in the installed share folder.
        place.schemaFolder = ToFsPath(folders.GetSqlFolder().GetPath());
        place.repairProject = repairProject;
        const VSampleReport report = MakeSample(place);
        std::cout << WStringToUtf8(report.Summary()) << std::endl;
        if (inm)
        {
            const fs::path made = WriteSampleInm(report.folder);
            if (!made.empty())
                std::cout << WStringToUtf8(L"Файл INM для имитации поездки: " + FromFsPath(made)) << std::endl;
        }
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
