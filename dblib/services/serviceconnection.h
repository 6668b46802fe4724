#pragma once

#include <ibase.h>

#include <string>

// An attachment to the service manager of a host (empty: the embedded engine) as the
// administrator account, or as the account given. Release detaches and lets a failure through; the destructor, on the
// way out of a failure, detaches and only logs its own failure, so that it never hides the
// first one.
class VServiceConnection
{
public:
    explicit VServiceConnection(const std::string& host);
    VServiceConnection(const std::string& host, const std::string& user, const std::string& password);
    ~VServiceConnection();
    VServiceConnection(const VServiceConnection&) = delete;
    VServiceConnection& operator=(const VServiceConnection&) = delete;

    isc_svc_handle& Get() { return handle; }
    void Release();

private:
    isc_svc_handle handle = 0;
};
