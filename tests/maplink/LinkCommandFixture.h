#pragma once

// A program state for the link commands: the default table names, a linking
// model, a condominium model, the point-class list, a window that hands out a
// grid copy built by the test, and an in-memory register holding the grid's
// rows (the link commands judge their parcels by it before they send).

#include "QtPrinters.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/linking/LinkingModel.h"
#include "maplink/PointClassTypes.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

struct GridWindow : NullMapLinkWindow {
    ParcelRows rows;
    ParcelRows selectedRows; // the selected rows of `rows` alone
    QStringList calls;
    // The condominium dialog's answer: result, id and PIN.
    int condoResult = 0;
    long condoId = -1;
    QString condoPin;

    ParcelRows ParcelGridRows() override { return rows; }
    ParcelRows SelectedParcelRows() override { return selectedRows; }
    void RefreshGrids() override { calls << "RefreshGrids"; }
    void SetProgressText(const QString &text) override { calls << "Progress(" + text + ")"; }
    int SelectCondoCommonParcel(const ParcelRows &, long &parentId, QString &parentPin) override
    {
        calls << "SelectCondoCommonParcel";
        if (condoResult == 1)
            parentId = condoId, parentPin = condoPin;
        return condoResult;
    }
};

// One grid row: id, PIN, parcel type, link status, active flag, parent id,
// map parcel type.
struct GridRow {
    long id;
    QString pin;
    QVariant type;
    QString status;
    QString active = "Y";
    QVariant parentId = QVariant();
    QVariant mapType = 7;
};

class LinkCommandFixture : public ::testing::Test, protected BareProgramState {
protected:
    LinkCommandFixture()
    {
        TableNames::SetDefaultNames(state);
        state.linkingModel = std::make_shared<LinkingModel>();
        state.linkingModel->setModel(3);
        state.condoLinkingModel = std::make_shared<CondoLinkingModel>();
        state.pointClassTypes = std::make_shared<PointClassTypes>();
        state.pointClassTypes->AddItem("Centroid: Building", 7);
        state.pointClassTypes->AddItem("NonCentroid: Unit", 12);
        state.pointClassTypes->AddItem("NonCentroid: Garage", 13);
        state.pointClassTypes->AddItem("Centroid: Lot", 8);
        state.pointClassKind = 1;
        state.pointClassCode = 7;
        static int serial = 0;
        OpenMemoryDatabase(QString("link-command-test-%1").arg(++serial));
        state.tblParcels = "PARCELS";
        exec("CREATE TABLE PARCELS (ID INTEGER PRIMARY KEY, PIN TEXT, PARCELTYPE INTEGER, STATUS TEXT, "
             "ACTIVE TEXT, PARENTID INTEGER, PARENTPIN TEXT, SUBNAME TEXT, ESRIPARCELTYPE INTEGER, "
             "MODDATE TEXT)");
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The grid holds these rows; `selected` lists grid rows in selection order.
    void setGrid(const QList<GridRow> &gridRows, const QList<int> &selected)
    {
        QVector<QVector<QVariant>> rows, selectedRows;
        exec("DELETE FROM PARCELS");
        for (const GridRow &r : gridRows)
            exec("INSERT OR REPLACE INTO PARCELS (ID, PIN, PARCELTYPE, STATUS, ACTIVE, PARENTID, "
                 "ESRIPARCELTYPE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {qlonglong(r.id), r.pin, r.type, r.status.isEmpty() ? QVariant() : QVariant(r.status),
                  r.active, r.parentId, r.mapType});
        for (const GridRow &r : gridRows)
            rows.push_back({qlonglong(r.id), r.pin, r.type,
                            r.status.isEmpty() ? QVariant() : QVariant(r.status), r.active, r.parentId,
                            QString(), r.mapType});
        QList<int> order;
        for (int row : selected) {
            order << int(selectedRows.size());
            selectedRows << rows.value(row);
        }
        const QStringList fields{"ID",     "PIN",      "PARCELTYPE", "STATUS",
                                 "ACTIVE", "PARENTID", "SUBNAME",    "ESRIPARCELTYPE"};
        window.rows = ParcelRows(fields, rows, selected);
        window.selectedRows = ParcelRows(fields, selectedRows, order);
    }

    GridWindow window;
};
