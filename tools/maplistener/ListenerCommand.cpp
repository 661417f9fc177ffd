#include "ListenerCommand.h"

#include <algorithm>
#include <vector>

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

ListenerCommand ListenerCommand::make(const QString &word, const QString &segment)
{
    ListenerCommand command;
    command.word = word;
    command.text = segment;
    if (!word.isEmpty() && segment.size() > word.size())
        command.fields = segment.mid(word.size() + 1).split(QLatin1Char('|'));
    return command;
}

// A command starts at a known word that is followed by "|", the end of the
// text or another known word, once the command before it has all its
// fields. The password, the last field of "CONNECT", may hold any text: a
// command word inside it starts a command only when all that follows cuts
// into whole commands (the last one with all its fields), so no part of a
// password is taken for a command.
//
// What follows a command start depends only on the text after it, so each
// start's fate is worked out once, from the end of the text backwards.
QList<ListenerCommand> ListenerCommand::Split(const QString &text)
{
    const qsizetype n = text.size();
    const QStringList &known = KnownWords();

    // Where a known word starts, whatever follows it.
    std::vector<bool> anyWord(n + 1, false);
    for (qsizetype i = 0; i < n; ++i)
        for (const QString &word : known)
            if (QStringView(text).mid(i).startsWith(word)) {
                anyWord[i] = true;
                break;
            }
    // The word a command may start with at each position (the longest).
    std::vector<int> wordAt(n + 1, -1);
    for (qsizetype i = 0; i < n; ++i) {
        if (!anyWord[i])
            continue;
        for (int w = 0; w < known.size(); ++w) {
            if (!QStringView(text).mid(i).startsWith(known[w]))
                continue;
            const qsizetype after = i + known[w].size();
            if (after == n || text[after] == QLatin1Char('|') || anyWord[after]) {
                wordAt[i] = w;
                break;
            }
        }
    }
    // The positions of the "|" separators, and how many come before each position.
    std::vector<qsizetype> bars;
    std::vector<qsizetype> barsBefore(n + 1, 0);
    for (qsizetype i = 0; i < n; ++i) {
        barsBefore[i + 1] = barsBefore[i] + (text[i] == QLatin1Char('|') ? 1 : 0);
        if (text[i] == QLatin1Char('|'))
            bars.push_back(i);
    }

    // For each start: the next start after it (n when none), and whether the
    // commands from it on end with a whole one.
    std::vector<qsizetype> nextStart(n + 1, n);
    std::vector<bool> endsWhole(n + 1, false);
    // The first word position at or after p, and the first whose commands end whole.
    std::vector<qsizetype> firstWord(n + 2, n), firstWhole(n + 2, n);
    for (qsizetype i = n - 1; i >= 0; --i) {
        firstWord[i] = firstWord[i + 1];
        firstWhole[i] = firstWhole[i + 1];
        if (wordAt[i] < 0)
            continue;
        const QString &word = known[wordAt[i]];
        const qsizetype needed = minimumFields(word);
        // The first position after the word where the command has its fields.
        qsizetype from = i + word.size();
        const qsizetype lastBar = barsBefore[i] + needed - 1;
        bool complete = true;
        if (needed > 0) {
            if (lastBar >= qsizetype(bars.size()))
                complete = false;
            else
                from = std::max(from, bars[lastBar] + 1);
        }
        if (complete) {
            const qsizetype next = word == QLatin1String("CONNECT") ? firstWhole[from] : firstWord[from];
            nextStart[i] = next;
            endsWhole[i] = next < n ? endsWhole[next] : true;
        }
        firstWord[i] = i;
        if (endsWhole[i])
            firstWhole[i] = i;
    }

    QList<ListenerCommand> commands;
    const qsizetype first = firstWord[0];
    if (first > 0)
        commands << make(QString(), text.left(first));
    for (qsizetype at = first; at < n; at = nextStart[at])
        commands << make(known[wordAt[at]], text.mid(at, nextStart[at] - at));
    return commands;
}
