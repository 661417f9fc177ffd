#include "DatabaseError.h"

DatabaseError::DatabaseError(long number, const QString &description, const QString &lastQuery)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_lastQuery(lastQuery)
{
}
