#include "maplink/ReplyWords.h"

#include "maplink/ReplyDispatcher.h"
#include "platform/linking/MapReplyStatus.h"

const QList<ReplyWords::Row> &ReplyWords::Rows()
{
    using enum Kind;
    using enum Scope;
    using enum Parcels;
    using D = ReplyDispatcher;
    using namespace MapReplyStatus;
    // A reply answers the questions of the commands listed in every form,
    // also one that sets no status: "editable" only VERIFYEDITSTATE,
    // "success" every other command.
    // clang-format off
    static const QList<Row> rows{
        // word                kind       status       handler                 answers commands      parcels
        {"linked",             Acts,      Success,     &D::linked,             Only,   {"LINK", "GEOLINK",
                                                                                        "LINKCONDOUNITS",
                                                                                        "STACKCONDOUNITS"}, Ids},
        {"geolinked",          Acts,      Success,     &D::linked,             Only,   {"LINK", "GEOLINK"}, Ids},
        {"snakelinked",        Acts,      Success,     &D::snakeLinked,        Only,   {"SNAKELINK"},      Ids},
        {"ctgeolinked",        Acts,      Success,     &D::ctGeoLinked,        Only,   {"CTGEOLINK"},      Ids},
        {"disconnect",         Acts,      0,           &D::disconnect,         Only,   {}},
        {"pinunlinked",        Acts,      Success,     &D::unlinkedByPins,     Only,   {"UNLINK"},         Pins},
        {"idunlinked",         Acts,      Success,     &D::unlinkedByIds,      Only,   {"UNLINK"},         Ids},
        {"idselected",         Selection, 0,           &D::selectedByIds,      Only,   {}},
        {"pinselected",        Selection, 0,           &D::selectedByPins,     Only,   {}},
        // Its reply status only with "SUCCESS" and a text; as a late
        // answer in any form.
        {"selectedgeoparcels", Acts,      Success,     &D::selectedGeoParcels, Only,   {"BUILDGEOPARCELS"}, None,
                                                                                       &SucceededWithText},
        {"located",            Acts,      0,           &D::located,            Only,   {}},
        {"historicallocated",  Acts,      0,           &D::historicalLocated,  Only,   {}},
        {"version",            Acts,      0,           &D::version,            Only,   {}},
        {"success",            Status,    Success,     nullptr,                AllBut, {"VERIFYEDITSTATE"}},
        {"noteditable",        Status,    NotEditable, nullptr,                AllBut, {}},
        {"editable",           Status,    Editable,    nullptr,                Only,   {"VERIFYEDITSTATE"}},
        {"failed",             Status,    Failed,      nullptr,                AllBut, {}},
    };
    // clang-format on
    return rows;
}

const ReplyWords::Row *ReplyWords::Find(const QString &word)
{
    for (const Row &row : Rows())
        if (row.word == word)
            return &row;
    return nullptr;
}

long ReplyWords::Row::StatusSetBy(const QString &parameters) const
{
    return !setsStatus || setsStatus(parameters) ? status : 0;
}

bool ReplyWords::Row::Answers(const QString &command) const
{
    return commands.contains(command.toUpper()) == (scope == Scope::Only);
}

bool ReplyWords::SucceededWithText(const QString &parameters)
{
    const QStringList pieces = parameters.split("||");
    return pieces.size() >= 2 && pieces[0].toUpper() == "SUCCESS";
}
