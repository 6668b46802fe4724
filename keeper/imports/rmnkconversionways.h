#pragma once

// The way of a converted row of an РМН-К table export: found by its key "<direction> - <way>" in
// the database, or created with its direction when the export names that main way in
// "kv_putgl.xml" (the conversion context's direction names).

#include "dblib/connection/transaction.h"

#include <memory>
#include <string>

class VIBDatabase;
struct VRmnkTablesChoices;

// The ADM_WAY id of the way of the key as text, the key compared with the joined codes; empty when
// no way or several have it. Database failures pass to the caller.
std::wstring FindRmnkConversionWay(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::wstring& wayKey);

// The ADM_WAY id of the way of the key as text into wayId, in the conversion's transaction: found
// (the key compared with the joined codes, so a direction code holding " - " is found too), or
// created, the key split at its first " - " into the direction code and the way code. False with
// an empty id, logged at level error and nothing written, when the direction is missing and the
// export names it not, or the key has no " - ". Database failures pass to the caller; nothing is
// committed.
bool RmnkAdmWayProcessing(const VRmnkTablesChoices& context, std::wstring& wayId, const std::wstring& wayKey);
