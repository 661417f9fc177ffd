/*
 * Composes the sentences the clerk reads when the map does not answer, goes away or still owes
 * answers. The static texts only format what they are given, while OwedOf and PinsOf do the
 * looking up. OwedOf turns a question into an OwedParcels, naming its parcels through PinsOf, and
 * a list of those is what OwedAtCloseText words. A failed register read is caught in both, so a
 * text still comes out, with ids in place of PINs or with no parcel told apart as linked already.
 */
#include "maplink/MapLinkWords.h"

#include "maplink/LinkStatusRecords.h"
#include "maplink/LinkingRuns.h"
#include "maplink/ReplyWords.h"

#include <QSet>

#include <exception>

namespace {

// A sentence to the clerk, then the parcels to check on the map, if any.
QString WithParcelsToCheck(QString text, const QStringList &parcels)
{
    // Only the parcel list is passed through ReplyWords::Shown with the length limit; the sentence
    // before it stays whole.
    if (!parcels.isEmpty())
        text += QStringLiteral(" Check these parcels on the map: ") +
                ReplyWords::Shown(parcels.join(QStringLiteral(", ")), ReplyWords::MaxMessageLength) +
                QLatin1Char('.');
    return text;
}

} // namespace

QString MapLinkWords::NotAnsweredText(const QString &command, const QStringList &parcels)
{
    // The command is filled in before the parcels are appended, so a percent sign in a PIN is not
    // taken for a place marker.
    return WithParcelsToCheck(QStringLiteral("The map did not answer \"%1\" in time.").arg(command), parcels);
}

QString MapLinkWords::NotSentText(const QString &command)
{
    return QStringLiteral(
               "The map did not answer in time, so \"%1\" was not sent; nothing changed on the map.")
        .arg(command);
}

QString MapLinkWords::OutOfStepText(const QString &command)
{
    return QStringLiteral("The map is out of step, so \"%1\" was not sent; nothing changed on the map. It "
                          "answered the program's locate of an id no parcel has as found: check that the map "
                          "program's listener answers a locate of an id it lacks with that id as not found.")
        .arg(command);
}

QString MapLinkWords::WentAwayText(const QString &command, const QStringList &parcels)
{
    return WithParcelsToCheck(
        QStringLiteral("The map went away while \"%1\" waited for its answer.").arg(command), parcels);
}

QString MapLinkWords::OwedAtCloseText(const QList<OwedParcels> &owed)
{
    // By what the map may show of them.
    QStringList linked, unlinked, retired, linkedAgain;
    for (const OwedParcels &message : owed) {
        linkedAgain << message.linkedAlready;
        // "UNLINK" also contains "LINK", so it has to be tested before the general case, or its
        // parcels would be told as linked. The last test catches the other link words, such as
        // "CTGEOLINK" and "SNAKELINK". A word that fits no test gets no list, and its PINs are not
        // told.
        QStringList *list = message.word == QLatin1String("UNLINK")        ? &unlinked
                            : message.word == QLatin1String("RETIRE")      ? &retired
                            : message.word.contains(QLatin1String("LINK")) ? &linked
                                                                           : nullptr;
        if (list)
            *list << message.pins;
    }
    QStringList words;
    // The PINs come by value, so removing duplicates leaves the caller's list alone. A parcel owed
    // by two messages of the same kind is named once, and a kind without parcels adds no
    // paragraph.
    const auto told = [&words](QStringList pins, const QString &shows, const QString &setRight) {
        pins.removeDuplicates();
        if (!pins.isEmpty())
            words << "The map has not answered yet for the parcel(s) " + pins.join(QStringLiteral(", ")) +
                         ", so it may show them " + shows + " while the register does not. " + setRight;
    };
    told(linked, QStringLiteral("linked"),
         QStringLiteral("Once the program is open again, check them on the map; select those the map shows "
                        "linked in the parcel grid and choose \"Force selected parcels to linked\" from its "
                        "menu."));
    told(unlinked, QStringLiteral("unlinked"),
         QStringLiteral("Once the program is open again, check them on the map; select those the map no "
                        "longer shows in the parcel grid and choose \"Force selected parcels to un-linked\" "
                        "from its menu."));
    told(retired, QStringLiteral("retired"),
         QStringLiteral("Once the program is open again, check them on the map; retire those the map shows "
                        "retired here with the \"Retire\" tool."));
    // These parcels get their own paragraph because the remedy differs: forcing them to linked
    // would change nothing in the register, and the extra location has to go from the map.
    linkedAgain.removeDuplicates();
    if (!linkedAgain.isEmpty())
        words << "The map has not answered yet for the parcel(s) " + linkedAgain.join(QStringLiteral(", ")) +
                     ", which the register shows linked already, so the map may now show another location "
                     "for them that the register records none of. Once the program is open again, check "
                     "them on the map and remove that location there: linking them again would add yet "
                     "another.";
    return words.join(QStringLiteral("\r\n\r\n"));
}

MapLinkWords::OwedParcels MapLinkWords::OwedOf(const MapLinkQuestion &question) const
{
    OwedParcels owed{question.Word(), PinsOf(question), {}};
    // Only a link can give a parcel a second location, so for the other words the register's link
    // state is not read.
    if (owed.word == QLatin1String("UNLINK") || !owed.word.contains(QLatin1String("LINK")))
        return owed;
    QSet<qint64> linked;
    try {
        linked = LinkStatusRecords(m_state).LinkedOf(question.Parcels());
    } catch (const std::exception &) {
        return owed; // unread, told as the map may show them linked
    }
    const QList<qint64> &ids = question.Parcels();
    QStringList pins;
    // PinsOf gives one entry per id in the same order, so index i names the same parcel in both
    // lists. For parcels 5, 6 and 7 with 6 linked already, linkedAlready gets the PIN of 6, and
    // pins gets those of 5 and 7.
    for (qsizetype i = 0; i < ids.size(); ++i)
        (linked.contains(ids[i]) ? owed.linkedAlready : pins) << owed.pins[i];
    owed.pins = pins;
    return owed;
}

QStringList MapLinkWords::PinsOf(const MapLinkQuestion &question) const
{
    // The PINs the command holds (the asking command's, the link queue's or
    // the snake link's) first: the register, which may be what went away,
    // is read only for the others.
    const QList<qint64> &ids = question.Parcels();
    QStringList pins;
    QList<qint64> unknown;
    for (qint64 id : ids) {
        QString pin = question.Pins().value(id);
        // LinkingPin asks the runs under way, the link queue and then the snake link.
        if (pin.isEmpty())
            pin = m_runs.LinkingPin(id);
        if (pin.isEmpty())
            unknown << id;
        // An empty PIN is added too: it holds the parcel's place until the loop at the end fills
        // it.
        pins << pin;
    }
    // With every PIN known the register is not touched, so the text also comes out when the
    // database is out of reach.
    if (unknown.isEmpty())
        return pins;
    QStringList read;
    try {
        read = LinkStatusRecords(m_state).PinsOfIds(unknown);
    } catch (const std::exception &) {
        read.clear();
    }
    // The gaps are met in the order in which unknown was filled, so next walks through read in
    // step with them. For ids 5, 6 and 7 with only 6 unknown, read[0] goes to pins[1]. If the
    // register gave fewer or more PINs than asked, they cannot be matched to their ids, so each
    // gap shows its id instead.
    for (qsizetype i = 0, next = 0; i < ids.size(); ++i)
        if (pins[i].isEmpty())
            pins[i] = read.size() == unknown.size() ? read[next++] : QString::number(ids[i]);
    return pins;
}

QString MapLinkWords::NotRunningText(const QString &title, const QString &more)
{
    QString text = title +
                   " Listener does not appear to be running inside of ArcMap, however you can "
                   "continue to work in " +
                   title + ".\r\n\r\nYou can connect to ArcMap at anytime by verifying that " + title +
                   " Listener is running inside of ArcMap and then going to File > Connect.";
    if (!more.isEmpty())
        text += "\r\n\r\n" + more;
    return text;
}

QString MapLinkWords::LinkingModelText(long model)
{
    static const char *const names[] = {"None",
                                        "Parcel Point",
                                        "Parcel Polygon",
                                        "Parcel Point and Polygon",
                                        "Parcel Fabric Polygon",
                                        "Parcel Point and Fabric Polygon"};
    // The range test guards the array index: 4 gives "Linking Model: Parcel Fabric Polygon", while
    // 0, a negative number or 6 gives "Linking Model: None".
    return QString("Linking Model: ") + (model >= 1 && model <= 5 ? names[model] : names[0]);
}
