#pragma once

#include <ibase.h>

#include <stdexcept>
#include <string>
#include <utility>

// A service manager that refuses the attach, or a request after it: what() is the server's text
// with the source location (for the log), the user text says the same in the program's own words,
// naming the server.
class VServiceAttachError : public std::runtime_error
{
public:
    VServiceAttachError(const std::runtime_error& error, std::wstring userText)
        : std::runtime_error(error), userText(std::move(userText))
    {
    }
    const std::wstring& GetUserText() const { return userText; }

private:
    std::wstring userText;
};

// The service manager of a server ("host:service_mgr"), or of the embedded engine when the
// host is empty. Failures throw std::runtime_error "text [file:line]" with the server's text,
// a refused attach or query VServiceAttachError.
// The attach block: user name, password and, for the product's account, its administrator role.
// std::runtime_error when they do not fit the 128-byte block.
std::string MakeServiceAttachBlock(const std::string& user, const std::string& password);
void ServiceAttach(isc_svc_handle& handle, const std::string& host, const std::string& user,
                   const std::string& password);
void ServiceDetach(isc_svc_handle& handle);
// Fills the text with the answer of the host's server (as ServiceAttach names it) to a request
// item (isc_info_svc_server_version).
void ServiceQueryServerVersion(isc_svc_handle& handle, const std::string& host, std::wstring& text, char item);

// The server's answer to a request item, asked as the administrator account; "не удалось
// соединиться: %1%" with the failure in the program's words when the attach or the request
// fails, the server's own words going to the log at debug level.
std::wstring GetServerInformation(const std::string& host, char item);
// The server's version text (for example "LI-V3.0.11.33637 Firebird 3.0"), as above.
std::wstring GetServerVersion(const std::string& host);

// 0 for a failure text of GetServerVersion, 3 for a version 3 server ("WI-V3.0..."), 2 for 2.1,
// 1 for any other.
int GetServerGenerationFromVersion(const std::wstring& version);
