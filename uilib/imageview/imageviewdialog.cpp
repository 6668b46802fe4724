/*
 * Shows the frames of one image source in a dialog that resizes itself to each of them. ShowFrame
 * reads and decodes the current frame, has the captions and picture composed into one canvas,
 * gives it to the panel and fits the window around it. The previous and next handlers step the
 * source and call ShowFrame again. Export saves the canvas held by the panel, captions included.
 * The source may be null, so the handlers check it before use.
 */
#include "uilib/imageview/imageviewdialog.h"

#include "baselib/log/log.h"
#include "calclib/imagesource/imagesource.h"
#include "uilib/dialogs/dialogsize.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/imageview/framecanvas.h"
#include "uilib/imageview/imagepanel.h"
#include "baselib/helpers/imagehandlers.h"

#include <boost/format.hpp>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include <vector>

wxImage ReadSourcePicture(VImageSource& source)
{
    const std::uint64_t size = source.GetImageSize();
    if (size == 0)
        return wxImage();
    std::vector<char> bytes(size);
    source.ReadImage(bytes.data(), size);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    // Keeps wxWidgets from reporting a failed decode itself, which in a windowed program would
    // open a message box; the failure goes to the log stream instead.
    wxLogNull quiet;
    wxImage picture;
    // The type "any" tries the registered image handlers, so they must be registered before this
    // is called.
    if (!picture.LoadFile(stream, wxBITMAP_TYPE_ANY))
        VLogStream(LOG_LEVEL_WARN) << L"Изображение кадра " << source.GetFrameText() << L" не читается";
    return picture;
}

void ExportShownPicture(wxWindow* parent, VImageSource& source, const wxImage& shown)
{
    VFileChoice choice;
    choice.message = L"Сохранить файл";
    choice.fileName = source.GetImageName() + L".png";
    choice.fileTypes = L"Файлы png (*.png)|*.png";
    choice.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    choice.parent = parent;
    // Without a choice nothing is written.
    if (const auto chosen = ChooseFile(choice))
        shown.SaveFile(chosen->path);
}

VImageViewDialog::VImageViewDialog(wxWindow* parent, const std::shared_ptr<VImageSource>& source, bool navigation,
                                   bool withOk, const std::wstring& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, GetDialogSize(1),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      source(source)
{
    panel = new VImagePanel(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480));
    // All five buttons are created whatever the flags say. An unwanted one is hidden as well as
    // left out of the sizer, since a visible child without a sizer slot would lie over the panel's
    // corner.
    auto* prev = new wxButton(this, ID_PREV, L"Предыдущий кадр", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* next = new wxButton(this, ID_NEXT, L"Следующий кадр", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* exportButton = new wxButton(this, ID_EXPORT, L"Экспорт", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* ok = new wxButton(this, wxID_OK, L"Ok", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    auto* close = new wxButton(this, wxID_CANCEL, L"Закрыть", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);

    mainSizer = new wxBoxSizer(wxHORIZONTAL);
    mainSizer->Add(panel, 1, wxEXPAND, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (navigation)
    {
        column->Add(prev, 0, wxEXPAND | wxALL, 5);
        column->Add(next, 0, wxEXPAND | wxALL, 5);
    }
    else
    {
        prev->Hide();
        next->Hide();
    }
    column->Add(exportButton, 0, wxEXPAND | wxALL, 5);
    if (withOk)
        column->Add(ok, 0, wxEXPAND | wxALL, 5);
    else
        ok->Hide();
    column->Add(close, 0, wxEXPAND | wxALL, 5);
    mainSizer->Add(column, 0, wxALIGN_BOTTOM);

    // Must come before the ShowFrame call at the end of the constructor, which already decodes a
    // picture.
    RegisterJpegPngHandlers();
    if (!source)
    {
        prev->Disable();
        next->Disable();
        exportButton->Disable();
        ok->Disable();
    }
    SetSizerAndFit(mainSizer);
    if (source)
    {
        // The ruler is on only for a source that can shift; its scale is read once here and stays
        // the same for later frames.
        panel->EnableRuler(source->CanShift());
        panel->SetScale(source->GetScale());
    }
    // The close button has no handler here: wxDialog itself ends the dialog for wxID_CANCEL.
    Bind(wxEVT_BUTTON, &VImageViewDialog::OnPrev, this, ID_PREV);
    Bind(wxEVT_BUTTON, &VImageViewDialog::OnNext, this, ID_NEXT);
    Bind(wxEVT_BUTTON, &VImageViewDialog::OnExport, this, ID_EXPORT);
    Bind(wxEVT_BUTTON, &VImageViewDialog::OnOk, this, wxID_OK);
    ShowFrame(true);
}

void VImageViewDialog::ShowFrame(bool textLines)
{
    if (source)
    {
        const wxImage picture = ReadSourcePicture(*source);
        // Only a decoded picture updates the size. After one of 1280 x 720, a frame without a
        // picture gets a black area of 1280 x 720; before the first picture it is 640 x 480.
        if (picture.IsOk())
            pictureSize = picture.GetSize();
        std::vector<wxString> lines;
        if (textLines)
        {
            lines.push_back((boost::wformat(L"Дата: %1%") % source->GetDateText()).str());
            lines.push_back((boost::wformat(L"%1%") % source->GetTitle()).str());
        }
        const wxImage canvas = ComposeFrameCanvas(picture, lines, pictureSize);
        panel->SetImage(canvas);
        panel->SetSize(canvas.GetSize());
        // The sizer works from minimum sizes, so this must precede Fit for the dialog to follow
        // the canvas. Two lines over a 640 x 480 picture give 640 x 535.
        mainSizer->SetItemMinSize(panel, canvas.GetSize());
        mainSizer->Fit(this);
    }
    Centre(wxBOTH);
}

void VImageViewDialog::OnPrev(wxCommandEvent&)
{
    if (!source)
        return;
    source->Prev();
    ShowFrame(true);
}

void VImageViewDialog::OnNext(wxCommandEvent&)
{
    if (!source)
        return;
    source->Next();
    ShowFrame(true);
}

void VImageViewDialog::OnExport(wxCommandEvent&)
{
    if (!source)
        return;
    ExportShownPicture(this, *source, panel->GetImage());
}

void VImageViewDialog::OnOk(wxCommandEvent&)
{
    if (!source)
        return;
    // This handler replaces wxDialog's own Ok handling, so without EndModal the dialog would stay
    // open. The shift is updated first, so it is done by the time the caller sees wxID_OK.
    source->UpdateShift();
    EndModal(wxID_OK);
}
