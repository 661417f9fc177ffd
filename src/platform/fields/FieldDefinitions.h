#pragma once

// The field definitions of the parcel table: an ordered set of fields,
// 1-based, keyed by column name (exact comparison). Fields are shared
// objects, so a grid column may keep one.
//
// The PARCELTABLEFIELDS setting stores a set as a JSON list of field objects
// (see FieldDefinition).

#include "platform/fields/FieldDefinition.h"

#include <QList>
#include <QString>

#include <memory>

using FieldDefinitionPtr = std::shared_ptr<FieldDefinition>;

class FieldDefinitions {
public:
    void Add(const FieldDefinitionPtr &field);
    int Count() const { return static_cast<int>(m_items.size()); }
    // Throws std::out_of_range outside 1..Count.
    FieldDefinitionPtr Item(int index) const;
    // The field of that column, or null.
    FieldDefinitionPtr ItemByName(const QString &columnName) const;
    // Stores the field in place of the one of the same column name (the
    // positions stay as they are); appends it when the column has none.
    void Replace(const FieldDefinitionPtr &field);
    // Removes the field of that column; nothing when there is none.
    void Remove(const QString &columnName);
    // An independent copy: new field objects with the same settings.
    FieldDefinitions Clone() const;

    // Loads a stored set in place of this one's fields. Throws
    // std::runtime_error, leaving the set as it was, when the text is
    // malformed or a field has no column name.
    void DeSerialize(const QString &text);
    QString Serialize() const;

    QList<FieldDefinitionPtr>::const_iterator begin() const { return m_items.begin(); }
    QList<FieldDefinitionPtr>::const_iterator end() const { return m_items.end(); }

private:
    int indexOf(const QString &columnName) const;

    QList<FieldDefinitionPtr> m_items;
};
