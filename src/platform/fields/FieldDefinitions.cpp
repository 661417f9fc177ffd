/*
 * Keeps an ordered list of shared field objects and turns it into JSON text and back. Lookup by
 * name, replacing and removing share one linear search that gives a 0-based index, while Item
 * takes a 1-based one. Loading builds a separate list and takes it over only once each entry has
 * passed its checks.
 */
#include "platform/fields/FieldDefinitions.h"

#include "platform/system/JsonSettingReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

// Column names are not compared here: a second field of the same name is kept, but lookups by name
// reach the first.
void FieldDefinitions::Add(const FieldDefinitionPtr &field)
{
    m_items.append(field);
}

FieldDefinitionPtr FieldDefinitions::Item(int index) const
{
    if (index < 1 || index > Count())
        throw std::out_of_range("Invalid field definition index");
    return m_items.at(index - 1);
}

int FieldDefinitions::indexOf(const QString &columnName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->ColumnName() == columnName)
            return i;
    return -1;
}

FieldDefinitionPtr FieldDefinitions::ItemByName(const QString &columnName) const
{
    const int i = indexOf(columnName);
    return i < 0 ? nullptr : m_items.at(i);
}

void FieldDefinitions::Replace(const FieldDefinitionPtr &field)
{
    // The field is dereferenced at once, so it must not be null.
    const int i = indexOf(field->ColumnName());
    if (i < 0)
        m_items.append(field);
    else
        m_items[i] = field;
}

void FieldDefinitions::Remove(const QString &columnName)
{
    const int i = indexOf(columnName);
    if (i >= 0)
        m_items.removeAt(i);
}

FieldDefinitions FieldDefinitions::Clone() const
{
    FieldDefinitions copy;
    // Copying the object carries the schema facts along, which a round trip through JSON would
    // lose.
    for (const auto &field : m_items)
        copy.m_items.append(std::make_shared<FieldDefinition>(*field));
    return copy;
}

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw std::runtime_error(("The stored parcel field definitions cannot be read: " + why).toStdString());
}

} // namespace

void FieldDefinitions::DeSerialize(const QString &text)
{
    QJsonArray array;
    QString error;
    if (!JsonSettingReader::parseArray(text, array, error))
        refuse(error);
    // Filled apart from m_items, because refuse throws and may do so halfway through the array.
    QList<FieldDefinitionPtr> loaded;
    for (int i = 0; i < array.size(); ++i) {
        // Counted from 1 as Item counts, so array entry 0 is reported as "field 1".
        const QString where = QStringLiteral("field %1").arg(i + 1);
        if (!array.at(i).isObject())
            refuse(where + " is not an object.");
        auto field = std::make_shared<FieldDefinition>();
        JsonSettingReader reader(array.at(i).toObject(), where);
        field->readJson(reader);
        if (!reader.ok())
            refuse(reader.error());
        if (field->ColumnName().isEmpty())
            refuse(where + " has no column name.");
        loaded.append(field);
    }
    m_items = loaded;
}

QString FieldDefinitions::Serialize() const
{
    QJsonArray array;
    for (const auto &field : m_items)
        array.append(field->toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}
