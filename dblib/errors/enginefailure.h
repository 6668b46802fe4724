#pragma once

// A statement's failure as the engine reported it, and the one classification every import uses:
// is it the refusal of one row's own values, which an import journals and passes over, or a
// failure of the database itself (I/O, a full disk, a lock conflict, a shutdown, a lost
// connection, a faulty statement), which ends the import and rolls it back.

#include "baselib/core/exception.h"

#include <ibase.h>

#include <cstdint>
#include <string>
#include <vector>

class VEngineException : public VSimpleException
{
public:
    // The message, the server's text of the status vector as the details (FormatStatusVector),
    // and the vector's error codes and SQLSTATE.
    VEngineException(const std::wstring& message, const ISC_STATUS* status, const std::wstring& sourceFile, int line);

    // The error codes (isc_arg_gds) of the vector in their order, the primary one first.
    const std::vector<ISC_STATUS>& GetCodes() const { return codes; }
    // The five characters of the failure's SQLSTATE.
    const std::string& GetSqlState() const { return sqlState; }

private:
    std::vector<ISC_STATUS> codes;
    std::string sqlState;
};

// The error codes of a status vector's failure in their order; empty when it reports none.
std::vector<ISC_STATUS> StatusCodes(const ISC_STATUS* status);

// True when the engine refused a row for its own values: a unique, primary or foreign key, a
// check or NOT NULL constraint, a trigger's exception, a conversion, an overflow or truncation, a
// malformed string or date (by the primary error code, or an SQLSTATE of class 22 or 23). Any
// other failure is the database's own.
bool IsRowValueRefusal(const std::vector<ISC_STATUS>& codes, const std::string& sqlState);
// The same of a caught failure: an engine failure by its codes; a failure that never reached the
// engine (the program's own conversion of a value) is the row's too.
bool IsRowValueRefusal(const VException& failure);

// True when the engine could not read or write the pages of the database file (a full disk, a
// file that cannot grow, a failing device); a file that cannot be opened is none. After such a failure pages the engine had allocated
// may never have reached the file, so the file can be damaged whatever was rolled back.
bool IsStorageFailure(const std::vector<ISC_STATUS>& codes);
bool IsStorageFailure(const VException& failure);
// How many engine failures of the process so far were storage failures, from any thread: a run
// that reports its failures as texts compares the count before and after to tell a damaged file.
// Every VEngineException counts; CountStorageFailure counts a failure raised otherwise.
std::uint64_t GetStorageFailureCount();
void CountStorageFailure(const ISC_STATUS* status);
