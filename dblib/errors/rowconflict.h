#pragma once

// Which failures of a statement another user's transaction caused, told by the Firebird error
// codes of the status vector (never by the engine's English text): a row that another
// transaction holds changed or changed since this one began, a wait for it that ran out, a
// deadlock; or a unique key that a row of another transaction holds, which is how a second entry
// of the same new row fails.

#include "baselib/core/exception.h"

#include <ibase.h>

#include <span>
#include <string>
#include <vector>

enum class VRowConflict
{
    None,
    // A unique or primary key already held: by a row of another transaction, or by one of this
    // transaction's own rows; the caller knows which it can be.
    Key,
    // A row held or changed by another transaction.
    Lock,
};

struct VRowConflictCode
{
    ISC_STATUS code;
    VRowConflict conflict;
};

// Every code that makes a conflict; a failure that carries a lock code anywhere in its chain is a
// Lock conflict, else one with the key code a Key conflict.
std::span<const VRowConflictCode> GetRowConflictCodes();

VRowConflict FindRowConflict(const std::vector<ISC_STATUS>& codes);
VRowConflict FindRowConflict(const ISC_STATUS* status);
// The conflict of a caught failure: an engine failure by its codes; any other failure is none.
VRowConflict FindRowConflict(const VException& failure);
// The constraint that a unique key violation of the vector names (its first argument, as the
// schema names it); empty when the vector holds none.
std::string FindConflictKey(const ISC_STATUS* status);
