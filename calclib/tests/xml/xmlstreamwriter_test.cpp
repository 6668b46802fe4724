#include "calclib/xml/xmlstreamwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts of a track (a trip's name, a way's) are characters of the declared UTF-8 in the bytes,
// not character references, in attributes and in element texts alike; only the markup characters
// are escaped.
TEST(XmlStreamWriter, TextIsWrittenAsUtf8Characters)
{
    VXmlStreamWriter xml(" ");
    xml.Start("gpx");
    xml.Text("name", L"Октябрьская <&>");
    xml.Start("trk");
    xml.Element("desc", L"Главный путь & \"2\"");
    xml.End();
    xml.End();
    EXPECT_EQ(xml.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<gpx name=\"\xD0\x9E\xD0\xBA\xD1\x82\xD1\x8F\xD0\xB1\xD1\x80\xD1\x8C\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F"
                            " &lt;&amp;&gt;\">\n"
                            " <trk>\n"
                            "  <desc>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xBD\xD1\x8B\xD0\xB9 \xD0\xBF\xD1\x83\xD1\x82\xD1\x8C"
                            " &amp; &quot;2&quot;</desc>\n"
                            " </trk>\n"
                            "</gpx>\n");
}

} // namespace
