/*
 * Resolves a failure to a constraint name and looks up a text for it, in SRV_ERROR_TYPES first and
 * among the built-in messages when that gives nothing.
 */
#include "dblib/functions/constraintdescription.h"

#include "dblib/errors/constraintmessages.h"
#include "dblib/errors/violatedconstraint.h"
#include "dblib/functions/queryvalues.h"

#include <vector>

namespace
{

bool IsConstraintName(const std::wstring& text)
{
    for (const wchar_t c : text)
        if (!((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
    return true;
}

} // namespace

std::wstring GetConstraintDescription(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                      const std::wstring& name)
{
    if (!IsConstraintName(name))
        return {};
    std::vector<std::wstring> descriptions;
    // The name is bound to the marker, and the first row wins when several carry the same name.
    QueryColumnTexts(database, transaction, "select description from srv_error_types where constr_name = ?",
                     descriptions, {VIBField::FromText(name)});
    return descriptions.empty() ? std::wstring() : descriptions.front();
}

std::wstring DescribeConstraintFailure(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                       const std::wstring& failure)
{
    // IsConstraintName accepts an empty text, hence the separate test for one.
    const std::wstring name = !failure.empty() && IsConstraintName(failure) ? failure : FindViolatedConstraint(failure);
    if (name.empty())
        return {};
    const std::wstring description = GetConstraintDescription(database, transaction, name);
    if (!description.empty())
        return description;
    // A name with "$" passes FindViolatedConstraint but not IsConstraintName, so it comes here
    // without a query and can still match a built-in message.
    const VConstraintMessages& messages = GetConstraintMessages();
    const auto known = messages.find(name);
    return known == messages.end() ? std::wstring() : known->second;
}
