#pragma once

// The size check of a produced export file before it is delivered to the operator's systems.

#include <string>

// True when the file is at most MAX_EXPORT_FILE_SIZE million bytes (the process-wide export
// options); otherwise the warning box "Размер файла превышает допустимый." and false. Throws
// std::runtime_error "Файл <path> не существует. [file:line]" for a missing file, and the
// option's own error for a limit that is not a whole number.
bool CheckExportFileSize(const std::wstring& path);
