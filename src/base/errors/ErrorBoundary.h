#pragma once

#include "base/errors/ErrorText.h"

#include <QString>

#include <exception>

struct ProgramState;

// The one way a procedure of substance reports an error caught at its
// boundary: the program's error text handed to the error report.
//
//     } catch (const std::exception &e) {
//         ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.Proc", lastQuery);
//     }
//
// A procedure whose text takes another form says so in the options:
//
//     ErrorBoundary::Report(m_state, e, "frmStart.DeletePin",
//                           {.form = ErrorBoundary::Form::ShortWithQuery});
//
// NumberOf and DescriptionOf give every subsystem the same number and text for
// the same exception: a ProgramError (a DatabaseError among them) its own, a
// std::out_of_range ErrorNumber::SubscriptOutOfRange, any other exception
// ErrorNumber::Unnumbered and its text. The statement shown is a
// DatabaseError's own when it carries one, else the options' lastQuery (the
// statement the procedure was running).
//
// A busy register (DatabaseError::IsBusyNumber) is reported once in the
// event being handled (BusyEvent): a further report of it in the same
// click or command is not shown; so is a lost connection
// (LostConnection) and what the register's file refused (RegisterFileEvent).
//
// A report that tells what the map did which the register does not show
// (Options::mapNote) is shown whatever the event told before: the map's
// answer is news of its own, also when it comes while a click's box stands.
// Only the same note again in the same event is not shown twice.
class ErrorBoundary {
public:
    // The forms of ErrorText, by name.
    enum class Form {
        Standard,
        Short,
        ShortWithQuery,
        Qualified,
        QualifiedWithQuery,
        Module,
        ModuleWithQuery,
        ModuleColon,
        PlugIn
    };
    // Whose name and version the standard form prints: the product's title
    // and version, or the running program's name and four-part version.
    enum class Title { Product, Program };

    struct Options {
        ErrorText::Kind kind = ErrorText::Kind::Sub;
        Form form = Form::Standard;
        QString lastQuery;
        Title title = Title::Product;
        // The error report's own flag (modMessaging::ShowError).
        bool flag = true;
        // The text ends with a further line break (the create-task grid's
        // set-up reports its steps so).
        bool closingLineBreak = false;
        // What the procedure reads for the clerk ("the folder's parcels"):
        // a read that met a busy register says that it could not be shown.
        QString notShown;
        // What the map did that the register does not show, told after the
        // error's own words.
        QString mapNote;
    };

    static void Report(ProgramState &state, const std::exception &error, const QString &procedure,
                       const Options &options);
    // A box the event showed already stands for a lost connection, a
    // server out of reach or a register file's refusal met later in it (the
    // grid read again after a map event): such a report is not shown.
    static void EventTold();
    static void Report(ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                       const QString &procedure, const QString &lastQuery = QString());
    // Reports the exception being handled; call it only inside a catch block
    // (a catch (...) among them: anything that is no std::exception is
    // reported unnumbered as "Unknown error").
    static void ReportCurrent(ProgramState &state, const QString &procedure, const Options &options);

    // The error text Report shows.
    static QString Text(const ProgramState &state, const std::exception &error, const QString &procedure,
                        const Options &options);
    static QString Text(const ProgramState &state, const std::exception &error, ErrorText::Kind kind,
                        const QString &procedure, const QString &lastQuery = QString());

    static long NumberOf(const std::exception &error);
    static QString DescriptionOf(const std::exception &error);
};
