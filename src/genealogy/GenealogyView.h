#pragma once

// The controls of the genealogy page: the tree, the detail area (the parcel
// card and the grids page with its two summary frames and three grids) and
// the row of command buttons. Build lays them out on the page; the
// genealogy page fills and runs them.

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class TypedDateEdit;
class QWidget;

struct GenealogyView {
    // The card's ten fields in the order of their captions' set-up:
    // PIN, OldPIN, Remarks, Acreage, Active, ActiveDate, AG, Document,
    // ModDate, Legal.
    enum CardField {
        PIN,
        OldPIN,
        Remarks,
        Acreage,
        Active,
        ActiveDate,
        AG,
        Document,
        ModDate,
        Legal,
        CardFields
    };

    QTreeWidget *trvGenealogy = nullptr;
    // Page 0 the grids (elastGnGrids), page 1 the parcel card (elastGnCard).
    QStackedWidget *tabGnControls = nullptr;
    QLineEdit *card[CardFields] = {};
    QLabel *cardCaption[CardFields] = {};

    QGroupBox *fraGnRelSummary = nullptr;
    QLabel *lblGnRelParcel = nullptr, *lblGnRelAcreage = nullptr, *lblGnRelDate = nullptr,
           *lblGnRelActive = nullptr, *lblGnRelRemarks = nullptr;
    QGroupBox *fraGnTaskSummary = nullptr;
    QLineEdit *txtGnTaskType = nullptr, *dtGnTaskTime = nullptr;
    // Blank when the task's opening time cannot be read.
    TypedDateEdit *dtGnTaskDate = nullptr;
    QComboBox *cboGnTaskUser = nullptr;
    QPushButton *cmdGnSaveTask = nullptr;

    QTableView *dgGnParcels = nullptr, *dgGnDocs = nullptr, *dgGnTask = nullptr;

    QWidget *buttonRow = nullptr;
    QPushButton *cmdGnView = nullptr, *cmdGnEdit = nullptr, *cmdGnAdd = nullptr, *cmdGnRemove = nullptr,
                *cmdGnTransEdit = nullptr;

    // The time input's text when no time is entered.
    static bool IsEmptyTime(const QString &text);

    static GenealogyView Build(QWidget *page);
};
