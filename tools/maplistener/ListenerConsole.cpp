/*
 * Turns typed lines into changes of the listener's map and calls on the listener. Execute serves
 * one line typed while it runs and ExecuteFile a whole map file; both split a line into words and
 * hand them to apply, which carries out the command or returns false. Nothing is kept here between
 * lines: the state lives in the MapListener and its ListenerMap, and the listener must outlive the
 * console.
 */
#include "ListenerConsole.h"

#include "MapListener.h"

#include <QStringList>
#include <QTextStream>

QString ListenerConsole::Help()
{
    return "commands:\n"
           "  edit on|off              open or close the edit session\n"
           "  version LOCAL|NAME       non-versioned, or the version name\n"
           "  mode normal|stall|noteditable|failed\n"
           "  refuse on|off            close or reopen the port\n"
           "  select ID,ID...          push a selection of parcel ids\n"
           "  pinselect PIN,PIN...     push a selection of PINs\n"
           "  hold ID,ID... / holdpins PIN,PIN...  keep a selection for the next SELECT\n"
           "  disconnect               tell the program to disconnect\n"
           "  draw PIN FEATUREID [TYPE] draw a parcel on the map\n"
           "  link ID / historical ID  put a feature on the map\n"
           "  split N / join N         cut the next reply at N / join the next N replies\n"
           "  state                    show the map\n";
}

QString ListenerConsole::describe() const
{
    const ListenerMap &map = m_listener.Map();
    QStringList linked, historical;
    // QMap gives its keys in ascending order, so the linked ids need no sorting.
    for (qint64 id : map.linked.keys())
        linked << QString::number(id);
    for (qint64 id : map.historical)
        historical << QString::number(id);
    // A QSet has no fixed order, so sorting makes the output repeatable. The ids are text by now:
    // 10 comes before 9.
    historical.sort();
    return QString("edit session %1; version %2; linked %3; historical %4; drawn %5\n")
        .arg(map.editing ? "on" : "off", map.version, linked.join(','), historical.join(','))
        .arg(map.drawn.size());
}

QString ListenerConsole::Execute(const QString &line)
{
    const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
    // A blank line prints nothing and must stop here, since apply reads words[0].
    if (words.isEmpty())
        return {};
    return apply(words) ? describe() : Help();
}

bool ListenerConsole::ExecuteFile(QTextStream &in, QString &error)
{
    // The count goes up on skipped lines too, so the number in error is the line's place in the
    // file.
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.first().startsWith(QLatin1Char('#')))
            continue;
        // Commands before a failing line stay carried out.
        if (!apply(words)) {
            error = QString("line %1 is no listener command: %2").arg(number).arg(line);
            return false;
        }
    }
    return true;
}

bool ListenerConsole::apply(const QStringList &words)
{
    const QString verb = words[0].toLower();
    // value(1) is empty when no argument was typed, which the conditions below rely on. Only the
    // verb ignores case.
    const QString arg = words.value(1);
    ListenerMap &map = m_listener.Map();
    if (verb == "edit" && (arg == "on" || arg == "off")) {
        map.editing = arg == "on";
    } else if (verb == "version" && !arg.isEmpty()) {
        map.version = arg;
    } else if (verb == "mode") {
        static const QHash<QString, MapListener::Mode> modes{{"normal", MapListener::Mode::Normal},
                                                             {"stall", MapListener::Mode::Stall},
                                                             {"noteditable", MapListener::Mode::NotEditable},
                                                             {"failed", MapListener::Mode::Failed}};
        if (!modes.contains(arg))
            return false;
        m_listener.SetMode(modes.value(arg));
    } else if (verb == "refuse" && (arg == "on" || arg == "off")) {
        m_listener.SetRefusing(arg == "on");
    } else if ((verb == "select" || verb == "pinselect") && !arg.isEmpty()) {
        m_listener.PushSelection(arg.split(','), verb == "pinselect");
    } else if ((verb == "hold" || verb == "holdpins") && !arg.isEmpty()) {
        map.selection = arg.split(',');
        map.selectionIsPins = verb == "holdpins";
    } else if (verb == "disconnect") {
        m_listener.PushDisconnect();
    } else if (verb == "draw" && words.size() >= 3) {
        // A missing type becomes 3.
        map.drawn.append({arg, words[2].toLongLong(), words.size() > 3 ? words[3].toInt() : 3});
    } else if (verb == "link" && arg.toLongLong() > 0) {
        // toLongLong gives 0 for text that is no number, so this test refuses that as well as ids
        // below 1.
        map.Link(arg.toLongLong());
    } else if (verb == "historical" && arg.toLongLong() > 0) {
        map.historical.insert(arg.toLongLong());
    } else if (verb == "split" && arg.toInt() > 0) {
        m_listener.SplitNextReply(arg.toInt());
    } else if (verb == "join" && arg.toInt() > 1) {
        m_listener.JoinNextReplies(arg.toInt());
    } else if (verb != "state") {
        // The verb "state" changes nothing and gets past here to return true, which makes Execute
        // print the map.
        return false;
    }
    return true;
}
