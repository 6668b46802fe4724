#pragma once

#include <cstddef>
#include <string>
#include <utility>

// A set of named text fields the user edits together, shown ordered by name.
class VAUIPropertyDialog
{
public:
    virtual ~VAUIPropertyDialog() = default;

    // Modal, with the title as caption; true when the user confirmed, and the edited values are
    // then kept. Otherwise every value stays as it was.
    virtual bool Show(const std::wstring& title) = 0;
    // The number of names.
    virtual std::size_t GetCount() const = 0;
    // Adds the name with its value; a name that is there already keeps its old value.
    virtual void AddProperty(const std::wstring& name, const std::wstring& value) = 0;
    // The same, for a name and value as one pair.
    virtual void AddProperty(const std::pair<std::wstring, std::wstring>& property) = 0;
    // Empty for a name that is not there.
    virtual std::wstring GetValue(const std::wstring& name) const = 0;
    virtual void Clear() = 0;
};
