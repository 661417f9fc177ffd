/*
 * Writes a value range as a small XML document and reads one back under strict rules. Write passes
 * its three texts through a character check before it emits anything and names the root after the
 * direction. Read takes the document token by token, uses the depth to decide which element may
 * stand where, gathers the leaf texts in the caller's range and tests for completeness after the
 * loop. A refusal sets why and returns false.
 */
#include "platform/plugin/PlugInRangeXml.h"

#include "platform/system/XmlChars.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QByteArray PlugInRangeXml::Write(const QString &direction, const QString &low, const QString &high,
                                 const QString &type)
{
    // XML 1.0 cannot carry most control characters, not even escaped, so the texts are checked
    // before the writer gets them.
    XmlChars::Check(low, QStringLiteral("the low value"));
    XmlChars::Check(high, QStringLiteral("the high value"));
    XmlChars::Check(type, QStringLiteral("the range type"));
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // Any direction other than exactly "Import" gets the export root.
    xml.writeStartElement(direction == QLatin1String("Import") ? QStringLiteral("ImportFromVendor")
                                                               : QStringLiteral("ExportToVendor"));
    xml.writeStartElement(QStringLiteral("Ranges"));
    xml.writeStartElement(QStringLiteral("Range"));
    xml.writeAttribute(QStringLiteral("ID"), QStringLiteral("1"));
    xml.writeTextElement(QStringLiteral("Low"), low);
    xml.writeTextElement(QStringLiteral("High"), high);
    xml.writeTextElement(QStringLiteral("Type"), type);
    // Closes Range, Ranges and the root, innermost first. No writeStartDocument was called, so the
    // output has no XML declaration.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    return out;
}

namespace {

// The path each element must stand at: depth 1 the root, 2 "Ranges", 3
// "Range", 4 a leaf.
bool expected(int depth, QStringView name, const QString &root)
{
    // Depth 5 and beyond falls to the default, so a leaf cannot hold child elements.
    switch (depth) {
    case 1:
        return name == QLatin1String("ImportFromVendor") || name == QLatin1String("ExportToVendor");
    case 2:
        return name == QLatin1String("Ranges");
    case 3:
        return name == QLatin1String("Range");
    case 4:
        return name == QLatin1String("Low") || name == QLatin1String("High") || name == QLatin1String("Type");
    default:
        return false;
    }
}

} // namespace

bool PlugInRangeXml::Read(const QByteArray &document, Range &range, QString &why)
{
    // Clears what the caller passed in, since leaf texts are appended. A later refusal can leave
    // the range partly filled, so its content counts only when the result is true.
    range = Range();
    if (document.isEmpty()) {
        why = QStringLiteral("The range document is empty.");
        return false;
    }
    if (document.size() > MaxBytes) {
        why = QStringLiteral("The range document is larger than %1 bytes.").arg(MaxBytes);
        return false;
    }
    QXmlStreamReader xml(document);
    int depth = 0, ranges = 0;
    QString root, leaf;
    bool seen[3] = {false, false, false};
    // Shares its indexes with seen: 0 for Low, 1 for High, 2 for Type.
    QString *values[3] = {&range.low, &range.high, &range.type};
    auto refuse = [&why](const QString &text) {
        why = text;
        return false;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refuse(QStringLiteral("The range document holds a DTD."));
        // Escapes predefined by XML, such as the one for an ampersand, do not arrive here; the
        // reader delivers them as characters.
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("The range document holds an entity."));
        case QXmlStreamReader::ProcessingInstruction:
            return refuse(QStringLiteral("The range document holds a processing instruction."));
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1)
                root = xml.name().toString();
            if (!expected(depth, xml.name(), root))
                return refuse(QStringLiteral("Unexpected element <%1> in the range document.")
                                  .arg(xml.name().toString().left(64)));
            // Counted over the whole document, so a second Ranges element with a Range of its own
            // is refused as well.
            if (depth == 3 && ++ranges > 1)
                return refuse(QStringLiteral("The range document holds more than one range."));
            if (depth == 4) {
                // expected has let only three names through at this depth, so the last case is
                // Type.
                const int which = xml.name() == QLatin1String("Low")    ? 0
                                  : xml.name() == QLatin1String("High") ? 1
                                                                        : 2;
                if (seen[which])
                    return refuse(
                        QStringLiteral("The range document repeats <%1>.").arg(xml.name().toString()));
                seen[which] = true;
                leaf = xml.name().toString();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Depth and leaf go back together, so white space after a closed leaf is not added to
            // its value.
            leaf.clear();
            break;
        case QXmlStreamReader::Characters:
            // One value can arrive in several pieces, for instance around a comment, which is why
            // the text is appended rather than assigned.
            if (depth == 4) {
                QString *value = values[leaf == QLatin1String("Low")    ? 0
                                        : leaf == QLatin1String("High") ? 1
                                                                        : 2];
                *value += xml.text();
            } else if (!xml.isWhitespace()) {
                // Line breaks and indentation between elements are white space and pass; other
                // text there is refused.
                return refuse(QStringLiteral("The range document holds text outside its values."));
            }
            break;
        default:
            break;
        }
    }
    // A parse error ends the loop through atEnd and its token falls to the default case, so it has
    // to be asked for here, before the completeness test can blame a missing range.
    if (xml.hasError())
        return refuse(QStringLiteral("The range document is not well-formed: %1").arg(xml.errorString()));
    // seen is set at the start tag, so an empty Low element counts as present and gives an empty
    // value.
    if (ranges != 1 || !seen[0] || !seen[1] || !seen[2])
        return refuse(QStringLiteral("The range document lacks its range."));
    // The root can only be one of two names after expected, so everything but the import root
    // means Export.
    range.direction =
        root == QLatin1String("ImportFromVendor") ? QStringLiteral("Import") : QStringLiteral("Export");
    return true;
}
