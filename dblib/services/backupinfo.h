#pragma once

#include <istream>
#include <string>

// The description of a Firebird backup file's header as narrow (UTF-8) text, one line per known
// attribute in the order of the file, each ending in "\n": "Дата резервного копирования: ",
// "Версия бэкапа: ", "Версия ОС: ", "Сжатие: ", "Переносимость: ", "Размер блока: ",
// "Файл БД: ", "Backup volume: "; texts end at a NUL and show control characters as blanks,
// numbers are little-endian 32-bit integers of unsigned bytes. A file whose first byte is not 0
// (a database file, a damaged one) gives exactly NotABackupText of its path, an empty one "Файл
// пуст."; the reading stops at the end of the header, at the end of the file or inside a cut
// attribute, which is then not shown. A file that cannot be opened throws VSimpleException "Не
// удалось открыть файл резервной копии." with the path.
std::string ReadBackupInfo(const std::string& path);

// The same description of a header read from a stream, the file named so.
std::string DescribeBackupHeader(std::istream& input, const std::string& name);

// "Файл <name> не является резервной копией Firebird: сведения выводятся только о резервных
// копиях (*.fbk, *.gbk)."
std::string NotABackupText(const std::string& name);
