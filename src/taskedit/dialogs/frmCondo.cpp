/*
 * Offers the parcel rows of type 1 in a list and gives the chosen parcel's id and PIN back to the
 * caller. The id travels as item data, while the PIN is cut back out of the entry's text, so the
 * label format and the code that cuts it must change together.
 */
#include "taskedit/dialogs/frmCondo.h"

#include "platform/db/SqlDialect.h"
#include "base/text/NumberText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"

#include <QComboBox>

frmCondo::frmCondo(QWidget *owner)
    : ListChoiceDialog({QStringLiteral("frmCondo"), QStringLiteral("Parent Condo Common Parcel"),
                        QStringLiteral("fraCondoCommonArea"),
                        QStringLiteral("Select Parent Condo Common Parcel:"),
                        QStringLiteral("cboCondoCommonArea"), QStringLiteral("OK"), QStringLiteral("Cancel")},
                       owner)
{
}

int frmCondo::SelectCondoCommonParcel(ProgramState &state, QWidget *owner, const ParcelRows &rows,
                                      long &parentId, QString &parentPin)
{
    frmCondo dialog(owner);
    QComboBox *list = dialog.cboCondoCommonArea();
    if (rows.IsEmpty())
        return 0;
    const SqlDialect &d = *state.sqlDialect;
    int unnamed = 1;
    for (int row = 0; row < rows.Count(); ++row) {
        if (static_cast<long>(NumberText::Val(d.VariantToText(rows.Value(row, state.colParcelType)))) != 1)
            continue;
        const QString pin = d.PinToText(rows.Value(row, state.colPin));
        const long id =
            static_cast<long>(NumberText::Val(d.VariantToText(rows.Value(row, state.colParcelID))));
        QString name = d.VariantToText(rows.Value(row, state.colSubName));
        // The counter moves only for unnamed areas: the names Pool, empty, empty become Pool,
        // CONDO COMMON AREA1 and CONDO COMMON AREA2.
        if (name.isEmpty())
            name = QStringLiteral("CONDO COMMON AREA") + QString::number(unnamed++);
        list->addItem(pin + QStringLiteral(" (") + name + QLatin1Char(')'), qlonglong(id));
    }
    if (list->count() == 0)
        return 0;
    list->setCurrentIndex(0);
    state.prompter->execDialog(&dialog);
    if (dialog.Result() == static_cast<int>(DialogResult::OK) && list->currentIndex() >= 0) {
        parentId = static_cast<long>(list->currentData().toLongLong());
        const QString text = list->currentText();
        // Takes the text before the space and bracket: in "123 (Pool)" the bracket is at 4, so the
        // first 3 characters, "123", remain. An empty PIN puts it at 1 and gives an empty result;
        // qMax keeps the length from going negative, which QString::left would take as the whole
        // text.
        parentPin = text.left(qMax(0, int(text.indexOf(QLatin1Char('('))) - 1));
        return dialog.Result();
    }
    parentId = -1;
    parentPin.clear();
    return static_cast<int>(DialogResult::Cancel);
}
