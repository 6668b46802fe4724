/*
 * Copies the error codes and SQLSTATE out of a status vector while the exception is built, and
 * classifies failures from those copies afterwards. StatusCodes does the extraction, and both
 * classifiers work on its list. The constructor and CountStorageFailure add to one process-wide
 * counter, so a failure given to both is counted twice.
 */
#include "dblib/errors/enginefailure.h"

#include "dblib/errors/statusvector.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace
{
std::atomic<std::uint64_t> storageFailures{0};
}

VEngineException::VEngineException(const std::wstring& message, const ISC_STATUS* status,
                                   const std::wstring& sourceFile, int line)
    : VSimpleException(message, Utf8ToWString(FormatStatusVector(status)), sourceFile, line),
      codes(StatusCodes(status))
{
    // Without a failure in the vector the SQLSTATE stays empty, as the code list does.
    if (IsStatusFailure(status))
    {
        // Five characters and the terminating zero.
        char state[6] = {};
        fb_sqlstate(state, status);
        sqlState = state;
    }
    // The codes are already filled by the initialiser list. Copying the exception does not run
    // this body, so a copy is not counted again.
    if (IsStorageFailure(codes))
        ++storageFailures;
}

void CountStorageFailure(const ISC_STATUS* status)
{
    if (IsStorageFailure(StatusCodes(status)))
        ++storageFailures;
}

std::vector<ISC_STATUS> StatusCodes(const ISC_STATUS* status)
{
    std::vector<ISC_STATUS> codes;
    if (!IsStatusFailure(status))
        return codes;
    // Entries are a kind and its value; a counted string has a length before its pointer.
    for (std::size_t i = 0; i + 1 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;)
    {
        if (status[i] == isc_arg_gds)
            codes.push_back(status[i + 1]);
        // The step must match the entry's size, or a length or pointer would be read as a kind.
        // With a code, one string argument and the end mark, i goes 0, 2, 4 and stops.
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

bool IsRowValueRefusal(const std::vector<ISC_STATUS>& codes, const std::string& sqlState)
{
    static constexpr std::array<ISC_STATUS, 23> ROW_CODES = {
        isc_unique_key_violation,      isc_no_dup,
        isc_primary_key_ref,           isc_foreign_key,
        isc_foreign_key_notfound,      isc_foreign_key_references_present,
        isc_check_constraint,          isc_not_valid,
        isc_not_valid_for_var,         isc_integ_fail,
        isc_except,                    isc_except2,
        isc_convert_error,             isc_arith_except,
        isc_string_truncation,         isc_numeric_out_of_range,
        isc_exception_integer_overflow, isc_exception_float_overflow,
        isc_exception_integer_divide_by_zero, isc_date_range_exceeded,
        isc_invalid_date_val,          isc_malformed_string,
        isc_transliteration_failed,
    };
    // This also protects the front() below, which needs a non-empty list.
    if (codes.empty())
        return false;
    // Only the primary code is compared: a row code further down the chain does not make the
    // failure the row's.
    if (std::find(ROW_CODES.begin(), ROW_CODES.end(), codes.front()) != ROW_CODES.end())
        return true;
    // The first two characters are the SQLSTATE class: "23000" is accepted, "40001" is not.
    return sqlState.starts_with("22") || sqlState.starts_with("23");
}

bool IsRowValueRefusal(const VException& failure)
{
    const auto* engine = dynamic_cast<const VEngineException*>(&failure);
    return !engine || IsRowValueRefusal(engine->GetCodes(), engine->GetSqlState());
}

bool IsStorageFailure(const std::vector<ISC_STATUS>& codes)
{
    // The reading or writing of pages; a file that cannot be opened or made is no damage.
    static constexpr std::array<ISC_STATUS, 3> STORAGE_CODES = {isc_io_read_err, isc_io_write_err,
                                                                isc_io_32bit_exceeded_err};
    // Unlike the row test, this looks at the whole chain, so a page failure reported beneath
    // another code is still found.
    return std::any_of(codes.begin(), codes.end(), [](ISC_STATUS code) {
        return std::find(STORAGE_CODES.begin(), STORAGE_CODES.end(), code) != STORAGE_CODES.end();
    });
}

bool IsStorageFailure(const VException& failure)
{
    const auto* engine = dynamic_cast<const VEngineException*>(&failure);
    return engine && IsStorageFailure(engine->GetCodes());
}

std::uint64_t GetStorageFailureCount()
{
    return storageFailures.load();
}
