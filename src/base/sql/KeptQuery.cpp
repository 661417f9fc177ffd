#include "base/sql/KeptQuery.h"

#include "platform/db/LostConnection.h"

#include <QSqlQuery>

#include <utility>

KeptQuery::KeptQuery(std::shared_ptr<QSqlQuery> query)
    : m_query(std::move(query)), m_generation(m_query ? LostConnection::Generation(m_query->driver()) : 0)
{
}

KeptQuery::~KeptQuery()
{
    finish();
}

KeptQuery::KeptQuery(KeptQuery &&other) noexcept
    : m_query(std::move(other.m_query)), m_generation(other.m_generation)
{
}

KeptQuery &KeptQuery::operator=(KeptQuery &&other) noexcept
{
    if (this != &other) {
        finish();
        m_query = std::move(other.m_query);
        m_generation = other.m_generation;
    }
    return *this;
}

void KeptQuery::finish()
{
    // A connection opened again since has freed the statement with the old
    // one: there is no cursor left to close (closing it would touch the
    // freed statement).
    if (m_query && LostConnection::Generation(m_query->driver()) == m_generation)
        m_query->finish();
}
