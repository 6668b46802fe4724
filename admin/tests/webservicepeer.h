#pragma once

// The operator's web service for the export tests: the python3 script of peers/webservice.py on
// 127.0.0.1 and a free port, keeping every POST body and answering with the text set last.

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/pythonpeer.h"

#include <filesystem>
#include <string>
#include <vector>

class VWebServicePeer
{
public:
    // The bodies go into "records" below the folder.
    explicit VWebServicePeer(const std::filesystem::path& folder, const std::string& answer = "<out>ok</out>")
        : records(Prepared(folder, answer)), answerFile(folder / "answer.xml"),
          peer({(std::filesystem::path(SLEDIX_SOURCE_DIR) / "admin/tests/peers/webservice.py").string(),
                records.string(), answerFile.string()},
               "web service")
    {
    }

    void SetAnswer(const std::string& answer) const { WriteBytes(answerFile, answer); }
    std::wstring GetAddress() const { return L"http://127.0.0.1:" + std::to_wstring(peer.GetPort()) + L"/service"; }
    // The bodies in the order they came.
    std::vector<std::string> GetBodies() const
    {
        std::vector<std::string> bodies;
        for (std::size_t n = 0; std::filesystem::exists(records / (std::to_string(n) + ".body")); ++n)
            bodies.push_back(ReadBytes(records / (std::to_string(n) + ".body")));
        return bodies;
    }

private:
    static std::filesystem::path Prepared(const std::filesystem::path& folder, const std::string& answer)
    {
        std::filesystem::create_directories(folder / "records");
        WriteBytes(folder / "answer.xml", answer);
        return folder / "records";
    }

    std::filesystem::path records;
    std::filesystem::path answerFile;
    VPythonPeer peer;
};
