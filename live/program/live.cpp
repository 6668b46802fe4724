// The entry of the on-board program: the command line's answers, which need no display, then the
// toolkit's entry for a GUI application.
#include "live/live/liveapp.h"
#include "uilib/app/commandline.h"

wxIMPLEMENT_APP_NO_MAIN(VLiveApp);

int main(int argc, char** argv)
{
    const VCommandUsage usage{L"Бортлайн", L"прием, оценка и запись измерений пути на вагоне в реальном времени.", {}};
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, usage))
        return *answered;
    return wxEntry(argc, argv);
}
