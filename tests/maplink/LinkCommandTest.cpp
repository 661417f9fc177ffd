// The link queue and the point classes without a listener: what the Link
// command queues for a selection, which class each parcel is sent with, and
// how replies move the queue.

#include "LinkCommandFixture.h"

#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "maplink/LinkCommand.h"
#include "maplink/LinkQueue.h"
#include "maplink/PointClassChoice.h"
#include "maplink/frmSelectPointClass.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

// Each test sets grid rows and model state, calls the command or a point class directly, and
// compares queue entries, messages and captions as exact strings. The command's send callback
// appends to a list, so a reply from the map is imitated by calling LinkParcelRecordRemove and
// then LinkParcelRecord(false). Answers to dialogs and questions are planned on the prompter
// before the call that raises them. An expected single-parcel entry reads word, parcel id, class
// kind, class code: LINK|3|0|13 is parcel 3 with non-centroid class 13, and -1|-1 stands for no
// class.
class LinkQueueCommand : public LinkCommandFixture {
protected:
    // Answers the point-class dialog with the class of that name (empty:
    // Cancel) and records its captions.
    void answerClassDialog(const QString &name)
    {
        // The name is captured by copy because the lambda runs later, when the command opens the
        // dialog, and the reference argument may be gone by then.
        prompter.planDialog([this, name](QDialog *d) {
            // The cast is unchecked, so this plan fits only where the next dialog is the point
            // class one.
            auto *dialog = static_cast<frmSelectPointClass *>(d);
            dialogCaptions << dialog->windowTitle()
                           << dialog->findChild<QGroupBox *>("fraClassCode")->title();
            if (name.isEmpty()) {
                dialog->cmdCancel()->click();
                return int(QDialog::Rejected);
            }
            // The class has to be set before the click: OK is disabled while nothing is chosen,
            // and click() does nothing on a disabled button.
            dialog->cboPointClassType()->setCurrentText(name);
            dialog->cmdOK()->click();
            return int(QDialog::Accepted);
        });
    }

    // Declared ahead of command, so it is constructed first and destroyed last; the callback held
    // by command appends to it.
    QStringList sent;
    QStringList dialogCaptions;
    LinkCommand command{state, window, window.news, [this](const QString &m) { sent << m; }};
};

} // namespace

// The reply is compared with the whole field after the first bar, and one match is removed,
// searching from the end: "5" takes out LINK|5|-1|-1 and leaves LINK|5|1|7. "7" matches neither
// the class code 7 nor the bulk entry "7,8", and " 6" is not trimmed to fit.
TEST(LinkQueue, RemovesTheLastEntryWhoseSecondFieldIsTheReplysParameters)
{
    struct Case {
        QString reply;
        QStringList left;
    };
    const QStringList entries{"LINK|5|1|7", "LINK|6|1|7", "LINKCONDOUNITS|7,8", "LINK|5|-1|-1"};
    const QList<Case> cases{
        {"5", {"LINK|5|1|7", "LINK|6|1|7", "LINKCONDOUNITS|7,8"}},
        {"7,8", {"LINK|5|1|7", "LINK|6|1|7", "LINK|5|-1|-1"}},
        {"7", entries},
        {" 6", entries},
        {"", entries},
        {"   ", entries},
        {"99", entries},
        {"LINK", entries},
    };
    for (const Case &c : cases) {
        // Remove changes the queue, so each case starts from a fresh one holding all four entries.
        LinkQueue queue;
        for (const QString &e : entries)
            queue.Append(e);
        queue.Remove(c.reply);
        EXPECT_EQ(queue.Entries(), c.left) << "reply \"" << c.reply.toStdString() << '"';
    }
    LinkQueue empty;
    empty.Remove("5");
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(PointClassChoice, CommonAreasNeedACentroidClassAndUnitsANonCentroidOne)
{
    // Type 1 is a common area, 2 a unit and 3 a standard parcel; kind 1 is centroid, 0
    // non-centroid and -1 none. A mismatch needs a known kind, so type 1 with kind 0 asks for
    // another class while type 1 with kind -1 does not.
    struct Case {
        long type, kind;
        bool other;
    };
    for (const Case &c : QList<Case>{{1, 0, true},
                                     {1, 1, false},
                                     {2, 1, true},
                                     {2, 0, false},
                                     {3, 0, false},
                                     {3, 1, false},
                                     {1, -1, false},
                                     {2, -1, false},
                                     {0, 1, false}})
        EXPECT_EQ(PointClassChoice::NeedsOtherKind(c.type, c.kind), c.other) << c.type << " " << c.kind;
}

// The prefix before the colon decides the kind, whatever its case, and is cut from the offered
// name. The preselected value is an index into the offered classes, not the full list: Garage is
// entry 2 of the list but 1 of the offer. Kind -1 is treated like 0 and gets the centroid classes.
TEST(PointClassChoice, OffersTheEntriesOfTheOtherKindWithTheDefaultPreselected)
{
    PointClassTypes list;
    list.AddItem("Centroid: Building", 7);
    list.AddItem("NonCentroid: Unit", 12);
    list.AddItem("NONCENTROID: Garage", 13);
    list.AddItem("Centroid: Lot", 8);
    struct Case {
        long kind;
        QString typeText;
        QStringList names;
        int preselected;
    };
    for (const Case &c : QList<Case>{{1, "NonCentroid", {"Unit", "Garage"}, 1},
                                     {0, "Centroid", {"Building", "Lot"}, 1},
                                     {-1, "Centroid", {"Building", "Lot"}, 1}}) {
        const auto offer = PointClassChoice::OtherKindClasses(list, c.kind, "Lot", "Garage");
        QStringList names;
        for (const auto &item : offer.classes)
            names << item.text;
        EXPECT_EQ(offer.typeText, c.typeText);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(offer.preselected, c.preselected);
    }
    // No default that matches exactly: nothing is preselected.
    EXPECT_EQ(PointClassChoice::OtherKindClasses(list, 1, "Lot", "garage").preselected, -1);
    // With no class of the other kind in the list, even the type text stays empty, which tells a
    // caller that there is nothing to ask.
    PointClassTypes centroidsOnly;
    centroidsOnly.AddItem("Centroid: Building", 7);
    const auto none = PointClassChoice::OtherKindClasses(centroidsOnly, 1, "", "");
    EXPECT_TRUE(none.typeText.isEmpty());
    EXPECT_TRUE(none.classes.isEmpty());
}

TEST(PointClassTypes, AnEntryWhoseNameHoldsTheSeparatorSetsTheCodeButNoKind)
{
    LinkingModel points;
    points.setModel(1);
    PointClassTypes list;
    list.AddItem("Centroid: Lot: North", 9);
    list.AddItem("centroid: Lot", 8);
    // Starting at 5, a value Select never yields here, shows that it writes both results, -1
    // included.
    long kind = 5, code = 5;
    list.Select(0, points, kind, code);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(code, 9);
    list.Select(1, points, kind, code);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(code, 8);
    // Model 2 lacks the point bit, so the same entry that gave 1 and 8 above now gives -1 for
    // both.
    LinkingModel polygons;
    polygons.setModel(2);
    list.Select(1, polygons, kind, code);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(code, -1);
}

TEST(frmSelectPointClass, OkIsEnabledOnlyWhileAClassIsChosen)
{
    frmSelectPointClass dialog;
    dialog.SetPointType("NonCentroid");
    EXPECT_EQ(dialog.windowTitle(), "Select NonCentroid Class Type");
    EXPECT_EQ(dialog.findChild<QGroupBox *>("fraClassCode")->title(), "Select NonCentroid Class Type:");
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    // A QComboBox by itself makes the first item added to an empty list current; the dialog must
    // still show nothing chosen, or OK would be enabled without a decision.
    dialog.AddClass("Unit", 12);
    dialog.AddClass("Garage", 13);
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    // The result is 2 until OK is clicked and 1 afterwards, so a dialog closed any other way does
    // not count as confirmed.
    EXPECT_EQ(dialog.Result(), 2);
    dialog.cboPointClassType()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.cmdOK()->isEnabled());
    dialog.cboPointClassType()->setCurrentIndex(-1);
    EXPECT_FALSE(dialog.cmdOK()->isEnabled());
    dialog.SelectClass(1);
    dialog.cmdOK()->click();
    EXPECT_EQ(dialog.Result(), 1);
    long code = -1;
    EXPECT_TRUE(dialog.SelectedCode(code));
    EXPECT_EQ(code, 13);
}

TEST_F(LinkQueueCommand, QueuesActiveUnlinkedStandardParcelsInPinOrderAndSendsTheFirst)
{
    // Sorting by PIN gives ids 2, 3, 1, 5. Id 4 has the lowest PIN but is inactive, so it is left
    // out; id 3 has no parcel type and counts as standard; status H counts as unlinked.
    setGrid({{1, "0104-003", 3, ""},
             {2, "0104-001", 3, ""},
             {3, "0104-002", QVariant(), ""},
             {4, "0104-000", 3, "", "N"},
             {5, "0104-004", 3, "H"}},
            {0, 1, 2, 3, 4});
    command.LinkParcelRecord(true);
    EXPECT_EQ(command.Queue().Entries(),
              (QStringList{"LINK|2|1|7", "LINK|3|1|7", "LINK|1|1|7", "LINK|5|1|7"}));
    EXPECT_EQ(sent, QStringList{"LINK|2|1|7"});
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Each reply takes its entry out and sends the first one left; a reply
    // that matches nothing sends the same entry again.
    command.LinkParcelRecordRemove("99");
    command.LinkParcelRecord(false);
    command.LinkParcelRecordRemove("2");
    command.LinkParcelRecord(false);
    EXPECT_EQ(sent, (QStringList{"LINK|2|1|7", "LINK|2|1|7", "LINK|3|1|7"}));
    for (const char *id : {"3", "1", "5"}) {
        command.LinkParcelRecordRemove(id);
        command.LinkParcelRecord(false);
    }
    EXPECT_TRUE(command.Queue().IsEmpty());
    // A single refresh for the whole run: it comes when the queue has run empty, not after each
    // reply.
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
}

TEST_F(LinkQueueCommand, AlreadyLinkedParcelsAreQueuedAgainOnlyWhenTheUserSaysSo)
{
    struct Case {
        QList<bool> answers;
        QStringList queued;
    };
    // Status B counts as linked just like L, so No leaves parcel 2 alone. The second case also
    // shows that a new Link replaces the entries left by the first.
    const QList<Case> cases{{{false}, {"LINK|2|1|7"}}, {{true}, {"LINK|1|1|7", "LINK|2|1|7", "LINK|3|1|7"}}};
    for (const Case &c : cases) {
        prompter.clear();
        for (bool yes : c.answers)
            prompter.planYesNo(yes);
        setGrid({{1, "A", 3, "L"}, {2, "B", 3, ""}, {3, "C", 3, "B"}}, {0, 1, 2});
        command.LinkParcelRecord(true);
        EXPECT_EQ(command.Queue().Entries(), c.queued);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].caption, "Link Parcels");
        EXPECT_EQ(prompter.shown()[0].text, "Some or all of the selected parcels are already linked.\r\n"
                                            "Do you wish to add another location for these parcels?");
    }
    // All linked and No: nothing is sent; the command ends reading the grid
    // as the register holds it.
    sent.clear();
    window.calls.clear();
    // Three entries are still queued from the Yes case. They must be discarded here, or the first
    // of them would be sent.
    setGrid({{1, "A", 3, "L"}}, {0});
    command.LinkParcelRecord(true);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
}

TEST_F(LinkQueueCommand, WithoutASelectionNothingIsSentAndTheQueueStays)
{
    setGrid({{1, "A", 3, ""}}, {0});
    command.LinkParcelRecord(true);
    // An empty selection returns before the queue is touched, unlike a selection with nothing to
    // link, so a run already under way keeps its place.
    setGrid({{1, "A", 3, ""}}, {});
    command.LinkParcelRecord(true);
    EXPECT_EQ(command.Queue().Entries(), QStringList{"LINK|1|1|7"});
    EXPECT_EQ(sent, QStringList{"LINK|1|1|7"});
}

TEST_F(LinkQueueCommand, CondominiumParcelsGoFirstWithTheClassOfTheirKind)
{
    struct Case {
        QString name;
        bool linkCondoUnits;
        QString stateCode;
        QString dialogAnswer; // empty: Cancel
        QStringList queued;
    };
    // The current class is centroid 7, which suits the common area but not the unit. The unit
    // takes the picked class, and after Cancel it is still queued, with -1|-1. State code NM
    // changes the word to GEOLINK and nothing else.
    const QList<Case> cases{
        {"condominium linking off", false, "", "Garage", {"LINK|1|1|7"}},
        {"unit with the picked class", true, "", "Garage", {"LINK|3|0|13", "LINK|2|1|7", "LINK|1|1|7"}},
        {"dialog cancelled", true, "", "", {"LINK|3|-1|-1", "LINK|2|1|7", "LINK|1|1|7"}},
        {"NM", true, "NM", "Unit", {"GEOLINK|3|0|12", "GEOLINK|2|1|7", "GEOLINK|1|1|7"}},
    };
    for (const Case &c : cases) {
        state.condoLinkingModel->setLinkCondoUnits(c.linkCondoUnits);
        state.stateCode = c.stateCode;
        // Unit is preselected, so the cases answering Garage show that the clerk's pick wins over
        // the default.
        state.defaultNonCentroidType = "Unit";
        dialogCaptions.clear();
        answerClassDialog(c.dialogAnswer);
        // A standard parcel, a unit and a common area, selected in that order.
        setGrid({{1, "A", 3, ""}, {3, "C", 2, ""}, {2, "B", 1, ""}}, {0, 1, 2});
        command.LinkParcelRecord(true);
        EXPECT_EQ(command.Queue().Entries(), c.queued) << c.name.toStdString();
        // The dialog is asked once, for the unit, whether or not condominium
        // parcels are linked.
        EXPECT_EQ(dialogCaptions,
                  (QStringList{"Select NonCentroid Class Type", "Select NonCentroid Class Type:"}))
            << c.name.toStdString();
    }
}

// The mirror case: the current class is non-centroid 12, so the unit keeps 0|12 and the common
// area takes Lot, 1|8. The condominium entries follow the order of the rows, here common area
// first and in the test above unit first.
TEST_F(LinkQueueCommand, ACommonAreaUnderANonCentroidClassAsksForACentroidClass)
{
    state.condoLinkingModel->setLinkCondoUnits(true);
    state.pointClassKind = 0;
    state.pointClassCode = 12;
    state.defaultCentroidType = "Lot";
    QStringList offered;
    // Capturing by reference works because the dialog runs inside LinkParcelRecord below, while
    // offered still exists.
    prompter.planDialog([&](QDialog *d) {
        auto *dialog = static_cast<frmSelectPointClass *>(d);
        for (int i = 0; i < dialog->cboPointClassType()->count(); ++i)
            offered << dialog->cboPointClassType()->itemText(i);
        EXPECT_EQ(dialog->cboPointClassType()->currentText(), "Lot");
        dialog->cmdOK()->click();
        return int(QDialog::Accepted);
    });
    setGrid({{2, "B", 1, ""}, {3, "C", 2, ""}}, {0, 1});
    command.LinkParcelRecord(true);
    EXPECT_EQ(offered, (QStringList{"Building", "Lot"}));
    EXPECT_EQ(command.Queue().Entries(), (QStringList{"LINK|2|1|8", "LINK|3|0|12"}));
}

TEST_F(LinkQueueCommand, WithoutThePointBitNoClassIsAskedFor)
{
    state.linkingModel->setModel(2);
    state.condoLinkingModel->setLinkCondoUnits(true);
    state.pointClassKind = -1;
    state.pointClassCode = -1;
    setGrid({{3, "C", 2, ""}}, {0});
    command.LinkParcelRecord(true);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(command.Queue().Entries(), QStringList{"LINK|3|-1|-1"});
}

TEST_F(LinkQueueCommand, AMapParcelTypeIsRequiredWhenItsFieldHasADomain)
{
    // The pointer is kept because the domain value added later through it must reach the
    // definition the command reads from state.
    auto field = std::make_shared<FieldDefinition>();
    field->setColumnName("ESRIPARCELTYPE");
    field->setCaption("Map Parcel Type");
    state.parcelFields = std::make_shared<FieldDefinitions>();
    state.parcelFields->Add(field);
    const QList<GridRow> grid{{1, "A", 3, ""}, {2, "B", 3, "L", "Y", QVariant(), QVariant()}};

    // Without domain values the type is not looked at.
    setGrid(grid, {0, 1});
    command.LinkParcelRecord(true);
    EXPECT_EQ(command.Queue().Entries(), QStringList{"LINK|1|1|7"});
    // Row 2 is linked, so the question about linked parcels can come up as well; the filter looks
    // at messages alone.
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{});

    // With them every selected row needs a number, linked ones too.
    field->DomainValues().Add("7", "Lot");
    sent.clear();
    prompter.clear();
    command.LinkParcelRecord(true);
    // The refusal also empties the queue, which still held LINK|1|1|7 from the first call.
    EXPECT_TRUE(command.Queue().IsEmpty());
    EXPECT_TRUE(sent.isEmpty());
    // This is the sole text shown, so the type is checked before the question about linked parcels
    // is asked.
    EXPECT_EQ(prompter.texts(),
              QStringList{"One or more selected parcels requires their Esri parcel type value set "
                          "for the column, Map Parcel Type."});
    // Only a point model leaves the type alone.
    state.linkingModel->setModel(1);
    prompter.clear();
    command.LinkParcelRecord(true);
    EXPECT_EQ(sent, QStringList{"LINK|1|1|7"});
}
