#pragma once

// A parameter chart over synthetic trip files for the tests of the graphs' data sources: the
// trips are written to a scratch folder, opened and put into the chart as LoadDataSets would,
// without a database.

#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/dataprovider.h"
#include "grlib/tests/paramdrawing/opendrawing.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <string>
#include <vector>

class VSourceDrawing : public VOpenParameterDrawing
{
public:
    using VParameterDrawing::FindSource;
    using VParameterDrawing::SourceRows;
    using VParameterDrawing::VSourceRow;
    using VParameterDrawing::madeSources;
};

class VSourceDrawingTest : public ::testing::Test
{
protected:
    // A noise-free trip with its a-priori information, the default codes and those given.
    static VSyntheticTripSpec Spec(const std::vector<std::int32_t>& moreCodes = {})
    {
        VSyntheticTripSpec spec;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        spec.codes.insert(spec.codes.end(), moreCodes.begin(), moreCodes.end());
        return spec;
    }

    // The trips "t0.t6f", "t1.t6f", ... in the chart in this order, each 10 m longer than the one
    // before, so that a provider shows whose frames it holds.
    void Load(std::size_t count, VSyntheticTripSpec spec = Spec())
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto path = (folder / ("t" + std::to_string(i) + ".t6f")).wstring();
            spec.length = 100 + 10 * static_cast<double>(i);
            WriteSyntheticTrip(path, spec);
            auto dataSet = boost::make_shared<VDataSet>();
            dataSet->Open(VFileName(path), 1);
            ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
            ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
            drawing.dataSets.push_back(dataSet);
        }
    }

    // The graph "G" of the data type, its legend "$n|$f|$c".
    static VGraphLayout Graph(const std::wstring& dataType)
    {
        VGraphLayout graph;
        graph.name = L"G";
        graph.legend = L"$n|$f|$c";
        graph.dataType = dataType;
        return graph;
    }

    VParameterDrawing::VProviderList Make(const std::wstring& dataType)
    {
        return drawing.CreateDataProviders(axes, Graph(dataType));
    }

    static std::vector<std::wstring> Names(const VParameterDrawing::VProviderList& providers)
    {
        std::vector<std::wstring> names;
        for (const auto& provider : providers)
            names.push_back(provider->GetName());
        return names;
    }

    // The text of the standard error the call raises; empty when it raises none.
    static std::string ErrorOf(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return std::string();
    }

    // The message before the place "[file:line]" that ends the error, and the file of that place.
    static std::pair<std::string, std::string> SplitPlace(const std::string& error)
    {
        const auto open = error.rfind(" [");
        const auto colon = error.rfind(':');
        if (open == std::string::npos || colon == std::string::npos || colon < open || error.back() != ']')
            return {error, std::string()};
        return {error.substr(0, open), error.substr(open + 2, colon - open - 2)};
    }

    VScratchFolder folder;
    VSourceDrawing drawing;
    std::shared_ptr<VAxes> axes = std::make_shared<VAxes>(std::make_shared<VArea>(), drawing.GetDevice());
};
