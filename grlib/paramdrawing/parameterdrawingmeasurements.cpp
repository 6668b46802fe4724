// The measurement sources of a parameter chart: what every trip data set holds, one provider per
// data set. The sources without arguments are rows of the source table alone.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/providers/markdata.h"
#include "grlib/providers/operatormarkdata.h"
#include "grlib/providers/overstepdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/parameterfunctiondata.h"
#include "grlib/providers/parameterprovider.h"
#include "grlib/providers/spalamarkerdata.h"
#include "grlib/providers/statisticsdata.h"

#include <ios>
#include <sstream>
#include <typeinfo>

namespace {

// The parameters that keep statistics.
bool HasStatistics(std::int32_t code)
{
    return code == PPR_NAK_LEFT || code == PPR_NAK_RIGHT || code == PPR_POD_LEFT || code == PPR_POD_RIGHT;
}

} // namespace

// Takes exactly one argument, the name of the parameter, and looks its code up once for the whole
// list of data sets. The lambda may capture by reference because MakeEachDataSet runs it before
// this method returns, while request and code still exist.
VParameterDrawing::VProviderList VParameterDrawing::MakeParameterSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() != 1)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    const std::int32_t code = GetParameterCodeByName(arguments.front());
    // Checked per data set: without one an unknown name is no error.
    return MakeEachDataSet(request, [&](const boost::shared_ptr<VDataSet>& dataSet, std::wstring& comment) {
        if (code == 0)
            throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
        // CreateParameterProvider picks the class by code and must return an object, since typeid
        // below dereferences it. The typeid test matches the exact class: a provider derived from
        // VParameterData fails it and leaves comment empty, where a dynamic_cast would let it
        // through.
        auto provider = CreateParameterProvider(dataSet, code);
        // The codes with a class of their own go without the parameter's text.
        if (typeid(*provider) == typeid(VParameterData))
            comment = dataSet->GetParameter(code).GetInfo();
        return provider;
    });
}

// Takes the parameter's name and an integer, in that order. Both are checked before the loop over
// the data sets, so a wrong name is an error here even when the chart holds no trip, unlike in
// MakeParameterSource.
VParameterDrawing::VProviderList VParameterDrawing::MakeStatisticsSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() != 2)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    const std::int32_t code = GetParameterCodeByName(arguments[0]);
    // The number goes to the provider as it was read; its range is not checked at this point.
    const std::int32_t selector = ReadSourceInteger(arguments[1]);
    if (!HasStatistics(code))
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    return MakeEachDataSet(request, [&](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VStatisticsData>(dataSet, code, selector));
    });
}

// The parameter name is optional, so the call may have no argument or one; two or more raise the
// argument error.
VParameterDrawing::VProviderList VParameterDrawing::MakeOperatorMarkSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() > 1)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    // An unknown name shows the marks alone, as no name does.
    const std::int32_t code = arguments.empty() ? 0 : GetParameterCodeByName(arguments.front());
    return MakeEachDataSet(request, [code](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VOperatorMarkData>(dataSet, code));
    });
}

// Takes exactly one argument, a mark code written in hexadecimal, and parses it once for all the
// data sets.
VParameterDrawing::VProviderList VParameterDrawing::MakeMarkSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() != 1)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    std::wistringstream stream(arguments.front());
    std::uint16_t mask = 0;
    // Reading into 16 bits also limits the range: "1F" gives 31, "FFFF" gives 65535, while "10000"
    // overflows and sets the fail state, as an empty argument does. "12G" reads as 18 and leaves
    // the G for the check below. There fail() has to come before peek(), because peek() on a
    // stream already at its end sets the fail state itself and would turn good codes away.
    stream >> std::hex >> mask;
    // A code that is not a whole hexadecimal number would show the marks of some other code.
    if (stream.fail() || stream.peek() != std::wistringstream::traits_type::eof())
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    return MakeEachDataSet(request, [mask](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VMarkData>(dataSet, mask));
    });
}

// Accepts no argument or one parameter name. An unknown name gives code 0, the same as no name,
// and raises nothing.
VParameterDrawing::VProviderList VParameterDrawing::MakeSpalaMarkerSource(const VSourceRequest& request)
{
    const auto& arguments = request.call.GetArguments();
    if (arguments.size() > 1)
        throw SOURCE_ARGUMENT_ERROR(request.graph.dataType);
    const std::int32_t code = arguments.empty() ? 0 : GetParameterCodeByName(arguments.front());
    return MakeEachDataSet(request, [code](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VSpalaMarkerData>(dataSet, code));
    });
}

// Takes the text between the brackets as a whole instead of the split arguments, so no argument
// count is checked here. The formula is captured by reference, which holds only because the lambda
// is used up within this call.
VParameterDrawing::VProviderList VParameterDrawing::MakeFunctionSource(const VSourceRequest& request)
{
    const std::wstring& formula = request.call.GetArgumentText();
    return MakeEachDataSet(request, [&formula](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VParameterFunctionData>(dataSet, formula));
    });
}

// Does not look at the call's arguments. It shares its provider class with MakeLevelMarksSource,
// and the first code alone tells the two apart: CURV here, LEVEL there.
VParameterDrawing::VProviderList VParameterDrawing::MakeCurveMarksSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VCurveMarksData>(dataSet, CURV, CURVE_MARKS));
    });
}

VParameterDrawing::VProviderList VParameterDrawing::MakeLevelMarksSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet, std::wstring&) {
        return std::shared_ptr<VDataProvider>(std::make_shared<VCurveMarksData>(dataSet, LEVEL, CURVE_MARKS));
    });
}

VParameterDrawing::VProviderList VParameterDrawing::MakeDiffWidthOverstepsSource(const VSourceRequest& request)
{
    return MakeEachDataSet(request, [](const boost::shared_ptr<VDataSet>& dataSet, std::wstring& comment) {
        auto provider = std::make_shared<VDiffWidthOverstepData>(dataSet);
        // The status text of the data set's own overstep list becomes the comment, which
        // MakeEachDataSet puts into the legend once the lambda has returned. Each trip thus shows
        // its own status.
        comment = dataSet->GetOverstepList(DIFF_WIDTH_OVERSTEP).GetStatus();
        return std::shared_ptr<VDataProvider>(provider);
    });
}
