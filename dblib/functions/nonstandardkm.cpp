/*
 * Keeps the cached column abs_start of tpl_nst_km by SQL in the caller's transaction: one function
 * empties it, one fills the empty rows, and one has the database's procedure recompute a single
 * period. A full recompute is the reset followed by the update, since the update passes over rows
 * that have a value.
 */
#include "dblib/functions/nonstandardkm.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"

void ResetNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    database->ExecuteImmediateW(transaction, L"update tpl_nst_km set abs_start=null");
}

void UpdateNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // The coordinates below read the kilometres' length sums, which a bulk import leaves to
    // recompute; a database made before the schema kept them has no such sums.
    VIBDataHandlerParameter keepsSums;
    database->ExecuteQuery(transaction,
                           "select count(*) from rdb$procedures where rdb$procedure_name = 'REFRESH_NST_KM_LEN_SUMS'",
                           keepsSums);
    // A count gives one row even when nothing matches, so the cell exists; 0 means that the
    // procedure is absent and calling it would fail.
    if (keepsSums.GetValue(0, 0).GetInt64() != 0)
        database->ExecuteImmediateW(transaction, L"execute procedure refresh_nst_km_len_sums(null)");
    // The left join reads the period's row first, as the function takes its way and start date
    // from it. A row whose coordinate comes out NULL stays empty and is tried again by the next
    // call.
    database->ExecuteImmediateW(
        transaction,
        L"update tpl_nst_km set abs_start=(select abscoord from tpl_nst_km_period left join "
        L"get_abscoord_base(tpl_nst_km_period.adm_way_id, tpl_nst_km.km, tpl_nst_km.start_m, "
        L"tpl_nst_km_period.start_date) on 1=1 where tpl_nst_km_period.id=tpl_nst_km.tpl_nst_km_period_id) "
        L"where tpl_nst_km.abs_start is null");
}

void RefreshNstKmAbsStart(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                          const std::wstring& periodId)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    database->ExecuteCachedWithParams(transaction, "execute procedure refresh_nst_km_abs_start(?, null)",
                                {VIBField::FromText(periodId)});
}
