#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

// The menu form: it is never shown itself, it only carries the pop-up menu
// "mnuTools" that the parcel tree and the parcel grid set up for the occasion.
// A new instance serves each pop-up and is released afterwards.
class frmMenus : public QObject {
    Q_OBJECT
public:
    explicit frmMenus(QObject *parent = nullptr);
    ~frmMenus() override;

    QMenu *mnuTools() const { return m_tools; }
    // The item or separator of that name ("mnuCreateFolder", "Separator3"),
    // inside the submenu too; nullptr for an unknown name.
    QAction *Item(const QString &name) const;
    // Shows or hides an item; a hidden item is also not offered.
    void SetVisible(const QString &name, bool visible);
    void SetCaption(const QString &name, const QString &caption);
    // The names of the items that are shown, in menu order (submenu items
    // after their parent), for tests and the pop-up's own use.
    QStringList VisibleItems() const;

signals:
    // The Click of mnuCondoCommon, mnuCondoUnit or mnuStandardParcel: the
    // main window changes the selected parcels to type 1, 2 or 3.
    void ChangeParcelType(long newType);

private:
    QAction *add(QMenu *menu, const char *name, const char *caption);

    QMenu *m_tools = nullptr;
};
