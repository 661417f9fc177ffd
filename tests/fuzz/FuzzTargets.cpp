#include "FuzzTargets.h"

#include "ListenerCommand.h"
#include "ListenerConsole.h"
#include "MapListener.h"

#include "base/grid/GridRowFilter.h"
#include "base/state/ProgramState.h"
#include "base/files/ProjectListFile.h"
#include "base/state/TableNames.h"
#include "base/files/modEncrypt.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"
#include "maplink/MapLink.h"
#include "maplink/MapLinkReply.h"
#include "maplink/ReplyLineBuffer.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/parcels/DrawnParcelNumbers.h"
#include "taskedit/parcels/clsExtInheritance.h"
#include "todotasks/clsToDoTasks.h"
#include "todotasks/ToDoTaskImport.h"
#include "outside/PlugInTaskXml.h"
#include "outside/SwapTableSetup.h"
#include "outside/LinkedViewSettings.h"
#include "outside/WebPage.h"
#include "platform/db/AdoType.h"
#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/db/DatabaseType.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/GlyphField.h"
#include "platform/grid/GridLayoutFile.h"
#include "maintenance/MaintenanceGridLayout.h"
#include "platform/pin/PinGlyph.h"
#include "platform/plugin/PlugInRangeXml.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "platform/ui/Prompter.h"
#include "platform/system/RegistrySettings.h"
#include "platform/report/ReportDefinitionReader.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/plugin/VendorPlugInLoader.h"
#include "todotasks/clsToDoTasks.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTextStream>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <cstdlib>
#include <stdexcept>

namespace FuzzTargets {

namespace {

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);             \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// Answers every question with No and shows nothing.
class QuietPrompter : public Prompter {
public:
    void doShowMessage(MessageIcon, const QString &, const QString &) override {}
    bool doAskYesNo(const QString &, const QString &, bool) override { return false; }
    DialogResult doAskYesNoCancel(const QString &, const QString &) override { return DialogResult::Cancel; }
    void doShowErrorReport(const QString &, const QString &) override {}
    QString doAskText(const QString &, const QString &, const QString &, bool *ok) override
    {
        if (ok)
            *ok = false;
        return {};
    }
    QString doOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString doSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int doExecDialog(QDialog *) override { return 0; }
};

QString text(const QByteArray &input)
{
    return QString::fromLatin1(input);
}

// The input cut at its first line break: the line, and the rest.
std::pair<QString, QString> firstLine(const QString &input)
{
    const qsizetype nl = input.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return {QString(), input};
    return {input.left(nl), input.mid(nl + 1)};
}

// A file in a private folder holding the input, for parsers that read files.
QString writeFile(const QByteArray &input)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("input");
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input);
    return path;
}

// The project list file "Setup.cfg": every line read, every project filled.
void projectList(const QByteArray &input)
{
    QList<ProgramError> errors;
    try {
        for (const auto &entry : ProjectListFile(writeFile(input)).ReadProjects(&errors))
            FUZZ_CHECK(entry.project != nullptr);
    } catch (const ProgramError &) {
    }
}

// The text cipher: the key on the first line, the stored hexadecimal text on
// the second, and, when a third line is there, the default key setting.
void cipher(const QByteArray &input)
{
    const auto [key, rest] = firstLine(text(input));
    auto [stored, setting] = firstLine(rest);
    const bool withSetting = rest.contains(QLatin1Char('\n'));
    if (!withSetting)
        stored = rest;
    RegistrySettings settings;
    if (withSetting)
        settings.Save("CipherDefaultKey", setting);
    try {
        const QString clear = modEncrypt::DecryptHexCipherText(stored, key);
        // An empty key with a blank default key setting deciphers nothing.
        FUZZ_CHECK(stored.isEmpty() || !(key.isEmpty() && withSetting && setting.isEmpty()));
        modEncrypt::EncryptHexCipherText(clear, key);
    } catch (const ProgramError &e) {
        FUZZ_CHECK(e.Number() == modEncrypt::WrongEncryptionString);
    }
    modEncrypt::EncryptString(stored, key);
    if (withSetting)
        settings.Remove("CipherDefaultKey");
}

// The parcel-number format: the separator on the first line (none: "~"),
// the format after it; a read format then checks and counts a PIN.
void pinFormat(const QByteArray &input)
{
    auto [separator, format] = firstLine(text(input));
    PinGlyph glyph;
    try {
        glyph.DeSerialize(format, separator);
    } catch (const ProgramError &e) {
        FUZZ_CHECK(e.Number() == 5);
        return;
    }
    int segmentCharacters = 0;
    for (const GlyphField &field : glyph.Fields()) {
        segmentCharacters += field.Length();
        const qint64 storedEnd = qint64(field.DatabaseStart()) + field.DatabaseLength() - 1;
        FUZZ_CHECK(field.DatabaseStart() >= 1 && field.DatabaseLength() >= 1);
        FUZZ_CHECK(storedEnd <= GlyphField::MaxStoredLength);
    }
    FUZZ_CHECK(glyph.LiteralCount() + segmentCharacters == glyph.Length());
    const QString pin = format.left(glyph.Length()).leftJustified(glyph.Length(), QLatin1Char('0'));
    QString next;
    for (int i = 1; i <= glyph.Fields().Count(); ++i)
        glyph.IncrementPin(pin, next, i, 0, "1");
    glyph.ValidatePin(pin);
    glyph.FieldMasks();
}

// The SQL converter, for every kind of database.
void sqlConverter(const QByteArray &input)
{
    const SqlDialect dialect;
    const QString sql = text(input);
    for (long type :
         {DatabaseType::SQLite, DatabaseType::Oracle, DatabaseType::PostgreSQL, DatabaseType::Odbc})
        dialect.ConvertSql(type, sql);
}

// The stored JSON settings: the parcel fields, the save button's place and
// the condominium linking model.
void jsonSettings(const QByteArray &input)
{
    const QString setting = QString::fromUtf8(input);
    try {
        FieldDefinitions().DeSerialize(setting);
    } catch (const std::runtime_error &) {
    }
    try {
        ControlPosition().DeSerialize(setting);
    } catch (const std::runtime_error &) {
    }
    try {
        CondoLinkingModel().DeSerialize(setting);
    } catch (const std::runtime_error &) {
    }
}

// A grid layout file.
void gridLayout(const QByteArray &input)
{
    GridLayoutFile file(writeFile(input));
    try {
        file.Load();
    } catch (const std::runtime_error &) {
        return;
    }
    for (int i = 0; i < file.Count(); ++i) {
        FUZZ_CHECK(file.IndexOf(file.Name(i)) <= i);
        // The maintenance grid reads every entry of a layout as one column.
        const MaintGridColumns columns = MaintenanceGridLayout::FromLayout(file.Layout(i));
        FUZZ_CHECK(columns.size() == file.Layout(i).value("columns").toArray().size());
    }
}

// A report definition file: every report it names is read back by that name
// and laid out over a few rows.
void reportDefinition(const QByteArray &input)
{
    QStringList names;
    try {
        names = ReportDefinitionReader::ReportNames(input);
    } catch (const ProgramError &) {
        return;
    }
    const QString file = writeFile(input);
    for (const QString &name : names) {
        ReportEngine engine;
        engine.Load(file, name);
        ReportRows rows({"MRA_REPORTS_PIN", "MRA_REPORTS_OLD", "ID"});
        rows.Append({"01-02-003", "A'1", 1});
        rows.Append({"01-02-004", QVariant(), 2});
        engine.SetDataSource(&rows);
        try {
            engine.Render();
        } catch (const ProgramError &) {
            continue; // a field over a column the rows lack
        }
        FUZZ_CHECK(!engine.Pages().isEmpty());
        engine.ToText();
    }
}

// The listener's replies as the network hands them over (1460 bytes at a
// time), cut into lines and dispatched by a map link without a database or
// a listener.
void replyLines(const QByteArray &input)
{
    static QuietPrompter prompter;
    static ProgramState state;
    static NullMapLinkWindow window;
    static MapLink *link = [] {
        state.prompter = &prompter;
        state.sqlDialect = std::make_unique<SqlDialect>();
        state.databaseType = DatabaseType::SQLite;
        TableNames::SetDefaultNames(state);
        return new MapLink(state, window, window.news, window);
    }();
    ReplyLineBuffer buffer;
    try {
        for (qsizetype at = 0; at < input.size(); at += 1460) {
            for (const QString &line : buffer.Append(QString::fromLatin1(input.mid(at, 1460)))) {
                FUZZ_CHECK(!line.isEmpty() && line.size() <= ReplyLineBuffer::MaxLineLength);
                MapLinkReply::Parse(line);
                link->ProcessDataArrival(line);
            }
        }
    } catch (const ProgramError &) {
        FUZZ_CHECK(input.size() > ReplyLineBuffer::MaxLineLength);
        return;
    }
    const QString last = buffer.Flush();
    if (!last.isEmpty())
        link->ProcessDataArrival(last);
}

// The listener stand-in's command reader: the commands together are the
// text received, and a logged CONNECT never shows its password.
void listenerCommands(const QByteArray &input)
{
    const QString received = text(input);
    QString joined;
    for (const ListenerCommand &command : ListenerCommand::Split(received)) {
        joined += command.text;
        const QStringList logged = MapListener::LogText(command).split(QLatin1Char('|'));
        if (command.word == QLatin1String("CONNECT") && command.fields.size() >= 7)
            for (const QString &field : logged.mid(7))
                FUZZ_CHECK(field == QLatin1String("********"));
    }
    FUZZ_CHECK(joined == received);
}

// The listener stand-in's map file: every line is a command or the reading
// stops there, naming a line the input has.
void listenerMap(const QByteArray &input)
{
    MapListener listener;
    ListenerConsole console(listener);
    QString content = text(input);
    QTextStream in(&content);
    QString error;
    if (console.ExecuteFile(in, error))
        return;
    static const QRegularExpression line(QStringLiteral("^line (\\d+) is no listener command: "));
    const QRegularExpressionMatch m = line.match(error);
    FUZZ_CHECK(m.hasMatch());
    FUZZ_CHECK(m.captured(1).toLongLong() >= 1 &&
               m.captured(1).toLongLong() <=
                   content.count(QLatin1Char('\n')) + content.count(QLatin1Char('\r')) + 1);
}

// The filter row of a grid: one text per column (number, date, text) on
// its own line, applied to a few rows.
void gridFilter(const QByteArray &input)
{
    const QStringList texts = QString::fromUtf8(input).split(QLatin1Char('\n'));
    GridRowFilter filter;
    try {
        filter.AddColumn(0, "AREA", AdoType::Double, texts.value(0));
        filter.AddColumn(1, "ACTDATE", AdoType::Date, texts.value(1));
        filter.AddColumn(2, "PIN", AdoType::VarWChar, texts.value(2));
    } catch (const ProgramError &e) {
        FUZZ_CHECK(e.Number() == 3001);
        return;
    }
    filter.Expression();
    QStandardItemModel rows(3, 3);
    rows.setData(rows.index(0, 0), 12.5);
    rows.setData(rows.index(0, 1), QDateTime(QDate(2020, 1, 5), QTime(8, 30)));
    rows.setData(rows.index(0, 2), "0104001001000");
    rows.setData(rows.index(1, 2), texts.value(2));
    for (int row = 0; row < rows.rowCount(); ++row)
        filter.AcceptsRow(rows, row, QModelIndex());
}

// The parcels drawn on the map (the list of a "selectedgeoparcels" reply):
// the parcel type and the floors wanted as the first two characters ("43"),
// the list after them, numbered in the sample format against a register that holds
// every drawn PIN. No number is given twice or taken from the register, a
// Standard, Common or Single item gets at most one, a Multi item at most
// the floors wanted and never a tenth floor.
void drawnParcels(const QByteArray &input)
{
    static PinGlyph glyph;
    static const bool formatRead = [] {
        glyph.DeSerialize(
            "Township=99;start=01;end=99~Section=99;start=01;end=36~Block=999;start=001;end=999~"
            "Parcel=999;start=001;end=999~Unit=999;start=000;end=999",
            "~");
        return true;
    }();
    FUZZ_CHECK(formatRead);
    const QString all = text(input);
    const long typeId = qBound(1, all.left(1).toInt(), 4);
    const int floorsWanted = qBound(1, all.mid(1, 1).toInt(), 9);
    const QString list = all.mid(2);
    QSet<QString> stored;
    for (const QString &item : list.split(QLatin1Char(',')))
        stored.insert(item.section(QLatin1Char('|'), 0, 0));
    DrawnParcelNumbers::Register reads;
    reads.pinsLike = [&](const QString &) { return stored; };
    reads.highestPin = [&](const QString &start) {
        QString highest;
        for (const QString &pin : stored)
            if (pin.startsWith(start) && pin > highest)
                highest = pin;
        return highest;
    };
    DrawnParcelNumbers drawn(glyph, typeId, floorsWanted, reads);
    QSet<QString> given;
    try {
        for (const QString &text : list.split(QLatin1Char(','))) {
            const QStringList pins = drawn.Pins(DrawnParcelNumbers::ParseItem(text));
            FUZZ_CHECK(typeId == 4 ? pins.size() <= floorsWanted : pins.size() <= 1);
            for (const QString &pin : pins) {
                FUZZ_CHECK(!given.contains(pin));
                FUZZ_CHECK(typeId == 4 || !stored.contains(pin));
                if (typeId == 4)
                    FUZZ_CHECK(pin.right(3).toInt() <= 9);
                given.insert(pin);
            }
        }
    } catch (const ProgramError &e) {
        FUZZ_CHECK(e.Number() == 9);
    }
}

// A stored external-inheritance record (a piece of EXTERNALINHERITANCE):
// read, it is written back (without its password) to a record that reads
// the same.
void inheritanceRecord(const QByteArray &input)
{
    clsExtInheritance source;
    try {
        source.DeSerialize(text(input));
    } catch (const ProgramError &e) {
        FUZZ_CHECK(e.Number() == 9 || e.Number() == 457 || e.Number() == modEncrypt::WrongEncryptionString);
        return;
    }
    source.setODBCPassword(QString());
    clsExtInheritance again;
    again.DeSerialize(source.Serialize());
    FUZZ_CHECK(again.MappedFields() == source.MappedFields());
    FUZZ_CHECK(again.TableName() == source.TableName());
}

// The create-task grid's layout file ("TDBGrids.grx"): every layout taken
// as the grid's, checked against a few fields, in and out of the state's
// workflow; the known columns' indexes point into the columns.
void taskGridLayout(const QByteArray &input)
{
    static QuietPrompter prompter;
    static FieldDefinitions fields;
    static const bool fieldsRead = [] {
        fields.DeSerialize(R"([{"columnName":"PIN"},{"columnName":"LEGAL"},{"columnName":"PARCELID"}])");
        return true;
    }();
    FUZZ_CHECK(fieldsRead);
    GridLayoutFile file(writeFile(input));
    try {
        file.Load();
    } catch (const std::runtime_error &) {
        return;
    }
    for (int i = 0; i < file.Count(); ++i) {
        CtGridColumns columns;
        try {
            columns = CtGridLayout::FromLayout(file.Layout(i));
        } catch (const std::runtime_error &) {
            continue;
        }
        for (const char *stateCode : {"NM", "OR"}) {
            ProgramState state;
            state.prompter = &prompter;
            state.stateCode = stateCode;
            TableNames::SetDefaultNames(state);
            CtGridColumns checked = columns;
            if (CtGridLayout::VerifyGridColumnLayout(state, &fields, checked))
                CtGridLayout::SynchColumnsWithFields(&fields, checked);
            const CtGridCols cols = CtGridLayout::ColumnIndexes(state, checked);
            for (long index :
                 {cols.Pin, cols.Role, cols.Transaction, cols.FeatureOID, cols.Dirty, cols.ParcelID})
                FUZZ_CHECK(index < checked.size());
        }
    }
}

// The to-do setting (TASKIMPORT): table, field mappings and display columns.
void toDoSetting(const QByteArray &input)
{
    QuietPrompter prompter;
    ProgramState state;
    state.prompter = &prompter;
    clsToDoTasks queue;
    const QString setting = QString::fromUtf8(input);
    const bool configured = queue.Initialize(state, setting);
    FUZZ_CHECK(configured == queue.IsConfigured());
    const QStringList fields = setting.split(QLatin1Char('|'));
    if (fields.size() < 5) {
        FUZZ_CHECK(!configured);
        return;
    }
    if (!configured)
        return;
    FUZZ_CHECK(queue.ToDoTable() == fields.at(2));
    FUZZ_CHECK(queue.FieldMappings().size() == fields.at(3).split(QLatin1Char(':')).size() / 2);
    QStringList columns;
    for (const auto &column : queue.DisplayColumns()) {
        FUZZ_CHECK(!columns.contains(column.first));
        columns << column.first;
    }
    for (const char *required :
         {"MR_STATUS", "MR_TASKID", "MR_TASKTYPE", "MR_PARENT", "MR_USEROPEN", "MR_TIMEOPEN"})
        FUZZ_CHECK(columns.contains(QLatin1String(required)));
    FUZZ_CHECK(!queue.TaskIsOpen());
}

// The linked-view lists of the Setup table (one per line, in the order of
// LinkedViewSettings) and, on the line after them, the web page's parameter
// format: every view's members, and the address of a few values.
void linkedSettings(const QByteArray &input)
{
    const QStringList lines = QString::fromUtf8(input).split(QLatin1Char('\n'));
    ProjectConfiguration c;
    QString *lists[] = {&c.linkedCaption,     &c.linkedOdbc,         &c.linkedOdbcType,
                        &c.linkedOdbcSource,  &c.linkedOdbcUserName, &c.linkedOdbcPassword,
                        &c.linkedView,        &c.linkedParentField,  &c.linkedViewField,
                        &c.linkedHasPicture,  &c.linkedPictureMode,  &c.linkedPictureField,
                        &c.linkedPictureType, &c.linkedPictureSyntax};
    int line = 0;
    for (QString *list : lists)
        *list = lines.value(line++);
    const int views = LinkedViewSettings::Count(c);
    FUZZ_CHECK(views == (c.linkedOdbc.isEmpty() ? 0 : int(c.linkedOdbc.count(QLatin1Char('|'))) + 1));
    for (int i = 0; i < views && i < 64; ++i) {
        try {
            const LinkedViewSettings s = LinkedViewSettings::ForEntry(c, i);
            FUZZ_CHECK(!s.caption.isEmpty());
            FUZZ_CHECK(s.odbc == c.linkedOdbc.split(QLatin1Char('|')).at(i));
        } catch (const ProgramError &e) {
            FUZZ_CHECK(e.Number() == 9 || e.Number() == 20000 || e.Number() == 20001);
        }
    }
    const QString format = lines.value(line);
    QString placeholder, column;
    if (!WebPage::FindPlaceholder(format, placeholder, column))
        return;
    FUZZ_CHECK(placeholder.startsWith(QLatin1Char('<')) && placeholder.endsWith(QLatin1Char('>')));
    FUZZ_CHECK(format.contains(placeholder) && placeholder.size() == column.size() + 2);
    for (const bool multiple : {false, true}) {
        const UrlSettings settings{QStringLiteral("http://x/"), format, multiple, QStringLiteral(",")};
        const QString address =
            WebPage::FillAddress(settings, placeholder, {QStringLiteral("A B"), QStringLiteral("&")});
        FUZZ_CHECK(address.startsWith(settings.BaseURL));
    }
}

// Linked views, one a line: the fourteen members of a view separated by ","
// in the order of the LINKED* lists, which are the members joined by "|".
// Every view is read from the lists split once.
void linkedViews(const QByteArray &input)
{
    QStringList views = QString::fromUtf8(input).split(QLatin1Char('\n'));
    if (views.last().isEmpty())
        views.removeLast();
    ProjectConfiguration c;
    QString *lists[] = {&c.linkedCaption,     &c.linkedOdbc,         &c.linkedOdbcType,
                        &c.linkedOdbcSource,  &c.linkedOdbcUserName, &c.linkedOdbcPassword,
                        &c.linkedView,        &c.linkedParentField,  &c.linkedViewField,
                        &c.linkedHasPicture,  &c.linkedPictureMode,  &c.linkedPictureField,
                        &c.linkedPictureType, &c.linkedPictureSyntax};
    QList<QStringList> members(qsizetype(std::size(lists)));
    for (const QString &view : views) {
        const QStringList fields = view.split(QLatin1Char(','));
        for (qsizetype m = 0; m < members.size(); ++m)
            members[m] << fields.value(m);
    }
    for (qsizetype m = 0; m < members.size(); ++m)
        *lists[m] = members[m].join(QLatin1Char('|'));
    const LinkedViewSettings::Lists split(c);
    const QStringList odbc = c.linkedOdbc.split(QLatin1Char('|'));
    const int count = LinkedViewSettings::Count(c);
    FUZZ_CHECK(count == (c.linkedOdbc.isEmpty() ? 0 : int(odbc.size())));
    for (int i = 0; i < count; ++i) {
        try {
            const LinkedViewSettings s = LinkedViewSettings::ForEntry(split, i);
            FUZZ_CHECK(!s.caption.isEmpty());
            FUZZ_CHECK(s.odbc == odbc.at(i));
        } catch (const ProgramError &e) {
            FUZZ_CHECK(e.Number() == 9 || e.Number() == 20000 || e.Number() == 20001);
        }
    }
}

// The parents of a to-do task checked against the parcels read: one PIN a
// line; a line starting with "!" is a parent the register lacks. The rows
// come back in another order than the parents; the first parent not read is
// the one told.
void toDoParents(const QByteArray &input)
{
    QStringList parents = QString::fromUtf8(input).split(QLatin1Char('\n'));
    QStringList read;
    for (QString &parent : parents) {
        if (parent.startsWith(QLatin1Char('!')))
            parent.remove(0, 1);
        else
            read << parent;
    }
    std::reverse(read.begin(), read.end());
    const QSet<QString> known(read.begin(), read.end());
    std::optional<QString> first;
    for (const QString &parent : parents) {
        if (!known.contains(parent)) {
            first = parent;
            break;
        }
    }
    FUZZ_CHECK(ToDoTaskImport::MissingParent(parents, read) == first);
}

} // namespace

// The range document a vendor plug-in reads: refused with a reason, or read
// into a range that writes and reads back as itself.
void rangeDocument(const QByteArray &input)
{
    PlugInRangeXml::Range range;
    QString why;
    const bool read = PlugInRangeXml::Read(input, range, why);
    FUZZ_CHECK(read == why.isEmpty());
    if (!read)
        return;
    FUZZ_CHECK(input.size() <= PlugInRangeXml::MaxBytes);
    QByteArray again;
    try {
        again = PlugInRangeXml::Write(range.direction, range.low, range.high, range.type);
    } catch (const ProgramError &) {
        return; // a read value XML cannot carry again (a character reference)
    }
    PlugInRangeXml::Range back;
    FUZZ_CHECK(PlugInRangeXml::Read(again, back, why));
    FUZZ_CHECK(back.direction == range.direction && back.low == range.low && back.high == range.high &&
               back.type == range.type);
}

// What the program reads of a vendor plug-in: its metadata, its type text
// and the task type of a task document.
void plugInAnswers(const QByteArray &input)
{
    const QJsonObject metaData = QJsonDocument::fromJson(input).object();
    const bool matches =
        VendorPlugInLoader::MetaDataMatches(metaData, QStringLiteral("BvkOutgoingSwap.Resources"));
    FUZZ_CHECK(!matches || metaData.value(QStringLiteral("MetaData")).isObject());
    const QString type =
        QString::fromUtf8(input.left(input.indexOf('\n') < 0 ? input.size() : input.indexOf('\n')));
    const bool mra = SwapTableSetup::IsMraType(type);
    FUZZ_CHECK(!mra || type.left(3).compare(QLatin1String("MRA"), Qt::CaseInsensitive) == 0);
    const QString taskType = PlugInTaskXml::TaskTypeOf(input);
    FUZZ_CHECK(taskType.isEmpty() || input.contains("Type"));
}

const QList<Target> &All()
{
    static const QList<Target> targets{
        {"project_list", projectList},
        {"cipher", cipher},
        {"pin_format", pinFormat},
        {"sql_converter", sqlConverter},
        {"json_settings", jsonSettings},
        {"grid_layout", gridLayout},
        {"reply_lines", replyLines},
        {"listener_commands", listenerCommands},
        {"grid_filter", gridFilter},
        {"report_definition", reportDefinition},
        {"drawn_parcels", drawnParcels},
        {"inheritance_record", inheritanceRecord},
        {"task_grid_layout", taskGridLayout},
        {"range_document", rangeDocument},
        {"plugin_answers", plugInAnswers},
        {"todo_setting", toDoSetting},
        {"listener_map", listenerMap},
        {"linked_settings", linkedSettings},
        {"linked_views", linkedViews},
        {"todo_parents", toDoParents},
    };
    return targets;
}

Run Find(const QString &name)
{
    for (const Target &target : All())
        if (name == QLatin1String(target.name))
            return target.run;
    return nullptr;
}

QByteArray ReadReproducer(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!path.endsWith(".repeat"))
        return bytes;
    const qsizetype countEnd = bytes.indexOf('\n');
    const qsizetype headEnd = countEnd < 0 ? -1 : bytes.indexOf('\n', countEnd + 1);
    if (headEnd < 0)
        return bytes;
    const int count = bytes.left(countEnd).trimmed().toInt();
    const QByteArray head = bytes.mid(countEnd + 1, headEnd - countEnd - 1);
    const QByteArray block = bytes.mid(headEnd + 1);
    const qsizetype mark = block.indexOf(RepeatNumber);
    if (mark < 0)
        return head + block.repeated(count);
    QByteArray input = head;
    for (int i = 1; i <= count; ++i)
        input += block.left(mark) + QByteArray::number(i) + block.mid(mark + qstrlen(RepeatNumber));
    return input;
}

} // namespace FuzzTargets
