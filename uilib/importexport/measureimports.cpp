#include "uilib/importexport/measureimports.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/make_shared.hpp>

VMeasureImports FindMeasureImports(const std::wstring& fileName)
{
    VMeasureImports imports;
    const auto dataSet = boost::make_shared<VDataSet>();
    // Opening answers false as well for a readable trip without a stored a-priori block, which
    // the imports do not need: what counts is that the file is open.
    dataSet->Open(VFileName(fileName), 1);
    if (!dataSet->IsOpen())
        return imports;
    imports.ppr = dataSet->Load(PPR_FILE_CODE) && dataSet->Load(PPR_KADR_CODE);
    imports.radioavionika = dataSet->Load(RA_SYSCOORD);
    dataSet->CloseFile();
    return imports;
}
