/*
 * Pages come in through Put on the caller's thread and wait in a short queue guarded by the mutex,
 * from which Run takes them one at a time on the print thread. Each page becomes PDF bytes in
 * memory, which go to libcups or, with a print folder, into a file. Failures end in the log and a
 * false return. The destructor sets closing, which lets Run end once the queue is empty and cuts
 * short an exchange with a silent printing system.
 */
#include "live/processing/printqueue.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/strlib.h"
#include "calclib/options/detectoptions.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/streamadapters.h"
#include "t6flib/files/filename.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <boost/format.hpp>

#include <cmath>
#include <exception>
#include <memory>
#include <sstream>
#include <utility>

namespace {

const wchar_t* const PRINT_ERROR = L"Ошибка печати";
// How long the connection to the printing system may take, in milliseconds.
constexpr int CONNECT_MILLISECONDS = 5000;

void LogPrintError(const std::wstring& cause)
{
    VLogStream(LOG_LEVEL_ERROR) << PRINT_ERROR;
    VLogStream(LOG_LEVEL_DEBUG) << PRINT_ERROR << L": " << cause;
}

std::wstring CupsErrorText() { return Utf8ToWString(cupsLastErrorString()); }

// The page as cairo's 32-bit pixels, grey by the usual luma weights unless in colour.
VCairoSurface PageSurface(const VImageBuffer& page, bool colour)
{
    VCairoSurface surface;
    AttachCairoSurface(surface, cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(page.GetWidth()),
                                                           static_cast<int>(page.GetHeight())));
    // Checked before the pixels are touched: cairo reports a failed creation only through the
    // surface's status.
    CheckCairoStatus(nullptr, surface.get());
    cairo_surface_flush(surface.get());
    unsigned char* const data = cairo_image_surface_get_data(surface.get());
    // Rows are placed by cairo's stride, which may exceed the width of the pixels, while the
    // source pointer runs on with no gap between rows.
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint8_t* source = page.GetPixels();
    for (std::int64_t y = 0; y < page.GetHeight(); ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (std::int64_t x = 0; x < page.GetWidth(); ++x, source += 3)
        {
            std::uint32_t red = source[0];
            std::uint32_t green = source[1];
            std::uint32_t blue = source[2];
            if (!colour)
            {
                // The weights add up to 1, so the result stays within 0 to 255: pure red (255, 0,
                // 0) gives 76.245, rounded to 76 in all three channels.
                red = green = blue =
                    static_cast<std::uint32_t>(std::lround(0.299 * source[0] + 0.587 * source[1] + 0.114 * source[2]));
            }
            row[x] = red << 16 | green << 8 | blue;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// One landscape A4 PDF page with the page stretched over all of it.
std::string RenderPdf(const VImageBuffer& page, bool colour, const std::wstring& title)
{
    const VCairoSurface image = PageSurface(page, colour);
    std::ostringstream bytes;
    {
        // The inner block ends the context and the surface before the bytes are read; the stream
        // has to outlive both, since cairo writes into it.
        VCairoSurface pdf;
        AttachCairoSurface(pdf, cairo_pdf_surface_create_for_stream(WriteToStream, &bytes, VPrintQueue::PAGE_WIDTH,
                                                                    VPrintQueue::PAGE_HEIGHT));
        cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, WStringToUtf8(title).c_str());
        VCairoContext context;
        AttachCairoContext(context, cairo_create(pdf.get()));
        cairo_t* const cr = context.get();
        // Each axis has its own factor: PAGE_WIDTH is about 841.9 points, so a page 1684 pixels
        // wide gets about 0.5 points a pixel. Put has already refused sizes of zero, which would
        // divide by zero here.
        cairo_scale(cr, VPrintQueue::PAGE_WIDTH / static_cast<double>(page.GetWidth()),
                    VPrintQueue::PAGE_HEIGHT / static_cast<double>(page.GetHeight()));
        cairo_set_source_surface(cr, image.get(), 0, 0);
        // Without padding, smoothing at the border would mix in the transparent area outside the
        // image and leave pale edges.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_show_page(cr);
        CheckCairoStatus(cr, pdf.get());
        // Finishing writes the rest of the document to the stream, so the status is asked once
        // more afterwards.
        cairo_surface_finish(pdf.get());
        CheckCairoStatus(nullptr, pdf.get());
    }
    return bytes.str();
}

struct VHttpCloser
{
    void operator()(http_t* http) const { httpClose(http); }
};
struct VDestFreer
{
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct VDestInfoFreer
{
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

// What the printing system is granted while it does not answer: called by libcups after each
// second of silence; 0 ends the exchange.
struct VPatience
{
    const std::atomic<bool>& closing;
    // Not reset between answers, so it adds up the silence over the whole exchange of one page.
    int silentSeconds = 0;

    static int KeepWaiting(http_t* /*http*/, void* data)
    {
        auto* patience = static_cast<VPatience*>(data);
        ++patience->silentSeconds;
        // During the ride the 30th silent second ends the exchange; once closing is set, the next
        // call does.
        return !patience->closing.load() && patience->silentSeconds < VPrintQueue::MAX_SILENCE_SECONDS;
    }
};

} // namespace

// The thread is the last member, so the mutex, the queue and the flag exist before Run uses them.
VPrintQueue::VPrintQueue(const std::wstring& name, const std::wstring& printFolder)
    : name(name), printFolder(printFolder),
      colour(!VSingleton<VDetectOptions>::CheckInitialized(VSingleton<VDetectOptions>::Instance())
                  .GetOption(L"FORCE_GREYSCALE_PRINTING")
                  .IsValue(L"Да")),
      thread([this] { Run(); })
{
}

VPrintQueue::~VPrintQueue()
{
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so it cannot fall between Run's test of the condition and its
        // sleep, where the wake-up would be lost.
        closing = true;
    }
    wake.notify_one();
    thread.join();
}

void VPrintQueue::Put(const VImageBuffer& page)
{
    Put(VImageBuffer(page));
}

void VPrintQueue::Put(VImageBuffer&& page)
{
    if (!page.IsValid() || page.GetWidth() <= 0 || page.GetHeight() <= 0)
    {
        LogPrintError(L"пустая страница");
        return;
    }
    {
        std::lock_guard lock(mutex);
        // The page being printed has already left the queue, so up to five may be held in all: one
        // in work and four waiting.
        if (pages.size() >= MAX_WAITING_PAGES)
        {
            LogPrintError(L"очередь печати полна");
            return;
        }
        pages.push_back(std::move(page));
    }
    wake.notify_one();
}

void VPrintQueue::Run()
{
    std::uint64_t number = 0;
    bool failedWhileClosing = false;
    std::unique_lock lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return closing || !pages.empty(); });
        // An empty queue here means closing; pages still waiting at that time are taken first.
        if (pages.empty())
            return;
        const VImageBuffer page = std::move(pages.front());
        pages.pop_front();
        // Rendering and printing run without the mutex, so a slow printer does not hold up Put.
        lock.unlock();
        // Counts failed pages too, so the numbers in the file names may have gaps.
        ++number;
        // After one failure during closing the remaining pages are only logged and dropped; a
        // failure while the ride goes on leaves the next page its own attempt.
        if (failedWhileClosing)
            LogPrintError(L"печать прервана с концом поездки");
        else if (!Print(page, number) && closing)
            failedWhileClosing = true;
        lock.lock();
    }
}

bool VPrintQueue::Print(const VImageBuffer& page, std::uint64_t number)
{
    try
    {
        const std::string pdf = RenderPdf(page, colour, name);
        return printFolder.empty() ? Submit(pdf) : Save(pdf, number);
    }
    catch (const VException& failure)
    {
        LogPrintError(failure.GetFullDescription());
    }
    catch (const std::exception& failure)
    {
        LogPrintError(Utf8ToWString(failure.what()));
    }
    return false;
}

bool VPrintQueue::Submit(const std::string& pdf)
{
    // No cancel flag is passed, so closing does not shorten the connecting; the time limit bounds
    // it. The holders below are released in reverse order, which closes the connection last.
    const std::unique_ptr<http_t, VHttpCloser> http(httpConnect2(
        cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, CONNECT_MILLISECONDS, nullptr));
    if (!http)
    {
        LogPrintError(L"нет связи с системой печати " + Utf8ToWString(cupsServer()));
        return false;
    }
    VPatience patience{closing};
    httpSetTimeout(http.get(), 1.0, &VPatience::KeepWaiting, &patience);
    const std::unique_ptr<cups_dest_t, VDestFreer> dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest)
    {
        LogPrintError(L"нет принтера по умолчанию: " + CupsErrorText());
        return false;
    }
    const std::unique_ptr<cups_dinfo_t, VDestInfoFreer> info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info)
    {
        LogPrintError(L"принтер не описан: " + CupsErrorText());
        return false;
    }
    const std::string title = WStringToUtf8(name);
    int job = 0;
    if (cupsCreateDestJob(http.get(), dest.get(), info.get(), &job, title.c_str(), 0, nullptr) != IPP_STATUS_OK)
    {
        LogPrintError(L"задание не создано: " + CupsErrorText());
        return false;
    }
    // The final 1 marks the document as the job's last, so the job does not wait for another.
    if (cupsStartDestDocument(http.get(), dest.get(), info.get(), job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE)
    {
        // Logged before the request is ended, because that call may replace the last error text.
        LogPrintError(L"документ не передан: " + CupsErrorText());
        cupsFinishDestDocument(http.get(), dest.get(), info.get());
        return false;
    }
    // The answer to the document comes only here; true means that the job was accepted, not that
    // the paper has come out.
    if (cupsFinishDestDocument(http.get(), dest.get(), info.get()) != IPP_STATUS_OK)
    {
        LogPrintError(L"документ не принят: " + CupsErrorText());
        return false;
    }
    return true;
}

bool VPrintQueue::Save(const std::string& pdf, std::uint64_t number) const
{
    // Page 7 gets 000007 as its number.
    const std::wstring fileName =
        MakeTimestampName(name, (boost::wformat(L"%06u") % number).str()) + L".pdf";
    if (!CreateFolderPath(printFolder) ||
        !WriteFileAtomically(WStringToUtf8(printFolder + L"/" + fileName), pdf))
    {
        LogPrintError(L"файл не записан в " + printFolder);
        return false;
    }
    return true;
}

void MovePrintPages(VDataOut<VImageBuffer>& source, VPrintQueue& queue)
{
    // A page that the queue drops is popped all the same, so the source is emptied in either case.
    while (source.Ready())
    {
        queue.Put(std::move(source.Front()));
        source.Pop();
    }
}
