#pragma once

// A small tape for the tests of the page pipeline: the layers of every tape with a header line,
// a page number, a "Шаблон" mark on "Frames", one line graph of the frames on "Graphs" and the
// event table on "Events", its print and save policies set by the test, its events placed by
// the test.

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/livekmdata.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/elements/backgroundelement.h"
#include "grlib/elements/linegraph.h"
#include "grlib/elements/pagenumberelement.h"
#include "grlib/elements/rmnkeventelement.h"
#include "grlib/elements/textelement.h"
#include "grlib/drawing/layer.h"
#include "grlib/paramdrawing/pageinfo.h"
#include "grlib/providers/dequedata.h"
#include "grlib/providers/liveeventinfodata.h"
#include "grlib/providers/textprovider.h"
#include "grlib/tapes/liveheaderprovider.h"
#include "grlib/tapes/livegraph.h"
#include "grlib/tapes/tapepages.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class VOutputTestTape : public VLiveGraph
{
public:
    VOutputTestTape(const std::wstring& outputFolder, const std::wstring& tempFolder)
        : VLiveGraph(outputFolder, tempFolder, L"B")
    {
        SetTitle(L"Тестовая лента");
        for (const wchar_t* name : {L"Background", L"Summary", L"Frames", L"Graphs", L"Events", L"Debug"})
            AddLayer(name);
        headerArea = std::make_shared<VArea>();
        pageNumberArea = std::make_shared<VArea>();
        graphFrameArea = std::make_shared<VArea>();
        eventStripArea = std::make_shared<VArea>();
        Layout();
        // Where the tapes' graph frame and event strip lie.
        graphFrameArea->SetPosition(118, 168);
        graphFrameArea->SetSize(3212, 1670);
        eventStripArea->SetPosition(118, 1838);
        eventStripArea->SetSize(3212, 629);
        stripAxesA = AddAxes(graphFrameArea);
        eventAxes = AddAxes(eventStripArea);
        SetAllScalesX(40);
        stripAxesA->SetScaleY(10);

        headerProvider = std::make_shared<VLiveHeaderProvider>();
        eventProvider = std::make_shared<VLiveEventInfoData>();
        pageNumberValue = std::make_shared<VPageInfo>();
        series = std::make_shared<VDequeData>();
        mark = std::make_shared<VUserTextProvider>();
        mark->AddLine(L"Шаблон");

        GetLayer(L"Background")->AddElement(std::make_shared<VBackgroundElement>(0xffffffff));
        GetLayer(L"Summary")->AddElement(std::make_shared<VTextElement>(headerArea, GetDevice(), headerProvider));
        GetLayer(L"Summary")->AddElement(
            std::make_shared<VPageNumberElement>(pageNumberArea, GetDevice(), SharePageNumber(pageNumberValue)));
        GetLayer(L"Frames")->AddElement(std::make_shared<VTextElement>(graphFrameArea, GetDevice(), mark));
        GetLayer(L"Graphs")->AddElement(std::make_shared<VLineGraph>(series, stripAxesA, 0x0000ffff, 0xff0000ff, 0, 0));
        GetLayer(L"Events")->AddElement(std::make_shared<VRMNKEventElement>(eventProvider, eventAxes));
    }

    // The frames as a wave, the events the test placed.
    void DrawKm(const VLiveKmData& km, const VSituation&) override
    {
        ++drawnKms;
        for (std::size_t i = 0; i < km.GetFrameCount(); ++i)
        {
            const double x = km.GetFrame(i)->absCoord;
            series->AddPoint(x, 20 * std::sin(x / 15), 0);
        }
        for (const auto& [x, text] : events)
            eventProvider->AddEvent(x, text, L"событие", 1);
        if (failDrawing)
            throw std::runtime_error("drawing failed");
    }
    // As every tape's: the series go, of the events only the drawn ones.
    void ClearKm() override
    {
        series->Clear();
        eventProvider->RemovePainted();
    }
    bool IsPrintNeeded(const VLiveKmData&) const override { return printNeeded; }
    bool IsSaveNeeded(const VLiveKmData&) const override { return saveNeeded; }

    const std::shared_ptr<VDequeData>& GetSeries() const { return series; }
    const std::shared_ptr<VAxes>& GetStripAxesA() const { return stripAxesA; }
    // Where the finished pages wait; empty before the first.
    std::wstring GetPagesFolder() const { return pages ? pages->GetFolder() : std::wstring(); }

    bool printNeeded = false;
    bool saveNeeded = true;
    bool failDrawing = false;
    int drawnKms = 0;
    std::vector<std::pair<double, std::wstring>> events;

private:
    std::shared_ptr<VDequeData> series;
    std::shared_ptr<VUserTextProvider> mark;
};
