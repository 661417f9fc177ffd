/*
 * Turns the XML of a report definition file into ReportDefinition values and throws ProgramError
 * at the first thing the format does not allow. The bytes pass a size check, then a scan for
 * elements with too many attributes, then one forward walk by Parser, whose methods share a single
 * reader and a depth counter. Each parsing method starts with the reader on its element's start
 * tag and leaves it past the matching end tag or, for a single item, still on the start tag. The
 * whole file is read for every request, so a fault in one report also fails a request for another.
 */
#include "platform/report/ReportDefinitionReader.h"

#include "platform/system/LocalFiles.h"
#include "platform/system/ProgramError.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr long InvalidDefinition = ErrorNumber::InvalidProcedureCall;
constexpr long FileNotFound = ErrorNumber::FileNotFound;
constexpr int MaxDepth = 5; // Reports/Report/Header/Line/Label
constexpr int MaxReports = 500;
constexpr int MaxItems = 1000;
constexpr int MaxAttributes = 16; // the format's elements have at most five

// Never returns, which lets callers use it as the last branch of a switch or a loop without a
// break or a result. The line is where the reader stands now.
[[noreturn]] void refuse(const QXmlStreamReader &xml, const QString &why)
{
    throw ProgramError(InvalidDefinition,
                       QStringLiteral("The report definition file is not valid: %1 (line %2).")
                           .arg(why)
                           .arg(xml.lineNumber()));
}

// A missing or empty attribute gives the fallback, which is not checked against the range. Both
// bounds are allowed: for rowsPerPage, 1 and 1000 pass, while 0, 1001 and "ten" are refused.
int boundedNumber(const QXmlStreamReader &xml, const QString &attribute, int fallback, int low, int high)
{
    const QStringView text = xml.attributes().value(attribute);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        refuse(xml,
               QStringLiteral("%1 must be a whole number from %2 to %3").arg(attribute).arg(low).arg(high));
    return value;
}

// "TRUE" counts as set; a missing attribute, "1" or "yes" counts as not set.
bool flag(const QXmlStreamReader &xml, const QString &attribute)
{
    return xml.attributes().value(attribute).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Walks the document once; every report is read, the wanted one kept.
class Parser {
public:
    explicit Parser(const QByteArray &text) : m_xml(text) {}

    QList<ReportDefinition> reports;

    void Run()
    {
        if (!nextElement() || m_xml.name() != QLatin1String("Reports"))
            refuse(m_xml, QStringLiteral("the root element must be Reports"));
        // The root is open at depth 1, so this loop ends at its end tag. A root without reports is
        // accepted and gives an empty list.
        while (nextChildOf(1)) {
            if (m_xml.name() != QLatin1String("Report"))
                refuse(m_xml, QStringLiteral("unexpected element %1").arg(m_xml.name()));
            if (reports.size() >= MaxReports)
                refuse(m_xml, QStringLiteral("too many reports"));
            reports << report();
        }
        // The root's end is not the end of the input: what follows it must still be read to be
        // refused.
        finish();
    }

private:
    ReportDefinition report()
    {
        ReportDefinition def;
        def.name = m_xml.attributes().value(QLatin1String("name")).toString();
        if (def.name.isEmpty())
            refuse(m_xml, QStringLiteral("a report needs a name"));
        def.rowsPerPage = boundedNumber(m_xml, QStringLiteral("rowsPerPage"), 50, 1, 1000);
        // The item limit holds for each report by itself, over all its sections together.
        m_items = 0;
        while (nextChildOf(2)) {
            // The name is a view into the reader's buffer, good only until the reader moves on;
            // each branch compares it before reading further.
            const QStringView section = m_xml.name();
            // Sections may come in any order or be left out. A repeated section replaces the
            // earlier one rather than adding to it.
            if (section == QLatin1String("Header"))
                def.header = lines(3);
            else if (section == QLatin1String("Footer"))
                def.footer = lines(3);
            else if (section == QLatin1String("Columns"))
                def.columns = fields(3);
            else if (section == QLatin1String("Group")) {
                // The source has to be taken before fields reads on, because the reader holds the
                // attributes of the current start tag only.
                def.groupSource = m_xml.attributes().value(QLatin1String("source")).toString();
                def.group = fields(3);
            } else
                refuse(m_xml, QStringLiteral("unexpected element %1").arg(section));
        }
        return def;
    }

    // A Label directly in the section becomes a line of its own, while the Labels in a Line share
    // one. A Header with Label A and then a Line of B and C gives two lines: A, and B with C. A
    // Line without Labels gives a line without items.
    QList<ReportLine> lines(int depth)
    {
        QList<ReportLine> result;
        while (nextChildOf(depth)) {
            if (m_xml.name() == QLatin1String("Label")) {
                // The label is built from the start tag's attributes first; skipTo then moves the
                // reader to the end tag, and the attributes are gone.
                result << ReportLine{{label()}};
                skipTo(depth + 1);
            } else if (m_xml.name() == QLatin1String("Line")) {
                ReportLine line;
                // A Line in a Header is open at depth 4 and its Labels at 5, the deepest level
                // MaxDepth lets through.
                while (nextChildOf(depth + 1)) {
                    if (m_xml.name() != QLatin1String("Label"))
                        refuse(m_xml, QStringLiteral("a Line holds Labels only"));
                    line.items << label();
                    skipTo(depth + 2);
                }
                result << line;
            } else
                refuse(m_xml, QStringLiteral("unexpected element %1").arg(m_xml.name()));
        }
        return result;
    }

    // Labels and fields keep their order in the file, which becomes their order in the list.
    QList<ReportItem> fields(int depth)
    {
        QList<ReportItem> result;
        while (nextChildOf(depth)) {
            if (m_xml.name() == QLatin1String("Field"))
                result << field();
            else if (m_xml.name() == QLatin1String("Label"))
                result << label();
            else
                refuse(m_xml, QStringLiteral("unexpected element %1").arg(m_xml.name()));
            skipTo(depth + 1);
        }
        return result;
    }

    ReportItem label()
    {
        count();
        ReportItem item;
        item.kind = ReportItem::Kind::Label;
        item.name = m_xml.attributes().value(QLatin1String("name")).toString();
        item.text = m_xml.attributes().value(QLatin1String("text")).toString();
        item.title = flag(m_xml, QStringLiteral("title"));
        return item;
    }

    ReportItem field()
    {
        count();
        ReportItem item;
        item.kind = ReportItem::Kind::Field;
        item.name = m_xml.attributes().value(QLatin1String("name")).toString();
        item.source = m_xml.attributes().value(QLatin1String("source")).toString();
        item.caption = m_xml.attributes().value(QLatin1String("caption")).toString();
        item.width = boundedNumber(m_xml, QStringLiteral("width"), 12, 1, 200);
        // Unlike the title flag, this comparison minds letter case: "Right" leaves the field
        // left-aligned.
        item.alignRight = m_xml.attributes().value(QLatin1String("align")) == QLatin1String("right");
        if (item.source.isEmpty())
            refuse(m_xml, QStringLiteral("a Field needs a source"));
        return item;
    }

    void count()
    {
        // Counts before comparing, so item 1000 passes and item 1001 is refused.
        if (++m_items > MaxItems)
            refuse(m_xml, QStringLiteral("too many items in a report"));
    }

    // The next start element anywhere; false at the end.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                // The depth goes up at each start tag and down at each end tag, so it is the
                // number of elements open now. An empty element such as <Label/> also reports both
                // tags.
                if (++m_depth > MaxDepth)
                    refuse(m_xml, QStringLiteral("elements nested too deep"));
                return true;
            case QXmlStreamReader::EndElement:
                --m_depth;
                break;
            case QXmlStreamReader::DTD:
                refuse(m_xml, QStringLiteral("a document type declaration is not allowed"));
            case QXmlStreamReader::EntityReference:
                refuse(m_xml, QStringLiteral("entities are not allowed"));
            case QXmlStreamReader::Characters:
                // Blanks and line breaks between elements arrive as characters too and must pass.
                if (!m_xml.isWhitespace())
                    refuse(m_xml, QStringLiteral("text outside attributes is not allowed"));
                break;
            case QXmlStreamReader::Invalid:
                refuse(m_xml, m_xml.errorString());
            default:
                break;
            }
        }
        return false;
    }

    // The next child element of the element open at that depth; false when
    // that element ends.
    bool nextChildOf(int depth)
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (++m_depth > MaxDepth)
                    refuse(m_xml, QStringLiteral("elements nested too deep"));
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                if (--m_depth < depth)
                    return false;
                continue;
            }
            check(token);
        }
        // Input that runs out while the element is still open is refused, never taken as its end.
        refuse(m_xml, m_xml.hasError() ? m_xml.errorString() : QStringLiteral("the file ends early"));
    }

    // Reads to the end of the element just opened, which has no children.
    void skipTo(int depth)
    {
        if (nextChildOf(depth))
            refuse(m_xml, QStringLiteral("unexpected element %1").arg(m_xml.name()));
    }

    // Applies the rules for tokens that are not tags; comments and processing instructions fall
    // through and are ignored.
    void check(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::DTD)
            refuse(m_xml, QStringLiteral("a document type declaration is not allowed"));
        if (token == QXmlStreamReader::EntityReference)
            refuse(m_xml, QStringLiteral("entities are not allowed"));
        if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
            refuse(m_xml, QStringLiteral("text outside attributes is not allowed"));
        if (token == QXmlStreamReader::Invalid)
            refuse(m_xml, m_xml.errorString());
    }

    // A second root element shows up here as a reader error, and stray text after the root is
    // refused by check.
    void finish()
    {
        while (!m_xml.atEnd())
            check(m_xml.readNext());
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            refuse(m_xml, m_xml.errorString());
    }

    QXmlStreamReader m_xml;
    int m_depth = 0;
    int m_items = 0;
};

// Returns the index just after the end mark, or the text's size when there is none, and adds the
// line breaks passed to line. For "<!-- a -->" from 0 the mark is found at 7 and the result is 10.
qsizetype skipPast(const QByteArray &text, qsizetype from, const char *end, int &line)
{
    const qsizetype found = text.indexOf(end, from);
    const qsizetype stop = found < 0 ? text.size() : found + qsizetype(qstrlen(end));
    line += int(std::count(text.begin() + from, text.begin() + stop, '\n'));
    return stop;
}

// Qt's reader compares each attribute of an element with every one before
// it. The text is looked over once first, and an element with more
// attributes than the format has is refused before the reader sees it.
void refuseAttributeFloods(const QByteArray &text)
{
    int line = 1;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != '<') {
            // Adds one only when the character is a line break. No reader exists yet, so the line
            // for the message is counted by hand.
            line += text[i++] == '\n';
            continue;
        }
        // Comments and CDATA sections are skipped whole, so that a "<" or "=" in them is not taken
        // for an element or an attribute.
        if (text.mid(i, 4) == "<!--") {
            i = skipPast(text, i, "-->", line);
            continue;
        }
        if (text.mid(i, 9) == "<![CDATA[") {
            i = skipPast(text, i, "]]>", line);
            continue;
        }
        if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?' || text[i + 1] == '/')) {
            i = skipPast(text, i, ">", line);
            continue;
        }
        // Each "=" outside quotes counts as one attribute: <Label name="a=b" text="c"> counts 2.
        // The 16th passes and the 17th throws.
        int attributes = 0;
        char quote = 0;
        for (++i; i < n; ++i) {
            const char c = text[i];
            line += c == '\n';
            if (quote) {
                // Only the quote character that opened the value closes it, so an apostrophe or a
                // ">" within double quotes ends neither the value nor the tag.
                quote = c == quote ? 0 : quote;
                continue;
            }
            if (c == '>')
                break;
            if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=' && ++attributes > MaxAttributes)
                throw ProgramError(InvalidDefinition,
                                   QStringLiteral("The report definition file is not valid: more than %1 "
                                                  "attributes on one element (line %2).")
                                       .arg(MaxAttributes)
                                       .arg(line));
        }
    }
}

QList<ReportDefinition> parse(const QByteArray &xml)
{
    // The size is checked here as well as in ReadFile, because callers can hand in bytes that did
    // not come from there.
    if (xml.size() > ReportDefinitionReader::MaxFileSize)
        throw ProgramError(InvalidDefinition, QStringLiteral("The report definition file is too large."));
    refuseAttributeFloods(xml);
    Parser parser(xml);
    parser.Run();
    return parser.reports;
}

} // namespace

ReportDefinition ReportDefinitionReader::Read(const QByteArray &xml, const QString &reportName)
{
    // Names are compared without regard to letter case, and nothing refuses duplicates: the first
    // report in file order wins.
    for (const ReportDefinition &report : parse(xml))
        if (report.name.compare(reportName, Qt::CaseInsensitive) == 0)
            return report;
    throw ProgramError(
        InvalidDefinition,
        QStringLiteral("The report \"%1\" is not in the report definition file.").arg(reportName));
}

// Names come in file order, duplicates included; an invalid file throws instead of giving the
// names read so far.
QStringList ReportDefinitionReader::ReportNames(const QByteArray &xml)
{
    QStringList names;
    for (const ReportDefinition &report : parse(xml))
        names << report.name;
    return names;
}

QByteArray ReportDefinitionReader::ReadFile(const QString &path)
{
    QByteArray content;
    switch (LocalFiles::ReadRegularFile(path, MaxFileSize, content)) {
    case LocalFiles::ReadFailure::None:
        return content;
    case LocalFiles::ReadFailure::TooLarge:
        throw ProgramError(InvalidDefinition, QStringLiteral("The report definition file is too large."));
    // Every failure other than size is reported as FileNotFound, even if the file is there but
    // could not be read.
    default:
        throw ProgramError(FileNotFound,
                           QStringLiteral("The report definition file cannot be read: %1").arg(path));
    }
}
