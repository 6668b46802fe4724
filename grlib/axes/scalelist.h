#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The scales an axis may take, in data units per centimetre, ascending and without duplicates,
// with one of them current. An empty list answers its default scale, 10.
//
// Every scale is a positive finite number: the conversions of the axes divide by it. Texts of a
// chart layout (edited by users) that would give another scale, a range that never ends (a step
// of 0 or below, or one lost in rounding) or more than maxRangeSize values are refused with
// "Ошибка разбора строки: <text>"; nothing is built.
class VScaleList
{
public:
    // The most values a range text may give; the layouts' ranges hold about a thousand.
    static constexpr std::size_t maxRangeSize = 10000;

    // The standard series of 63 scales from 0.01 to 1000 built by repeated addition (so
    // 0.060000000000000005 and 0.9999999999999999 are among them, and 1, 10 and 100 are not);
    // current is the smallest.
    VScaleList();
    // A layout's scale-list text: empty gives the standard series; "a;b;c" the listed numbers
    // ("," is taken as the decimal point; a piece that is not a number raises the string
    // library's conversion error); "from/to/step" the range from, from + step, ... up to to;
    // a text with "/" in other than three pieces an empty list. Current is the smallest.
    explicit VScaleList(const std::wstring& text);
    // from, from + step, ... while not above to; current is the smallest.
    VScaleList(double from, double to, double step);

    // The current scale; the default scale when the list is empty.
    double GetCurrent() const;
    // Adds the value when it is not there and makes it current; a value that is not a positive
    // finite number is refused and the list stays as it was.
    void Select(double value);
    // The i-th smallest scale; the default scale beyond the end.
    double GetAt(std::size_t i) const;
    // The next larger (smaller) scale; nothing at the largest (smallest) or on an empty list.
    void Next();
    void Prev();
    std::size_t GetSize() const { return values.size(); }

private:
    void Insert(double value);
    void InsertRange(double from, double to, double step, const std::wstring& text);

    std::vector<double> values;
    // Index into values; values.size() when the list is empty.
    std::size_t current = 0;
    double defaultScale = 10;
};
