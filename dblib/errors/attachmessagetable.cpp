// The attach failures a user can act on and what the program tells about each, the more precise
// rows first.

#include "dblib/errors/attachmessages.h"

#include <cerrno>

namespace
{

// The first match wins, so the general isc_io_error row with system error 0 must stay behind the
// numbered ones: placed earlier, it would hide them. A failure with isc_io_error and ENOENT stops
// at the "не найден" row; one with isc_io_error and EIO, and no other listed code, falls through
// to the last row. Keep "%1%" in every text, because boost::format throws when it is given an
// argument without a place for it.
const VAttachMessage attachTable[] = {
    {isc_already_opened, 0,
     L"База данных %1% уже открыта другой программой, которая работает с ней в другом режиме Firebird (сервер или "
     L"встроенный сервер с другими настройками). Закройте эту программу или подключайтесь к базе через сервер."},
    {isc_io_error, ENOENT, L"Файл базы данных %1% не найден."},
    {isc_io_error, ENOTDIR, L"Файл базы данных %1% не найден: часть пути к нему не является папкой."},
    {isc_io_error, EACCES, L"Нет доступа к файлу базы данных %1%: недостаточно прав на чтение и запись."},
    {isc_io_error, EPERM, L"Нет доступа к файлу базы данных %1%: недостаточно прав на чтение и запись."},
    {isc_io_error, EROFS, L"Файл базы данных %1% лежит на диске, доступном только для чтения."},
    {isc_no_priv, 0, L"Нет прав на чтение и запись базы данных %1%."},
    {isc_read_only_database, 0, L"База данных %1% доступна только для чтения."},
    {isc_bad_db_format, 0, L"Файл %1% не является базой данных Firebird."},
    {isc_network_error, 0,
     L"Сервер базы данных %1% недоступен. Проверьте имя сервера, сеть и то, что сервер Firebird запущен."},
    {isc_login, 0, L"Сервер отказал во входе в базу данных %1%: неверное имя пользователя или пароль."},
    {isc_io_error, 0, L"Не удалось открыть файл базы данных %1%."},
};

} // namespace

std::span<const VAttachMessage> GetAttachMessages()
{
    // The span views a static array, so pointers to its rows stay valid.
    return attachTable;
}
