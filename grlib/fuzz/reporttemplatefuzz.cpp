/*
 * Feeds one byte string to the report code in stages and notes in a VFuzzOutcome which stages were
 * reached and what broke. Run verifies the bytes as they stand, loads them into a builder, asks
 * for the parameter descriptions and builds the report; Check then parses the result again and
 * Transform uses it as both stylesheet and source. A VException from these stages counts as a
 * refusal, not a failure, and a refused load ends the run. Other exceptions leave Run for
 * RunFuzzChecks.
 */
#include "grlib/fuzz/reporttemplatefuzz.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/threadclock.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/htmltransform.h"
#include "grlib/reports/reportxml.h"
#include "grlib/reports/verificationmark.h"
#include "grlib/reports/xmlreportbuilder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// Compared with the thread's processor time, so waiting on a busy machine does not count against
// the input.
constexpr std::chrono::seconds TIME_LIMIT{2};

// Searches depth first and descends into elements only. An entity reference node also has
// children, but they point to the entity's declaration and not to document content, so it is not
// followed.
bool HasComment(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_COMMENT_NODE || (child->type == XML_ELEMENT_NODE && HasComment(child)))
            return true;
    return false;
}

// Returns an empty string when every property holds, otherwise the text of the first one broken.
// The parse comes first because the later checks walk its tree.
std::string Check(const std::string& built)
{
    // NONET keeps the parser off the network; the other two flags stop libxml2 printing its
    // messages. Entities stay as reference nodes because no flag asks to replace them.
    const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(built.data(), static_cast<int>(built.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return "the built document does not parse";
    bool marked = false;
    // The document's children are the root and its siblings: instructions, comments and a DTD. A
    // DTD before the mark is accepted, as just an element ends the search with a failure.
    for (const xmlNode* node = doc->children; node; node = node->next)
    {
        if (node->type == XML_PI_NODE && xmlStrEqual(node->name, BAD_CAST "db_id"))
            marked = true;
        if (node->type == XML_ELEMENT_NODE && !marked)
            return "the root comes before the db_id mark";
    }
    if (!marked)
        return "the built document has no db_id mark";
    // xmlDoc and xmlNode begin with the same fields, so the cast lets HasComment read the
    // document's children and find comments outside the root too.
    if (HasComment(reinterpret_cast<const xmlNode*>(doc.get())))
        return "a comment reached the built document";
    // Used as a flag: a document without a top-level "cs" instruction skips the signature check.
    const xmlNode* cs = nullptr;
    for (const xmlNode* node = doc->children; node; node = node->next)
        if (node->type == XML_PI_NODE && xmlStrEqual(node->name, BAD_CAST "cs"))
            cs = node;
    // Read back as the verification reads a file, a marked document verifies.
    if (cs && !VerifyReportSignature(ParseReportXml(built, L"built.xml").get()))
        return "the built document does not verify";
    return "";
}

// The bytes as a marked document: a verdict or the reader's error, nothing else.
void Verify(const std::string& bytes)
{
    try
    {
        VerifyReportSignature(ParseReportXml(bytes, L"fuzz.xml").get());
    }
    catch (const VException&)
    {
    }
}

// The built document as its own stylesheet, as a report form is written.
void Transform(const std::string& built, VFuzzOutcome& outcome)
{
    try
    {
        if (TransformToHtml(built, built).empty())
            outcome.failure = "the transform gives an empty text";
        outcome.reached.insert("transformed");
    }
    catch (const VException&)
    {
        outcome.reached.insert("transform refused");
    }
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const auto start = VThreadCpuClock::now();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The verdict is not used, and the load below goes ahead whatever it is.
    Verify(bytes);
    VXMLReportBuilder builder(true);
    try
    {
        builder.LoadText(bytes, L"fuzz.xml");
    }
    catch (const VException&)
    {
        outcome.reached.insert("refused");
        return;
    }
    for (std::size_t i = 0; i < builder.GetParameterCount(); ++i)
    {
        // Each description has its own handler, so one refused parameter does not keep the
        // following ones from being asked.
        try
        {
            builder.GetParameterDescription(i);
        }
        catch (const VException&)
        {
        }
    }
    try
    {
        const std::string built = builder.BuildReport(L"", L"", nullptr, nullptr);
        outcome.reached.insert("built");
        // An empty string from Check leaves the outcome unbroken. Transform runs after it in
        // either case.
        outcome.failure = Check(built);
        Transform(built, outcome);
    }
    catch (const VException&)
    {
        outcome.reached.insert("build refused");
    }
    // The time is judged last and only if nothing else failed, so it does not replace a more
    // telling message.
    if (outcome.failure.empty() && VThreadCpuClock::now() - start > TIME_LIMIT)
        outcome.failure = "the template takes more than two seconds of processor time";
}
} // namespace

VFuzzOutcome FuzzReportTemplate(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the report builder", [&](VFuzzOutcome& outcome) { Run(data, size, outcome); });
}

// Each seed is a name and a text, aimed at one feature or one refusal. In "entities", b holds
// three references to a, so the name expands to 3 * 4 = 12 letters. "malformed" closes the root
// while <a> is still open, and "not-a-template" differs from a report root by its capital letter,
// which XML treats as another name.
std::vector<VFuzzSeed> MakeReportTemplateSeeds()
{
    return {
        {"parameters",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<report name='Отчёт' order='-5' out_file='%N%.xml'>\n"
         " <parameter name='N' value=' 2 ' subst_list='1=один; 2 = два' description='Номер'/>\n"
         " <PARAMETER name='embed_pictures' value='Да'/><Parameter name='system_floating_point_format' value='да'/>\n"
         " <p a='%n%' b='%#n%'><?pi %N%?>%ДАТА% %YY%-%MM%-%DD% %POSTFIX%</p><!-- %# -->\n</report>\n"},
        {"stylesheet",
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
         "<report remove_empty='item' ftp_user='u' ftp_password='p' protect=' +1'/>"
         "<xsl:template match='/'><td title='%REPORT_NAME%'>{1+1}</td><item/><item> </item></xsl:template>"
         "<x><report/></x></xsl:stylesheet>"},
        {"form",
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><report service='1'/>"
         "<xsl:output method='html' encoding='UTF-8'/><xsl:template match='/'><html><body><p title='%REPORT_NAME%'>"
         "<xsl:value-of select='count(//*)'/>%DEFAULT_CSS%</p></body></html></xsl:template></xsl:stylesheet>"},
        {"form-reading-outside",
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><report service='1'/>"
         "<xsl:template match='/'><p><xsl:value-of select=\"document('/etc/hostname')\"/></p></xsl:template>"
         "</xsl:stylesheet>"},
        {"service", "<root><report service='' remove_empty=''/><a><b/></a><c>t</c></root>"},
        {"service-root", "<report service='1'/>"},
        {"query", "<report><rows><QUERY sql=\"select id from t where name = '%p%'\" preview='id=N'><r>%id%</r>"
                  "</QUERY><total/></rows></report>"},
        {"no-sql", "<report><query><r/></query></report>"},
        {"chart", "<report><div><CHART width='400' height='300' show_x_lines='1'><graph type='LINE' color='0x3333ffff'"
                  " sql=\"select x, y from t where name = '%p%'\"/><img src='%chart%'/></CHART></div></report>"},
        {"marked", "<?db_id?><?cs 0000000000000000000000000000000000000000?><report protect='1'>\n <a b='c'>d</a>\n"
                   "</report>"},
        {"entities", "<!DOCTYPE report [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;&a;'>]><report name='&b;'>&b;</report>"},
        {"parameter-root", "<parameter name='n' value='1'><report a='%n%'/></parameter>"},
        {"bad-order", "<report order='7a'/>"},
        {"bad-subst", "<report><parameter name='n' value='3' subst_list='1=a;abc'/></report>"},
        {"not-a-template", "<Report/>"},
        {"malformed", "<report><a></report>"},
    };
}
