#pragma once

#include "grlib/providers/dataprovider.h"

#include <memory>
#include <string>

class VAxes;

// Horizontal lines and bands across whatever X their axes show now, so that they stretch with
// scrolling and zooming without being rebuilt: a constant value, a band between two values, and
// a line or a band symmetric about 0 whose height is a calculation option read at every call
// (a changed option moves them at the next paint). They hold their axes weakly; once the axes
// are gone every X and X extent is 0. They keep the whole-series visible range and answer no
// value at an X.

// The visible X of the axes, 0 once they are gone.
class VVisibleXSpan
{
public:
    explicit VVisibleXSpan(std::weak_ptr<VAxes> axes);
    double GetMinX() const;
    double GetMaxX() const;

private:
    std::weak_ptr<VAxes> axes;
};

// Two points (visible min X, value) and (visible max X, value), both with the label.
class VYConstantData : public VDataProvider
{
public:
    VYConstantData(std::weak_ptr<VAxes> axes, double value, const std::wstring& label);

    std::size_t GetCount() const override;
    // The visible min X for point 0, the visible max X for any other.
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    std::wstring GetShortLabel(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

protected:
    virtual double GetValue() const;

private:
    VVisibleXSpan span;
    double value;
    std::wstring label;
};

// One band over the visible X from lower to upper: Y lower, Y extent upper - lower.
class VYRangeData : public VDataProvider
{
public:
    VYRangeData(std::weak_ptr<VAxes> axes, double lower, double upper);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    double GetMinY() const override;
    double GetMaxY() const override;
    double GetMinX() const override;
    double GetMaxX() const override;

protected:
    virtual double GetLower() const;
    virtual double GetUpper() const;

private:
    VVisibleXSpan span;
    double lower;
    double upper;
};

// The calculation option of a key as a number. The key must be known, else a runtime error
// "Некорректный параметр: key" at construction; a value that is no number raises the options'
// own error at the read.
class VCalcOptionValue
{
public:
    explicit VCalcOptionValue(const std::wstring& key);
    double Get() const;

private:
    std::wstring key;
};

// The line at the option's value, without labels.
class VYOptionData : public VYConstantData
{
public:
    VYOptionData(std::weak_ptr<VAxes> axes, const std::wstring& key);

protected:
    double GetValue() const override;

private:
    VCalcOptionValue option;
};

// The band from -v to v, v the option's value.
class VSymmetricYRangeOptionData : public VYRangeData
{
public:
    VSymmetricYRangeOptionData(std::weak_ptr<VAxes> axes, const std::wstring& key);

protected:
    double GetLower() const override;
    double GetUpper() const override;

private:
    VCalcOptionValue option;
};
