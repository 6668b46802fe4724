#include "admin/reportforms.h"

#include "admin/adminsettings.h"
#include "admin/tests/mainframedatabase.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/reports/preview.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/reports/reportselectdialog.h"
#include "uilib/reportview/reportview.h"
#include "uilib/tests/fixtures/peertestsettings.h"
#include "uilib/tests/reports/templatefiles.h"

#include <gtest/gtest.h>

#include <wx/webview.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Answers every preview with all rows kept, or refuses, and counts them.
class AnsweringPreview : public VPreview
{
public:
    AnsweringPreview(int& shows, bool answer) : shows(shows), answer(answer) {}
    bool ShowPreview(const std::wstring&, const VIBDataHandlerParameter&, const std::wstring&) override
    {
        ++shows;
        return answer;
    }
    std::vector<bool> GetSelection() override { return {}; }

private:
    int& shows;
    bool answer;
};

// Two export templates: "Первая" fails on its SQL, "Вторая" writes its file; neither names an
// address, so nothing is sent. The dialog is answered by the test.
class ReportCommandDialogTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        WriteReportTemplate(folder / "program", "first.xml", "name='Первая' group='Г' filter='export' out_file='1.xml'",
                            "<QUERY sql='select nothing from nowhere'><r/></QUERY>");
        WriteReportTemplate(folder / "program", "second.xml",
                            "name='Вторая' group='Г' filter='export' out_file='2.xml'",
                            "<QUERY sql='select filename from msr_trail where id in (%SQL_TRAILS%)' "
                            "preview='filename=Файл'><t>%filename%</t></QUERY><parameter name='P' value='7'/>");
        fs::create_directories(folder / "user");
        fs::create_directories(out);
        db.Run({"insert into msr_trail (filename) values ('a.t6f')"});
    }

    VReportContext Context()
    {
        VReportContext context;
        context.database = db.GetDatabase();
        context.programFolder = FromFsPath(folder / "program");
        context.userFolder = FromFsPath(folder / "user");
        context.adminFile = &admin;
        context.parameterFile = &parameters;
        context.readSelection = [this] { return VReportSelection{trips, L"", L""}; };
        context.progress = windows.Factory();
        context.services.showTemplates = [this](VReportSelectDialog& dialog)
        {
            shownChecked.push_back(dialog.GetCheckedText().ToStdWstring());
            if (!toCheck.empty())
                dialog.RestoreChecked(toCheck);
            return dialogAnswer;
        };
        context.services.chooseFolder = [this](wxWindow*, bool exportFolder)
        {
            exportFolders.push_back(exportFolder);
            return folderAnswer;
        };
        context.services.newPreview = [this](wxWindow*)
        {
            ++handlers;
            return std::make_shared<AnsweringPreview>(previews, previewAnswer);
        };
        return context;
    }

    std::string AdminText() const { return fs::exists(folder / ".admin") ? ::ReadBytes(folder / ".admin") : ""; }
    std::string ParameterText() const
    {
        return fs::exists(folder / ".export_parameters") ? ::ReadBytes(folder / ".export_parameters") : "";
    }

    VMeasurementDatabase db;
    VMessageBoxRecorder boxes{wxOK};
    VRecordingWindows windows;
    VSettingsFile admin{VFileName(Path(".admin"))};
    VSettingsFile parameters{VFileName(Path(".export_parameters"))};
    const VScopedExportOption preview{L"UPLOAD_PREVIEW", L"Нет"};
    fs::path out = folder / "out";
    std::vector<std::wstring> trips{L"a.t6f"};
    std::vector<std::wstring> shownChecked;
    std::vector<bool> exportFolders;
    wxString toCheck = L"Вторая;Г;Первая;Г;";
    bool dialogAnswer = true;
    std::wstring folderAnswer = FromFsPath(out);
    bool previewAnswer = true;
    int previews = 0;
    // The preview handlers given, one per template run.
    int handlers = 0;
};

TEST_F(ReportCommandDialogTest, FailingTemplateIsShownTheNextRunsAndTheChoiceIsSaved)
{
    RunReportCommand(VReportCommand::EXPORT, Context());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    // The builder's message, and under it the engine's reason naming the table.
    const std::wstring& message = boxes.GetBoxes()[0].text;
    EXPECT_EQ(message, L"Не удалось выполнить запрос.") << WStringToUtf8(message);
    EXPECT_NE(boxes.GetBoxes()[0].details.find(L"NOWHERE"), std::wstring::npos) << boxes.Texts();
    EXPECT_FALSE(fs::exists(out / "1.xml"));
    ASSERT_TRUE(fs::exists(out / "2.xml"));
    EXPECT_NE(::ReadBytes(out / "2.xml").find("<t>a.t6f</t>"), std::string::npos);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(exportFolders, std::vector<bool>{true});
    EXPECT_NE(AdminText().find("CheckedExports=Вторая;Г;Первая;Г;"), std::string::npos) << AdminText();
    EXPECT_EQ(AdminText().find("CheckedTemplates"), std::string::npos);
    EXPECT_NE(ParameterText().find("P=7"), std::string::npos) << ParameterText();
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);

    // The next run starts with the saved choice.
    toCheck.clear();
    RunReportCommand(VReportCommand::EXPORT, Context());
    ASSERT_EQ(shownChecked.size(), 2u);
    EXPECT_EQ(shownChecked[0], L"");
    EXPECT_EQ(shownChecked[1], L"Вторая;Г;Первая;Г;");
}

// The export by kilometres over a trip the database does not hold: no kilometre, so the first
// template builds and sends nothing (its failing SQL never runs), the second template runs as
// well, and the choice is saved at the end.
TEST_F(ReportCommandDialogTest, ByKilometresWithoutKilometresRunsEveryTemplateAndBuildsNothing)
{
    trips = {L"not-entered.t6f"};
    RunReportCommand(VReportCommand::EXPORT_BY_KM, Context());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(handlers, 2);
    EXPECT_EQ(previews, 0);
    EXPECT_NE(AdminText().find("CheckedExports=Вторая;Г;Первая;Г;"), std::string::npos) << AdminText();
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(ReportCommandDialogTest, CancelAnEmptyFolderAndAUserStopSaveNothing)
{
    const struct
    {
        bool dialog;
        std::wstring folder;
        bool preview;
        bool progressStop;
        int previews;
        const char* name;
    } cases[] = {{false, L"x", true, false, 0, "cancel"},
                 {true, L"", true, false, 0, "empty folder"},
                 {true, L"x", false, false, 1, "refused preview"},
                 {true, L"x", true, true, 0, "progress stop"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        windows.GetProgress().SetStopFlag(c.progressStop);
        dialogAnswer = c.dialog;
        folderAnswer = c.folder.empty() ? L"" : FromFsPath(out);
        previewAnswer = c.preview;
        previews = 0;
        toCheck = L"Вторая;Г;";
        const VPeerTestSettings log;
        RunReportCommand(VReportCommand::EXPORT, Context());
        EXPECT_EQ(previews, c.previews);
        EXPECT_TRUE(boxes.GetBoxes().empty());
        EXPECT_EQ(AdminText(), "");
        EXPECT_EQ(ParameterText(), "");
        EXPECT_FALSE(fs::exists(out / "2.xml"));
        EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
        EXPECT_EQ(log.Contains(LOG_LEVEL_INFO, L"Построение ведомости прервано пользователем"),
                  !c.preview || c.progressStop);
    }
}

TEST_F(ReportCommandDialogTest, NoSelectedTripAsksForOne)
{
    trips.clear();
    RunReportCommand(VReportCommand::FORMS, Context());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Необходимо выделить один файл");
    EXPECT_TRUE(shownChecked.empty());
    EXPECT_EQ(AdminText(), "");
}

// The frame's commands over its database and its selection: each template run gets a preview
// handler of its own over the main window, and the report opens in the built-in view over it.
class AdminFrameReportsTest : public VAdminFrameDatabaseTest
{
protected:
    // Two trips in the trip folder and a report form over the selected ones; the dialog ticks it
    // and the output folder is "out".
    VAdminFrameSetup FormSetup()
    {
        WriteMainTrip("main1.t6f", 1);
        WriteMainTrip("main2.t6f", 2);
        fs::create_directories(folder / "templates");
        ::WriteBytes(folder / "templates" / "form.xml",
                     "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                     "<report service='1' name='Форма' group='Г' filter='main' out_file='f.xml'/>"
                     "<xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><head>"
                     "<title>Форма</title></head><body><QUERY sql='select filename from msr_trail where id in "
                     "(%SQL_TRAILS%) order by filename' preview='filename=Файл'><t>%filename%</t></QUERY>"
                     "</body></html></xsl:template></xsl:stylesheet>");
        fs::create_directories(folder / "user");
        fs::create_directories(folder / "out");
        VAdminFrameSetup setup = DatabaseSetup();
        setup.reportProgramFolder = FromFsPath(folder / "templates");
        setup.reportUserFolder = FromFsPath(folder / "user");
        setup.reports.showTemplates = [](VReportSelectDialog& dialog)
        {
            dialog.RestoreChecked(L"Форма;Г;");
            return true;
        };
        setup.reports.chooseFolder = [this](wxWindow*, bool) { return Path("out"); };
        return setup;
    }

    // Enters both trips and selects them in the trip list, the second first.
    void EnterAndSelect(VAdminMainFrame& f)
    {
        kindsAnswer = VTripDataKinds{3};
        Select(*f.GetFileList(), {"main1.t6f", "main2.t6f"});
        Command(80);
        Select(*f.GetTrailList(), {"main2.t6f", "main1.t6f"});
        boxes.Clear();
    }
};

TEST_F(AdminFrameReportsTest, ReportFormsRunOverTheSelectedTrips)
{
    const VScopedSystemOption mode(L"OPEN_MODE", L"Встроенный просмотр");
    VAdminFrameSetup setup = FormSetup();
    std::vector<wxWindow*> previewParents;
    std::vector<std::wstring> views;
    int shows = 0;
    setup.reports.newPreview = [&](wxWindow* parent)
    {
        previewParents.push_back(parent);
        return std::make_shared<AnsweringPreview>(shows, true);
    };
    setup.reports.showView = [&](wxWindow* parent, const std::wstring& address, const std::wstring& title)
    {
        EXPECT_EQ(parent, frame);
        EXPECT_EQ(title, L"Форма");
        views.push_back(address);
    };
    EnterAndSelect(OpenFrame(setup));
    Command(72);
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption + L": " + box.text);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(previewParents, std::vector<wxWindow*>{frame});
    EXPECT_EQ(shows, 1);
    const std::string html = ::ReadBytes(Path("out/f.html"));
    EXPECT_NE(html.find("<t>main1.t6f</t><t>main2.t6f</t>"), std::string::npos) << html;
    EXPECT_NE(ReadConfig(".admin").find("CheckedTemplates=Форма;Г;"), std::string::npos);
}

// The built-in view itself: a window over the frame titled by the template, showing the file.
TEST_F(AdminFrameReportsTest, BuiltInViewShowsTheReport)
{
    const VScopedSystemOption mode(L"OPEN_MODE", L"Встроенный просмотр");
    VAdminFrameSetup setup = FormSetup();
    setup.reports.newPreview = [](wxWindow*) { return std::shared_ptr<VPreview>(); };
    EnterAndSelect(OpenFrame(setup));
    Command(72);
    VReportView* view = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<VReportView*>(window))
            view = found;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), frame);
    EXPECT_EQ(view->GetTitle(), L"Форма");
    wxString text;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return !view->GetWebView()->IsBusy() && view->GetWebView()->RunScript("document.body.innerText", &text) &&
                   text.Contains(L"main1.t6f") && text.Contains(L"main2.t6f");
        },
        "the report to be shown"))
        << text;
    view->Destroy();
    FlushWindows();
}

// The export command as the user runs it: the real template dialog, titled "Экспорт", shows the
// export templates of both folders with the remembered choice; "Выполнить" builds the ticked one.
TEST_F(AdminFrameReportsTest, ExportDialogShowsTheTemplatesAndBuildsTheTickedOne)
{
    WriteMainTrip("main1.t6f", 1);
    WriteReportTemplate(folder / "program", "a.xml", "name='Выгрузка отступлений' group='ВЕКТОН' filter='export' "
                        "out_file='a.xml'", "<QUERY sql='select filename from msr_trail where id in (%SQL_TRAILS%)'>"
                        "<t>%filename%</t></QUERY><parameter name='DEPTH' value='2' description='Глубина'/>");
    WriteReportTemplate(folder / "user", "b.xml", "name='Выгрузка кривых' group='ВЕКТОН' filter='export' out_file='b.xml'");
    WriteReportTemplate(folder / "user", "c.xml", "name='Форма' group='Отчеты' filter='main'");
    fs::create_directories(folder / "out");
    ::WriteBytes(folder / "config" / ".admin", "CheckedExports=Выгрузка отступлений;ВЕКТОН;\n");
    const VScopedExportOption preview(L"UPLOAD_PREVIEW", L"Нет");
    VAdminFrameSetup setup = DatabaseSetup();
    setup.reportProgramFolder = FromFsPath(folder / "program");
    setup.reportUserFolder = FromFsPath(folder / "user");
    setup.reports.chooseFolder = [this](wxWindow*, bool exportFolder)
    {
        EXPECT_TRUE(exportFolder);
        return Path("out");
    };
    VAdminMainFrame& f = OpenFrame(setup);
    kindsAnswer = VTripDataKinds{3};
    Select(*f.GetFileList(), {"main1.t6f"});
    Command(80);
    Select(*f.GetTrailList(), {"main1.t6f"});
    boxes.Clear();
    RunShownModalSteps({{L"Экспорт",
                         [](wxDialog& dialog)
                         {
                             auto& select = dynamic_cast<VReportSelectDialog&>(dialog);
                             select.SetSize(640, 400);
                             select.UpdateWindowUI(wxUPDATE_UI_RECURSE);
                             EXPECT_TRUE(select.FindWindow(wxID_OK)->IsEnabled());
                             EXPECT_EQ(select.GetCheckedText(), L"Выгрузка отступлений;ВЕКТОН;");
                             EXPECT_TRUE(MatchesGolden(GrabPainted(select), AdminGolden("reportforms_exportdialog.png"),
                                                       TEXT_PICTURE));
                             wxCommandEvent run(wxEVT_BUTTON, wxID_OK);
                             run.SetEventObject(select.FindWindow(wxID_OK));
                             select.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(run);
                         }}},
                       [this] { Command(123); });
    for (const VMessageBox& box : boxes.GetBoxes())
        ADD_FAILURE() << WStringToUtf8(box.caption + L": " + box.text);
    EXPECT_NE(ReadBytes(Path("out/a.xml")).find("<t>main1.t6f</t>"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "out" / "b.xml"));
    EXPECT_NE(ReadConfig(".export_parameters").find("DEPTH=2"), std::string::npos) << ReadConfig(".export_parameters");
}

} // namespace
