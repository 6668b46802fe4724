#pragma once

#include "calclib/parameters/parametercorrupt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Status of an array that holds no values yet.
inline constexpr wchar_t parameterNotLoadedStatus[] = L"Загрузка не производилась";

// Root of every per-frame array and list parameter: a count of values with indexed access,
// a loaded flag and the outcome of the last load or create as a status text.
template <class T>
class VParameterProto
{
public:
    virtual ~VParameterProto() = default;

    virtual std::size_t GetCount() const = 0;
    virtual const T& GetItem(std::size_t index) const = 0;
    virtual T& GetItem(std::size_t index) = 0;

    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }

protected:
    bool loaded = false;
    std::wstring status = parameterNotLoadedStatus;
};

// A per-frame value array (T is unsigned short, unsigned int, float or double) with the record
// version of its data block and a corrupt-frame set of its own, which may be shared.
template <class T>
class VTemplateParameter : public VParameterProto<T>
{
public:
    VTemplateParameter() : corrupt(std::make_shared<VParameterCorrupt>()) {}

    std::size_t GetCount() const override { return values.size(); }
    // Both throw std::out_of_range for an index not below the count.
    const T& GetItem(std::size_t index) const override { return values.at(index); }
    T& GetItem(std::size_t index) override { return values.at(index); }

    // count copies of fill with cleared flags (cleared for every holder of a shared set); loaded.
    bool Create(std::size_t count, std::int32_t version, T fill)
    {
        values.assign(count, fill);
        recordVersion = version;
        corrupt->Resize(count);
        this->status.clear();
        this->loaded = true;
        return true;
    }

    std::int32_t GetRecordVersion() const { return recordVersion; }
    const std::shared_ptr<VParameterCorrupt>& GetCorrupt() const { return corrupt; }

protected:
    std::vector<T> values;
    std::int32_t recordVersion = 0;
    std::shared_ptr<VParameterCorrupt> corrupt;
};
