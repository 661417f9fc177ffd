/*
 * Turns one parsed command into the reply lines of a simulated map, changing that map on the way.
 * Answer first lets a script take over, then answers the queries, and only then, if the map is
 * being edited, the commands that change it. A script can replace the lines, or leave them to the
 * map and put an effect in m_effect for the caller to fetch with TakeEffect after the same
 * command. Replies are a word followed by comma-separated parameters, and id lists are read
 * leniently.
 */
#include "ListenerAnswers.h"

namespace {

QString joinIds(const QList<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Leaves out the comma when there is nothing to list, so an empty id list gives "located" and not
// "located,".
QString withParameters(const QString &word, const QString &parameters)
{
    return parameters.isEmpty() ? word : word + QLatin1Char(',') + parameters;
}

} // namespace

// Parts that are not whole numbers, or are too large for 64 bits, are dropped without an error:
// "12, x,,15" gives 12 and 15.
QList<qint64> ListenerAnswers::ids(const QString &field)
{
    QList<qint64> out;
    for (const QString &part : field.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            out << id;
    }
    return out;
}

// A field the command did not bring reads as empty, so callers need not check the count first.
QString ListenerAnswers::field(const ListenerCommand &command, int index)
{
    return index < command.fields.size() ? command.fields[index] : QString();
}

// Returns true when lines is the final reply and the map must stay untouched. False means that the
// map answers, even if an effect has been set.
bool ListenerAnswers::scripted(const ListenerCommand &command, QStringList &lines)
{
    auto it = m_scripts.find(command.word);
    if (it == m_scripts.end())
        return false;
    // With after = 2 the first two commands pass and the third is scripted. The entry is not
    // removed, so later ones are scripted too, until the scripts are cleared or replaced.
    if (it->after > 0) {
        --it->after;
        return false;
    }
    const Scripted answer = it->answer;
    if (answer == Scripted::Held || answer == Scripted::Twice || answer == Scripted::GoAwayOwing) {
        m_effect = answer;
        return false; // the map answers, the listener passes it on as scripted
    }
    if (answer == Scripted::GoAway)
        m_effect = answer;
    // The failure line is returned at once, but the Held effect tells the caller to keep it back.
    if (answer == Scripted::LateFailed || answer == Scripted::LateNotEditable)
        m_effect = Scripted::Held;
    lines = answer == Scripted::Failed || answer == Scripted::LateFailed ? QStringList{"failed"}
            : answer == Scripted::LateNotEditable                        ? QStringList{"noteditable"}
                                                                         : QStringList{};
    return true;
}

QStringList ListenerAnswers::Answer(const ListenerCommand &command)
{
    // Failed stands for no effect here. Resetting it keeps an effect that nobody fetched from
    // applying to this command.
    m_effect = Scripted::Failed;
    if (QStringList lines; scripted(command, lines))
        return lines;
    const QString &w = command.word;
    const QString first = field(command, 0);
    if (w == "GETVERSION")
        return {"version," + m_map.version};
    if (w == "LOCATE")
        return {located("located", first, false)};
    if (w == "LOCATEHISTORICAL")
        return {located("historicallocated", first, true)};
    if (w == "SELECT")
        return selected();
    if (w == "VERIFYEDITSTATE")
        return {m_map.editing ? "editable" : "noteditable"};
    if (w == "BUILDGEOPARCELS")
        return {buildGeoParcels()};
    const bool changesMap = w == "UPDATE" || w == "CTGEOLINK" || w == "CREATEPLAN" || w == "RETIRE" ||
                            w == "LINK" || w == "GEOLINK" || w == "LINKCONDOUNITS" ||
                            w == "STACKCONDOUNITS" || w == "SNAKELINK" || w == "UNLINK";
    if (!changesMap)
        return {}; // CONNECT, FLASHGEOPARCEL, TRANSFERFEATUREATTRIBUTES, unknown text
    // Checked once, ahead of every branch that changes the map. The queries above are answered
    // without an edit session, and BUILDGEOPARCELS reports a missing one in its own format.
    if (!m_map.editing)
        return {"noteditable"};
    if (w == "UPDATE" || w == "CREATEPLAN")
        return {"success"};
    if (w == "CTGEOLINK")
        return {ctGeoLink(first)};
    if (w == "RETIRE")
        return {retire(first)};
    if (w == "SNAKELINK")
        return {snakeLink(first)};
    if (w == "UNLINK")
        return {unlink(first)};
    // Takes what is left: LINK, GEOLINK, LINKCONDOUNITS and STACKCONDOUNITS. A word added to
    // changesMap without a branch of its own would also end up here.
    return {link(command)};
}

// Reports the ids that were not found. With only 5 linked, asking for "5,8" gives "located,8"; the
// bare word means that all were found.
QString ListenerAnswers::located(const QString &word, const QString &idField, bool historical) const
{
    QList<qint64> missing;
    for (qint64 id : ids(idField))
        if (historical ? !m_map.historical.contains(id) : !m_map.IsLinked(id))
            missing << id;
    return withParameters(word, joinIds(missing));
}

// The selection on the map is reported once; the program sends "SELECT"
// again after each report, which then finds nothing new.
QStringList ListenerAnswers::selected()
{
    if (m_map.selection.isEmpty())
        return {};
    const QString line = QString(m_map.selectionIsPins ? "pinselected," : "idselected,") +
                         m_map.selection.join(QLatin1Char(','));
    m_map.selection.clear();
    return {line};
}

QString ListenerAnswers::buildGeoParcels() const
{
    if (!m_map.editing)
        return "selectedgeoparcels,FAILED||An edit session is required to build parcels.";
    if (m_map.drawn.isEmpty())
        return "selectedgeoparcels,NOSELECTION||No drawn parcels are selected on the map.";
    QStringList items;
    for (const DrawnParcel &p : m_map.drawn)
        items << p.pin + "|" + QString::number(p.featureId) + "|" + QString::number(p.parcelType);
    return "selectedgeoparcels,SUCCESS||" + items.join(QLatin1Char(','));
}

// Reads feature id and parcel id in turn: "7,100,8,101" links parcel 100 to feature 7 and 101 to
// 8, and answers "ctgeolinked,100,101". A last id without a partner is ignored.
QString ListenerAnswers::ctGeoLink(const QString &pairs)
{
    const QList<qint64> values = ids(pairs);
    QList<qint64> linkedIds;
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        const qint64 featureId = values[i];
        const qint64 parcelId = values[i + 1];
        m_map.Link(parcelId, featureId);
        // A linked feature is no longer a loose drawing, so the next BUILDGEOPARCELS must not
        // offer it again.
        m_map.drawn.removeIf([featureId](const DrawnParcel &p) { return p.featureId == featureId; });
        linkedIds << parcelId;
    }
    return withParameters("ctgeolinked", joinIds(linkedIds));
}

QString ListenerAnswers::snakeLink(const QString &idField)
{
    QList<qint64> pending = ids(idField);
    // Only the ids linked this time appear in the reply. With a batch of 2, "1,2,3" links 1 and 2
    // and answers "snakelinked,1,2", which leaves 3 to be sent again.
    if (snakeBatch > 0 && pending.size() > snakeBatch)
        pending = pending.mid(0, snakeBatch);
    for (qint64 id : pending)
        m_map.Link(id);
    return withParameters("snakelinked", joinIds(pending));
}

QString ListenerAnswers::unlink(const QString &idField)
{
    const QList<qint64> list = ids(idField);
    for (qint64 id : list)
        m_map.Unlink(id);
    return withParameters("idunlinked", joinIds(list));
}

QString ListenerAnswers::retire(const QString &idField)
{
    const QList<qint64> list = ids(idField);
    // The count is tested first, so a list of none or several ids fails before the map is touched.
    if (list.size() != 1 || !m_map.Retire(list.first()))
        return "failed";
    return "success";
}

// "LINK" and "GEOLINK" name one parcel; the bulk condominium forms name the
// units of one common area. The reply repeats the first field.
QString ListenerAnswers::link(const ListenerCommand &command)
{
    const QString first = field(command, 0);
    const QList<qint64> list = ids(first);
    if (list.isEmpty())
        return "failed";
    for (qint64 id : list)
        m_map.Link(id);
    const QString word = command.word == "GEOLINK" ? "geolinked" : "linked";
    // Repeats the field as it was received, including parts that ids() skipped, and not the list
    // of ids linked.
    return word + "," + first;
}
