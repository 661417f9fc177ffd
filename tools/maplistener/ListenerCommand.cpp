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
// start's fate is worked out once, from the end of the text backwards. Only
// the places where a command may start, and the "|" separators, are kept:
// text without them costs one look at each character.
QList<ListenerCommand> ListenerCommand::Split(const QString &text)
{
    const qsizetype n = text.size();
    const QStringList &known = KnownWords();
    const QStringView view(text);

    // The longest known word at p; -1 for none.
    auto wordAt = [&](qsizetype p) {
        if (p >= n || !QStringLiteral("BCFGLRSTUV").contains(text[p]))
            return -1;
        for (int w = 0; w < known.size(); ++w)
            if (view.mid(p).startsWith(known[w]))
                return w;
        return -1;
    };

    struct Start {
        qsizetype at;
        int word;
        qsizetype barsBefore; // "|" before it
        qsizetype next = -1;  // index of the next start; the count of starts for none
        bool endsWhole = false;
    };
    std::vector<Start> starts;
    std::vector<qsizetype> bars;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char('|')) {
            bars.push_back(i);
            continue;
        }
        int w = wordAt(i);
        if (w < 0)
            continue;
        // The longest word here that is followed by "|", the end or a word.
        for (; w < known.size(); ++w) {
            if (!view.mid(i).startsWith(known[w]))
                continue;
            const qsizetype after = i + known[w].size();
            if (after == n || text[after] == QLatin1Char('|') || wordAt(after) >= 0) {
                starts.push_back({i, w, qsizetype(bars.size())});
                break;
            }
        }
    }

    const qsizetype m = qsizetype(starts.size());
    // The first start at or after a position, and the first from an index on
    // whose commands end whole.
    auto firstStartFrom = [&](qsizetype position) {
        return qsizetype(std::lower_bound(starts.begin(), starts.end(), position,
                                          [](const Start &s, qsizetype p) { return s.at < p; }) -
                         starts.begin());
    };
    std::vector<qsizetype> firstWhole(m + 1, m);
    for (qsizetype j = m - 1; j >= 0; --j) {
        Start &start = starts[j];
        const QString &word = known[start.word];
        const qsizetype needed = minimumFields(word);
        // The first position after the word where the command has its fields.
        qsizetype from = start.at + word.size();
        bool complete = true;
        if (needed > 0) {
            const qsizetype lastBar = start.barsBefore + needed - 1;
            if (lastBar >= qsizetype(bars.size()))
                complete = false;
            else
                from = std::max(from, bars[lastBar] + 1);
        }
        if (complete) {
            const qsizetype k = firstStartFrom(from);
            start.next = word == QLatin1String("CONNECT") ? firstWhole[k] : k;
            start.endsWhole = start.next < m ? starts[start.next].endsWhole : true;
        } else {
            start.next = m;
        }
        firstWhole[j] = start.endsWhole ? j : firstWhole[j + 1];
    }

    QList<ListenerCommand> commands;
    const qsizetype first = m > 0 ? starts[0].at : n;
    if (first > 0)
        commands << make(QString(), text.left(first));
    for (qsizetype j = 0; j < m; j = starts[j].next) {
        const qsizetype end = starts[j].next < m ? starts[starts[j].next].at : n;
        commands << make(known[starts[j].word], text.mid(starts[j].at, end - starts[j].at));
    }
    return commands;
}
