/*
 * Holds the table of reply words and the small rules that read it: which status a reply sets,
 * which commands it answers, and how long text is cut for display. Find hands out a pointer into
 * the static table, so a row found once stays valid while the program runs.
 */
#include "maplink/ReplyWords.h"

#include "platform/linking/MapReplyStatus.h"

// The table is built on the first call and shared from then on. Rows that leave out the last
// columns name no parcels and set their status whatever the parameters.
const QList<ReplyWords::Row> &ReplyWords::Rows()
{
    using enum Kind;
    using enum Scope;
    using enum Parcels;
    using D = Act;
    using namespace MapReplyStatus;
    // A reply answers the questions of the commands listed in every form,
    // also one that sets no status: "editable" only VERIFYEDITSTATE,
    // "success" every other command.
    // clang-format off
    static const QList<Row> rows{
        // word                kind       status       act                     answers commands      parcels
        {"linked",             Acts,      Success,     D::Linked,              Only,   {"LINK", "GEOLINK",
                                                                                        "LINKCONDOUNITS",
                                                                                        "STACKCONDOUNITS"}, Ids},
        {"geolinked",          Acts,      Success,     D::Linked,              Only,   {"LINK", "GEOLINK"}, Ids},
        {"snakelinked",        Acts,      Success,     D::SnakeLinked,         Only,   {"SNAKELINK"},      Ids},
        {"ctgeolinked",        Acts,      Success,     D::CtGeoLinked,         Only,   {"CTGEOLINK"},      Ids},
        {"disconnect",         Acts,      0,           D::Disconnect,          Only,   {}},
        {"pinunlinked",        Acts,      Success,     D::UnlinkedByPins,      Only,   {"UNLINK"},         Pins},
        {"idunlinked",         Acts,      Success,     D::UnlinkedByIds,       Only,   {"UNLINK"},         Ids},
        {"idselected",         Selection, 0,           D::SelectedByIds,       Only,   {}},
        {"pinselected",        Selection, 0,           D::SelectedByPins,      Only,   {}},
        // Its reply status only with "SUCCESS" and a text; as a late
        // answer in any form.
        {"selectedgeoparcels", Acts,      Success,     D::SelectedGeoParcels,  Only,   {"BUILDGEOPARCELS"}, None,
                                                                                       &SucceededWithText},
        {"located",            Acts,      0,           D::Located,             Only,   {}},
        {"historicallocated",  Acts,      0,           D::HistoricalLocated,   Only,   {}},
        {"version",            Acts,      0,           D::Version,             Only,   {}},
        {"success",            Status,    Success,     D::None,                AllBut, {"VERIFYEDITSTATE"}},
        {"noteditable",        Status,    NotEditable, D::None,                AllBut, {}},
        {"editable",           Status,    Editable,    D::None,                Only,   {"VERIFYEDITSTATE"}},
        {"failed",             Status,    Failed,      D::None,                AllBut, {}},
    };
    // clang-format on
    return rows;
}

// Compares exactly, so the word must already be in lower case: "LINKED" gives null.
const ReplyWords::Row *ReplyWords::Find(const QString &word)
{
    for (const Row &row : Rows())
        if (row.word == word)
            return &row;
    return nullptr;
}

// A row without a test gives its status at once. For "selectedgeoparcels", the parameters
// "FAILED||x" give 0.
long ReplyWords::Row::StatusSetBy(const QString &parameters) const
{
    return !setsStatus || setsStatus(parameters) ? status : 0;
}

bool ReplyWords::Row::Answers(const QString &command) const
{
    // For "success", "link" is not in the list, and false == false makes it an answer;
    // "verifyeditstate" is listed, and true == false makes it none. An empty list under Only
    // answers no command, under AllBut every one.
    return commands.contains(command.toUpper()) == (scope == Scope::Only);
}

bool ReplyWords::SucceededWithText(const QString &parameters)
{
    // "SUCCESS" alone is one piece and fails; "success||text" passes.
    const QStringList pieces = parameters.split("||");
    return pieces.size() >= 2 && pieces[0].toUpper() == "SUCCESS";
}

QString ReplyWords::Shown(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    // With a maxLength of 200, a text of 205 characters becomes 197 and the three dots. maxLength
    // must be at least 3.
    return text.left(maxLength - 3) + QStringLiteral("...");
}
