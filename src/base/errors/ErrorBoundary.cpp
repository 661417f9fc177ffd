/*
 * Turns a caught exception into the text of an error box and shows it, unless the event being
 * handled has already told of the same trouble. Report takes the number first, asks the
 * once-an-event guards, and only then builds the text and hands it to modMessaging::ShowError. The
 * shorter overloads fill an Options and go the same way, and ReportCurrent rethrows to get at the
 * exception. The state shared between calls is the set of map notes here and whatever the guards
 * remember.
 */
#include "base/errors/ErrorBoundary.h"

#include "base/errors/modMessaging.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/LostConnection.h"
#include "platform/db/RegisterFileEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/HandledEvent.h"
#include "platform/system/ErrorNumbers.h"

#include <QSet>

#include <stdexcept>

namespace {

// The map notes shown in the event being handled.
QSet<QString> &mapNotesShown()
{
    // One set serves firstMapNote and forgetMapNotes, so clearing it in one is seen by the other.
    static QSet<QString> shown;
    return shown;
}

// Handed to HandledEvent::Mark as a callback, so that a note shown in one event need not silence
// it in another.
void forgetMapNotes()
{
    mapNotesShown().clear();
}

// True when the note is news in this event (and remembers it).
bool firstMapNote(const QString &note)
{
    // When Mark answers false the note counts as news and is not remembered, so the same note
    // would be shown again.
    if (!HandledEvent::Mark(forgetMapNotes))
        return true;
    QSet<QString> &shown = mapNotesShown();
    if (shown.contains(note))
        return false;
    shown.insert(note);
    return true;
}

} // namespace

long ErrorBoundary::NumberOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const ProgramError *>(&error))
        return own->Number();
    // Asked after ProgramError, so an exception that carries its own number keeps it.
    if (dynamic_cast<const std::out_of_range *>(&error))
        return ErrorNumber::SubscriptOutOfRange;
    return ErrorNumber::Unnumbered;
}

QString ErrorBoundary::DescriptionOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const ProgramError *>(&error))
        return own->Description();
    // what() is read in the system's 8-bit encoding.
    return QString::fromLocal8Bit(error.what());
}

QString ErrorBoundary::Text(const ProgramState &state, const std::exception &error, const QString &procedure,
                            const Options &options)
{
    // The pointer form of the cast gives null for any other exception, which then takes the query
    // from the options.
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    const QString query =
        database && !database->LastQuery().isEmpty() ? database->LastQuery() : options.lastQuery;
    const long number = NumberOf(error);
    QString description = DescriptionOf(error);
    // Only the stock text of this number is replaced; a description that says something more
    // particular stays as it is.
    if (number == ErrorNumber::RegisterBusyReading && description == ErrorNumber::Text(number))
        description = ErrorNumber::TextNotShown(options.notShown);
    if (!options.mapNote.isEmpty())
        description += QLatin1Char(' ') + options.mapNote;
    // Only the standard form uses the kind and the title; Short, Qualified, Module and PlugIn
    // leave the query out even when there is one.
    switch (options.form) {
    case Form::Standard:
        return options.title == Title::Product
                   ? ErrorText::Standard(state, number, description, options.kind, procedure, query)
                   : ErrorText::Standard(ErrorText::ProgramTitle(), number, description, options.kind,
                                         procedure, query);
    case Form::Short:
        return ErrorText::Short(state, number, description, procedure);
    case Form::ShortWithQuery:
        return ErrorText::ShortWithQuery(state, number, description, procedure, query);
    case Form::Qualified:
        return ErrorText::Qualified(number, description, procedure);
    case Form::QualifiedWithQuery:
        return ErrorText::QualifiedWithQuery(number, description, procedure, query);
    case Form::Module:
        return ErrorText::Module(number, description, procedure);
    case Form::ModuleWithQuery:
        return ErrorText::ModuleWithQuery(number, description, procedure, query);
    case Form::ModuleColon:
        return ErrorText::ModuleColon(number, description, procedure, query);
    case Form::PlugIn:
        return ErrorText::PlugIn(number, description, procedure);
    }
    return QString();
}

QString ErrorBoundary::Text(const ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                            const QString &procedure, const QString &lastQuery)
{
    return Text(state, error, procedure, Options{.kind = kind, .lastQuery = lastQuery});
}

void ErrorBoundary::EventTold()
{
    // Called for their effect alone: each uses up its guard's first report, so the answers are
    // dropped. BusyEvent is not touched here.
    LostConnection::FirstReport();
    RegisterFileEvent::FirstReport();
}

void ErrorBoundary::Report(ProgramState &state, const std::exception &error, const QString &procedure,
                           const Options &options)
{
    const long number = NumberOf(error);
    // Counted as the event's report either way.
    const bool firstBusy = !DatabaseError::IsBusyNumber(number) || BusyEvent::FirstReport();
    // A lost connection or a server out of reach is told once a click.
    const bool firstLost = !LostConnection::IsLostNumber(number) || LostConnection::FirstReport();
    // So is a register file that refused the event's work.
    const bool firstFile = !RegisterFileEvent::IsFileNumber(number) || RegisterFileEvent::FirstReport();
    // With a map note only the note decides; without one, a single guard that answers false is
    // enough to keep the box away. The guards above have run by then in both cases.
    if (options.mapNote.isEmpty() ? !firstBusy || !firstLost || !firstFile : !firstMapNote(options.mapNote))
        return;
    QString text = Text(state, error, procedure, options);
    if (options.closingLineBreak)
        text += ErrorText::LineBreak;
    modMessaging::ShowError(state, text, options.flag);
}

void ErrorBoundary::Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                           const QString &procedure, const QString &lastQuery)
{
    Report(state, error, procedure, Options{.kind = kind, .lastQuery = lastQuery});
}

void ErrorBoundary::ReportCurrent(ProgramState &state, const QString &procedure, const Options &options)
{
    try {
        // Rethrows the exception in hand to learn its type; with none being handled, the language
        // ends the program through std::terminate.
        throw;
    } catch (const std::exception &e) {
        Report(state, e, procedure, options);
    } catch (...) {
        Report(state, ProgramError(ErrorNumber::Unnumbered), procedure, options);
    }
}
