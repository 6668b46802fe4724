/*
 * Answers chart queries for lines and bands whose X comes from the visible range of the axes at
 * the moment of the call. The base classes route Y values and Y bounds through virtual getters, so
 * the option-driven classes replace just those getters and inherit everything else. Option values
 * are read anew at each call and never cached, while the key is checked once at construction.
 */
#include "grlib/providers/yconstantdata.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/options/calcoptions.h"
#include "grlib/axes/axes.h"

#include <boost/format.hpp>

#include <utility>

VVisibleXSpan::VVisibleXSpan(std::weak_ptr<VAxes> axes) : axes(std::move(axes)) {}

double VVisibleXSpan::GetMinX() const
{
    // Locking keeps the axes alive for the length of the call; nothing here prolongs their life
    // beyond it.
    const std::shared_ptr<VAxes> locked = axes.lock();
    return locked ? locked->GetVisibleMinX() : 0;
}

double VVisibleXSpan::GetMaxX() const
{
    const std::shared_ptr<VAxes> locked = axes.lock();
    return locked ? locked->GetVisibleMaxX() : 0;
}

VYConstantData::VYConstantData(std::weak_ptr<VAxes> axes, double value, const std::wstring& label)
    : span(std::move(axes)), value(value), label(label)
{
}

std::size_t VYConstantData::GetCount() const
{
    return 2;
}

double VYConstantData::GetX(std::size_t i) const
{
    return i == 0 ? span.GetMinX() : span.GetMaxX();
}

double VYConstantData::GetY(std::size_t) const
{
    return GetValue();
}

std::wstring VYConstantData::GetLabel(std::size_t) const
{
    return label;
}

std::wstring VYConstantData::GetShortLabel(std::size_t) const
{
    return label;
}

double VYConstantData::GetMinY() const
{
    // Goes through the virtual getter, so in a derived class the bounds move together with the
    // line.
    return GetValue();
}

double VYConstantData::GetMaxY() const
{
    return GetValue();
}

double VYConstantData::GetMinX() const
{
    return GetX(0);
}

double VYConstantData::GetMaxX() const
{
    return GetX(1);
}

double VYConstantData::GetValue() const
{
    return value;
}

VYRangeData::VYRangeData(std::weak_ptr<VAxes> axes, double lower, double upper)
    : span(std::move(axes)), lower(lower), upper(upper)
{
}

std::size_t VYRangeData::GetCount() const
{
    return 1;
}

double VYRangeData::GetX(std::size_t) const
{
    return span.GetMinX();
}

double VYRangeData::GetSizeX(std::size_t) const
{
    return span.GetMaxX() - span.GetMinX();
}

double VYRangeData::GetY(std::size_t) const
{
    return GetLower();
}

double VYRangeData::GetSizeY(std::size_t) const
{
    // Both ends go through the virtual getters, so a band from -5 to 5 gives an extent of 10 in
    // derived classes as well.
    return GetUpper() - GetLower();
}

double VYRangeData::GetMinY() const
{
    return GetLower();
}

double VYRangeData::GetMaxY() const
{
    return GetUpper();
}

double VYRangeData::GetMinX() const
{
    return GetX(0);
}

double VYRangeData::GetMaxX() const
{
    // Start plus width leads back to the visible maximum, so the bounds agree with the band as
    // drawn.
    return GetX(0) + GetSizeX(0);
}

double VYRangeData::GetLower() const
{
    return lower;
}

double VYRangeData::GetUpper() const
{
    return upper;
}

VCalcOptionValue::VCalcOptionValue(const std::wstring& key) : key(key)
{
    // Checked here so that an unknown key fails when the chart element is built, not at a later
    // paint.
    if (!VSingleton<VCalcOptions>::Instance().HasOption(key))
        throw RUNTIME_ERROR((boost::format("Некорректный параметр: %1%") % WStringToUtf8(key)).str());
}

double VCalcOptionValue::Get() const
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).GetDouble();
}

// The 0 given to the base is never shown, because GetValue is overridden and the base reads its
// stored value nowhere else.
VYOptionData::VYOptionData(std::weak_ptr<VAxes> axes, const std::wstring& key)
    : VYConstantData(std::move(axes), 0, {}), option(key)
{
}

double VYOptionData::GetValue() const
{
    return option.Get();
}

// The two zeros are likewise unused: both limits are overridden below. An option value of 5 gives
// the band -5 to 5.
VSymmetricYRangeOptionData::VSymmetricYRangeOptionData(std::weak_ptr<VAxes> axes, const std::wstring& key)
    : VYRangeData(std::move(axes), 0, 0), option(key)
{
}

double VSymmetricYRangeOptionData::GetLower() const
{
    return -option.Get();
}

double VSymmetricYRangeOptionData::GetUpper() const
{
    return option.Get();
}
