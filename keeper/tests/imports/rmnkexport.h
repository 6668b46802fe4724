#pragma once

#include <string>
#include <vector>

// A table export of the РМН-К system in its recordset layout, with the schema description before
// the rows as the exporting tool writes it; each row is given as its attributes' text.
inline std::string RmnkRecordset(const std::vector<std::string>& rows)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\"\n"
                       "     xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\n"
                       "<s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\"/></s:Schema>\n"
                       "<rs:data>\n";
    for (const std::string& row : rows)
        text += "  <z:row " + row + "/>\n";
    return text + "</rs:data>\n</xml>\n";
}

// The attributes of a row of "kv_putgl.xml".
inline std::string PutglRow(const std::string& id, const std::string& direction, const std::string& way,
                            const std::string& type, const std::string& name)
{
    return "PUTGL_ID=\"" + id + "\" NHAPR=\"" + direction + "\" NPUT=\"" + way + "\" H_PUT_TYPE=\"" + type +
           "\" NAME=\"" + name + "\"";
}
