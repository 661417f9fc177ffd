/*
 * Holds one cache of built statements per thread and empties it when the state's names or kind of
 * database have changed.
 */
#include "genealogy/GenealogyStatementTexts.h"

#include "base/ProgramState.h"

GenealogyStatementTexts &GenealogyStatementTexts::forState(const ProgramState &state)
{
    thread_local GenealogyStatementTexts texts;
    if (texts.m_databaseType != state.databaseType || !(texts.m_names == state.Names())) {
        texts.m_statements.clear();
        texts.m_names = state.Names();
        texts.m_databaseType = state.databaseType;
    }
    return texts;
}

QVariantList GenealogyStatementTexts::ValuesWith(const Statement &statement, const QVariant &id)
{
    // An idAt of -1, or one past the end, leaves the values as built.
    QVariantList values = statement.values;
    if (statement.idAt >= 0 && statement.idAt < values.size())
        values[statement.idAt] = id;
    return values;
}
