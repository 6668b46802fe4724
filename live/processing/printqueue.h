#pragma once

// The printing of the graph tapes during a ride: the tape processor's raw pages go to the car's
// default printer, one print job a page, without ever holding the ride thread.

#include "baselib/dataflow/dataflow.h"
#include "grlib/drawing/imagebuffer.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Prints each page put (3 bytes a pixel) on the default destination of the printing system, in
// the order put, from a thread of its own: the page is stretched over one landscape A4 PDF page
// (in both directions independently), turned to grey first when FORCE_GREYSCALE_PRINTING is
// "Да", and submitted through libcups as a job named after the queue. A page that cannot be
// printed (no printing system, no default destination, a refusal, an empty page, a full queue)
// gives "Ошибка печати" at error level in the program log and is dropped; the ride goes on.
class VPrintQueue : public VDataIn<VImageBuffer>
{
public:
    // Pages put and not yet taken by the print thread; a page beyond them is dropped: a printer
    // that stopped must not fill the memory with the pages of the kilometres after.
    static constexpr std::size_t MAX_WAITING_PAGES = 4;
    // The time, in seconds, that the printing system may leave one page's exchange unanswered,
    // in all, before the page is dropped.
    static constexpr int MAX_SILENCE_SECONDS = 30;
    // The PDF page, landscape A4, in points.
    static constexpr double PAGE_WIDTH = 297 / 25.4 * 72;
    static constexpr double PAGE_HEIGHT = 210 / 25.4 * 72;

    // The name is every job's and PDF's title. With a print folder the pages are written there as
    // PDF files, named by the time and their number, instead of being submitted. The colour is
    // taken from the detection options now: throws the error of an object not initialised while
    // they are not loaded.
    explicit VPrintQueue(const std::wstring& name, const std::wstring& printFolder = L"");
    // The pages still waiting are printed; once the printing system fails to answer for a second,
    // the page and those after it are dropped, so that the end of a ride never waits on a printer.
    ~VPrintQueue() override;
    VPrintQueue(const VPrintQueue&) = delete;
    VPrintQueue& operator=(const VPrintQueue&) = delete;

    // Queues a copy of the page and returns at once.
    void Put(const VImageBuffer& page) override;
    // Queues the page itself and returns at once.
    void Put(VImageBuffer&& page);

    bool IsColour() const { return colour; }

private:
    void Run();
    // Prints the page; false after a failure, whose cause went to the log.
    bool Print(const VImageBuffer& page, std::uint64_t number);
    bool Submit(const std::string& pdf);
    bool Save(const std::string& pdf, std::uint64_t number) const;

    const std::wstring name;
    const std::wstring printFolder;
    const bool colour;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<VImageBuffer> pages;
    std::atomic<bool> closing{false};
    std::thread thread;
};

// Moves every page the source offers now (the printed pages of the tape processor) into the
// queue, oldest first, without copying their pixels.
void MovePrintPages(VDataOut<VImageBuffer>& source, VPrintQueue& queue);
