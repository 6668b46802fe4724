#pragma once

// The graph types the graph setup offers for a graph of a layout, each with its title, in the
// order of the setup's type choice. The chart builder knows further types; a layout may use
// them, and they have no title here. Texts match only when equal character for character. The
// table is built once, whichever threads ask first, and only read afterwards.

#include <string>
#include <vector>

class VGraphTypeRegistry
{
public:
    // The title of the first row of that type name; empty when there is none.
    static const std::wstring& GetTitle(const std::wstring& name);
    // The type name of the first row of that title; empty when there is none.
    static const std::wstring& GetName(const std::wstring& title);

    // Every row in order; name i belongs to title i.
    static const std::vector<std::wstring>& GetNames();
    static const std::vector<std::wstring>& GetTitles();
};
