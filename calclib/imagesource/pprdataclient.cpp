#include "calclib/imagesource/pprdataclient.h"

#include "baselib/log/log.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/imagesource.h"
#include "calclib/parameters/parametercodes.h"

#include <stdexcept>

VPprDataClient::VPprDataClient(const boost::shared_ptr<VDataSet>& dataSet, void* context,
                               std::chrono::milliseconds timeout)
    : link(timeout), dataSet(dataSet), context(context)
{
    const std::string address = ServerSetting(L"PPR_SERVER_ADDRESS");
    if (address.empty())
        throw std::runtime_error("Необходимо указать в настройках адрес сервера ППР");
    const std::string port = ServerSetting(L"PPR_SERVER_PORT");
    if (port.empty())
        throw std::runtime_error("Необходимо указать в настройках порт сервера ППР");
    link.Connect(address, port);
    if (!dataSet->IsLoaded(PPR_FILE_CODE) || !dataSet->IsLoaded(PPR_KADR_CODE))
        throw std::runtime_error("Не загружены коды lsf.");
    CheckLsfCodes();
}

bool VPprDataClient::CheckLsfCodes()
{
    const VTemplateParameter<unsigned int>& files = dataSet->GetUlongParameter(PPR_FILE_CODE);
    const VTemplateParameter<unsigned int>& frames = dataSet->GetUlongParameter(PPR_KADR_CODE);
    const std::size_t count = std::min(files.GetCount(), frames.GetCount());
    const auto key = [&](std::size_t i) { return std::uint64_t(frames.GetItem(i)) << 32 | files.GetItem(i); };
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        if (key(i) == key(i + 1))
        {
            VLogStream(LOG_LEVEL_WARN) << L"Коды lsf файлов не уникальны. Кадр " << i;
            break;
        }
    }
    return true;
}
