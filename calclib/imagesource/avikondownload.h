#pragma once

// The download of the flaw detector's under-car pictures into an open trip: for every rail gap of
// the gap lists that ZAZOR_SOURCE chooses (left list first, then right), the picture the image
// server (AVIKON_SERVER_ADDRESS, AVIKON_SERVER_PORT) keeps at the gap's system coordinate
// RA_SYSCOORD, as a PNG picture of camera 1 (left) or 2 (right) with the frame's DPP.
//
// Order: the trip's channels are checked (RA_SYSCOORD, DPP, the gap source and lists, every gap a
// frame of both channels, the stored pictures readable), then the server is asked: connect,
// session (the trip's session id), session bounds, and per gap inside the bounds FMRK with the
// selector of the car orientation (2 for orientation 1 or unknown, 3 otherwise) and GFRM. Only a
// run that reaches its end changes RA_PICTURES, in one step: the pictures of cameras 1 and 2 are
// replaced by the new ones in gap order, the others stay, and the code is marked changed. Any
// failure stops the run with an error row and the trip as it was; nothing is written to the file.

#include <string>

class VAvikonClient;
class VDataSet;

// What a download shows while it runs; the dialog keeps its window alive in these calls.
class VAvikonDownloadSink
{
public:
    virtual ~VAvikonDownloadSink() = default;

    // A row of the message list: a failure that stopped the run (or a picture that was not
    // stored) when error is set.
    virtual void AddMessage(const std::wstring& text, bool error) = 0;
    // "Загрузка изображений: n%" after each gap, "Операция завершена" at the end.
    virtual void SetDownloadText(const std::wstring& text) = 0;
    // "Сохранить": disabled from the connection on, enabled again only by a run that ended whole.
    virtual void EnableSave(bool enable) = 0;
    // Asked before each gap: true stops the run as a failure ("Загрузка прервана").
    virtual bool IsStopAsked() { return false; }
};

// Runs the whole download on the caller's thread; every exchange ends by the client's bound.
// True when the run reached its end (RA_PICTURES then holds what it found); false after a failure
// reported as an error row. Throws nothing.
bool DownloadAvikonPictures(VDataSet& dataSet, VAvikonClient& client, VAvikonDownloadSink& sink);
