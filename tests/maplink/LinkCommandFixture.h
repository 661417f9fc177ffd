#pragma once

// A program state for the link commands without a database: the default
// table names, a linking model, a condominium model, the point-class list
// and a window that hands out a grid copy built by the test.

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
    }

    // The grid holds these rows; `selected` lists grid rows in selection order.
    void setGrid(const QList<GridRow> &gridRows, const QList<int> &selected)
    {
        QVector<QVector<QVariant>> rows, selectedRows;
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
