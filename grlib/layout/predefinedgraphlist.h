#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The data sources a graph of a chart layout is usually given, each with the title under which
// the graph setup offers it. A graph stores the expression (VGraphLayout::dataType); opening a
// graph whose expression is listed shows its title, and choosing a title stores its expression.
// Texts match only when equal character for character; the first entry in list order wins, so
// an expression listed twice always shows the title of its first entry.
class VPredefinedGraphList
{
public:
    // Appends an entry at the end.
    void Add(const std::wstring& expression, const std::wstring& title);

    // The expression of the first entry of that title; empty when there is none.
    const std::wstring& FindByTitle(const std::wstring& title) const;
    // The title of the first entry of that expression; empty when there is none.
    const std::wstring& FindByExpression(const std::wstring& expression) const;

    // The entries in list order, the order of the setup dialog's choice.
    std::size_t GetCount() const { return entries.size(); }
    const std::wstring& GetTitle(std::size_t index) const { return entries.at(index).title; }
    const std::wstring& GetExpression(std::size_t index) const { return entries.at(index).expression; }

private:
    struct VEntry
    {
        std::wstring expression;
        std::wstring title;
    };

    std::vector<VEntry> entries;
    std::wstring notFound;
};

// Appends the fixed entries, from the gauge to the steps of the rails (predefinedgraphtable.cpp).
void AddFixedPredefinedGraphs(VPredefinedGraphList& list);

// A new list: the fixed entries, then the axle-box accelerations titled and named as the
// parameter registry has them, then the two undercarriage cameras.
VPredefinedGraphList BuildPredefinedGraphList();

// The process-wide list: built on first use, once whichever threads ask first, and only read
// afterwards.
const VPredefinedGraphList& GetPredefinedGraphList();
