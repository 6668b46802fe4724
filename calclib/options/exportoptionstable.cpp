// Registration table: one row per option, in registration order.
#include "calclib/options/optionrow.h"

const std::vector<VOptionRow>& ExportOptionRows()
{
    static const std::vector<VOptionRow> rows = {
        {1, L"SAVE_MODE", L"В пользовательскую папку", L"Общие настройки", L"Сохранять в ...", {L"В пользовательскую папку", L"В произвольную папку", L"Спрашивать при сохранении"}},
        {2, L"SAVE_FOLDER", L"", L"Общие настройки", L"Произвольная папка", {}},
        {1, L"UPLOAD_PREVIEW", L"Да", L"Общие настройки", L"Предварительный просмотр", {L"Да", L"Нет", L"авто"}},
        {1, L"MAX_EXPORT_FILE_SIZE", L"30", L"Общие настройки", L"Максимальный размер файла (Мб)", {}},
        {1, L"HTTP_SERVER", L"", L"Экспорт отступлений, кривых и зазоров", L"Адрес веб-службы", {}},
        {1, L"FTP_SERVER", L"", L"Экспорт отступлений, кривых и зазоров", L"Сервер FTP", {}},
        {1, L"FTP_USER", L"", L"Экспорт отступлений, кривых и зазоров", L"Пользователь FTP", {}},
        {1, L"FTP_PASSWORD", L"", L"Экспорт отступлений, кривых и зазоров", L"Пароль FTP", {}},
        {1, L"FTP_DIRECTORY", L"", L"Экспорт отступлений, кривых и зазоров", L"Каталог FTP", {}},
        {1, L"RAILS_HTTP_ADDRESS", L"", L"Экспорт рубок и стыков", L"Адрес веб-службы", {}},
        {1, L"RAILS_FTP_ADDRESS", L"ftp.grk.local", L"Экспорт рубок и стыков", L"Сервер FTP", {}},
        {1, L"RAILS_FTP_USER", L"HRXQTL8350", L"Экспорт рубок и стыков", L"Пользователь FTP", {}},
        {1, L"RAILS_FTP_PASSWORD", L"7316KXWQTN", L"Экспорт рубок и стыков", L"Пароль FTP", {}},
        {1, L"RAILS_FTP_DIRECTORY", L"GAPS", L"Экспорт рубок и стыков", L"Каталог FTP", {}},
        {1, L"OVERSTEPS_HTTP_ADDRESS", L"http://grk.local:7080/services/GRK", L"Экспорт отступлений", L"Адрес веб-службы", {}},
        {1, L"OVERSTEPS_FTP_ADDRESS", L"ftp.grk.local", L"Экспорт отступлений", L"Сервер FTP", {}},
        {1, L"OVERSTEPS_FTP_USER", L"GRK", L"Экспорт отступлений", L"Пользователь FTP", {}},
        {1, L"OVERSTEPS_FTP_PASSWORD", L"VOLtend", L"Экспорт отступлений", L"Пароль FTP", {}},
        {1, L"OVERSTEPS_FTP_DIRECTORY", L"", L"Экспорт отступлений", L"Каталог FTP", {}},
        {1, L"PU32_HTTP_ADDRESS", L"", L"Экспорт балловой оценки", L"Адрес веб-службы", {}},
        {1, L"PU32_FTP_ADDRESS", L"ftp.grk.local", L"Экспорт балловой оценки", L"Сервер FTP", {}},
        {1, L"PU32_FTP_USER", L"GRK", L"Экспорт балловой оценки", L"Пользователь FTP", {}},
        {1, L"PU32_FTP_PASSWORD", L"VOLtend", L"Экспорт балловой оценки", L"Пароль FTP", {}},
        {1, L"PU32_FTP_DIRECTORY", L"", L"Экспорт балловой оценки", L"Каталог FTP", {}},
        {1, L"CURVE_WEAR_HTTP_ADDRESS", L"", L"Экспорт бокового износа в кривых", L"Адрес веб-службы", {}},
        {1, L"CURVE_WEAR_FTP_ADDRESS", L"ftp.grk.local", L"Экспорт бокового износа в кривых", L"Сервер FTP", {}},
        {1, L"CURVE_WEAR_FTP_USER", L"BOKIZNOS", L"Экспорт бокового износа в кривых", L"Пользователь FTP", {}},
        {1, L"CURVE_WEAR_FTP_PASSWORD", L"TALUMREF5148", L"Экспорт бокового износа в кривых", L"Пароль FTP", {}},
        {1, L"CURVE_WEAR_FTP_DIRECTORY", L"INTEGRATION/Bok_iznos", L"Экспорт бокового износа в кривых", L"Каталог FTP", {}},
        {1, L"REALTIME_HTTP_ADDRESS", L"http://grk.local:7080/services/GRK", L"Экспорт отступлений в РВ для АСУ КРП", L"Адрес веб-службы", {}},
        {1, L"REALTIME_FTP_ADDRESS", L"ftp.grk.local", L"Экспорт отступлений в РВ для АСУ КРП", L"Сервер FTP", {}},
        {1, L"REALTIME_FTP_USER", L"GRK", L"Экспорт отступлений в РВ для АСУ КРП", L"Пользователь FTP", {}},
        {1, L"REALTIME_FTP_PASSWORD", L"VOLtend", L"Экспорт отступлений в РВ для АСУ КРП", L"Пароль FTP", {}},
        {1, L"REALTIME_FTP_DIRECTORY", L"", L"Экспорт отступлений в РВ для АСУ КРП", L"Каталог FTP", {}},
        {2, L"REALTIME_LOCAL_DIRECTORY", L"", L"Экспорт отступлений в РВ для АСУ КРП", L"Локальный каталог", {}},
        {1, L"LIRS_DEVIATIONS_IGNORE_UNSUPPORTED_BY_LIRS", L"Да", L"Экспорт в ЛИРС", L"Игнорировать отступления, не поддерживаемые ЛИРС", {L"Да", L"Нет"}},
        {1, L"LIRS_DEVIATIONS_FORCE_BALL_FOR_ZAZOR_25_30", L"Да", L"Экспорт в ЛИРС", L"Принудительно записывать балл для зазоров 25-30 мм", {L"Да", L"Нет"}},
        {1, L"LIRS_TELM_RA_RAILGAP", L"Да", L"Экспорт в ЛИРС", L"Экспортировать дополнительные данные по зазорам от Радиоавионики (при наличии)", {L"Да", L"Нет"}},
    };
    return rows;
}
