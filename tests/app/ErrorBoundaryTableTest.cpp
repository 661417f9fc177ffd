// The same fault raised inside a procedure of each subsystem reaches the user
// with the same number, description and statement, in the form the
// procedure's text takes: a database error with its statement, a program
// error with its own number, any other exception unnumbered, and an out of
// range access as a subscript out of range.

#include "NullServices.h"
#include "BareProgramState.h"

#include "base/state/ProgramState.h"
#include "maplink/LinkCommand.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"
#include "outside/SwapTableSetup.h"
#include "parcels/ParcelIncrement.h"
#include "platform/db/DatabaseError.h"
#include "todotasks/TaskViewerCommands.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using Raise = std::function<void()>;

// Raises the fault when the link command asks which parcel rows are selected. The empty return
// only satisfies the signature, since the raise throws first.
struct ThrowingWindow : NullMapLinkWindow {
    Raise raise;
    ParcelRows SelectedParcelRows() override
    {
        raise();
        return {};
    }
};

// Selects which of the two message layouts expected() builds for a procedure.
enum class Form { Standard, Short };

// A procedure of one subsystem whose work calls `raise` part way.
struct Procedure {
    const char *subsystem;
    const char *name;
    Form form;
    std::function<void(ProgramState &, const Raise &)> run;
};

// The fault and what the user must read of it.
struct Fault {
    // Used only to label a failed check, as is the subsystem name of a procedure.
    const char *kind;
    Raise raise;
    QString number;
    QString description;
    QString statement;
};

class ErrorBoundaryTable : public ::testing::Test, protected BareProgramState {
protected:
    // Builds the whole message the user should see. With the runtime_error fault, the short form
    // starts "Error: 0 disk full occurred in" and ends with the procedure name and a full stop.
    static QString expected(const Procedure &p, const Fault &f)
    {
        // The query line exists only for a fault with a statement. For the others the standard
        // text simply ends after its last line break, and the short form leaves the statement out
        // even for a database error.
        const QString query = f.statement.isEmpty() ? QString() : "Last Query: " + f.statement;
        if (p.form == Form::Short)
            return "Error: " + f.number + " " + f.description + " occurred in Marrowby Administrator 4.2 " +
                   p.name + ".";
        return "Error: " + f.number + "\r\nDescription: " + f.description +
               "\r\nAn error occurred in the Sub, " + p.name + ", of Marrowby Administrator 4.2.\r\n" + query;
    }
};

// Crosses four faults with four procedures, sixteen runs in all, so a new entry in either table is
// tried against the whole of the other.
TEST_F(ErrorBoundaryTable, EverySubsystemReportsAFaultWithTheSameNumberAndText)
{
    // The first two faults carry their own numbers, 19 and 13. The last two carry none: the
    // runtime_error must read as 0 and the out_of_range as 9. Both derive from std::exception, so
    // the out of range case has to be told apart before the general one.
    const Fault faults[] = {
        {"database",
         [] { throw DatabaseError(19, "UNIQUE constraint failed", "INSERT INTO \"Parcels\" VALUES (?)"); },
         "19", "UNIQUE constraint failed", "INSERT INTO \"Parcels\" VALUES (?)"},
        {"program", [] { throw ProgramError(ErrorNumber::TypeMismatch, "Type mismatch"); }, "13",
         "Type mismatch", ""},
        {"std::exception", [] { throw std::runtime_error("disk full"); }, "0", "disk full", ""},
        {"out of range", [] { throw std::out_of_range("index 4 of 2"); }, "9", "index 4 of 2", ""},
    };
    const Procedure procedures[] = {
        {"maplink", "frmStart.LinkParcelRecord", Form::Standard,
         [](ProgramState &state, const Raise &raise) {
             ThrowingWindow window;
             window.raise = raise;
             LinkCommand(state, window, window.news, [](const QString &) {}).LinkParcelRecord(true);
         }},
        {"parcels", "modUtilities.DoParcelIncrement", Form::Standard,
         [](ProgramState &state, const Raise &raise) {
             NullLegacyTaskServices recorder;
             ParcelIncrement::View view;
             // The raise is copied into the callback, which therefore does not depend on the
             // parameter's lifetime. The return after it gives the lambda its QString result type.
             view.currentPin = [raise] {
                 raise();
                 return QString();
             };
             ParcelIncrement(state, recorder, view).DoParcelIncrement();
         }},
        {"outside", "frmStart.SetupSwapTableTab", Form::Standard,
         [](ProgramState &state, const Raise &raise) {
             // A local class cannot use the variables of the function around it, so the raise is
             // handed in through the constructor. It is held by reference, which is enough because
             // the object dies within the run.
             struct Tools : NullMainChrome {
                 explicit Tools(const Raise &raise) : raise(raise) {}
                 void SetToolEnabled(const QString &, bool) override { raise(); }
                 const Raise &raise;
             } chrome{raise};
             SwapTableSetup(state, nullptr, nullptr, &chrome, {}).SetupSwapTableTab();
         }},
        {"todotasks", "frmMenus.mnuLocate_Click", Form::Short,
         [](ProgramState &state, const Raise &raise) {
             QStandardItemModel model(1, 2);
             model.setHorizontalHeaderLabels({"TransID", "PIN"});
             // The values are stored under the user role rather than as display text, and one row
             // is selected below so that the command has a parcel to locate.
             model.setData(model.index(0, 0), 7, Qt::UserRole);
             model.setData(model.index(0, 1), "12-34N-051230001", Qt::UserRole);
             QTableView grid;
             grid.setModel(&model);
             // The selection belongs to the model, so the row can only be selected after setModel.
             grid.selectRow(0);
             NullMainChrome chrome;
             struct Locating : NullParcelServices {
                 explicit Locating(const Raise &raise) : raise(raise) {}
                 void ParcelSelectSingleRow(const QString &, bool) override { raise(); }
                 const Raise &raise;
             } parcels{raise};
             // Only the parcels peer is named; the remaining peers keep their defaults.
             TaskViewerCommands(state, grid, chrome, ServicePeers{.parcels = &parcels}).mnuLocate_Click();
         }},
    };
    for (const Fault &fault : faults) {
        for (const Procedure &procedure : procedures) {
            // Without this, messages of the previous run would be compared as well.
            prompter.clear();
            // The exception has to end inside the procedure; one that gets out fails here.
            EXPECT_NO_THROW(procedure.run(state, fault.raise)) << procedure.subsystem << " / " << fault.kind;
            // Compared as a list of one, so silence or a second message fails just like a wrong
            // text.
            EXPECT_EQ(prompter.texts(), QStringList{expected(procedure, fault)})
                << procedure.subsystem << " / " << fault.kind;
        }
    }
}

} // namespace
