/*
 * Walks a parsed XML tree depth-first and turns its attributes into SQL statements that go one by
 * one to an executor. Load has to succeed before either Run. The Run that takes a database builds
 * the database executor and a savepoint scope, then calls the other Run, which sets the executor,
 * progress and counters that ProcessElement, Confirmed and Execute share. Failures and cancels
 * leave the walk as exceptions, and the unwinding of the savepoint scope is what undoes the file.
 */
#include "keeper/imports/xmlcommandimporter.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/values/blob.h"
#include "keeper/imports/literalinsert.h"
#include "keeper/imports/packagedocument.h"
#include "keeper/imports/packagefiles.h"

#include <boost/algorithm/string/erase.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <libxml/tree.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

const std::wstring CANCEL_TEXT = L"Импорт прерван пользователем";
const std::wstring FAILURE_TEXT = L"Команда импорта не выполнена, импорт файла отменён.";
// One fixed name is enough: each run releases its savepoint before the next run sets it again.
const std::string SAVEPOINT = "XML_COMMAND_IMPORT";

// The element's name without a prefix, compared as given; the names sought are ASCII, so a
// byte-wise comparison ignoring case is exact.
bool NameIs(const xmlNode* element, const char* name, bool ignoreCase)
{
    const char* own = reinterpret_cast<const char*>(element->name);
    // An element in any namespace is refused, also one that only inherits a default xmlns from an
    // ancestor.
    return element->ns == nullptr && (ignoreCase ? boost::algorithm::iequals(own, name) : std::strcmp(own, name) == 0);
}

bool IsCommand(const xmlNode* element)
{
    return NameIs(element, "command", true);
}

bool IsCommandPart1(const xmlNode* element)
{
    return NameIs(element, "command_part_1", true);
}

bool IsCommandPart2(const xmlNode* element)
{
    // Only the exact lower-case spelling counts, unlike the two names above.
    return NameIs(element, "command_part_2", false);
}

std::optional<std::wstring> WideAttribute(const xmlNode* element, const char* name)
{
    // An absent attribute stays distinct from an empty one, because callers decide by presence
    // whether there is a statement or a question.
    const std::optional<std::string> text = AttributeText(element, name);
    if (!text)
        return std::nullopt;
    return Utf8ToWString(*text);
}

// The statements the element and its descendants would run, for the summary of a skipped command.
std::size_t CountStatements(xmlNode* element)
{
    // Mirrors the choices of ProcessElement without asking or running anything, so the two must
    // change together. A command_part_1 with "sql" and three command_part_2 children, one of them
    // without "sql", counts 2. The recursion then adds commands nested deeper.
    std::size_t count = 0;
    if (IsCommand(element))
        count += AttributeText(element, "sql") ? 1 : 0;
    else if (IsCommandPart1(element) && AttributeText(element, "sql"))
        for (xmlNode* child = ElementFrom(element->children); child != nullptr; child = ElementFrom(child->next))
            count += IsCommandPart2(child) && AttributeText(child, "sql") ? 1 : 0;
    for (xmlNode* child = ElementFrom(element->children); child != nullptr; child = ElementFrom(child->next))
        count += CountStatements(child);
    return count;
}

std::size_t CountElements(xmlNode* element)
{
    std::size_t count = 1;
    for (xmlNode* child = ElementFrom(element->children); child != nullptr; child = ElementFrom(child->next))
        count += CountElements(child);
    return count;
}

// Sends statements to the server. An insert of literals is first tried as a cached parameterized
// statement, so that rows differing only in their values can share one prepared statement;
// everything else runs directly.
class VDatabaseExecutor : public VXMLCommandExecutor
{
public:
    VDatabaseExecutor(VIBDatabase& database, VIBTransaction& transaction) : database(database), transaction(transaction)
    {
    }
    // A prepared insert holds its table; a later change of the table must not find it in use.
    ~VDatabaseExecutor() override
    {
        if (prepared)
            database.FreeCachedStatements();
    }
    VDatabaseExecutor(const VDatabaseExecutor&) = delete;
    VDatabaseExecutor& operator=(const VDatabaseExecutor&) = delete;

    void Execute(const std::wstring& sql, const VIBBlob* blob) override
    {
        // A statement with a blob skips this path, since its one parameter is the blob itself.
        if (blob == nullptr)
            if (const std::optional<VParameterizedInsert> insert = ParameterizeLiteralInsert(sql))
            {
                try
                {
                    // Set before the call, so that the destructor also frees the cache when the
                    // insert fails after being prepared.
                    prepared = true;
                    database.ExecuteCachedWithParams(transaction, WStringToUtf8(insert->sql), insert->params);
                    return;
                }
                catch (const VException&)
                {
                    // The text as written, for the server's own account of the failure.
                }
            }
        // Reached with a blob, with a statement that is no literal insert, and after a failed
        // cached insert, which is thus tried a second time. Only an exception from this second
        // attempt reaches the caller.
        std::vector<VIBField> params;
        if (blob != nullptr)
        {
            ISC_QUAD blobId{};
            // The blob has to be written first: that fills in the id, and the id is what the
            // statement's parameter carries.
            database.WriteBlob(blobId, transaction, *blob);
            params.emplace_back(SQL_BLOB, &blobId, static_cast<int>(sizeof(blobId)));
        }
        database.ExecuteImmediateWithParamsW(transaction, sql, params);
    }

private:
    VIBDatabase& database;
    VIBTransaction& transaction;
    bool prepared = false;
};

// Rolls the transaction back to the savepoint unless the file ran whole.
class VSavepointScope
{
public:
    VSavepointScope(VIBDatabase& database, VIBTransaction& transaction) : database(database), transaction(transaction)
    {
        database.Savepoint(transaction, SAVEPOINT);
    }
    ~VSavepointScope()
    {
        // After a failure this runs during unwinding, where a second exception would end the
        // program, so a database error is logged instead of thrown. Rolling back to a savepoint
        // leaves the savepoint in place, hence the separate release.
        if (released)
            return;
        try
        {
            database.RollbackToSavepoint(transaction, SAVEPOINT);
            database.ReleaseSavepoint(transaction, SAVEPOINT);
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
        }
    }
    VSavepointScope(const VSavepointScope&) = delete;
    VSavepointScope& operator=(const VSavepointScope&) = delete;

    void Release()
    {
        database.ReleaseSavepoint(transaction, SAVEPOINT);
        // Set last: if the release throws, the destructor still rolls the file back.
        released = true;
    }

private:
    VIBDatabase& database;
    VIBTransaction& transaction;
    bool released = false;
};

} // namespace

void VXMLCommandImporter::Load(const std::wstring& path)
{
    // Dropped first, so after a failed Load there is no earlier file left for Run to execute by
    // mistake.
    document.reset();
    const std::runtime_error failure = RUNTIME_ERROR("Ошибка при загрузке XML: " + WStringToUtf8(path));
    // Measured first, so that a file over the bound is never read into memory.
    std::error_code error;
    // A file of exactly 67108864 bytes still passes; one byte more is refused.
    const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), error);
    if (error || size > MAX_FILE_SIZE)
    {
        VLogStream(LOG_LEVEL_DEBUG) << path << L": файл не читается или больше " << std::to_wstring(MAX_FILE_SIZE) << L" байт";
        throw failure;
    }
    const std::optional<std::string> bytes = ReadPackageFile(path);
    if (!bytes)
        throw failure;
    VXmlDocPtr loaded;
    try
    {
        VSafeXmlOptions options;
        options.maxSize = MAX_FILE_SIZE;
        loaded = ParseSafeXml(*bytes, path, options);
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << e.GetDetails();
        throw failure;
    }
    // The entities a document type declares would be expanded into the statements.
    if (loaded->intSubset != nullptr)
    {
        // libxml2 sets intSubset for a DOCTYPE even when it declares no entities, so every DOCTYPE
        // is refused.
        VLogStream(LOG_LEVEL_DEBUG) << path << L": объявление типа документа не допускается";
        throw failure;
    }
    document = std::move(loaded);
}

void VXMLCommandImporter::Run(std::shared_ptr<VIBDatabase> databaseValue, std::shared_ptr<VIBTransaction> transactionValue,
                              VProgressInterface* progressValue)
{
    database = std::move(databaseValue);
    transaction = std::move(transactionValue);
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    VDatabaseExecutor databaseExecutor(*database, *transaction);
    // Declared after the executor and so destroyed before it: the rollback comes first, then the
    // cached statements are freed.
    VSavepointScope savepoint(*database, *transaction);
    Run(databaseExecutor, progressValue);
    savepoint.Release();
}

void VXMLCommandImporter::Run(VXMLCommandExecutor& executorValue, VProgressInterface* progressValue)
{
    if (!document)
        throw RUNTIME_ERROR("VXMLCommandImporter: no file loaded");
    executor = &executorValue;
    progress = progressValue;
    // Reset here and not at the end, so the counts of a finished or broken-off run stay readable
    // until the next one.
    executed = 0;
    skipped = 0;
    if (progress != nullptr)
    {
        progress->Step(0);
        progress->Update();
    }
    ProcessElement(xmlDocGetRootElement(document.get()));
    executor = nullptr;
    VLogStream(LOG_LEVEL_INFO) << GetSummary();
}

std::size_t VXMLCommandImporter::GetStepCount() const
{
    // A root holding two commands has 3 elements and gives 4 steps. Elements under a refused
    // command are not visited, so such a run makes fewer.
    return document ? 1 + CountElements(xmlDocGetRootElement(document.get())) : 0;
}

std::wstring VXMLCommandImporter::GetSummary() const
{
    return L"Выполнено команд: " + std::to_wstring(executed) + L", пропущено: " + std::to_wstring(skipped);
}

void VXMLCommandImporter::ProcessElement(xmlNode* element)
{
    if (progress != nullptr)
    {
        // Checked once per element, before its statements. The statements of one command_part_1
        // run in a single loop with no check between them.
        if (progress->GetStopFlag())
            throw VUserException(CANCEL_TEXT);
        progress->Step(0);
    }
    const bool command = IsCommand(element);
    if (command || IsCommandPart1(element))
    {
        if (!Confirmed(element))
        {
            // A refusal covers the whole subtree: nested commands are neither asked about nor run,
            // only counted.
            skipped += CountStatements(element);
            return;
        }
        // Without "sql" the element itself runs nothing, but its children are still walked. The
        // two parts are joined with no separator: "DELETE FROM T WHERE " and "ID = 1" give "DELETE
        // FROM T WHERE ID = 1".
        const std::optional<std::wstring> sql = WideAttribute(element, "sql");
        if (sql && command)
            Execute(*sql, element);
        else if (sql)
            for (xmlNode* child = ElementFrom(element->children); child != nullptr; child = ElementFrom(child->next))
                if (IsCommandPart2(child))
                    if (const std::optional<std::wstring> rest = WideAttribute(child, "sql"))
                        Execute(*sql + *rest, child);
    }
    // Nested commands follow their parent's own statements. The command_part_2 children are
    // visited again here but run nothing, as neither test above matches them.
    for (xmlNode* child = ElementFrom(element->children); child != nullptr; child = ElementFrom(child->next))
        ProcessElement(child);
}

bool VXMLCommandImporter::Confirmed(const xmlNode* element) const
{
    const std::optional<std::wstring> question = WideAttribute(element, "confirm");
    // With no question, or with no VConfirm set, the answer counts as yes.
    return !question || !confirm || confirm->Confirm(L"Подтверждение", *question);
}

void VXMLCommandImporter::Execute(const std::wstring& sql, const xmlNode* blobSource)
{
    // Decoding the blob is inside the try too, so bad base64 is reported with its statement like a
    // server error. A cancel is thrown by ProcessElement outside this try and keeps its own type.
    try
    {
        if (std::optional<std::string> text = AttributeText(blobSource, "blob"))
        {
            boost::algorithm::ierase_all(*text, "data:image/png;base64,");
            VIBBlob blob;
            blob.FromBase64(*text);
            executor->Execute(sql, &blob);
        }
        else
            executor->Execute(sql, nullptr);
    }
    catch (const VException& e)
    {
        // Not logged here: whoever shows the failure logs it.
        throw VSimpleException(FAILURE_TEXT, sql + L"\n" + e.GetDescription(), V_SOURCE);
    }
    catch (const std::exception& e)
    {
        throw VSimpleException(FAILURE_TEXT, sql + L"\n" + Utf8ToWString(e.what()), V_SOURCE);
    }
    // Reached only when the executor returned normally, so a failed statement is never counted.
    ++executed;
}
