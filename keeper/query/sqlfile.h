#pragma once

// "Выполнить запрос из файла": a script file run in the main frame's transaction. What it
// changes stays pending until the frame saves or drops it, except what a COMMIT or ROLLBACK of
// the script itself ends.

class VKeeperConnection;

// The file dialog "Открыть файл..." for "Файлы sql|*.sql" (cancelled: nothing happens, false);
// the chosen file run by VIBDatabase::RunScript in the frame's transaction, started when it has
// none. A failure (not UTF-8, not opened, the first failing statement) is shown, the statements
// before it staying in the transaction; the master grids are reloaded either way. True when a
// file was chosen.
bool RunKeeperSqlFile(VKeeperConnection& connection);
