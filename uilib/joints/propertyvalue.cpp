/*
 * Reads a whole number from a property's variant by its type name, converting no other type.
 */
#include "uilib/joints/propertyvalue.h"

#include <wx/longlong.h>
#include <wx/variant.h>

std::optional<long long> GetPropertyNumber(const wxVariant& value)
{
    if (value.GetType() == wxS("long"))
        return value.GetLong();
    if (value.GetType() == wxS("longlong"))
        return value.GetLongLong().GetValue();
    return std::nullopt;
}
