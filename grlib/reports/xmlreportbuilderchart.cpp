// The chart step of a report build: a CHART element drawn by the database chart and replaced by
// its presentation.

#include "grlib/reports/xmlreportbuilder.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/transaction.h"
#include "dblib/values/blob.h"
#include "grlib/dbchart/dbchartnode.h"

#include <libxml/tree.h>

#include <sstream>

namespace {
struct VPictureKind
{
    const wchar_t* mime;
    const wchar_t* extension;
    bool svg;
};

constexpr VPictureKind SVG_PICTURE{L"image/svg+xml", L"svg", true};
constexpr VPictureKind PNG_PICTURE{L"image/png", L"png", false};

const VPictureKind& ChosenPictureKind()
{
    return VSingleton<VSystemOptions>::Instance().GetOption(L"CHART_IMAGE_FORMAT").IsValue(L"SVG") ? SVG_PICTURE
                                                                                                  : PNG_PICTURE;
}
} // namespace

void VXMLReportBuilder::ProcessChart(xmlNode* node)
{
    if (!node)
        throw NULL_POINTER_ERROR;
    VDBChartNode chartNode = ReadDBChartNode(node);
    // Placeholders in a graph's sql are bound like a query's.
    std::wstring statements;
    for (VDBChartGraph& graph : chartNode.graphs)
    {
        graph.sql = Utf8ToWString(BindSql(graph.sql, graph.parameters));
        statements += (statements.empty() ? L"" : L"\n") + graph.sql;
    }
    VIBTransaction& transaction = BuildTransaction(statements);

    const VPictureKind& kind = ChosenPictureKind();
    VIBBlob picture;
    {
        // The chart only borrows the build's transaction, which outlives it.
        VDBChart chart(database, std::shared_ptr<VIBTransaction>(std::shared_ptr<void>(), &transaction));
        chart.SetQueriesInTransaction(true);
        BuildDBChart(chart, chartNode);
        std::stringstream bytes;
        if (kind.svg)
            chart.SaveSVGToStream(bytes);
        else
            chart.SavePNGToStream(bytes);
        picture = VIBBlob(bytes);
    }

    if (picture.GetLength() > 0)
    {
        const std::wstring reference = PictureReference(picture, GetOutFolder(), kind.mime, kind.extension, !rawImageData);
        xmlNode* const parent = node->parent;
        for (xmlNode* child = node->children; child; child = child->next)
        {
            xmlNode* const copy = xmlDocCopyNode(child, node->doc, 1);
            if (!copy)
                throw BAD_ALLOCATION_ERROR;
            // The query of a graph, its bound values marked by characters XML cannot hold, is
            // not part of the report.
            const bool graph = copy->type == XML_ELEMENT_NODE && xmlStrcasecmp(copy->name, BAD_CAST "graph") == 0;
            if (graph)
                xmlUnsetProp(copy, BAD_CAST "sql");
            const bool element = copy->type == XML_ELEMENT_NODE;
            // A text copy may be merged into the parent's last text node and freed, so it is
            // filled first; an element is put in place first, as the substitution asks its
            // ancestors whether XSLT reads its attributes.
            if (!element)
                SubstituteParameter(copy, L"chart", reference);
            xmlNode* const added = xmlAddChild(parent, copy);
            if (!added)
            {
                xmlFreeNode(copy);
                throw BAD_ALLOCATION_ERROR;
            }
            if (element)
            {
                // The graph's texts went in plain, as the chart reads them.
                if (graph)
                    KeepBracesAsText(added);
                SubstituteParameter(added, L"chart", reference);
                ProcessNode(added);
            }
        }
    }
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}
