/*
 * Collects the allowed values of a field whose control is a value list, in a fixed order: the Null
 * entry, the format's inline list, then the values of its lookup table. The three steps append to
 * the field's DomainValues, and each returns early when it has nothing to add. A ProgramError in
 * one step is reported and skips the steps after it.
 */
#include "maintenance/FieldDomainBuilder.h"

#include "maintenance/LookupValuesQuery.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

void FieldDomainBuilder::BuildFieldDomains(ProgramState &state, FieldDefinition &field)
{
    if (field.Format().ControlKind() != FieldFormat::ControlValueList)
        return;
    try {
        addNullEntry(state, field);
        addInlineList(state, field);
        addLookupValues(state, field);
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.BuildFieldDomains"));
    }
}

void FieldDomainBuilder::addNullEntry(const ProgramState &state, FieldDefinition &field)
{
    if (!field.AllowsNull())
        return;
    // Without an inline list this column gets no Null entry, even when the field allows Null.
    if (field.ColumnName() == state.colEsriParcelType && field.Format().ValueList().isEmpty())
        return;
    field.DomainValues().Add(QString(NullText), QString(NullText));
}

void FieldDomainBuilder::addInlineList(const ProgramState &state, FieldDefinition &field)
{
    const QString list = field.Format().ValueList();
    if (list.trimmed().isEmpty())
        return;
    const QStringList elements = list.split(QLatin1Char(','));
    // These two columns read their list as text and code in turn; in other columns each item is
    // both value and text.
    const bool pairs =
        field.ColumnName() == state.colParcelType || field.ColumnName() == state.colEsriParcelType;
    if (!pairs) {
        // Items are trimmed and blank ones dropped, so "A, ,B" adds A and B.
        for (const QString &element : elements) {
            const QString t = element.trimmed();
            if (!t.isEmpty())
                field.DomainValues().Add(t, t);
        }
        return;
    }
    // Text,code pairs; a text without its code is an error after the pairs before it.
    for (int i = 0; i < elements.size(); i += 2) {
        if (i + 1 >= elements.size())
            throw ProgramError(ErrorNumber::SubscriptOutOfRange);
        // The code goes in first and its text second: "Farm,7" adds 7 with the text Farm. Nothing
        // is trimmed here, so "Farm, 7" keeps the space in the code, and a pair with an empty code
        // is left out.
        if (!elements.at(i + 1).isEmpty())
            field.DomainValues().Add(elements.at(i + 1), elements.at(i));
    }
}

void FieldDomainBuilder::addLookupValues(const ProgramState &state, FieldDefinition &field)
{
    const QString table = field.Format().LookupTable();
    const QString column = field.Format().LookupColumn();
    // A lookup needs both names; with either one blank no query is run.
    if (table.trimmed().isEmpty() || column.trimmed().isEmpty())
        return;
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql sql = ProjectSql(state).FailingAs(ErrorNumber::NoSuchTable);
    QSqlQuery query = sql.Select(LookupValuesQuery(state).Statement(table, column));
    while (QueryRows::Next(query)) {
        const QString t = dialect.VariantToText(query.value(0));
        if (!t.isEmpty())
            field.DomainValues().Add(t, t);
    }
}
