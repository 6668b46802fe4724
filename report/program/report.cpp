// The entry of the report forms program: the command line's answers, which need no display, then
// the toolkit's entry for a GUI application.
#include "report/reportapp.h"
#include "uilib/app/commandline.h"

wxIMPLEMENT_APP_NO_MAIN(VReportApp);

int main(int argc, char** argv)
{
    const VCommandUsage usage{L"Отчетные формы", L"построение отчетных форм по измерениям пути из базы данных.", {}};
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, usage))
        return *answered;
    return wxEntry(argc, argv);
}
