#pragma once

// The editor's "Импорт из XML" over the files the user chose.

#include <memory>
#include <string>
#include <vector>

class VConfirm;
class VIBDatabase;
class VIBTransaction;

// The text of the progress window: the files run any SQL with the editor's rights.
extern const std::wstring XML_IMPORT_TRUST_TEXT;

// Imports the files in order into the editor's open transaction, a fresh importer each, under a
// progress window "Импорт данных" that names the file and warns that the files are trusted, and
// shows the summary of each file at the end. A statement that fails rolls its file back, is shown
// with the server's text and ends the import: the function returns false and the files after it
// are not imported, while those before stay in the transaction. A file that cannot be loaded and
// a cancel pass on (std::runtime_error, VUserException), the current file rolled back. Nothing is
// committed.
bool ImportXmlCommandFiles(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                           const std::vector<std::wstring>& paths, const std::shared_ptr<VConfirm>& confirm);
