// The entry of the admin program: the command line's answers, which need no display, then the
// toolkit's entry for a GUI application.
#include "admin/adminapp.h"
#include "uilib/app/commandline.h"

wxIMPLEMENT_APP_NO_MAIN(VAdminApp);

int main(int argc, char** argv)
{
    const VCommandUsage usage{L"Следикс",
                              L"оценка поездок путеизмерительного вагона: отступления, оценка километров, кривые, "
                              L"графики и выгрузки.",
                              {}};
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, usage))
        return *answered;
    return wxEntry(argc, argv);
}
