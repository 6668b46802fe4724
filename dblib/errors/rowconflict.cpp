/*
 * Ranks a failure by the strongest conflict code in its chain, and separately picks the violated
 * constraint's name out of the raw vector. The overloads for a vector and for an exception both
 * reduce to a list of codes, which is matched against one table.
 */
#include "dblib/errors/rowconflict.h"

#include "dblib/errors/enginefailure.h"
#include "dblib/errors/statusvector.h"

#include <algorithm>

namespace
{

const VRowConflictCode conflictCodes[] = {
    {isc_lock_conflict, VRowConflict::Lock},   {isc_deadlock, VRowConflict::Lock},
    {isc_update_conflict, VRowConflict::Lock}, {isc_lock_timeout, VRowConflict::Lock},
    {isc_unique_key_violation, VRowConflict::Key},
};

} // namespace

std::span<const VRowConflictCode> GetRowConflictCodes()
{
    return conflictCodes;
}

VRowConflict FindRowConflict(const std::vector<ISC_STATUS>& codes)
{
    // std::max relies on the enum's order None, Key, Lock. Codes with a unique key violation
    // followed by isc_lock_conflict go from None to Key to Lock, and the reverse order gives Lock
    // too.
    VRowConflict found = VRowConflict::None;
    for (const ISC_STATUS code : codes)
        for (const VRowConflictCode& row : conflictCodes)
            if (row.code == code)
                found = std::max(found, row.conflict);
    return found;
}

VRowConflict FindRowConflict(const ISC_STATUS* status)
{
    return FindRowConflict(StatusCodes(status));
}

VRowConflict FindRowConflict(const VException& failure)
{
    const auto* engine = dynamic_cast<const VEngineException*>(&failure);
    return engine ? FindRowConflict(engine->GetCodes()) : VRowConflict::None;
}

std::string FindConflictKey(const ISC_STATUS* status)
{
    if (!IsStatusFailure(status))
        return std::string();
    // Entries are a kind and its value; a counted string has a length before its pointer.
    for (std::size_t i = 0; i + 3 < ISC_STATUS_LENGTH && status[i] != isc_arg_end;)
    {
        // The name is taken only when a string entry directly follows the code. The test reads up
        // to i + 3, hence the tighter loop bound; the text is copied into the result.
        if (status[i] == isc_arg_gds && status[i + 1] == isc_unique_key_violation && status[i + 2] == isc_arg_string)
            return reinterpret_cast<const char*>(status[i + 3]);
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
    return std::string();
}
