/*
 * Works out tool states by switching flags on row by row, then looks single flags up by tool name.
 * The name list and the flag array in Enabled are tied by position, so a new tool needs the same
 * place in both.
 */
#include "parcels/SelectionToolRules.h"
#include "base/text/TaskVocabulary.h"

const QStringList &SelectionToolRules::ToolNames()
{
    static const QStringList names{"btnLink",       "btnSnakeLink", "btnLocate",    "btnLocateHistory",
                                   "btnRemoveLink", "btnSelect",    "btnIncrement", "btnRetire",
                                   "btnUnRetire",   "btnDelete"};
    return names;
}

SelectionToolRules::Tools SelectionToolRules::Evaluate(const QList<Row> &rows, long linkingModel,
                                                       const QString &stateCode)
{
    const bool mapped = linkingModel != 0;
    // Tests one bit, so models 4 and 5 pass and 3 does not.
    const bool fabric = (linkingModel & 4) != 0;
    Tools tools;
    tools.select = mapped;
    // Flags add up over the rows: one active and one inactive row together allow both retire and
    // unRetire.
    for (const Row &row : rows) {
        const bool active = row.active == ParcelActive::Yes;
        const bool linked = IsLinked(row.status);
        tools.del = true;
        tools.increment = tools.increment || stateCode != "NM";
        if (active) {
            tools.retire = true;
            tools.link = tools.link || mapped;
            if (linked) {
                tools.removeLink = tools.removeLink || mapped;
                tools.locate = tools.locate || mapped;
            } else {
                tools.snakeLink = tools.snakeLink || mapped;
            }
        } else {
            tools.unRetire = true;
            // Stricter than the branch it stands in: a row with an empty ACTIVE text allows
            // unRetire but not locateHistory.
            if (row.active == "N" && row.status == "H" && fabric)
                tools.locateHistory = true;
        }
    }
    return tools;
}

bool SelectionToolRules::Enabled(const Tools &tools, const QString &name)
{
    const bool states[] = {tools.link,   tools.snakeLink, tools.locate, tools.locateHistory, tools.removeLink,
                           tools.select, tools.increment, tools.retire, tools.unRetire,      tools.del};
    const qsizetype index = ToolNames().indexOf(name);
    // An unknown name gives index -1, and the first test keeps it from reaching the array.
    return index >= 0 && states[index];
}
