/*
 * Turns a graph's layout and its data provider into the drawable element for its type, leaving the
 * choice of class to MakeGraphTypeElement and refusing a type that yields none.
 */
#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "grlib/drawing/element.h"
#include "grlib/paramdrawing/graphtypetable.h"

#include <boost/format.hpp>

std::shared_ptr<VElement> VParameterDrawing::CreateGraphElement(const std::shared_ptr<VDataProvider>& provider,
                                                                const std::shared_ptr<VAxes>& axes,
                                                                const VGraphLayout& graph) const
{
    // Filled by position, so the order has to follow the fields of VGraphElementArguments.
    const VGraphElementArguments arguments{provider,
                                           axes,
                                           graph.GetColors().GetCurrent(),
                                           graph.GetFillColors().GetCurrent(),
                                           graph.width,
                                           graph.clip,
                                           graph.showLabels};
    std::shared_ptr<VElement> element = MakeGraphTypeElement(graph.type, arguments);
    // A null element means the type is not supported. Its name is converted because the message is
    // built as narrow UTF-8 text.
    if (!element)
        throw RUNTIME_ERROR((boost::format("Тип графика не поддерживается: %1%") % WStringToUtf8(graph.type)).str());
    return element;
}
