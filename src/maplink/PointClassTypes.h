#pragma once

// The point-class list (cboPointClassTypes): one item per point class of the
// configuration ("Centroid: " or "NonCentroid: " and the class name) with the
// class code as its item data, the selected item, and whether the list is
// shown. The main window's list box shows this model.

#include <QList>
#include <QString>

class LinkingModel;

class PointClassTypes {
public:
    struct Item {
        QString text;
        long code = 0;
    };

    void Clear();
    void AddItem(const QString &text, long code);
    int Count() const { return static_cast<int>(m_items.size()); }
    // 0-based, like the list box.
    const Item &item(int index) const { return m_items.at(index); }
    // The selected item; -1 for none.
    int ListIndex() const { return m_listIndex; }

    bool Visible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool v) { m_enabled = v; }

    // Selects an item and records the chosen point class, as the list's Click
    // does: kind and code -1, unless the linking model has the point bit and
    // an item is selected; then the code is the item's, and when its text
    // splits at ": " into exactly two parts the kind is 1 for "CENTROID" (any
    // letter case) and 0 otherwise.
    void Select(int index, const LinkingModel &linkingModel, long &pointClassKind, long &pointClassCode);

private:
    QList<Item> m_items;
    int m_listIndex = -1;
    bool m_visible = false;
    bool m_enabled = false;
};
