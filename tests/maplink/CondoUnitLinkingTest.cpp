// Bulk linking of condominium units on the sample project, on SQLite and on
// PostgreSQL: units grouped by common area, missing parent references
// completed in one transaction, the queue entries per common area.

#include "QtPrinters.h"
#include "SampleStateFixture.h"

#include "platform/linking/CondoLinkingModel.h"
#include "maplink/CondoUnitLinking.h"
#include "maplink/LinkQueue.h"
#include "base/grid/ParcelRows.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Runs the bulk linking of condominium units against a sample database and compares the queue
// entries, the parent columns and the calls made on the window. The fixture first unlinks parcels
// and blanks parent references; each test then passes a grid read from the database to the linking
// code, which fills a queue shared by all runs within a test. CondoWindow replaces the dialog: it
// records each call in order and answers with a preset result.
struct CondoWindow : NullMapLinkWindow {
    QStringList calls;
    int condoResult = 1;
    long condoId = -1;
    QString condoPin;
    void RefreshGrids() override { calls << "RefreshGrids"; }
    int SelectCondoCommonParcel(const ParcelRows &, long &parentId, QString &parentPin) override
    {
        calls << "SelectCondoCommonParcel";
        // Only result 1 hands over a parcel. With 2 the caller gets -1 and an empty PIN, so a
        // cancelled dialog can't supply a parent by accident.
        parentId = condoResult == 1 ? condoId : -1;
        parentPin = condoResult == 1 ? condoPin : QString();
        return condoResult;
    }
};

class CondoUnits : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        state.condoLinkingModel->setLinkCondoUnits(true);
        state.condoLinkingModel->setLinkUnitsInBulk(true);
        // The common area of Cedar Ridge and one of its units unlinked, the
        // unit without a parent reference and no task that made it; the two
        // units its task made without theirs; a unit of Quarry Hill unlinked.
        exec("UPDATE " + parcels() +
             " SET \"STATUS\"=NULL WHERE \"PIN\" IN ('0104003010000','0104003010008',"
             "'0216001011001')");
        // 0216001011001 is not in this list: it keeps its parent reference and so forms its own
        // group without a dialog.
        exec("UPDATE " + parcels() +
             " SET \"PARENTID\"=NULL, \"PARENTPIN\"=NULL WHERE \"PIN\" IN "
             "('0104003010008','0104003010009','0104003010010')");
        // Without this row the unit's common area can't be looked up, so the dialog has to supply
        // it. The other two units still find theirs through their tasks.
        exec("DELETE FROM " + table("Transactions") +
             " WHERE \"Role\"='C' AND \"MasterID\"=" + idOf("0104003010008"));
        window.condoId = sample->ParcelId("0104003010000");
        window.condoPin = "0104003010000";
    }

    // A name with a schema, such as a.b, becomes "a"."b"; a name without a dot just gets the outer
    // quotes.
    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }
    QString parcels() const { return table("PARCELS"); }
    // A failing statement marks the test as failed but ends only this helper; the calling code
    // runs on.
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // No row and a failed query both give an invalid QVariant, which counts as null, so parentOf
    // shows them like an empty column.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The parent id and PIN of a parcel, " " when it has none.
    QString parentOf(const QString &pin)
    {
        auto text = [&](const char *column) {
            const QVariant v = scalar(QString("SELECT \"%1\" FROM ").arg(column) + parcels() +
                                      " WHERE \"PIN\"='" + pin + "'");
            return v.isNull() ? QString() : v.toString();
        };
        return text("PARENTID") + " " + text("PARENTPIN");
    }

    // The grid copy of both condominiums with the rows of these PINs selected.
    ParcelRows grid(const QStringList &selectedPins)
    {
        QSqlQuery q(sample->Database());
        // Sorting by PIN gives both backends the same row order, on which the expected order of
        // ids in a group can rest.
        EXPECT_TRUE(q.exec("SELECT * FROM " + parcels() + " WHERE \"PARCELTYPE\" IN (1,2) ORDER BY \"PIN\""));
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.record().fieldName(i);
        QVector<QVector<QVariant>> rows;
        QStringList pins;
        while (q.next()) {
            QVector<QVariant> row;
            for (int i = 0; i < fields.size(); ++i)
                row << q.value(i);
            rows << row;
            pins << q.value(q.record().indexOf("PIN")).toString();
        }
        // The selection holds row positions, not ids. A PIN outside the two parcel types queried
        // would come out as -1.
        QList<int> selected;
        for (const QString &pin : selectedPins)
            selected << int(pins.indexOf(pin));
        return ParcelRows(fields, rows, selected);
    }

    // Keeps the order given, so a comparison with a queue entry also checks the order of the
    // units.
    QString ids(const QStringList &pins) const
    {
        QStringList out;
        for (const QString &pin : pins)
            out << idOf(pin);
        return out.join(',');
    }

    // Each call reads the grid afresh and therefore sees parents written by an earlier call. The
    // queue is not emptied here; a second run needs Clear first.
    void link(const QStringList &selectedPins)
    {
        CondoUnitLinking(state, window, window.news).GetCondoUnitsInBulk(grid(selectedPins), queue);
    }

    // 0104003010001 and 0216001011002 are left untouched by the set-up, and no expected entry
    // names them.
    const QStringList selection{"0104003010000", "0104003010001", "0104003010008", "0104003010009",
                                "0104003010010", "0216001011001", "0216001011002"};
    CondoWindow window;
    LinkQueue queue;
};

} // namespace

TEST_P(CondoUnits, GroupsUnitsByCommonAreaAndCompletesTheirParents)
{
    link(selection);
    // The unit without a known parent joins the end of its chosen area's
    // group; the linked units are left out.
    EXPECT_EQ(queue.Entries(),
              (QStringList{"LINK|" + idOf("0104003010000"),
                           "LINKCONDOUNITS|" + ids({"0104003010009", "0104003010010", "0104003010008"}),
                           "LINKCONDOUNITS|" + idOf("0216001011001")}));
    EXPECT_EQ(window.calls, (QStringList{"SelectCondoCommonParcel", "RefreshGrids"}));
    const QString area = idOf("0104003010000") + " 0104003010000";
    for (const char *pin : {"0104003010008", "0104003010009", "0104003010010"}) {
        EXPECT_EQ(parentOf(pin), area) << pin;
        EXPECT_FALSE(scalar("SELECT \"MODDATE\" FROM " + parcels() + " WHERE \"PIN\"='" + QString(pin) + "'")
                         .isNull());
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();

    // Stacked units, now grouped by their parent references.
    queue.Clear();
    // Otherwise the dialog call of the first run would still be in the list compared below.
    window.calls.clear();
    state.condoLinkingModel->setStackCondoUnits(true);
    link(selection);
    // 0104003010008 now stands first instead of last, because its parent is known from the table.
    // The common area keeps its plain LINK entry.
    EXPECT_EQ(queue.Entries(),
              (QStringList{"LINK|" + idOf("0104003010000"),
                           "STACKCONDOUNITS|" + ids({"0104003010008", "0104003010009", "0104003010010"}),
                           "STACKCONDOUNITS|" + idOf("0216001011001")}));
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
}

TEST_P(CondoUnits, AParentPinFromTheDatabaseIsWrittenAsItIs)
{
    // The same text as the SQL literal below, where each quote is doubled.
    const QString pin = "01' OR 'a'='a";
    exec("UPDATE " + table("Transactions") +
         " SET \"PIN\"='01'' OR ''a''=''a' WHERE \"Role\"='XH' AND "
         "\"MasterID\"=" +
         idOf("0104003010000"));
    link({"0104003010009"});
    EXPECT_EQ(parentOf("0104003010009"), idOf("0104003010000") + " " + pin)
        << prompter.texts().join("\n").toStdString();
    // The set-up blanked three units and this run gave one of them the odd PIN, so a changed count
    // means that the update reached other rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + parcels() + " WHERE \"PARENTPIN\"='0104003010000'").toInt(),
              7);
}

// The trigger refuses just one of the three units; the other two must stay blank as well, which
// shows that the writes are undone together.
TEST_P(CondoUnits, AFailingStatementLeavesNoParentWrittenAndNothingQueued)
{
    const QString failing = idOf("0104003010010");
    if (GetParam() == SampleBackend::SQLite) {
        exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"PARCELS\" WHEN NEW.\"ID\" = " + failing +
             " BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    } else {
        exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.\"ID\" = " + failing +
             " THEN RAISE EXCEPTION 'refused by trigger'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse BEFORE UPDATE ON " + parcels() +
             " FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    link(selection);
    EXPECT_TRUE(queue.IsEmpty());
    // The dialog comes before the writes, and the grids are not refreshed after a failure.
    EXPECT_EQ(window.calls, QStringList{"SelectCondoCommonParcel"});
    for (const char *pin : {"0104003010008", "0104003010009", "0104003010010"})
        EXPECT_EQ(parentOf(pin), " ") << pin;
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    // Stops here if there is no report, since the checks below index the first one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("refused by trigger")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("An error occurred in the Sub, frmStart.GetCondoUnitsInBulk, of"));
    EXPECT_TRUE(errors[0].contains("Last Query: UPDATE")) << errors[0].toStdString();
}

TEST_P(CondoUnits, CancelInTheDialogDropsTheCondominiumParcelsOfTheCommand)
{
    window.condoResult = 2;
    link(selection);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(window.calls, QStringList{"SelectCondoCommonParcel"});
    // This unit's parent could be found without the dialog, yet cancelling leaves it blank too.
    EXPECT_EQ(parentOf("0104003010009"), " ");
}

// Runs each test once per backend, with the backend's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, CondoUnits,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });
