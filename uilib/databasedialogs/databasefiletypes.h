#pragma once

// The file types of the database services' file dialogs.
inline constexpr wchar_t DATABASE_FILE_TYPES[] = L"Файлы Interbase(*.fdb;*.gdb)|*.fdb;*.gdb";
inline constexpr wchar_t BACKUP_FILE_TYPES[] = L"Файлы Interbase(*.fbk;*.gbk)|*.fbk;*.gbk";
