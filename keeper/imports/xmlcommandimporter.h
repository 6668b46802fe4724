#pragma once

// A command file: an XML tree whose "command" elements carry one SQL statement each, and whose
// "command_part_1" elements carry the common beginning of the statements that their
// "command_part_2" children complete; a "confirm" question comes before a command and a "blob"
// (base64, optionally with the prefix "data:image/png;base64,") is bound as the statement's one
// BLOB parameter. The file runs any SQL with the editor's rights: a tool for trusted files.

#include "calclib/xml/safexml.h"
#include "keeper/imports/confirm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class VIBBlob;
class VIBDatabase;
class VIBTransaction;
class VProgressInterface;

struct _xmlNode;
typedef struct _xmlNode xmlNode;

// Where the walk sends each statement: the database, or a recording.
class VXMLCommandExecutor
{
public:
    virtual ~VXMLCommandExecutor() = default;

    // The blob is none for a statement without parameters.
    virtual void Execute(const std::wstring& sql, const VIBBlob* blob) = 0;
};

// Loads one command file and runs its commands in document order in the caller's transaction.
// A file applies whole or not at all: it runs under a savepoint, and a failed statement or a
// cancel rolls the transaction back to it. Nothing is committed: the caller saves or discards.
class VXMLCommandImporter
{
public:
    // The largest command file read, in bytes.
    static constexpr std::uint64_t MAX_FILE_SIZE = 64 * 1024 * 1024;

    // A file that cannot be read, is larger than the bound, is not well-formed or declares a
    // document type throws std::runtime_error "Ошибка при загрузке XML: <path> [file:line]".
    void Load(const std::wstring& path);
    void SetConfirm(std::shared_ptr<VConfirm> value) { confirm = std::move(value); }

    // Runs the loaded file in the transaction. A statement that fails rolls the file back and
    // throws VSimpleException "Команда импорта не выполнена, импорт файла отменён." with the
    // statement and the server's text; a cancel rolls it back and throws VUserException
    // "Импорт прерван пользователем".
    void Run(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
             VProgressInterface* progress);
    // The walk alone, each statement sent to the executor; a failure of the executor leaves
    // the walk and throws as Run does, without any rollback.
    void Run(VXMLCommandExecutor& executor, VProgressInterface* progress);

    // The steps Run makes on the progress interface: one, and one per element of the file.
    std::size_t GetStepCount() const;

    // Statements run and statements left out because a question was answered No, of the last run.
    std::size_t GetExecutedCount() const { return executed; }
    std::size_t GetSkippedCount() const { return skipped; }
    // "Выполнено команд: <run>, пропущено: <skipped>".
    std::wstring GetSummary() const;

private:
    void ProcessElement(xmlNode* element);
    // False when the user answered No.
    bool Confirmed(const xmlNode* element) const;
    void Execute(const std::wstring& sql, const xmlNode* blobSource);

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    VProgressInterface* progress = nullptr;
    std::shared_ptr<VConfirm> confirm;
    VXmlDocPtr document;
    VXMLCommandExecutor* executor = nullptr;
    std::size_t executed = 0;
    std::size_t skipped = 0;
};
