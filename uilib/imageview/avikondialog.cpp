#include "uilib/imageview/avikondialog.h"

#include "baselib/core/singleton.h"
#include "baselib/theme/windowtheme.h"
#include "baselib/time/timelib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/calcoptions.h"
#include "uilib/controls/listheader.h"
#include "uilib/dialogs/dialogsize.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

std::wstring CalcOptionText(const wchar_t* key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).GetValue();
}

} // namespace

VAvikonDialog::VAvikonDialog(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet,
                             std::chrono::milliseconds timeout)
    : wxDialog(parent, wxID_ANY,
               L"AVIKON: " + dataSet->GetFileName().GetName() + L" [GUID: " + dataSet->GetSessionId() + L"]",
               wxDefaultPosition, GetDialogSize(1)),
      dataSet(dataSet), client(timeout)
{
    serverText = new wxTextCtrl(this, wxID_ANY,
                                CalcOptionText(L"AVIKON_SERVER_ADDRESS") + L":" + CalcOptionText(L"AVIKON_SERVER_PORT"),
                                wxDefaultPosition, wxSize(1130, -1));
    serverText->Disable();
    downloadText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, -1));
    downloadText->Disable();
    loadButton = new wxButton(this, ID_LOAD_IMAGES, L"Загрузить изображения");
    saveButton = new wxButton(this, wxID_OK, L"Сохранить");
    messageList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(1230, 640), wxLC_REPORT | wxLC_SINGLE_SEL);
    KeepHeaderOverRows(*messageList);
    messageList->AppendColumn(L"Время", wxLIST_FORMAT_LEFT, 200);
    messageList->AppendColumn(L"Статус", wxLIST_FORMAT_LEFT, 100);
    messageList->AppendColumn(L"Сообщение", wxLIST_FORMAT_LEFT, 900);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(loadButton, 0);
    buttons->Add(saveButton, 0);
    buttons->Add(downloadText, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(serverText, 0);
    sizer->Add(messageList, 0);
    sizer->Add(buttons, 0);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
    saveButton->SetFocus();

    // A wait for the server lets the window repaint; the buttons that could start or end a run
    // are disabled meanwhile, and closing is held until the run stops.
    client.SetWaitHandler([this] { HandlePendingEvents(); });
    // Without a cancel button the windowing library would end a closed dialog with the OK id,
    // which the caller takes for "Сохранить".
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_BUTTON, &VAvikonDialog::OnLoadImages, this, ID_LOAD_IMAGES);
    Bind(wxEVT_CLOSE_WINDOW, &VAvikonDialog::OnClose, this);
    ApplyWindowTheme(this);
}

void VAvikonDialog::AddMessage(const std::wstring& text, bool error)
{
    VTime now;
    now.Now();
    const long row = messageList->InsertItem(messageList->GetItemCount(), now.ToWString(3));
    messageList->SetItem(row, 1, error ? L"Ошибка" : L"");
    messageList->SetItem(row, 2, text);
    messageList->EnsureVisible(row);
    HandlePendingEvents();
}

void VAvikonDialog::SetDownloadText(const std::wstring& text)
{
    downloadText->SetValue(text);
    HandlePendingEvents();
}

void VAvikonDialog::EnableSave(bool enable)
{
    saveDecided = true;
    saveButton->Enable(enable);
}

void VAvikonDialog::HandlePendingEvents()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void VAvikonDialog::OnLoadImages(wxCommandEvent&)
{
    loadButton->Disable();
    // The rows let the user act while the run goes on: "Сохранить" would end the dialog under
    // it. A run that stops before the connection leaves the button as it was.
    const bool saveEnabled = saveButton->IsEnabled();
    saveButton->Disable();
    saveDecided = false;
    running = true;
    LoadImages();
    running = false;
    if (!saveDecided)
        saveButton->Enable(saveEnabled);
    loadButton->Enable();
    if (closeAsked)
    {
        closeAsked = false;
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            Hide();
    }
}

void VAvikonDialog::LoadImages()
{
    DownloadAvikonPictures(*dataSet, client, *this);
}

void VAvikonDialog::OnClose(wxCloseEvent& event)
{
    if (running && event.CanVeto())
    {
        closeAsked = true;
        event.Veto();
        return;
    }
    event.Skip();
}
