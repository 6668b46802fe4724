/*
 * Checks in two nested steps that each child grid of a handler has its templates, and that no
 * statement of those templates asks for a key number past the keys the handler reads. Nothing is
 * run on a database: the texts alone are searched.
 */
#include "keeper/tests/editors/handlercheck.h"

#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace
{

// The highest k of the text's '$KEY_#k', -1 without one.
int HighestKey(const std::wstring& text)
{
    const std::wstring marker = L"$KEY_#";
    // The -1 of a text without markers passes even for a handler with no keys.
    int highest = -1;
    for (std::size_t at = text.find(marker); at != std::wstring::npos; at = text.find(marker, at + 1))
    {
        std::size_t digits = at + marker.size();
        int key = 0;
        while (digits < text.size() && std::iswdigit(text[digits]))
            key = key * 10 + (text[digits++] - L'0');
        highest = std::max(highest, key);
    }
    return highest;
}

} // namespace

void CheckSelectionHandlers(const std::vector<VKeeperSelectionHandler>& handlers,
                            const std::vector<VGridTemplates>& templates)
{
    for (const VKeeperSelectionHandler& handler : handlers)
        for (const VKeeperChild& child : handler.children)
        {
            SCOPED_TRACE(WStringToUtf8(child.grid.owner) + " #" + std::to_string(child.grid.index));
            const VGridTemplates* found = FindGridTemplates(templates, child.grid.owner, child.grid.index);
            // ASSERT leaves the whole function, so the children and handlers after a missing one
            // are not checked in that run.
            ASSERT_NE(found, nullptr) << "no templates";
            std::vector<std::wstring> texts = {found->select, found->insert, found->update, found->remove};
            for (const VGridChoice& choice : found->choices)
                texts.push_back(choice.query);
            for (const std::wstring& text : texts)
                EXPECT_LT(HighestKey(text), static_cast<int>(handler.keys.size())) << WStringToUtf8(text);
        }
}
