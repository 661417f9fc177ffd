/*
 * Reads the filter cells of a grid's columns and puts the resulting row filter on its proxy. For
 * each cell with text, findField looks the field up in the proxy's source model and
 * GridRowFilter::AddColumn makes the clause. The filter is built apart and handed over only once
 * all columns went through, so an error midway leaves the shown rows alone.
 */
#include "base/grid/GridsFilter.h"

#include "platform/db/AdoType.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridRowFilter.h"
#include "platform/system/ProgramError.h"
#include "base/errors/modMessaging.h"

#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace GridsFilter {

namespace {

// The model column, ADO data type and own date form of the field named
// `dataField`.
void findField(const QAbstractItemModel &model, const QString &dataField, int &column, int &adoType,
               QString &dateForm)
{
    if (const auto *sql = qobject_cast<const QSqlQueryModel *>(&model)) {
        const QSqlRecord record = sql->record();
        // The lookup ignores letter case, unlike the header comparison below. An unknown name
        // gives -1 and falls through to the throw at the end.
        column = record.indexOf(dataField);
        if (column >= 0) {
            adoType = AdoType::OfMetaType(record.field(column).metaType().id());
            return;
        }
    } else {
        for (column = 0; column < model.columnCount(); ++column) {
            const QVariant field = model.headerData(column, Qt::Horizontal, GridFilterProxy::DataFieldRole);
            // A field name that is present but empty still counts, so such a column is not found
            // by its caption.
            const QString name = field.isValid()
                                     ? field.toString()
                                     : model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            if (name == dataField) {
                const QVariant type = model.headerData(column, Qt::Horizontal, GridFilterProxy::AdoTypeRole);
                // Without a type the column is filtered as text.
                adoType = type.isValid() ? type.toInt() : AdoType::VarWChar;
                dateForm =
                    model.headerData(column, Qt::Horizontal, GridFilterProxy::DateFormatRole).toString();
                return;
            }
        }
    }
    throw ProgramError(ErrorNumber::ItemNotFound);
}

} // namespace

bool BuildGridsFilter(ProgramState &state, GridFilterProxy *proxy, const QList<Column> &columns)
{
    if (!proxy || !proxy->sourceModel())
        return false;
    try {
        GridRowFilter filter;
        for (const Column &c : columns) {
            // Skipped before the lookup, so a blank cell raises no error even when the rows lack
            // its field.
            if (c.FilterText.trimmed().isEmpty())
                continue;
            int column = -1, adoType = AdoType::VarWChar;
            QString dateForm;
            findField(*proxy->sourceModel(), c.DataField, column, adoType, dateForm);
            filter.AddColumn(column, c.DataField, adoType, c.FilterText, dateForm);
        }
        // With every cell blank the filter is empty and all rows show again.
        proxy->SetRowFilter(filter);
        return true;
    } catch (const ProgramError &e) {
        // A column no filter takes is the filter-change handler's to tell.
        if (e.Number() == ErrorNumber::FilterRefused)
            throw;
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function,
                              QStringLiteral("frmStart.BuildGridsFilter"));
    }
    return false;
}

} // namespace GridsFilter
