#include "ListenerCommand.h"

#include <algorithm>

const QStringList &ListenerCommand::KnownWords()
{
    // Longest first, so that "LOCATEHISTORICAL" wins over "LOCATE" and
    // "LINKCONDOUNITS" over "LINK".
    static const QStringList words = [] {
        QStringList w{"CONNECT",
                      "GETVERSION",
                      "LOCATE",
                      "LOCATEHISTORICAL",
                      "SELECT",
                      "FLASHGEOPARCEL",
                      "VERIFYEDITSTATE",
                      "UPDATE",
                      "BUILDGEOPARCELS",
                      "CTGEOLINK",
                      "CREATEPLAN",
                      "RETIRE",
                      "TRANSFERFEATUREATTRIBUTES",
                      "LINK",
                      "GEOLINK",
                      "LINKCONDOUNITS",
                      "STACKCONDOUNITS",
                      "SNAKELINK",
                      "UNLINK"};
        std::sort(w.begin(), w.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return w;
    }();
    return words;
}

int ListenerCommand::minimumFields(const QString &word)
{
    if (word == "CONNECT")
        return 7;
    if (word == "CREATEPLAN")
        return 5;
    if (word == "CTGEOLINK" || word == "SNAKELINK" || word == "GEOLINK")
        return 3;
    if (word == "GETVERSION" || word == "SELECT" || word == "VERIFYEDITSTATE" || word == "BUILDGEOPARCELS")
        return 0;
    return 1;
}

// The known word that starts at the position and is followed by "|", the
// end of the text or another known word; empty when there is none.
QString ListenerCommand::wordAt(const QString &text, qsizetype at)
{
    for (const QString &word : KnownWords()) {
        if (!QStringView(text).mid(at).startsWith(word))
            continue;
        const qsizetype after = at + word.size();
        if (after == text.size() || text[after] == QLatin1Char('|'))
            return word;
        for (const QString &next : KnownWords())
            if (QStringView(text).mid(after).startsWith(next))
                return word;
    }
    return {};
}

// The password, the last field of "CONNECT", may hold any text: a command
// word inside it starts a command only when all that follows cuts into
// whole commands, so no part of a password is taken for a command.
bool ListenerCommand::cutsIntoWholeCommands(const QString &rest)
{
    const QList<ListenerCommand> commands = Split(rest);
    if (commands.isEmpty() || commands.first().word.isEmpty())
        return false;
    const ListenerCommand &last = commands.last();
    return last.text.count(QLatin1Char('|')) >= minimumFields(last.word);
}

ListenerCommand ListenerCommand::make(const QString &word, const QString &segment)
{
    ListenerCommand command;
    command.word = word;
    command.text = segment;
    if (!word.isEmpty() && segment.size() > word.size())
        command.fields = segment.mid(word.size() + 1).split(QLatin1Char('|'));
    return command;
}

QList<ListenerCommand> ListenerCommand::Split(const QString &text)
{
    struct Start {
        qsizetype at;
        QString word;
    };
    QList<Start> starts;
    qsizetype i = 0;
    while (i < text.size()) {
        const QString word = wordAt(text, i);
        const bool previousComplete =
            starts.isEmpty() || text.mid(starts.last().at, i - starts.last().at).count(QLatin1Char('|')) >=
                                    minimumFields(starts.last().word);
        const bool inPassword = !starts.isEmpty() && starts.last().word == "CONNECT";
        if (!word.isEmpty() && previousComplete && (!inPassword || cutsIntoWholeCommands(text.mid(i)))) {
            starts.append({i, word});
            i += word.size();
        } else {
            ++i;
        }
    }

    QList<ListenerCommand> commands;
    const qsizetype firstStart = starts.isEmpty() ? text.size() : starts.first().at;
    if (firstStart > 0)
        commands << make(QString(), text.left(firstStart));
    for (qsizetype k = 0; k < starts.size(); ++k) {
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1].at : text.size();
        commands << make(starts[k].word, text.mid(starts[k].at, end - starts[k].at));
    }
    return commands;
}
