#pragma once

// The run of a kept statement (ProjectSql::Kept): read its rows through
// the query; when the KeptQuery ends the query is finished, so that it holds
// no cursor and no read lock while it waits for its next run.
//     KeptQuery rows = project.Kept(sql, {id});
//     while (QueryRows::Next(*rows)) ... rows->value(0) ...

#include <memory>

class QSqlQuery;

class KeptQuery {
public:
    explicit KeptQuery(std::shared_ptr<QSqlQuery> query);
    ~KeptQuery();
    KeptQuery(KeptQuery &&other) noexcept;
    KeptQuery &operator=(KeptQuery &&other) noexcept;
    KeptQuery(const KeptQuery &) = delete;
    KeptQuery &operator=(const KeptQuery &) = delete;

    QSqlQuery &operator*() const { return *m_query; }
    QSqlQuery *operator->() const { return m_query.get(); }

private:
    void finish();

    std::shared_ptr<QSqlQuery> m_query;
    // The connection's generation the query ran on (LostConnection).
    int m_generation = 0;
};
