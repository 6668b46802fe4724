// Registration table: one row per option, in registration order.
#include "calclib/options/optionrow.h"

// Built on the first call and handed to every caller by reference. GetOpenCommand looks up
// OPEN_MODE and OPEN_COMMAND by key and compares the mode with these same texts, so a text changed
// here must be changed there too. "Определяется ОС" has no branch of its own there: like any
// unmatched text, it ends at the default open command.
const std::vector<VOptionRow>& SystemOptionRows()
{
    static const std::vector<VOptionRow> rows = {
        {1, L"UI_THEME", L"системная", L"Вид", L"Тема (требует перезапуска)", {L"системная", L"светлая", L"тёмная"}},
        {1, L"SAVE_MODE", L"В пользовательскую папку", L"Ведомости", L"Сохранять ведомости в ...", {L"В пользовательскую папку", L"В произвольную папку", L"Спрашивать при сохранении"}},
        {2, L"SAVE_FOLDER", L"", L"Ведомости", L"Произвольная папка", {}},
        {1, L"OPEN_MODE", L"Определяется ОС", L"Ведомости", L"Открывать ведомости в ...", {L"Встроенный просмотр", L"Определяется ОС", L"В Microsoft Internet Explorer", L"В Microsoft Word", L"В Microsoft Excel", L"Произвольная команда"}},
        {1, L"OPEN_COMMAND", L"", L"Ведомости", L"Произвольная команда", {}},
        {1, L"CHART_IMAGE_FORMAT", L"PNG", L"Ведомости", L"Формат графиков", {L"SVG", L"PNG"}},
        {1, L"REPORT_FILE_FORMAT", L"HTML", L"Ведомости", L"Формат файла", {L"HTML", L"XML"}},
        {1, L"DB_LOCK_WAIT", L"10", L"База данных", L"Ожидание поездки, которую изменяет другой пользователь, с", {}, VOptionRange{true, 1, 3600}},
    };
    return rows;
}
