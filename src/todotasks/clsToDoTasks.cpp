#include "todotasks/clsToDoTasks.h"

#include "platform/ProgramError.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modMessaging.h"

#include <QSet>
#include <QStringList>

namespace {

QList<QPair<QString, QString>> pairs(const QString &list)
{
    QList<QPair<QString, QString>> result;
    const QStringList items = list.split(QLatin1Char(':'));
    for (int i = 0; i + 1 < items.size(); i += 2)
        result.append({items.at(i), items.at(i + 1)});
    return result;
}

} // namespace

void clsToDoTasks::readSetting(const QString &setting, int &requiredCount)
{
    const QStringList fields = setting.split(QLatin1Char('|'));
    if (fields.size() < 5)
        throw ProgramError(9, QStringLiteral("Subscript out of range"));
    m_toDoTable = fields.at(2);
    m_fieldMappings = pairs(fields.at(3));
    static const QStringList required{"MR_STATUS", "MR_TASKID",   "MR_TASKTYPE",
                                      "MR_PARENT", "MR_USEROPEN", "MR_TIMEOPEN"};
    QSet<QString> shown;
    for (const auto &column : pairs(fields.at(4))) {
        if (shown.contains(column.first))
            throw ProgramError(
                457, QStringLiteral("This key is already associated with an element of this collection"));
        shown.insert(column.first);
        m_displayColumns.append(column);
        if (required.contains(column.first))
            ++requiredCount;
    }
}

bool clsToDoTasks::Initialize(ProgramState &state, const QString &setting)
{
    m_isConfigured = false;
    m_fieldMappings.clear();
    m_displayColumns.clear();
    try {
        int requiredCount = 0;
        readSetting(setting, requiredCount);
        if (requiredCount == 6) {
            m_isConfigured = true;
        } else {
            modMessaging::ShowInfo(state, "The ToDo tab requires configuration, so it will not be visible.  "
                                          "To re-configure please close " +
                                              state.productTitle + " and open " + state.productTitle +
                                              " Configuration.");
        }
    } catch (const ProgramError &e) {
        modMessaging::ShowError(state, ErrorText::Standard(state, e, ErrorText::Kind::Function,
                                                           QStringLiteral("clsToDoTasks.Initialize")));
    }
    return m_isConfigured;
}
