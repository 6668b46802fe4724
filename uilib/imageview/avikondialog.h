#pragma once

// The download of the flaw detector's under-car pictures into the open trip: one button runs the
// whole download (DownloadAvikonPictures), a message list follows it, and "Сохранить" ends the
// dialog with the OK id, after which the caller saves the trip. The dialog owns the connection to
// the image server; while a run waits for the server the window still repaints.

#include "calclib/imagesource/avikonclient.h"
#include "calclib/imagesource/avikondownload.h"

#include <boost/shared_ptr.hpp>

#include <wx/dialog.h>

#include <chrono>
#include <string>

class VDataSet;
class wxButton;
class wxListCtrl;
class wxTextCtrl;

class VAvikonDialog : public wxDialog, private VAvikonDownloadSink
{
public:
    enum
    {
        ID_LOAD_IMAGES = 351
    };

    // The trip's file is open. timeout bounds every step of an exchange with the server.
    VAvikonDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                  std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // Appends a row (time, "Ошибка" for an error, the text), shows it and lets the window
    // handle its events.
    void AddMessage(const std::wstring& text, bool error) override;

    wxListCtrl* GetMessageList() const { return messageList; }
    wxTextCtrl* GetDownloadText() const { return downloadText; }
    bool IsRunning() const { return running; }

private:
    void SetDownloadText(const std::wstring& text) override;
    void EnableSave(bool enable) override;
    bool IsStopAsked() override { return closeAsked; }

    void OnLoadImages(wxCommandEvent& event);
    // Closing during a run stops it at the next gap; the dialog ends when the run has.
    void OnClose(wxCloseEvent& event);
    void LoadImages();
    void HandlePendingEvents();

    wxTextCtrl* serverText = nullptr;
    wxTextCtrl* downloadText = nullptr;
    wxListCtrl* messageList = nullptr;
    wxButton* loadButton = nullptr;
    wxButton* saveButton = nullptr;
    boost::shared_ptr<VDataSet> dataSet;
    VAvikonClient client;
    bool running = false;
    bool closeAsked = false;
    // The run enabled or disabled "Сохранить" itself.
    bool saveDecided = false;
};
