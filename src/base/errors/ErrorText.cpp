/*
 * Composes the wordings of error reports from a number, a description, a procedure name and, in
 * some forms, a title and the last query. The overloads that take a ProgramError unpack it and
 * pass on to those that take its parts, and the forms with a query mostly extend the plain form.
 * All of them pass the description through said and the query through Head, so blank descriptions
 * and overlong statements are dealt with in one place. Nothing is shown or stored here.
 */
#include "base/errors/ErrorText.h"

#include "platform/system/ProgramError.h"
#include "base/state/ProgramState.h"

#include <QCoreApplication>
#include <QStringList>

namespace ErrorText {

namespace {

// Without line numbers the suffix is just the full stop.
constexpr auto kLineSuffix = ".";

QString kindName(Kind kind)
{
    return kind == Kind::Sub ? QStringLiteral("Sub") : QStringLiteral("Function");
}

QString titleAndVersion(const ProgramState &state)
{
    return state.productTitle + " " + state.productVersion;
}

// A description that says nothing is never printed as it is.
QString said(const QString &description)
{
    return description.trimmed().isEmpty() ? ErrorNumber::Text(ErrorNumber::Unnumbered) : description;
}

// Brings its own leading line break, so a caller that adds LineBreak before it gets an empty line
// between the error and the query.
QString queryLine(const QString &lastQuery)
{
    return lastQuery.isEmpty() ? QString() : QString(LineBreak) + "Last Query: " + Head(lastQuery);
}

} // namespace

QString Head(const QString &text)
{
    if (text.size() <= HeadLength)
        return text;
    // A text of 1500 units keeps its first 1000 and gains "... (1500 characters in all)"; if the
    // unit at index 999 opens a surrogate pair, 999 are kept. The count is in UTF-16 units, and
    // the mark comes on top of HeadLength.
    qsizetype length = HeadLength;
    // A character of two UTF-16 units is not cut in half.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + "... (" + QString::number(text.size()) + " characters in all)";
}

QString Standard(const ProgramState &state, long number, const QString &description, Kind kind,
                 const QString &procedure, const QString &lastQuery)
{
    return Standard(titleAndVersion(state), number, description, kind, procedure, lastQuery);
}

QString Standard(const QString &titleAndVersion, long number, const QString &description, Kind kind,
                 const QString &procedure, const QString &lastQuery)
{
    QString text = "Error: " + QString::number(number) + LineBreak;
    text += "Description: " + said(description) + LineBreak;
    text += "An error occurred in the " + kindName(kind) + ", " + procedure + ", of " + titleAndVersion;
    text += kLineSuffix;
    text += LineBreak;
    // Without a query the text still ends with the line break added above; with one, it ends with
    // the query and no break.
    if (!lastQuery.trimmed().isEmpty())
        text += "Last Query: " + Head(lastQuery);
    return text;
}

QString Standard(const ProgramState &state, const ProgramError &error, Kind kind, const QString &procedure,
                 const QString &lastQuery)
{
    return Standard(state, error.Number(), error.Description(), kind, procedure, lastQuery);
}

QString ProgramTitle()
{
    const QStringList version = QStringLiteral(MARROWBY_VERSION_TEXT).split(QLatin1Char('.'));
    return QCoreApplication::applicationName() + " " + version.value(0, "0") + "." + version.value(1, "0") +
           ".0." + version.value(2, "0");
}

QString Short(const ProgramState &state, long number, const QString &description, const QString &procedure)
{
    return "Error: " + QString::number(number) + " " + said(description) + " occurred in " +
           titleAndVersion(state) + " " + procedure + kLineSuffix;
}

QString Short(const ProgramState &state, const ProgramError &error, const QString &procedure)
{
    return Short(state, error.Number(), error.Description(), procedure);
}

QString ShortWithQuery(const ProgramState &state, long number, const QString &description,
                       const QString &procedure, const QString &lastQuery)
{
    return Short(state, number, description, procedure) + queryLine(lastQuery);
}

QString Qualified(long number, const QString &description, const QString &procedure)
{
    return "Error: " + QString::number(number) + " " + said(description) + " occurred in MarrowbyAdmin." +
           procedure + kLineSuffix;
}

QString QualifiedWithQuery(long number, const QString &description, const QString &procedure,
                           const QString &lastQuery)
{
    // The break stands even when the query is empty, so the text then ends with CR LF.
    return Qualified(number, description, procedure) + LineBreak + queryLine(lastQuery);
}

QString Module(long number, const QString &description, const QString &printedName)
{
    return "Error " + QString::number(number) + " " + said(description) + " Occurred in " + printedName +
           kLineSuffix;
}

QString ModuleWithQuery(long number, const QString &description, const QString &printedName,
                        const QString &lastQuery)
{
    return Module(number, description, printedName) + LineBreak + queryLine(lastQuery);
}

QString ModuleColon(long number, const QString &description, const QString &printedName,
                    const QString &lastQuery)
{
    // Unlike ModuleWithQuery, this puts the query on the very next line, as queryLine supplies the
    // only break.
    return "Error: " + QString::number(number) + " " + said(description) + " Occurred in " + printedName +
           kLineSuffix + queryLine(lastQuery);
}

QString PlugIn(long number, const QString &description, const QString &procedure)
{
    // The apostrophes enclose number and description together, and a space stands before the full
    // stop.
    return "Error '" + QString::number(number) + " " + said(description) + "' occurred in " + procedure +
           " " + kLineSuffix;
}

} // namespace ErrorText
