#pragma once

// The connection over which the rail-profile data loader downloads the rail-profile system's data
// into a trip, from the server at PPR_SERVER_ADDRESS:PPR_SERVER_PORT. It checks beforehand that
// the trip's lsf codes are loaded and warns when two neighbouring frames repeat them.

#include "calclib/imagesource/tcplink.h"

#include <boost/shared_ptr.hpp>

class VDataSet;

class VPprDataClient
{
public:
    // Throws std::runtime_error "Необходимо указать в настройках адрес сервера ППР" ("... порт
    // сервера ППР") for an empty setting, boost::system::system_error "resolve" or "connect" when
    // the server cannot be reached within the bound, std::runtime_error "Не загружены коды lsf."
    // when PPR_FILE_CODE or PPR_KADR_CODE is not loaded; then checks the codes. The pointer is the
    // caller's, kept and not used here.
    VPprDataClient(const boost::shared_ptr<VDataSet>& dataSet, void* context,
                   std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);

    // Logs at level 2 "Коды lsf файлов не уникальны. Кадр i" for the first frame i whose file and
    // frame codes equal those of frame i + 1. Always true.
    bool CheckLsfCodes();

    VTcpLink& GetLink() { return link; }
    const boost::shared_ptr<VDataSet>& GetDataSet() const { return dataSet; }
    void* GetContext() const { return context; }

private:
    VTcpLink link;
    boost::shared_ptr<VDataSet> dataSet;
    void* context;
};
