// The condominium common-area chooser over rows of parcels.

#include "ScriptedPrompter.h"
#include "base/ProgramState.h"
#include "base/TableNames.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"
#include "taskedit/frmCondo.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlField>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class frmCondoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.prompter = &prompter;
        state.sqlDialect = std::make_unique<SqlDialect>();
        TableNames::SetDefaultNames(state);
    }

    QSqlRecord parcel(const QVariant &id, const QVariant &pin, const QVariant &type,
                      const QVariant &subName) const
    {
        QSqlRecord r;
        const QList<QPair<QString, QVariant>> cells = {{state.colParcelID, id},
                                                       {state.colPin, pin},
                                                       {state.colParcelType, type},
                                                       {state.colSubName, subName}};
        for (const auto &[name, value] : cells) {
            QSqlField f(name, value.metaType());
            f.setValue(value);
            r.append(f);
        }
        return r;
    }

    // Plans the dialog: records its entries, picks an entry and presses a button.
    void plan(int entry, const char *button)
    {
        prompter.planDialog([=, this](QDialog *d) {
            d->show();
            auto *list = d->findChild<QComboBox *>("cboCondoCommonArea");
            for (int i = 0; i < list->count(); ++i)
                listed << list->itemText(i);
            firstSelected = list->currentIndex();
            list->setCurrentIndex(entry);
            if (button)
                QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
            else
                d->close();
            return 0;
        });
    }

    long select(const QList<QSqlRecord> *rows)
    {
        frmCondo dialog(state);
        EXPECT_EQ(dialog.Result(), 2);
        return dialog.SelectCondoCommonParcel(nullptr, rows, parentId, parentPin);
    }

    ScriptedPrompter prompter;
    ProgramState state;
    QStringList listed;
    int firstSelected = -2;
    long parentId = 77;
    QString parentPin = "unchanged";
};

TEST_F(frmCondoTest, ListsTheCommonAreasInRowOrderAndNumbersTheUnnamed)
{
    const QList<QSqlRecord> rows = {
        parcel(11, "01-002-001", 1, QVariant(QMetaType(QMetaType::QString))),
        parcel(12, "01-002-002", 2, "UNIT 1"),
        parcel(13, "01-002-003", "1", "TOWER A"),
        parcel(14, "01-002-004", 1, ""),
        parcel(15, "01-002-005", 3, ""),
        parcel(16, "01-002-006", 1.0, QVariant()),
    };
    plan(2, "cmdOK");
    EXPECT_EQ(select(&rows), 1);
    EXPECT_EQ(listed, QStringList({"01-002-001 (CONDO COMMON AREA1)", "01-002-003 (TOWER A)",
                                   "01-002-004 (CONDO COMMON AREA2)", "01-002-006 (CONDO COMMON AREA3)"}));
    EXPECT_EQ(firstSelected, 0);
    EXPECT_EQ(parentId, 14);
    EXPECT_EQ(parentPin, "01-002-004");
}

TEST_F(frmCondoTest, OkGivesTheEntrysPinAndIdAndCancelOrCloseGiveNone)
{
    const QList<QSqlRecord> rows = {parcel(5, "01-002-000", 1, "PLAZA"),
                                    parcel("21", "01-002-003", 1, "TOWER A")};
    plan(1, "cmdOK");
    EXPECT_EQ(select(&rows), 1);
    EXPECT_EQ(parentId, 21);
    EXPECT_EQ(parentPin, "01-002-003");

    for (const char *button : {"cmdCancel", static_cast<const char *>(nullptr)}) {
        plan(1, button);
        EXPECT_EQ(select(&rows), 2);
        EXPECT_EQ(parentId, -1);
        EXPECT_EQ(parentPin, "");
    }
}

TEST_F(frmCondoTest, NothingToChooseShowsNothingAndChangesNothing)
{
    const QList<QSqlRecord> none;
    const QList<QSqlRecord> units = {parcel(12, "01-002-002", 2, "UNIT 1"),
                                     parcel(15, "01-002-005", "x", "")};
    for (const QList<QSqlRecord> *rows : {static_cast<const QList<QSqlRecord> *>(nullptr), &none, &units}) {
        EXPECT_EQ(select(rows), 0);
        EXPECT_EQ(parentId, 77);
        EXPECT_EQ(parentPin, "unchanged");
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(frmCondoTest, ARowWithoutAColumnReadIsAnError)
{
    QSqlRecord row = parcel(5, "01-002-000", 1, "PLAZA");
    row.remove(row.indexOf(state.colSubName));
    const QList<QSqlRecord> rows = {row};
    try {
        select(&rows);
        ADD_FAILURE() << "no error";
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.Number(), 3265);
    }
}

} // namespace
