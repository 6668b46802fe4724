/*
 * Stores lines in the order added and hands them out by reference, so a later AddLine or Clear can
 * invalidate a reference still held.
 */
#include "grlib/providers/textprovider.h"

std::size_t VUserTextProvider::GetCount() const
{
    return lines.size();
}

const std::wstring& VUserTextProvider::GetLine(std::size_t i) const
{
    return lines.at(i);
}

void VUserTextProvider::AddLine(const std::wstring& text)
{
    lines.push_back(text);
}

void VUserTextProvider::Clear()
{
    lines.clear();
}
