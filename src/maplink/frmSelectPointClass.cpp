/*
 * Lets the user pick one class from a combo box and keeps the OK button in line with whether an
 * entry is selected. Fill the list with AddClass before calling SelectClass, because adding an
 * entry drops the selection; SelectedCode then reads the choice back.
 */
#include "maplink/frmSelectPointClass.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace {
const QString kPlaceholder = QStringLiteral("<PointType>");
}

frmSelectPointClass::frmSelectPointClass(QWidget *owner)
    : ListChoiceDialog({QStringLiteral("frmSelectPointClass"),
                        QStringLiteral("Select <PointType> Class Type"), QStringLiteral("fraClassCode"),
                        QStringLiteral("Select <PointType> Class Type:"), QStringLiteral("cboPointClassType"),
                        QStringLiteral("&OK"), QStringLiteral("&Cancel")},
                       owner)
{
    connect(List(), &QComboBox::currentIndexChanged, this, [this] { updateOk(); });
    updateOk();
}

void frmSelectPointClass::SetPointType(const QString &typeText)
{
    // The first call uses up the placeholder, so a later call with another type text does not
    // replace the earlier one.
    setWindowTitle(windowTitle().replace(kPlaceholder, typeText));
    Frame()->setTitle(Frame()->title().replace(kPlaceholder, typeText));
}

void frmSelectPointClass::AddClass(const QString &name, long code)
{
    // An empty combo box selects the first item it gets by itself. The blocker hides that and the
    // reset to -1 from listeners, which is why updateOk is called by hand.
    const QSignalBlocker quiet(List());
    List()->addItem(name, qlonglong(code));
    List()->setCurrentIndex(-1);
    updateOk();
}

void frmSelectPointClass::SelectClass(int index)
{
    List()->setCurrentIndex(index);
    updateOk();
}

bool frmSelectPointClass::SelectedCode(long &code) const
{
    if (List()->currentIndex() < 0)
        return false;
    code = static_cast<long>(List()->currentData().toLongLong());
    return true;
}

void frmSelectPointClass::updateOk()
{
    cmdOK()->setEnabled(List()->currentIndex() >= 0);
}

void frmSelectPointClass::cmdOK_Click()
{
    // Covers calls that do not come through the button, which is disabled while nothing is
    // selected.
    if (List()->currentIndex() >= 0)
        ListChoiceDialog::cmdOK_Click();
}
