#pragma once

// The cached absolute start of the non-standard kilometres (TPL_NST_KM.abs_start), which the
// a-priori imports keep their trigger from filling for their own rows and recompute in one pass. Both run in the caller's transaction
// and leave the commit to it (an editor's command commits right after, an import at its end), so
// that an import that fails later leaves none of its rows; failures pass unchanged.

#include "dblib/connection/transaction.h"

#include <memory>
#include <string>

class VIBDatabase;

// Empties the cache of every kilometre.
void ResetNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);
// Fills the kilometres whose cache is empty, each from its own period's way and start date
// (get_abscoord_base); the others keep theirs. The kilometres' length sums that a bulk import
// left to recompute are recomputed first (where the schema keeps them), so that the coordinates
// read them again.
void UpdateNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction);
// Recomputes the cache of every kilometre of the period (TPL_NST_KM_PERIOD id as decimal text), as
// the trigger does after a change, once for all the rows a conversion wrote into it.
void RefreshNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                          const std::wstring& periodId);
