/*
 * Writes the task document from the task collections and reads the task type back out of such a
 * document. Build goes through the collections in a fixed order, with one helper for records split
 * by "|" and another for parcel data items; both make a key from the item and carry the whole item
 * as the value. Malformed items end the build with an exception, so no partial document is
 * returned. TaskTypeOf relies on the nesting that Build produces.
 */
#include "outside/PlugInTaskXml.h"

#include "outside/GeneralDate.h"
#include "platform/system/ProgramError.h"
#include "platform/system/XmlChars.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

[[noreturn]] void outOfRange()
{
    throw ProgramError(ErrorNumber::SubscriptOutOfRange);
}

void cdataElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    // Checked before the element is opened; the tag tells the check which element the text belongs
    // to.
    XmlChars::Check(text, QLatin1Char('<') + name + QLatin1Char('>'));
    xml.writeStartElement(name);
    xml.writeCDATA(text);
    xml.writeEndElement();
}

void entry(QXmlStreamWriter &xml, const QString &name, const QString &key, const QString &value)
{
    xml.writeStartElement(name);
    cdataElement(xml, QStringLiteral("Key"), key);
    cdataElement(xml, QStringLiteral("Value"), value);
    xml.writeEndElement();
}

// Parents, Children, Pivots: the key is field 5 upper-cased, "|", field 4.
void transactions(QXmlStreamWriter &xml, const QString &group, const QString &name,
                  const VbCollection<QVariant> &items)
{
    // The group element is written even for an empty collection.
    xml.writeStartElement(group);
    const int count = items.Count();
    // The collection counts its items from 1, unlike the field list below.
    for (int i = 1; i <= count; ++i) {
        const QString value = PlugInTaskXml::ItemText(items.Item(i));
        const QStringList fields = value.split(QLatin1Char('|'));
        if (fields.size() < 5)
            outOfRange();
        // The record "a|b|c|123|p" gives the key "P|123".
        entry(xml, name, fields.at(4).toUpper() + QLatin1Char('|') + fields.at(3), value);
    }
    xml.writeEndElement();
}

// MasterCommons, MasterBlobsMemos, Acres: the key is the role upper-cased,
// "|" and the PIN after the first separator.
void parcelItems(QXmlStreamWriter &xml, const QString &group, const QString &name,
                 const VbCollection<QVariant> &items)
{
    xml.writeStartElement(group);
    const int count = items.Count();
    for (int i = 1; i <= count; ++i) {
        const QString value = PlugInTaskXml::ItemText(items.Item(i));
        const QStringList pieces = value.split(TaskCollections::Separator);
        if (pieces.size() < 2)
            outOfRange();
        // If "c|123|x" follows the first separator, the key is "C|123". Pieces after a second
        // separator do not affect the key but remain in the value.
        const QStringList sub = pieces.at(1).split(QLatin1Char('|'));
        if (sub.size() < 2)
            outOfRange();
        entry(xml, name, sub.at(0).toUpper() + QLatin1Char('|') + sub.at(1), value);
    }
    xml.writeEndElement();
}

} // namespace

QString PlugInTaskXml::ItemText(const QVariant &item)
{
    // An invalid variant is null to Qt as well, so an item that was never given a value also
    // throws.
    if (item.isNull())
        throw ProgramError(ErrorNumber::InvalidUseOfNull);
    if (item.typeId() == QMetaType::QDateTime)
        return GeneralDate::Text(item.toDateTime());
    return item.toString();
}

QByteArray PlugInTaskXml::Build(const TaskCollections &c)
{
    static const char *const taskElements[] = {"Type",     "Genesis",  "GUID",  "Machine_UserName",
                                               "TimeOpen", "IsNumber", "Status"};
    // Checked before anything is written, because items 1 to 8 are read below without a further
    // test.
    if (c.Task.Count() < 8)
        outOfRange();
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartElement(QStringLiteral("ExportToSwap"));
    xml.writeStartElement(QStringLiteral("Tasks"));
    xml.writeStartElement(QStringLiteral("Task"));
    const QString id = ItemText(c.Task.Item(1));
    // The id is an attribute and does not pass through cdataElement, so it needs its own check.
    XmlChars::Check(id, QStringLiteral("the task id"));
    xml.writeAttribute(QStringLiteral("ID"), id);
    // Item 1 was the id; item 2 takes the name at index 0, Type, and item 8 the one at index 6,
    // Status.
    for (int i = 2; i <= 8; ++i)
        cdataElement(xml, QLatin1String(taskElements[i - 2]), ItemText(c.Task.Item(i)));
    xml.writeStartElement(QStringLiteral("Transactions"));
    transactions(xml, QStringLiteral("Parents"), QStringLiteral("Parent"), c.Parents);
    transactions(xml, QStringLiteral("Children"), QStringLiteral("Child"), c.Children);
    transactions(xml, QStringLiteral("Pivots"), QStringLiteral("Pivot"), c.Pivots);
    parcelItems(xml, QStringLiteral("MasterCommons"), QStringLiteral("Common"), c.MasterCommons);
    parcelItems(xml, QStringLiteral("MasterBlobsMemos"), QStringLiteral("BlobMemo"), c.MasterBlobsMemos);
    parcelItems(xml, QStringLiteral("Acres"), QStringLiteral("Acre"), c.Acres);
    // The four ends close Transactions, Task, Tasks and ExportToSwap, in that order.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    // The writer does not throw on a failure but remembers it, so one test at the end covers all
    // the writes.
    if (xml.hasError())
        throw ProgramError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The task document could not be written"));
    return out;
}

QString PlugInTaskXml::TaskTypeOf(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    int depth = 0;
    // A parse error also makes atEnd true, so broken XML leaves the loop and gives an empty text.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // Build writes neither a DTD nor an entity reference, so a text with one is not its
        // document.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return QString();
        case QXmlStreamReader::StartElement:
            ++depth;
            // ExportToSwap is depth 1, Tasks 2, Task 3 and Type 4. The ancestors are judged by
            // depth alone, not by name.
            if (depth == 4 && xml.name() == QLatin1String("Type"))
                return xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            // Build puts Type first within Task, so anything nested deeper before it has been
            // found means another kind of document.
            if (depth > 4)
                return QString();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return QString();
}
