// The documents the vendor plug-ins receive, byte for byte: the task
// document and the range document, and what each refuses.

#include "outside/PlugInTaskXml.h"
#include "outside/TaskCollections.h"
#include "platform/plugin/PlugInRangeXml.h"
#include "platform/system/ProgramError.h"

#include <QXmlStreamReader>

#include <functional>

#include <gtest/gtest.h>

namespace {

// One character in memory but two bytes, C2 A5, in the finished UTF-8 document. In the commons and
// acres it stands between the value and the key.
const QString Yen = QString(TaskCollections::Separator);

// A valid task that the refusal test spoils one way at a time. The pivots and the blobs and memos
// stay empty, so the same sample also shows how an empty group is written.
TaskCollections sampleTask()
{
    TaskCollections c;
    // The eight items go by position: identifier, type, genesis, GUID, machine and user, opening
    // time, number flag and status. The identifier becomes an attribute and the others become
    // elements.
    for (const QVariant &item : QVariantList{57, "SPLIT", "Brenvik", "0A1B2C3D4E5F60718293A4B5C6D7E8F9",
                                             "PC07:USER1", "3/1/2024 10:00:00 AM", "False", "O"})
        c.Task.Add(item);
    // Added without a key, so the document's key comes from the record itself: the fifth field in
    // upper case, a bar, then the fourth. Here "p" and "A-17" give "P|A-17", while the value keeps
    // its small p.
    c.Parents.Add("812|441|MODIFY|A-17|p|PC07:USER1|Null");
    // The eighth field is more than the parent record has. It is accepted and passed on inside the
    // value.
    c.Children.Add("813|442|ADD|A-17-1|C|PC07:USER1|Null|extra");
    // Holds what is hardest to carry: markup characters, the end mark of a CDATA section, doubled
    // apostrophes and letters outside ASCII.
    c.MasterCommons.Add("NAME^200^'O''BRIEN <&> ]]> \u00C6r\u00F8'" + Yen + "p|A-17", "P|A-17");
    c.MasterCommons.Add(Yen + "C|A-17-1", "C|A-17-1");
    c.Acres.Add("<null>" + Yen + "p|A-17", "P|A-17");
    return c;
}

// The text of every Value element, in order, as an XML reader sees it.
QStringList values(const QByteArray &document)
{
    // readElementText joins neighbouring CDATA sections, so a value that had to be split comes
    // back as one string.
    QXmlStreamReader xml(document);
    QStringList out;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Value"))
            out << xml.readElementText();
    // A parse error also ends the loop above, so without this check a broken document would just
    // look like a shorter list.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

} // namespace

TEST(TaskDocument, GoldenBytes)
{
    // A CDATA section can't contain its own end mark, so "]]>" is split: the first section ends
    // after the two brackets and the next begins with ">". The literal is broken after \xA5 where
    // a C follows, because C is a hexadecimal digit and would be read as part of the escape.
    const QByteArray expected =
        "<ExportToSwap><Tasks><Task ID=\"57\">"
        "<Type><![CDATA[SPLIT]]></Type><Genesis><![CDATA[Brenvik]]></Genesis>"
        "<GUID><![CDATA[0A1B2C3D4E5F60718293A4B5C6D7E8F9]]></GUID>"
        "<Machine_UserName><![CDATA[PC07:USER1]]></Machine_UserName>"
        "<TimeOpen><![CDATA[3/1/2024 10:00:00 AM]]></TimeOpen><IsNumber><![CDATA[False]]></IsNumber>"
        "<Status><![CDATA[O]]></Status><Transactions>"
        "<Parents><Parent><Key><![CDATA[P|A-17]]></Key>"
        "<Value><![CDATA[812|441|MODIFY|A-17|p|PC07:USER1|Null]]></Value></Parent></Parents>"
        "<Children><Child><Key><![CDATA[C|A-17-1]]></Key>"
        "<Value><![CDATA[813|442|ADD|A-17-1|C|PC07:USER1|Null|extra]]></Value></Child></Children>"
        "<Pivots/>"
        "<MasterCommons><Common><Key><![CDATA[P|A-17]]></Key>"
        "<Value><![CDATA[NAME^200^'O''BRIEN <&> ]]]]><![CDATA[> "
        "\xC3\x86r\xC3\xB8'\xC2\xA5p|A-17]]></Value></Common>"
        "<Common><Key><![CDATA[C|A-17-1]]></Key><Value><![CDATA[\xC2\xA5"
        "C|A-17-1]]></Value></Common>"
        "</MasterCommons><MasterBlobsMemos/>"
        "<Acres><Acre><Key><![CDATA[P|A-17]]></Key><Value><![CDATA[<null>\xC2\xA5p|A-17]]></Value></Acre></"
        "Acres>"
        "</Transactions></Task></Tasks></ExportToSwap>";
    const QByteArray document = PlugInTaskXml::Build(sampleTask());
    EXPECT_EQ(document.toStdString(), expected.toStdString());
    // A reader gets every value back exactly, "]]>" and all.
    const QStringList read = values(document);
    // One parent, one child, two commons and one acre, in document order, so index 2 is the first
    // common.
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read.at(2), "NAME^200^'O''BRIEN <&> ]]> \u00C6r\u00F8'" + Yen + "p|A-17");
    EXPECT_EQ(PlugInTaskXml::TaskTypeOf(document), "SPLIT");
}

TEST(TaskDocument, EmptyGroupsStayInTheirOrder)
{
    TaskCollections c;
    // The identifier is text here and a number in the sample; both are accepted. A negative one is
    // written as it stands.
    for (const QVariant &item : QVariantList{"-1", "Attribute", "Brenvik", "G", "D:U", "T", "False", "C"})
        c.Task.Add(item);
    const QByteArray document = PlugInTaskXml::Build(c);
    EXPECT_TRUE(document.contains("<Task ID=\"-1\">"));
    // Each group stands, empty (the writer closes an empty element at once).
    EXPECT_TRUE(
        document.endsWith("<Transactions><Parents/><Children/><Pivots/><MasterCommons/><MasterBlobsMemos/>"
                          "<Acres/></Transactions></Task></Tasks></ExportToSwap>"))
        << document.toStdString();
}

TEST(TaskDocument, RefusesCollectionsThatMakeNoDocument)
{
    // Each spoil function changes a fresh copy of the valid sample, so the refusal can only come
    // from that one change.
    struct Case {
        const char *name;
        std::function<void(TaskCollections &)> spoil;
        long number;
    };
    // The numbers fall into three groups: 9 for a wrong count or shape, 5 for characters XML can't
    // hold, and 94 for a null. Remove(8) takes the last of eight items, as positions start at 1.
    const Case cases[] = {
        {"seven task items", [](TaskCollections &c) { c.Task.Remove(8); }, 9},
        {"a record of four fields", [](TaskCollections &c) { c.Pivots.Add("1|2|X|PIN"); }, 9},
        {"an item without its separator", [](TaskCollections &c) { c.Acres.Add("1.5|P|PIN"); }, 9},
        {"no | after the separator", [](TaskCollections &c) { c.MasterBlobsMemos.Add("x" + Yen + "P"); }, 9},
        {"a control character", [](TaskCollections &c) { c.Parents.Add("1|2|X|A\x01|P|u|Null"); }, 5},
        {"a lone surrogate",
         [](TaskCollections &c) { c.Parents.Add("1|2|X|A" + QString(QChar(0xD800)) + "|P|u|Null"); }, 5},
        {"a database null", [](TaskCollections &c) { c.Children.Add(QVariant()); }, 94},
    };
    for (const Case &k : cases) {
        TaskCollections c = sampleTask();
        k.spoil(c);
        try {
            PlugInTaskXml::Build(c);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << k.name << ": a document was built";
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), k.number) << k.name;
        }
    }
}

TEST(RangeDocument, GoldenBytesBothDirections)
{
    // The direction picks the root element: "Export" gives ExportToVendor and "Import" gives
    // ImportFromVendor. What lies inside has the same form for both.
    EXPECT_EQ(
        PlugInRangeXml::Write("Export", "100", "200", "Parcel").toStdString(),
        "<ExportToVendor><Ranges><Range ID=\"1\"><Low>100</Low><High>200</High><Type>Parcel</Type></Range>"
        "</Ranges></ExportToVendor>");
    // Empty values are written as an opening and a closing tag, unlike the empty groups of the
    // task document, which close at once.
    EXPECT_EQ(PlugInRangeXml::Write("Import", "", "", "").toStdString(),
              "<ImportFromVendor><Ranges><Range ID=\"1\"><Low></Low><High></High><Type></Type></Range>"
              "</Ranges></ImportFromVendor>");
}

TEST(RangeDocument, RoundTrip)
{
    for (const char *direction : {"Import", "Export"}) {
        // The blanks around "z" and the tab within must survive, so neither side may trim or fold
        // white space. The low value needs escaping in several places.
        const QString low = "A<&>'\" ]]> \u00C6", high = "  z\tz ", type = "Parcel \u00FC";
        PlugInRangeXml::Range range;
        QString why;
        ASSERT_TRUE(PlugInRangeXml::Read(PlugInRangeXml::Write(direction, low, high, type), range, why))
            << why.toStdString();
        EXPECT_EQ(range.direction, direction);
        EXPECT_EQ(range.low, low);
        EXPECT_EQ(range.high, high);
        EXPECT_EQ(range.type, type);
    }
}

TEST(RangeDocument, RefusesWhatIsNotOne)
{
    // Ten thousand elements opened and never closed. The reader has to answer with a refusal and a
    // reason, however deep the nesting goes.
    QByteArray deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<ExportToVendor>";
    // The entity in the DTD case is declared, so that document is refused for its DTD, while the
    // next one uses an entity nobody declared. The root in "another root" is the one the task
    // document has.
    const struct {
        const char *name;
        QByteArray document;
    } cases[] = {
        {"empty", ""},
        {"not XML", "Low=1;High=2"},
        {"unclosed", "<ExportToVendor><Ranges><Range ID=\"1\"><Low>1</Low>"},
        {"a DTD with an entity", "<!DOCTYPE ExportToVendor [<!ENTITY x "
                                 "\"xxxxxxxx\">]><ExportToVendor><Ranges><Range ID=\"1\"><Low>&x;</Low>"
                                 "<High/><Type/></Range></Ranges></ExportToVendor>"},
        {"an undeclared entity", "<ExportToVendor><Ranges><Range "
                                 "ID=\"1\"><Low>&x;</Low><High/><Type/></Range></Ranges></ExportToVendor>"},
        {"deep nesting", deep},
        {"two ranges", "<ExportToVendor><Ranges><Range ID=\"1\"><Low/><High/><Type/></Range><Range "
                       "ID=\"2\"><Low/><High/><Type/>"
                       "</Range></Ranges></ExportToVendor>"},
        {"a leaf missing",
         "<ExportToVendor><Ranges><Range ID=\"1\"><Low/><High/></Range></Ranges></ExportToVendor>"},
        {"an element in a value", "<ExportToVendor><Ranges><Range "
                                  "ID=\"1\"><Low><b/></Low><High/><Type/></Range></Ranges></ExportToVendor>"},
        {"another root", "<ExportToSwap><Ranges/></ExportToSwap>"},
        {"too large", QByteArray(PlugInRangeXml::MaxBytes + 1, ' ')},
    };
    for (const auto &k : cases) {
        PlugInRangeXml::Range range;
        QString why;
        // An expectation and not an assertion, so one accepted document doesn't keep the remaining
        // cases from being tried.
        EXPECT_FALSE(PlugInRangeXml::Read(k.document, range, why)) << k.name;
        EXPECT_FALSE(why.isEmpty()) << k.name;
    }
}

TEST(RangeDocument, RefusesValuesXmlCannotCarry)
{
    // U+000B is not allowed in XML 1.0 even as a character reference, so no escaping could carry
    // it and Write has to throw.
    EXPECT_THROW(PlugInRangeXml::Write("Export", QString(QChar(0x0B)), "", ""), ProgramError);
}
