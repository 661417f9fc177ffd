#pragma once

// The texts by which a procedure reports an error it has trapped. Each form
// is built from the error's number and description, the procedure's printed
// name ("frmStart.LoadSetupTable") and, in some forms, the product title and
// version and the last SQL statement the procedure built. C++ has no line
// numbers, so the line suffix is always ".". Lines are joined with CR LF.
//
//   Standard   "Error: N" / "Description: D" / "An error occurred in the Sub, P, of T V." / [Last Query: S]
//   Short      "Error: N D occurred in T V P."  [+ CR LF "Last Query: S" in the query form]
//   Qualified  "Error: N D occurred in MarrowbyAdmin.P."  [+ CR LF, CR LF "Last Query: S"]
//   Module     "Error N D Occurred in module:procedure."  [+ CR LF, CR LF "Last Query: S"]
//   ModuleColon "Error: N D Occurred in module:procedure."  [+ CR LF "Last Query: S"]
//   PlugIn     "Error 'N D' occurred in P ."
// The statement S is shown up to its Head.

#include <QString>

class ProgramError;
struct ProgramState;

namespace ErrorText {

// "Sub" for a procedure without a result, "Function" for one with a result.
enum class Kind { Sub, Function };

inline constexpr auto LineBreak = "\r\n";

// The most of a statement or an address that a box shows: a longer one is
// cut after its head and marked with its whole length, so that the box stays
// readable and quick to show.
inline constexpr qsizetype HeadLength = 1000;
QString Head(const QString &text);

QString Standard(const ProgramState &state, long number, const QString &description, Kind kind,
                 const QString &procedure, const QString &lastQuery = QString());
QString Standard(const ProgramState &state, const ProgramError &error, Kind kind, const QString &procedure,
                 const QString &lastQuery = QString());
// The standard form naming titleAndVersion in place of the product's.
QString Standard(const QString &titleAndVersion, long number, const QString &description, Kind kind,
                 const QString &procedure, const QString &lastQuery = QString());
// The running program's name and four-part version ("marrowby-admin 4.2.0.0").
QString ProgramTitle();

QString Short(const ProgramState &state, long number, const QString &description, const QString &procedure);
QString Short(const ProgramState &state, const ProgramError &error, const QString &procedure);
QString ShortWithQuery(const ProgramState &state, long number, const QString &description,
                       const QString &procedure, const QString &lastQuery);

QString Qualified(long number, const QString &description, const QString &procedure);
QString QualifiedWithQuery(long number, const QString &description, const QString &procedure,
                           const QString &lastQuery);

// printedName is the module and procedure as the text prints them,
// for example "modGlobals:SaveRegSettings".
QString Module(long number, const QString &description, const QString &printedName);
QString ModuleWithQuery(long number, const QString &description, const QString &printedName,
                        const QString &lastQuery);
QString ModuleColon(long number, const QString &description, const QString &printedName,
                    const QString &lastQuery);

QString PlugIn(long number, const QString &description, const QString &procedure);

} // namespace ErrorText
