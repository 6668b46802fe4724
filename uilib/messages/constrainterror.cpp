/*
 * Turns a failure into a single box that explains the broken constraint. An empty description
 * means the failure is not one of these, and the report is left to the caller.
 */
#include "uilib/messages/constrainterror.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/functions/constraintdescription.h"
#include "uilib/messages/errormessages.h"

bool ShowConstraintError(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const VException& error, wxWindow* parent)
{
    const std::wstring description = DescribeConstraintFailure(database, transaction, error.GetDetails());
    if (description.empty())
        return false;
    const std::wstring shown = error.GetMessage() + L" " + description;
    // The source location goes into the log only.
    ShowErrorMessage(shown + L" " + error.GetLocation(), shown, parent);
    return true;
}

bool ShowConstraintErrorStd(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                            const std::exception& error, wxWindow* parent)
{
    const std::wstring text = Utf8ToWString(error.what());
    // A standard exception has no separate details, so its whole text is searched for the
    // constraint.
    const std::wstring description = DescribeConstraintFailure(database, transaction, text);
    if (description.empty())
        return false;
    const std::wstring shown = text + L" " + description;
    ShowErrorMessage(shown, shown, parent);
    return true;
}
