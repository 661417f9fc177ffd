/*
 * Adds named colour styles to three grids' style collections and keeps a pointer to each in the
 * members. The parcel grid's six come first, because the create-task grid's six copy their colours
 * from them; the maintenance grid's two, made in between, take theirs from the application
 * palette. A ProgramError is caught within the public method where it arises and reported there.
 */
#include "base/grid/RecordStyles.h"

#include "platform/grid/GridStyles.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/errors/modMessaging.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPalette>

#include <stdexcept>

namespace {

// Turns a null grid into a ProgramError, which both public methods catch and report, instead of
// dereferencing it.
GridStyles &stylesOf(QAbstractItemView *grid)
{
    if (!grid)
        throw ProgramError(ErrorNumber::ObjectNotSet);
    return GridStyles::Of(*grid);
}

std::shared_ptr<GridStyle> make(QAbstractItemView *grid, const char *name, const QColor &back,
                                const QColor &fore)
{
    // Add is given just the name; the colours are filled in through the pointer it returns, which
    // the caller then keeps in a member.
    auto style = stylesOf(grid).Add(QLatin1String(name));
    style->backColor = back;
    style->foreColor = fore;
    style->option = true;
    return style;
}

} // namespace

void RecordStyles::DeleteExistingStyle(ProgramState &state, const QString &styleName, QAbstractItemView *grid)
{
    try {
        GridStyles &styles = stylesOf(grid);
        // Runs from the end and stops at the first match, so at most one style goes per call: of
        // two with the same name at positions 0 and 3, the one at 3.
        for (int i = styles.Count() - 1; i >= 0; --i) {
            if (styles.Item(i).name.compare(styleName, Qt::CaseInsensitive) == 0) {
                styles.RemoveAt(i);
                return;
            }
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.DeleteExistingStyle"));
    }
}

void RecordStyles::CreateRecordStyles(ProgramState &state, QAbstractItemView *dgCards,
                                      QAbstractItemView *grdMaintenance, QAbstractItemView *grdCtParcels)
{
    try {
        const QColor white(255, 255, 255), black(0, 0, 0), yellow(255, 255, 0), red(255, 0, 0),
            grey(204, 204, 204);
        m_cardsStyleUnlinked = make(dgCards, "MraUnlinked", white, black);
        m_cardsStyleLinked = make(dgCards, "MraLinked", yellow, black);
        m_cardsStyleUnknown = make(dgCards, "MraUnknown", white, red);
        m_cardsStyleRetired = make(dgCards, "MraRetired", grey, black);
        m_cardsStyleUnknownRetired = make(dgCards, "MraUnknownRetired", grey, red);
        m_cardsStyleFabricHistory = make(dgCards, "MraFabricHistory", grey, yellow);

        const QPalette palette = QApplication::palette();
        // The name is removed first so that a repeated call does not leave a second style under
        // it. DeleteExistingStyle handles a ProgramError itself, so one raised there does not stop
        // this method.
        DeleteExistingStyle(state, QStringLiteral("MaintLocked"), grdMaintenance);
        m_maintStyleLocked = make(grdMaintenance, "MaintLocked", palette.color(QPalette::Button),
                                  palette.color(QPalette::WindowText));
        DeleteExistingStyle(state, QStringLiteral("MaintUnLocked"), grdMaintenance);
        m_maintStyleUnlocked = make(grdMaintenance, "MaintUnLocked", palette.color(QPalette::Base),
                                    palette.color(QPalette::WindowText));

        // Each row pairs a create-task member with the parcel grid member it copies, as pointers
        // to members, so that one loop can fill them. `older` is a further name to remove from the
        // grid, null where there is none.
        const struct {
            std::shared_ptr<GridStyle> RecordStyles::*member;
            const char *name;
            std::shared_ptr<GridStyle> RecordStyles::*twin;
            const char *older;
        } copies[] = {
            {&RecordStyles::m_ctStyleUnlinked, "MraUnlinked", &RecordStyles::m_cardsStyleUnlinked,
             "MRNormal"},
            {&RecordStyles::m_ctStyleLinked, "MraLinked", &RecordStyles::m_cardsStyleLinked, "Link"},
            {&RecordStyles::m_ctStyleRetired, "MraRetired", &RecordStyles::m_cardsStyleRetired, "Retired"},
            {&RecordStyles::m_ctStyleUnknown, "MraUnknown", &RecordStyles::m_cardsStyleUnknown, "Unknown"},
            {&RecordStyles::m_ctStyleUnknownRetired, "MraUnknownRetired",
             &RecordStyles::m_cardsStyleUnknownRetired, nullptr},
            {&RecordStyles::m_ctStyleFabricHistory, "MraFabricHistory",
             &RecordStyles::m_cardsStyleFabricHistory, "FabricHistory"},
        };
        for (const auto &c : copies) {
            if (c.older)
                DeleteExistingStyle(state, QLatin1String(c.older), grdCtParcels);
            DeleteExistingStyle(state, QLatin1String(c.name), grdCtParcels);
            // Set by now, since a ProgramError while making the parcel grid's styles would have
            // gone straight to the catch. For "MraLinked" the twin gives m_ctStyleLinked a yellow
            // background and black text.
            const GridStyle &twin = *(this->*c.twin);
            this->*c.member = make(grdCtParcels, c.name, twin.backColor, twin.foreColor);
            (this->*c.member)->option = twin.option;
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.CreateRecordStyles"));
    }
}
