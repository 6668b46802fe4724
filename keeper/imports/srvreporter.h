#pragma once

// The journal of keeper's a-priori imports (SRV_REPORT): one row per message of a run or a step.
// The rows go into a transaction of their own that the run shares between its writers and
// commits after each step and at every end, so that an import rolled back keeps its record.

#include "dblib/connection/transaction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VIBDatabase;
class VIBStatement;
class VImportWayIds;

// Way ids by "<direction code> - <way code>", filled by the run and by the writers.
using VWayIdCache = std::map<std::wstring, std::int32_t>;

// The longest description or SQL text a row keeps, in characters.
constexpr std::size_t JOURNAL_TEXT_LIMIT = 998;

// The text as the WIN1251 database keeps it, in UTF-8 for the connection: at most
// JOURNAL_TEXT_LIMIT characters and every character that code page lacks as '?', so that no row
// fails on transliteration.
std::string JournalText(const std::wstring& text);

// The number of the next ВЕКТОН import (the largest positive number plus 1, 1 for none) and of
// the next РМН-К import (the smallest negative number less 1, -1 for none). A number past the
// SMALLINT range is refused with VSimpleException before anything is imported.
std::int16_t NextVektonImportNumber(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);
std::int16_t NextRmnkImportNumber(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);

// Sets NULL the way ids of that import's rows whose ways no longer exist (the ways a rolled-back
// import created), in the journal transaction, before the run commits it.
void ClearLostWayIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& journalTransaction,
                     std::int16_t importNumber);

// The writer of one run or step. It never throws to its caller: a row that cannot be written is
// logged and reported as false.
class VSrvReporter
{
public:
    // Prepares the insert in the journal transaction; the way cache may be absent (null). The ways
    // an import keeps in its own transaction (may be null) give the ids of the ways it made, which
    // the journal transaction does not see.
    VSrvReporter(std::shared_ptr<VIBDatabase> database, VIBTransaction& journalTransaction, VWayIdCache* wayCache,
                 std::int16_t importNumber, const std::string& entity, bool updateMode,
                 const VImportWayIds* importWays = nullptr);
    ~VSrvReporter();
    VSrvReporter(const VSrvReporter&) = delete;
    VSrvReporter& operator=(const VSrvReporter&) = delete;

    // The version of the data set, written into every later row.
    void SetVersionBd(const std::wstring& version);
    // Binds the kilometre and metre written into later rows (null: NULL), such as a step's
    // loop variables.
    void SetPosition(const std::int32_t* km, const std::int32_t* m);

    bool Report(char type, int code, const std::wstring& message, const std::wstring& direction,
                const std::wstring& way, const std::string& sql, const std::wstring& rowstamp);
    // Report with km and m for this row only.
    bool ReportAt(char type, int code, std::int32_t km, std::int32_t m, const std::wstring& message,
                  const std::wstring& direction, const std::wstring& way, const std::string& sql,
                  const std::wstring& rowstamp);
    // ReportAt with code -32766 and the details of a database exception as the message.
    bool ReportDbErrorAt(char type, std::int32_t km, std::int32_t m, const std::wstring& message,
                         const std::wstring& direction, const std::wstring& way, const std::string& sql,
                         const std::wstring& rowstamp);
    // Type I, code -1, nothing else.
    bool ReportInfo(const std::wstring& message);

    // The РМН-К variant: km and m are written only for code -32766 or once after a positioned
    // call.
    bool ReportRmnk(char type, int code, const std::wstring& message, const std::wstring& direction,
                    const std::wstring& way, const std::string& sql, const std::wstring& rowstamp);
    bool ReportRmnkAt(char type, int code, std::int32_t km, std::int32_t m, const std::wstring& message,
                      const std::wstring& direction, const std::wstring& way, const std::string& sql,
                      const std::wstring& rowstamp);
    bool ReportRmnkDbErrorAt(char type, std::int32_t km, std::int32_t m, const std::wstring& message,
                             const std::wstring& direction, const std::wstring& way, const std::string& sql,
                             const std::wstring& rowstamp);
    bool ReportRmnkInfo(const std::wstring& message);

    // The ADM_WAY id of the way from the cache, else from the database (and then cached); -1
    // when it cannot be found.
    std::int32_t GetAdmWayId(const std::wstring& direction, const std::wstring& way);

    // The rows asked for so far, and those of them that could not be written.
    std::uint32_t GetRequestedCount() const { return requested; }
    std::uint32_t GetUnwrittenCount() const { return unwritten; }

private:
    struct VRow
    {
        char type;
        int code;
        const std::wstring& message;
        const std::wstring& direction;
        const std::wstring& way;
        const std::string& sql;
        const std::wstring& rowstamp;
    };

    bool Write(const VRow& row, bool withPosition);
    bool WriteAt(const VRow& row, std::int32_t km, std::int32_t m, bool rmnk);

    std::shared_ptr<VIBDatabase> database;
    VIBTransaction& transaction;
    VWayIdCache* wayCache;
    const VImportWayIds* importWays;
    std::unique_ptr<VIBStatement> statement;
    const std::int32_t* kmRef = nullptr;
    const std::int32_t* mRef = nullptr;
    bool positionOnce = false;
    std::uint32_t requested = 0;
    std::uint32_t unwritten = 0;
};
