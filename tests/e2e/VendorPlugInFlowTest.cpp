// The vendor plug-in through the main window: the sample plug-in loaded from
// the plug-in folder for a project with an outgoing swap connection (an ODBC
// data source over SQLite, or over PostgreSQL for the PostgreSQL project),
// the Integration tool on, and a split committed, completed by linking, and a
// parcel's attributes saved, each reaching the swap table as one well-formed
// document.

#include "MainWindowFlow.h"

#include "base/sql/ProjectSql.h"
#include "maplink/MapLinkService.h"
#include "platform/db/DatabaseError.h"
#include "outside/OutsideDataService.h"
#include "taskedit/page/TaskEditorPage.h"
#include "SamplePins.h"
#include "WindowSettled.h"

#include <QPushButton>
#include <QUuid>
#include <QXmlStreamReader>

namespace {

// A legal description with an apostrophe, a CDATA end and a non-ASCII letter.
const QString kLegal = QString::fromUtf8("PART OF LOT 1 O'NEIL ]]> \xC3\x85SEN");

struct Document {
    QString taskId, type, status;
    QStringList keys, values;
};

// The document as an XML parser reads it; fails the test when it is not
// well-formed.
Document parse(const QString &text)
{
    Document d;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("Task"))
                d.taskId = xml.attributes().value("ID").toString();
            else if (xml.name() == QLatin1String("Key"))
                d.keys << xml.readElementText();
            else if (xml.name() == QLatin1String("Value"))
                d.values << xml.readElementText();
            else if (xml.name() == QLatin1String("Type"))
                d.type = xml.readElementText();
            else if (xml.name() == QLatin1String("Status"))
                d.status = xml.readElementText();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << text.toStdString();
    return d;
}

class VendorPlugInFlow : public MainWindowFixture<::testing::TestWithParam<SampleProject::Backend>> {
protected:
    void open(const QString &respond)
    {
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        const bool pg = GetParam() == SampleBackend::PostgreSQL;
        dsn =
            pg ? TestDatabases::AddPostgresOdbcDataSource() : swapDatabases.OdbcSqliteProject()->DataSource();
        ASSERT_FALSE(dsn.isEmpty());
        table = "SWAP_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
        parentId = sample->ParcelId(Lot1);
        harness->Map().Link(parentId);
        sample->OpenAsCurrentProject(state, prompter, home.path());
        state.currentProject->SetSwapConnection(
            dsn, "", "",
            "table=" + table + ";respond=" + respond + ";columns=LEGAL,NOSUCHCOLUMN;acres=" + acres, "");
        window = std::make_unique<frmStart>(state);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(harness.WaitForLog(1));
        reader = "swapreader-" + table;
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", reader);
        db.setDatabaseName(dsn);
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        ProjectSql::SetStatementHook(nullptr);
        closeWindow();
        if (!reader.isEmpty()) {
            {
                QSqlQuery drop(QSqlDatabase::database(reader));
                drop.exec("DROP TABLE " + table);
            }
            QSqlDatabase::database(reader).close();
            QSqlDatabase::removeDatabase(reader);
        }
    }

    // The swap table's rows: event, task type, task id, document.
    QList<QStringList> swapRows()
    {
        QList<QStringList> rows;
        QSqlQuery q(QSqlDatabase::database(reader));
        EXPECT_TRUE(q.exec("SELECT EVENT, TASKTYPE, TASKID, DOCUMENT FROM " + table + " ORDER BY SEQ"));
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()};
        return rows;
    }

    // Composes the split of the linked parent into two new lots on the page
    // and commits it; gives the new task's id.
    long commitSplit()
    {
        for (const QString &key : QStringList{"~root", "A01", "B0104"})
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node("C0104001");
        EXPECT_NE(block, nullptr);
        if (!block)
            return -1;
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == Lot1)
                clickRow(r);
        showTaskEditorTab();
        auto *types = window->findChild<QComboBox *>("cboCtTaskTypes");
        types->setCurrentIndex(types->findText("Split"));
        window->findChild<QComboBox *>("cboCtTaskMode")->setCurrentIndex(0);
        auto *page = dynamic_cast<TaskEditorPage *>(window->Services().taskEditing.get());
        GridArray &rows = page->Editor().Grid().Rows();
        const CtGridColumns &columns = page->Editor().Grid().Columns();
        auto columnOf = [&columns](const QString &field) {
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].dataField.compare(field, Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        const CtGridCols &cols = state.ctGridCols;
        for (int r = rows.UpperBound(); r >= 0; --r)
            if (rows.Value(r, cols.Role).toString() == "C")
                rows.DeleteRows(r, 1);
        for (const QString &pin : SplitChildren) {
            const int r = rows.Count();
            rows.AppendRows(1);
            rows.SetValue(r, cols.Role, "C");
            rows.SetValue(r, cols.Transaction, qlonglong(state.addTransTypeID));
            rows.SetValue(r, cols.Pin, pin);
            rows.SetValue(r, cols.Dirty, true);
            rows.SetValue(r, columnOf("PARCELTYPE"), 3);
            rows.SetValue(r, columnOf("ESRIPARCELTYPE"), 7);
            rows.SetValue(r, columnOf("LEGAL"), kLegal);
            rows.SetValue(r, columnOf("TOTACRES"), "3.5");
        }
        page->Editor().Grid().ReBind();
        EXPECT_TRUE(window->Services().taskCommit->CommitTask()) << prompter.texts().join("\n").toStdString();
        return scalar("SELECT MAX(\"ID\") FROM " + quoted("Tasks")).toLongLong();
    }

    // The map reports both new lots linked.
    void linkChildren()
    {
        for (const QString &pin : SplitChildren)
            harness->SendRaw("linked," + QByteArray::number(qlonglong(sample->ParcelId(pin))) + "\r\n");
        EXPECT_TRUE(ListenerHarness::WaitFor([this] {
            return scalar("SELECT COUNT(*) FROM " + quoted("Transactions") +
                          " WHERE \"Role\"='L' AND "
                          "\"TimeClose\" IS NULL AND \"MasterID\" IN (" +
                          QString::number(sample->ParcelId(SplitChildren[0])) + "," +
                          QString::number(sample->ParcelId(SplitChildren[1])) + ")")
                       .toLongLong() == 0;
        }));
    }

    QString quoted(const QString &name) const
    {
        QStringList parts = sample->Table(name).split('.');
        for (QString &p : parts)
            p = '"' + p + '"';
        return parts.join('.');
    }

    TestDatabases swapDatabases;
    QString dsn, table, reader;
    // The plug-in's acreage column.
    QString acres = "TOTACRES";
    long parentId = -1;
};

TEST_P(VendorPlugInFlow, ACommittedSplitReachesThePlugInAsOneDocument)
{
    open("1");
    if (IsSkipped() || HasFatalFailure())
        return;
    auto *integration = window->abrMain().Tool("btnIntegration");
    EXPECT_TRUE(integration->isEnabled() && integration->isChecked());
    TabControl *tabs = window->Pages().tabPlugIns();
    ASSERT_GE(tabs->IndexOfKey("SwapTableTab"), 0);
    EXPECT_EQ(tabs->TabCaption(tabs->IndexOfKey("SwapTableTab")), "Sample Swap");

    const long taskId = commitSplit();
    const QList<QStringList> rows = swapRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(0, 3), QStringList({"0", "SPLIT", QString::number(taskId)}));
    const Document d = parse(rows[0][3]);
    EXPECT_EQ(d.taskId, QString::number(taskId));
    EXPECT_EQ(d.type, "SPLIT");
    EXPECT_EQ(d.status, "O");
    EXPECT_TRUE(d.keys.contains("P|" + Lot1)) << d.keys.join(",").toStdString();
    for (const QString &pin : SplitChildren)
        EXPECT_TRUE(d.keys.contains("C|" + pin)) << d.keys.join(",").toStdString();
    // The legal description exactly, apostrophe doubled as the token writes it.
    QString legal = kLegal;
    legal.replace("'", "''");
    bool carried = false;
    for (const QString &value : d.values)
        carried = carried || (value.startsWith("LEGAL^") && value.contains("^'" + legal + "'"));
    EXPECT_TRUE(carried) << d.values.join("\n").toStdString();
    // The log on the page says it was done.
    auto *log = window->findChild<QTreeWidget *>("lvwPlugIn");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->topLevelItem(log->topLevelItemCount() - 1)->text(1), "Done");

    // A plug-in that answers on creation hears nothing of the completion.
    linkChildren();
    // A pause that only gives a fault the chance to send the completion.
    QTest::qWait(50);
    EXPECT_EQ(swapRows().size(), 1);
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << prompter.texts().join("\n").toStdString();
}

TEST_P(VendorPlugInFlow, CompletingTheTaskByLinkingSendsItToAPlugInThatAnswersOnCompletion)
{
    open("2");
    if (IsSkipped() || HasFatalFailure())
        return;
    const long taskId = commitSplit();
    EXPECT_TRUE(swapRows().isEmpty());
    linkChildren();
    QList<QStringList> rows;
    ListenerHarness::WaitFor([&] { return !(rows = swapRows()).isEmpty(); });
    ASSERT_EQ(rows.size(), 1) << prompter.texts().join("\n").toStdString();
    const Document d = parse(rows[0][3]);
    EXPECT_EQ(d.taskId, QString::number(taskId));
    EXPECT_EQ(d.status, "C");
}

TEST_P(VendorPlugInFlow, ASavedAttributeChangeSendsAnAttributeDocument)
{
    open("1");
    if (IsSkipped() || HasFatalFailure())
        return;
    // The maintenance page's save raises this event with the parcel's id.
    window->Services().outsideData->SendAttributeToVendors(QString::number(parentId), -1, 2);
    const QList<QStringList> rows = swapRows();
    ASSERT_EQ(rows.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(rows[0].mid(0, 3), QStringList({"2", "Attribute", "-1"}));
    const Document d = parse(rows[0][3]);
    EXPECT_EQ(d.type, "Attribute");
    EXPECT_EQ(d.status, "C");
    EXPECT_EQ(d.keys.mid(0, 2), QStringList({"B|" + Lot1, "B|" + Lot1}));
    EXPECT_TRUE(d.values.at(0).startsWith("-1|" + QString::number(parentId) + "|Modify|" + Lot1 + "|B|"));
}

TEST_P(VendorPlugInFlow, AGatheringStatementTheDatabaseRefusesCostsTheDocumentNotTheTask)
{
    // The plug-in names an acreage column the parcel table lacks: reading the
    // document inside the commit's transaction is refused by the database.
    acres = "NOSUCHACRES";
    open("1");
    if (IsSkipped() || HasFatalFailure())
        return;
    // SQLite reads an unknown quoted name as a text: the refusal is made here.
    if (GetParam() == SampleBackend::SQLite)
        ProjectSql::SetStatementHook([](const QString &sql) {
            if (sql.contains("NOSUCHACRES"))
                throw DatabaseError(ErrorNumber::NoSuchTable, "no such column: NOSUCHACRES", sql);
        });
    const long tasksBefore = scalar("SELECT COUNT(*) FROM " + quoted("Tasks")).toLongLong();
    const long taskId = commitSplit();
    // The task is written as composed: its row, its rows of the parent and
    // the children, the parent retired, the children with their values.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quoted("Tasks")).toLongLong(), tasksBefore + 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + quoted("Transactions") +
                     " WHERE \"TaskID\"=" + QString::number(taskId))
                  .toLongLong(),
              5);
    EXPECT_EQ(
        scalar("SELECT \"ACTIVE\" FROM " + quoted("PARCELS") + " WHERE \"ID\"=" + QString::number(parentId))
            .toString(),
        "N");
    for (const QString &pin : SplitChildren)
        EXPECT_EQ(
            scalar("SELECT \"LEGAL\" FROM " + quoted("PARCELS") + " WHERE \"PIN\"='" + pin + "'").toString(),
            kLegal);
    // Reported once, naming the refused statement; no document sent.
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("NOSUCHACRES")) << errors[0].toStdString();
    EXPECT_TRUE(prompter.texts().filter("Could not commit").isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts().filter("stay active here").isEmpty())
        << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(swapRows().isEmpty());
}

// At a large window the log fills the page down to its button row.
TEST_P(VendorPlugInFlow, TheLogFillsThePageAboveItsButtons)
{
    open("1");
    if (IsSkipped() || HasFatalFailure())
        return;
    window->resize(1900, 1150);
    TabControl *tabs = window->Pages().tabPlugIns();
    tabs->SetCurrTab(tabs->IndexOfKey("SwapTableTab"));
    ASSERT_TRUE(WindowSettled(*window));
    auto *log = window->findChild<QTreeWidget *>("lvwPlugIn");
    auto *clear = window->findChild<QPushButton *>("cmdPlugInClear");
    QWidget *page = tabs->widget(tabs->IndexOfKey("SwapTableTab"));
    const int top = log->mapTo(page, QPoint(0, 0)).y();
    const int bottom = log->mapTo(page, QPoint(0, log->height())).y();
    EXPECT_LE(top, 10) << "log at " << top << " of a page " << page->height() << " high";
    EXPECT_GE(bottom, clear->mapTo(page, QPoint(0, 0)).y() - 12);
    EXPECT_GE(log->height(), page->height() - 2 * clear->height() - 20);
}

INSTANTIATE_TEST_SUITE_P(Backends, VendorPlugInFlow,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

} // namespace
