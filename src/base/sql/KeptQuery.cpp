#include "base/sql/KeptQuery.h"

#include <QSqlQuery>

#include <utility>

KeptQuery::KeptQuery(std::shared_ptr<QSqlQuery> query) : m_query(std::move(query)) {}

KeptQuery::~KeptQuery()
{
    finish();
}

KeptQuery::KeptQuery(KeptQuery &&other) noexcept : m_query(std::move(other.m_query)) {}

KeptQuery &KeptQuery::operator=(KeptQuery &&other) noexcept
{
    if (this != &other) {
        finish();
        m_query = std::move(other.m_query);
    }
    return *this;
}

void KeptQuery::finish()
{
    if (m_query)
        m_query->finish();
}
