#pragma once

// The parcel tree and grid over a fresh copy of the sample project, on the
// main window's own controls, found by their object names.

#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "parcels/CardGrid.h"
#include "NullWindowPorts.h"
#include "parcels/CardServices.h"
#include "parcels/CardTree.h"
#include "parcels/MapSelection.h"
#include "parcels/ParcelGridModel.h"
#include "app/MainStatusBar.h"
#include "base/state/ProgramState.h"
#include "base/grid/RecordStyles.h"
#include "base/ui/frmMenus.h"
#include "app/frmStart.h"

#include <QAbstractItemModelTester>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Records what the tree and the grid ask of the rest of the program.
class RecordingServices : public NullCardServices {
public:
    int hubRuns = 0;
    int taskViewerRuns = 0;
    QStringList menuItems;     // visible items of the last pop-up
    QStringList menuCaptions;  // their captions
    QStringList disabledItems; // disabled items of the last pop-up
    QStringList checkedItems;  // checked items of the last pop-up
    QString genealogyPin;
    QString chooseItem; // an item to trigger while the pop-up shows

    void UpdateGridSelection() override { ++hubRuns; }
    void FollowGridSelection() override { ++hubRuns; }
    void UpdateTaskTabGrid(int, bool) override { ++taskViewerRuns; }
    void GenealogyReport(const QString &pin) override { genealogyPin = pin; }
    void ShowPopup(frmMenus &menu, const QPoint &) override;
};

class CardFixture {
public:
    explicit CardFixture(SampleBackend backend = SampleBackend::SQLite);
    ~CardFixture();

    bool Ready() const { return m_ready; }
    QString Problem() const { return m_problem; }

    ProgramState state;
    ScriptedPrompter prompter;
    RecordingServices services;
    std::unique_ptr<SampleProject> sample;
    std::unique_ptr<frmStart> window;
    QTreeWidget *trvCard = nullptr;
    QTableView *dgCards = nullptr;
    MainStatusBar *sbrMain = nullptr;
    // The map selection the tree and the grid list.
    MapSelection mapSelection;
    std::unique_ptr<CardTree> tree;
    std::unique_ptr<CardGrid> grid;
    // Check the grid's rows and its filter after every change.
    std::unique_ptr<QAbstractItemModelTester> modelTester, proxyTester;
    RecordStyles styles;

    // A new grid on dgCards with other services and columns, in place of
    // the fixture's own.
    void ReplaceGrid(CardServices &gridServices, const QList<ParcelGridColumn> &columns);
    // Runs a statement on the sample copy (test set-up); false on failure.
    bool Exec(const QString &sql);
    QString Table() const;
    // Expands the folders of the keys in turn (each by the user's click on
    // its expand sign) and clicks the last one; nullptr when one is missing.
    QTreeWidgetItem *Open(const QStringList &keys);
    // Captions of a node's children.
    static QStringList Children(const QTreeWidgetItem *node);
    // A column of the grid, as shown (in view order), by data field.
    QStringList Column(const QString &dataField) const;
    int ColumnOf(const QString &dataField) const;
    int Rows() const;

private:
    void testModels();

    bool m_ready = false;
    QString m_problem;
};

// A test of the tree and the grid on each database: the fixture made, the
// test skipped without a PostgreSQL server.
class CardBackendTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override
    {
        f = std::make_unique<CardFixture>(GetParam());
        if (f->Problem() == "skipped")
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(f->Ready()) << qPrintable(f->Problem());
    }
    // Puts the ids of the parcels that the condition picks into the map
    // selection.
    void selectOnMap(const QString &where)
    {
        QSqlQuery q(f->sample->Database());
        QStringList ids;
        ASSERT_TRUE(q.exec("SELECT \"ID\" FROM " + f->Table() + " WHERE " + where));
        while (q.next())
            ids << q.value(0).toString();
        f->mapSelection.list = ids.join(',');
    }
    std::unique_ptr<CardFixture> f;
};

inline std::string CardBackendName(const ::testing::TestParamInfo<SampleBackend> &info)
{
    return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
}
