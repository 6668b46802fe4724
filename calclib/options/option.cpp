#include "calclib/options/option.h"

#include "baselib/core/exception.h"
#include "baselib/core/strhash.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const uint64_t yesHash = HashWString(L"Да");
const uint64_t noHash = HashWString(L"Нет");

std::string BadValueText(const std::wstring& value, const std::wstring& description)
{
    return (boost::format("Некорректное значение %1% параметра %2%") % WStringToUtf8(value) %
            WStringToUtf8(description)).str();
}

std::runtime_error BadValueError(const std::wstring& value, const std::wstring& description)
{
    return RUNTIME_ERROR(BadValueText(value, description));
}

// The text read as GetInt or GetDouble reads it, finite and within the range.
bool IsNumberOf(const VOptionRange& range, const std::wstring& text)
{
    double number = 0;
    if (range.integer)
    {
        int whole = 0;
        if (!boost::conversion::try_lexical_convert(text, whole))
            return false;
        number = whole;
    }
    else if (!boost::conversion::try_lexical_convert(text, number))
        return false;
    return std::isfinite(number) && number >= range.min && number <= range.max;
}

} // namespace

VOption::VOption(int kind, const std::wstring& key, const std::wstring& value, const std::wstring& group,
                 const std::wstring& description)
    : kind(kind), key(key), value(std::make_shared<const std::wstring>(value)), defaultValue(value), group(group),
      description(description), keyHash(HashWString(key)), valueHash(HashWString(value))
{
    CountChange();
}

VOption::VOption(int kind, const std::wstring& key, const std::wstring& value, const std::wstring& group,
                 const std::wstring& description, const std::wstring& allowedValues)
    : VOption(kind, key, value, group, description)
{
    boost::algorithm::split(allowed, allowedValues, [](wchar_t c) { return c == L';'; });
}

VOption::VOption(const VOption& other)
    : kind(other.kind), key(other.key), value(other.Load()), defaultValue(other.defaultValue),
      group(other.group), description(other.description), allowed(other.allowed), range(other.range),
      keyHash(other.keyHash),
      valueHash(other.valueHash.load())
{
    CountChange();
}

VOption& VOption::operator=(const VOption& other)
{
    if (this != &other)
    {
        kind = other.kind;
        key = other.key;
        defaultValue = other.defaultValue;
        group = other.group;
        description = other.description;
        allowed = other.allowed;
        range = other.range;
        keyHash = other.keyHash;
        const auto text = other.Load();
        const uint64_t hash = other.valueHash.load();
        {
            std::lock_guard lock(valueMutex);
            value = text;
        }
        valueHash.store(hash);
        CountChange();
    }
    return *this;
}

VOption& VOption::AddAllowedValue(const std::wstring& text)
{
    allowed.push_back(text);
    return *this;
}

VOption& VOption::SetRange(const VOptionRange& numbers)
{
    range = numbers;
    return *this;
}

bool VOption::IsInRange(const std::wstring& text) const
{
    return !range || IsNumberOf(*range, text);
}

std::shared_ptr<const std::wstring> VOption::Load() const
{
    std::lock_guard lock(valueMutex);
    return value;
}

std::wstring VOption::GetValue() const
{
    return *Load();
}

const std::wstring& VOption::GetAllowedValue(std::size_t index) const
{
    return allowed.at(index);
}

void VOption::Store(const std::wstring& text)
{
    auto stored = std::make_shared<const std::wstring>(text);
    {
        std::lock_guard lock(valueMutex);
        value.swap(stored);
    }
    valueHash.store(HashWString(text), std::memory_order_release);
    CountChange();
}

void VOption::SetValue(const std::wstring& text)
{
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), text) == allowed.end())
        Store(defaultValue);
    else if (!IsInRange(text))
    {
        // A number its uses cannot convert is caught here, once, rather than at each use.
        VLogStream(LOG_LEVEL_WARN) << BadValueText(text, description);
        Store(defaultValue);
    }
    else
        Store(text);
}

void VOption::SelectValue(std::size_t index)
{
    Store(allowed.at(index));
}

void VOption::ResetToDefault()
{
    Store(defaultValue);
}

std::size_t VOption::GetValueIndex() const
{
    const std::wstring current = GetValue();
    return static_cast<std::size_t>(std::find(allowed.begin(), allowed.end(), current) - allowed.begin());
}

bool VOption::IsValue(const wchar_t* text) const
{
    return HashWString(text) == GetValueHash();
}

bool VOption::IsValue(const std::wstring& text) const
{
    return HashWString(text) == GetValueHash();
}

bool VOption::IsYes() const
{
    return GetValueHash() == yesHash;
}

bool VOption::IsNo() const
{
    return GetValueHash() == noHash;
}

bool VOption::IsSecret() const
{
    static const std::wstring marker = L"PASSWORD";
    return key.size() >= marker.size() && key.compare(key.size() - marker.size(), marker.size(), marker) == 0;
}

double VOption::GetDouble() const
{
    const std::wstring text = GetValue();
    try
    {
        return boost::lexical_cast<double>(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw BadValueError(text, description);
    }
}

int VOption::GetInt() const
{
    const std::wstring text = GetValue();
    try
    {
        return boost::lexical_cast<int>(text);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw BadValueError(text, description);
    }
}
