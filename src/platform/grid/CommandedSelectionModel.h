#pragma once

// A view's selection model that tells each selection command it is given
// before it carries it out, also one that changes nothing the view shows: a
// plain click on the one row shown selected is still a choice made anew,
// though no row's state changes. What a command means to the clerk's choice
// is read from its flags (Clear: chosen anew; Current: a Shift range; else
// one row added or taken).

#include <QItemSelectionModel>

#include <functional>

class CommandedSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using Told = std::function<void(QItemSelectionModel::SelectionFlags command)>;
    explicit CommandedSelectionModel(QAbstractItemModel *model, QObject *parent = nullptr)
        : QItemSelectionModel(model, parent)
    {
    }

    void SetTold(Told told) { m_told = std::move(told); }

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_told && command != NoUpdate)
            m_told(command);
        QItemSelectionModel::select(selection, command);
    }

private:
    Told m_told;
};
