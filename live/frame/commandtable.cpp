/*
 * Holds the command table of the live frame and two functions over such tables and states: one
 * picks the rows of a menu that are to be shown, the other maps the frame's state to what may run.
 * The handler decides whether a row is visible and the state whether it is enabled, independently
 * of each other. The rows of the context menu have neither a title nor a state here.
 */
#include "live/frame/commandtable.h"

#include "live/frame/mainframe.h"

namespace {

using F = VLiveMainFrame;
constexpr VLiveMenu RIDE = VLiveMenu::RIDE;
constexpr VLiveMenu SETTINGS = VLiveMenu::SETTINGS;
constexpr VLiveMenu HELP = VLiveMenu::HELP;
constexpr VLiveMenu LIST = VLiveMenu::LIST;

} // namespace

const std::vector<VLiveCommandRow>& LiveCommandRows()
{
    // Built on the first call and kept until the program ends, so references to it and pointers to
    // its rows stay valid.
    static const std::vector<VLiveCommandRow> rows = {
        {RIDE, F::ID_START_RIDE, L"&Начать поездку/Чрезвычайный съезд\tF2", false, &F::OnStartRide},
        {RIDE, F::ID_STOP_RIDE, L"&Остановить поездку\tF3", false, &F::OnStopRide},
        {RIDE, F::ID_PAUSE, L"&Пауза/Продолжить\tF4", false, &F::OnPause},
        {RIDE, F::ID_SAVE_NOTICES, L"&Сохранить уведомления\tF7", true, &F::OnSaveNotices},
        {RIDE, F::ID_LIMIT_EXPORT, L"&Экспорт ограничений скорости\tF8", false, &F::OnShowLimitExport},
        {RIDE, F::ID_OVERSTEPS, L"&Отступления\tF9", true, &F::OnShowOversteps},
        {RIDE, F::ID_EXPRESS, L"&Экспресс-оценка\tF10", false, &F::OnShowExpress},
        {RIDE, F::ID_UNDO_CHROUTE, L"&Отменить съезд\tCtrl+F11", true, &F::OnUndoChroute},
        {RIDE, F::ID_CHROUTE, L"&Съезд/Перезапуск регистрации\tCtrl+F12", false, &F::OnChroute},
        {RIDE, F::ID_EXIT, L"Выход", true, &F::OnQuit},
        {SETTINGS, F::ID_SETUP, L"&Настройки программы\tAlt+S", false, &F::OnSetup},
        {SETTINGS, F::ID_DETECT_OPTIONS, L"Настройки расшифровки", true, &F::OnDetectOptions},
        {SETTINGS, F::ID_CALC_OPTIONS, L"Настройки методов расчета", false, &F::OnCalcOptions},
        {SETTINGS, F::ID_EXPORT_OPTIONS, L"Настройки методов экспорта", false, &F::OnExportOptions},
        {SETTINGS, F::ID_CONNECT_DATABASE, L"Подключить БД", true, &F::OnConnectDatabase},
        {HELP, F::ID_ABOUT, L"&О программе\tF1", false, &F::OnAbout},
        {LIST, F::ID_UNDER_CAR_IMAGES, L"Получить изображения подвагонной камеры", false, &F::OnUnderCarImages},
        {LIST, F::ID_RAIL_PROFILE_IMAGE, L"Получить изображение профиля рельса", false, &F::OnRailProfileImage},
    };
    return rows;
}

const std::vector<VLiveMenuTitle>& LiveMenuTitles()
{
    static const std::vector<VLiveMenuTitle> titles = {
        {RIDE, L"Управление поездкой"},
        {SETTINGS, L"Настройки"},
        {HELP, L"Помощь"},
    };
    return titles;
}

// The result points into rows, so the caller's table must outlive it and stay unchanged meanwhile.
std::vector<VLiveShownRow> ShownLiveRows(const std::vector<VLiveCommandRow>& rows, VLiveMenu menu)
{
    std::vector<VLiveShownRow> shown;
    bool separator = false;
    for (const VLiveCommandRow& row : rows)
    {
        if (row.menu != menu)
            continue;
        // Noted before the handler is tested, so that a hidden row passes its separator on: were
        // ID_SAVE_NOTICES without a handler, ID_LIMIT_EXPORT would get the line instead.
        separator = separator || row.separatorBefore;
        if (!row.handler)
            continue;
        // For the first shown item the list is still empty, so a separator carried to it is
        // dropped, not kept for the second.
        shown.push_back({&row, separator && !shown.empty()});
        separator = false;
    }
    return shown;
}

// A new command of the bar needs an entry here too: the frame binds its update handler to the keys
// of this map, and a command left out would not follow the state.
std::map<int, bool> LiveCommandStates(const VLiveFrameState& s)
{
    const bool idle = !s.ride;
    return {
        {F::ID_EXIT, idle},
        {F::ID_SETUP, idle},
        {F::ID_DETECT_OPTIONS, idle},
        {F::ID_CONNECT_DATABASE, idle},
        // During a ride it adds an unscheduled exit.
        {F::ID_START_RIDE, true},
        {F::ID_STOP_RIDE, s.ride},
        {F::ID_CHROUTE, s.ride},
        {F::ID_SAVE_NOTICES, s.ride},
        {F::ID_PAUSE, s.ride && s.inmReplay},
        {F::ID_UNDO_CHROUTE, s.ride && s.exitActive},
        {F::ID_ABOUT, true},
        {F::ID_LIMIT_EXPORT, true},
        {F::ID_CALC_OPTIONS, true},
        {F::ID_EXPORT_OPTIONS, true},
        {F::ID_OVERSTEPS, true},
        {F::ID_EXPRESS, true},
    };
}
