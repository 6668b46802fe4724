#pragma once

// The rail cross-section diagrams of the rail-profile car's image server (PPR_SERVER_ADDRESS,
// PPR_SERVER_PORT) stored with a trip as the pictures of type 7 of its PPR_GRAPH list, in place of
// those stored before. They are fetched where the options of the group "Полный профиль рельса"
// ask: LOAD_PPR_GRAPHICS_OVERSTEP at the stored side-wear oversteps that restrict speed,
// LOAD_PPR_GRAPHICS_RADIUS at the largest wear of every radius of the marked curves,
// LOAD_PPR_GRAPHICS_PK at the worst wear of every picket of those curves whose wear lowers a set
// speed. No window of its own: the progress window comes from the factory. GUI thread only.

#include "calclib/imagesource/tcplink.h"
#include "calclib/trips/tripprogress.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <string>

class VDataSet;

// Works on the data set, which opens the file for reading first unless it holds it already. True
// when the trip file was saved with its picture list. Each fetched frame gives a picture of its own
// (a frame asked twice gives two), stored only when the server's bytes are a PNG image; the
// history then counts every picture of the list.
//
// Nothing stored is lost to a server that does not answer: an empty address or port setting
// throws VSimpleException ("Необходимо указать в настройках адрес сервера изображений ППР", "...
// порт ...") before anything is read; a server that cannot be reached, or a run in which frames
// were asked and none gave a picture, leaves the list as it was and saves nothing (logged, then
// "Не загружено ни одного изображения"). A run that asks no frame (every option "Нет", no place
// found) removes the old diagrams and saves when other pictures remain. A list that would end up
// empty is not saved: the file keeps what it had. A failed open, history record or save is
// logged with the data set's text and gives false; a stored picture block that does not read
// would be refused by the save, so it is logged as a failed save before any frame is asked.
bool ImportPprCrossSections(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& fileName,
                            const VTripProgressFactory& newProgress,
                            std::chrono::milliseconds timeout = VTcpLink::DEFAULT_TIMEOUT);
