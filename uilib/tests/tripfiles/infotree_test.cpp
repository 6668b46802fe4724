/*
 * Checks that a flat list of rows, each a text with a depth, comes out as the right tree, once as
 * HTML and once in a wxTreeCtrl. The HTML is compared byte for byte with expected strings, then
 * parsed by libxml2, so that escaping is also judged by what a parser gets back. The control is
 * filled and then flattened into rows again, which lets the expected tree be written in the same
 * form as the input. The control tests need a window, made in SetUp and destroyed in TearDown.
 */
#include "uilib/tripfiles/infotree.h"
#include "uilib/tripfiles/infotreectrl.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <wx/frame.h>
#include <wx/treectrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

std::string TreeHtml(const VInfoRows& rows)
{
    VUtf8Stream stream(false);
    WriteTreeAsHtml(stream, rows);
    return stream.GetBuffer();
}

struct VTreeHtmlCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // just letters, digits and underscores.
    const char* name;
    VInfoRows rows;
    std::string html;
};

class InfoTreeHtmlTest : public ::testing::TestWithParam<VTreeHtmlCase>
{
};

// A row in step with its parent stands behind one tab less than its depth: "a11" at depth 3 gets
// two tabs, "a" at depth 1 none.
TEST_P(InfoTreeHtmlTest, WritesTheListsTabbedAsDeepAsTheirParent)
{
    EXPECT_EQ(TreeHtml(GetParam().rows), GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, InfoTreeHtmlTest,
    ::testing::Values(
        VTreeHtmlCase{"NoRows", {}, ""},
        VTreeHtmlCase{"RootAlone", {{L"Файл", 0}}, "<h4>Файл</h4>\n"},
        VTreeHtmlCase{"FlatChildren",
                      {{L"r", 0}, {L"a", 1}, {L"b", 1}},
                      "<h4>r</h4>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        // A child's list follows its "</li>" line, one tab deeper than the child's own line.
        VTreeHtmlCase{"Nested",
                      {{L"r", 0}, {L"a", 1}, {L"a1", 2}, {L"a11", 3}, {L"a2", 2}, {L"b", 1}},
                      "<h4>r</h4>\n<ul>\n<li>a</li>\n\t<ul>\n\t<li>a1</li>\n\t\t<ul>\n\t\t<li>a11</li>\n"
                      "\t\t</ul>\n\t<li>a2</li>\n\t</ul>\n<li>b</li>\n</ul>\n"},
        // A second depth-0 row is the root's child; a row two levels below its parent is its child.
        VTreeHtmlCase{"DepthsOutOfStep",
                      {{L"r", 0}, {L"a", 3}, {L"b", 0}},
                      "<h4>r</h4>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
        VTreeHtmlCase{"Escaped",
                      {{L"a<b>&c.t6f", 0}, {L"x \"y\" 'z' > w", 1}},
                      "<h4>a&lt;b&gt;&amp;c.t6f</h4>\n<ul>\n<li>x &quot;y&quot; &#39;z&#39; &gt; w</li>\n</ul>\n"}),
    [](const ::testing::TestParamInfo<VTreeHtmlCase>& info) { return std::string(info.param.name); });

// The texts of the page's elements of a tag, in document order, as libxml2's HTML parser reads
// them.
std::vector<std::wstring> ElementTexts(const std::string& page, const char* tag)
{
    std::vector<std::wstring> texts;
    // The document owns the nodes walked below; it is freed on either return, so no node pointer
    // may outlive this function.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    // A failed parse gives the same empty result as a page without the tag, so a check for
    // emptiness proves something only next to one that finds texts.
    if (!document)
        return texts;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    const auto visit = [&](auto& self, xmlNode* node) -> void
    {
        // Siblings are taken by the loop and children by recursion, a node before its children,
        // which gives document order.
        for (; node; node = node->next)
        {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST tag) == 0)
            {
                // libxml2 returns a newly allocated string with the text of the whole subtree; the
                // caller has to release it with xmlFree.
                xmlChar* text = xmlNodeGetContent(node);
                texts.push_back(Utf8ToWString(reinterpret_cast<const char*>(text)));
                xmlFree(text);
            }
            self(self, node->children);
        }
    };
    visit(visit, xmlDocGetRootElement(document.get()));
    return texts;
}

TEST(InfoTreeHtmlPageTest, TheParserReadsBackEveryTextAsWritten)
{
    const std::string page = "<html><body>" +
                             TreeHtml({{L"<script>x</script>&.t6f", 0},
                                       {L"Блок 1 <b>", 1},
                                       {L"a & b", 2},
                                       {L"Блок 2", 1}}) +
                             "</body></html>";
    EXPECT_EQ(ElementTexts(page, "h4"), (std::vector<std::wstring>{L"<script>x</script>&.t6f"}));
    EXPECT_EQ(ElementTexts(page, "li"), (std::vector<std::wstring>{L"Блок 1 <b>", L"a & b", L"Блок 2"}));
    // One list holds the two depth-1 rows and the other the single row at depth 2.
    EXPECT_EQ(ElementTexts(page, "ul").size(), 2u);
    // Tags inside the row texts would turn up as elements here if they were written unescaped.
    EXPECT_TRUE(ElementTexts(page, "script").empty());
    EXPECT_TRUE(ElementTexts(page, "b").empty());
}

// The items of a tree control as rows, read from its root.
void CollectRows(const wxTreeCtrl& tree, const wxTreeItemId& item, int depth, VInfoRows& rows)
{
    // The row goes in before its children, the same order in which FillTreeCtrl takes its rows.
    rows.push_back({tree.GetItemText(item).ToStdWstring(), depth});
    // The cookie keeps the position among one item's children, so each level of the recursion
    // needs its own.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        CollectRows(tree, child, depth + 1, rows);
}

class InfoTreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, "tree");
        tree = new wxTreeCtrl(frame, wxID_ANY);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp ended early, and the frame is still null then.
        // Destroying the frame takes its child tree along.
        if (frame)
            frame->Destroy();
    }

    VInfoRows TreeRows() const
    {
        VInfoRows rows;
        // A tree without a root gives no rows, since there is no item to start from.
        if (tree->GetRootItem().IsOk())
            CollectRows(*tree, tree->GetRootItem(), 0, rows);
        return rows;
    }

    wxFrame* frame = nullptr;
    wxTreeCtrl* tree = nullptr;
};

TEST_F(InfoTreeCtrlTest, PutsEveryRowUnderTheRowItIsRead)
{
    // This root must be gone after the filling. In the rows, "c" at depth 5 follows "b" at depth 1
    // and so lands at depth 2, while the late depth-0 "d" goes under the root at depth 1.
    tree->AddRoot("old");
    FillTreeCtrl(*tree, {{L"r", 0}, {L"a", 1}, {L"a1", 2}, {L"a11", 3}, {L"b", 1}, {L"c", 5}, {L"d", 0}});
    EXPECT_EQ(TreeRows(), (VInfoRows{{L"r", 0}, {L"a", 1}, {L"a1", 2}, {L"a11", 3}, {L"b", 1}, {L"c", 2}, {L"d", 1}}));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
}

TEST_F(InfoTreeCtrlTest, NoRowsLeaveTheTreeEmpty)
{
    // The old root makes the test show that an empty list clears the control and does not merely
    // leave it alone.
    tree->AddRoot("old");
    FillTreeCtrl(*tree, {});
    EXPECT_FALSE(tree->GetRootItem().IsOk());
}

} // namespace
