#pragma once

#include <string>
#include <vector>

class VIBDataHandlerParameter;

// How a report build shows the rows of a query to the user and learns which rows to keep. The
// user interface implements it with a dialog; a build without a handler keeps every row.
class VPreview
{
public:
    virtual ~VPreview() = default;

    // Shows the rows under the title; columns maps column aliases to captions in the form of a
    // substitution list (ParseSubstList), and only the mapped columns are shown. False when the
    // user cancelled: the build then stops.
    virtual bool ShowPreview(const std::wstring& title, const VIBDataHandlerParameter& rows,
                             const std::wstring& columns) = 0;
    // One flag per row of the last preview, true for the rows to keep.
    virtual std::vector<bool> GetSelection() = 0;
};
