#pragma once

// A trip report job: one statement of a trip file by its report type (1000 to 1051), with the
// default file name the output dialog proposes and the section writer that builds it. The
// commands of admin's main window and the trip information dialog make a job for the chosen trip
// and type, ask for the output path and show what Build returns. No window of its own.

#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VIBDatabase;

class VTripReport
{
public:
    // The job opens the trip into a data set of its own, which goes with it.
    VTripReport(std::int32_t type, const VFileName& file, const std::shared_ptr<VIBDatabase>& database);
    // The job works on the caller's data set (the trip information dialog's, open already).
    VTripReport(std::int32_t type, const VFileName& file, const boost::shared_ptr<VDataSet>& dataSet,
                const std::shared_ptr<VIBDatabase>& database);

    // The type's default file name; empty for a type outside the table.
    std::wstring GetDefaultFileName() const;
    // Opens the trip (for reading, unless the data set is open already) and writes the report to
    // the path. Empty on success, else why: "Не доступен локальный файл " and the trip's path
    // when it does not open (for any type), "Ошибочный или неподдерживаемый тип отчета " and
    // the type for a type outside the table, "Недопустимое имя файла отчета: " and the path when
    // its name holds a character a file name exchanged with Windows may not (: * ? " < > | \),
    // the writer's own text or the text of an exception it threw, or "Не удалось сохранить
    // файл: " and the path when the writer reported success but left no new file there. May run
    // again on the same job.
    std::wstring Build(const std::wstring& outputPath);

private:
    std::int32_t type;
    VFileName file;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VIBDatabase> database;
};
