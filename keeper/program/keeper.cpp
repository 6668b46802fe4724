// The entry of the database editor: the set-up "keeper install" and the command line's answers
// run before any part of the GUI toolkit, so that they also run without a display; any other
// command line starts the toolkit's application.
#include "keeper/app/install.h"
#include "keeper/app/keeperapp.h"
#include "uilib/app/commandline.h"

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(VKeeperApp);

int main(int argc, char** argv)
{
    if (IsInstallCommand(std::vector<std::string>(argv + 1, argv + argc)))
        return RunInstallCommand(argc, argv);
    const VCommandUsage usage{L"Редактор БД",
                              L"редактирование и импорт априорного описания пути в базе данных.",
                              {{L"install", L"настроить сервер Firebird этого компьютера для программ (без окна)"}}};
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, usage))
        return *answered;
    return wxEntry(argc, argv);
}
