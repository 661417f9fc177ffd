// Creating an empty folder from the folder tree's menu: the level and key of
// the new folder, its caption, and the masked input's length and character
// rules, driven through the dialog's objectNames.

#include "CardFixture.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "parcels/CreateFolderCommand.h"
#include "parcels/frmNewFolder.h"
#include "parcels/CardFolderKey.h"
#include "base/state/ProgramState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct AddedNode {
    QString key, caption, image;
};

class CreateFolderTest : public ::testing::Test, protected BareProgramState {
protected:
    void SetUp() override
    {
        state.pinGlyphs = std::make_shared<PinGlyphs>();
        // The four segments take the letters A to D in order, and the dashes between them take
        // none: Range is B, Section C and Block D. The expected keys below rest on this.
        state.pinGlyphs->Add("Database", "Database")
            .DeSerialize("Township=99~-~Range=99A;joined~-~Section=99~Block=999", "~");
        state.initialGranularity = "A";
        // This maximum does not bound the command: under a Section folder a Block of level D is
        // still created. Only the end of the format stops it, as the last test of this fixture
        // shows.
        state.maxGranularity = "C";
    }

    // The selected key gives the level and the tree PIN gives the prefix of the new key, so a test
    // has to pass two values that belong together, such as "B01-12N" and "01-12N". The callbacks
    // hold the fixture and not copies of its lists.
    CreateFolderCommand::Tree tree(const QString &selectedKey, const QString &treePin)
    {
        CreateFolderCommand::Tree t;
        t.selectedKey = selectedKey;
        t.selectedTreePin = treePin;
        t.hasKey = [this](const QString &key) { return existing.contains(key); };
        t.addUnderSelected = [this](const QString &key, const QString &caption, const QString &image) {
            added.push_back({key, caption, image});
        };
        return t;
    }

    // Plans the dialog: types the keys into txtFolder and ends with Enter.
    // The blurb comes back as the lines the label shows.
    void planEntry(const QString &keys, QString *caption = nullptr, QStringList *blurb = nullptr)
    {
        // The steps run later, inside the command, so the keys are captured by value. The caption
        // and blurb pointers are copied as pointers, and their targets must live until the command
        // returns.
        prompter.planDialog([=](QDialog *d) {
            d->show();
            if (caption)
                *caption = d->windowTitle();
            if (blurb) {
                const QLabel *label = d->findChild<QLabel *>("lblBlurb");
                *blurb = label->text().split('\n');
                // A label that ran its lines together would still give the right text, so the
                // height is checked as well: two lines need at least twice the font's height.
                const int lineHeight = label->fontMetrics().height();
                EXPECT_GE(label->sizeHint().height(), blurb->size() * lineHeight) << "each line drawn apart";
            }
            auto *input = d->findChild<QLineEdit *>("txtFolder");
            QTest::keyClicks(input, keys);
            QTest::keyClick(input, Qt::Key_Return);
            return int(QDialog::Accepted);
        });
    }

    QStringList existing;
    std::vector<AddedNode> added;
};

TEST_F(CreateFolderTest, UnderTheRootTheFolderIsOfTheFirstLevel)
{
    // With B as the initial level the root's children are Ranges, so the new folder skips
    // Township. Its key is the letter B, an empty prefix and the typed text in upper case.
    state.initialGranularity = "B";
    QString caption;
    QStringList blurb;
    planEntry("12n", &caption, &blurb);
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("~root", ""));
    EXPECT_EQ(caption, "Create New Range");
    EXPECT_EQ(blurb, QStringList({"What would you like to ", "name your new Range?"}));
    ASSERT_EQ(added.size(), 1u) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(added[0].key, "B12N");
    EXPECT_EQ(added[0].caption, "Range12N") << "a joined segment's caption has no blank";
    EXPECT_EQ(added[0].image, "closed");
}

TEST_F(CreateFolderTest, UnderALevelFolderTheFolderIsOfTheNextLevel)
{
    planEntry("05");
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("B01-12N", "01-12N"));
    ASSERT_EQ(added.size(), 1u) << prompter.texts().join("\n").toStdString();
    // The key is the new level's letter, the selected folder's PIN and the typed text, set side by
    // side: C, 01-12N and 05. The format's dash before Section is not put in.
    EXPECT_EQ(added[0].key, "C01-12N05");
    EXPECT_EQ(added[0].caption, "Section 05");
    EXPECT_TRUE(prompter.shown().size() == 1) << "only the dialog itself";
}

TEST_F(CreateFolderTest, ClosingWithoutCreateAddsNothing)
{
    prompter.planDialog([](QDialog *d) {
        QTest::keyClicks(d->findChild<QLineEdit *>("txtFolder"), "05");
        // The entry 05 is complete, yet a rejected dialog counts as no entry: nothing is added,
        // and the message names the Section's length, 2.
        d->reject();
        return int(QDialog::Rejected);
    });
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("B01-12N", "01-12N"));
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList({"The input value for the new Section folder has to be 2."}));
}

TEST_F(CreateFolderTest, AnIncompleteEntryIsRefusedAndTheDialogStaysOpen)
{
    prompter.planDialog([this](QDialog *d) {
        d->show();
        auto *input = d->findChild<QLineEdit *>("txtFolder");
        QTest::keyClicks(input, "7");
        // The messages are checked while the dialog is still open, because the refusal comes from
        // the Create button and not from the command after the dialog has closed.
        QTest::mouseClick(d->findChild<QPushButton *>("cmdCreate"), Qt::LeftButton);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
                  QStringList({"Your new Block needs to be 3 characters long"}));
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message).size(), 2) << "Enter presses Create";
        // The refused 7 is still in the field, so typing 12 completes it to 712 and the next Enter
        // closes the dialog.
        QTest::keyClicks(input, "12");
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        return int(QDialog::Accepted);
    });
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("C01-12N05", "01-12N05"));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].key, "D01-12N05712");
    EXPECT_EQ(added[0].caption, "Block 712");
}

TEST_F(CreateFolderTest, TheMaskTakesOnlyTheSegmentsCharacters)
{
    struct Case {
        const char *selectedKey;
        const char *typed;
        const char *text;
        bool complete;
    };
    // In the first case the second digit's place stays blank. A masked QLineEdit leaves blanks out
    // of its text, so "1A" looks whole while the input is not acceptable. In "x5" the letter has
    // no place to go and is dropped.
    const Case cases[] = {
        {"A01", "1a", "1A", false},    // Range: a digit, a digit, a letter; the letter skips to its place
        {"A01", "12n", "12N", true},   // letters are upper-cased
        {"A01", "12N9", "12N", true},  // nothing past the mask's length
        {"B01-12N", "x5", "5", false}, // Section: digits only
        {"B01-12N", "056", "05", true},
    };
    for (const Case &c : cases) {
        frmNewFolder dialog(state);
        // The dialog is used here without the command, so the test looks up the level and sets the
        // mask itself. The level's index counts from one and the mask list from zero.
        const CreateFolderCommand::Level level = CreateFolderCommand::NewLevel(
            state.pinGlyphs->Item("Database"), c.selectedKey, state.initialGranularity);
        dialog.txtFolder()->setInputMask(
            state.pinGlyphs->Item("Database").FieldMasks().value(level.index - 1));
        dialog.show();
        QTest::keyClicks(dialog.txtFolder(), c.typed);
        EXPECT_EQ(dialog.txtFolder()->text(), c.text) << c.typed;
        EXPECT_EQ(dialog.txtFolder()->hasAcceptableInput(), c.complete) << c.typed;
    }
}

TEST_F(CreateFolderTest, AFolderThatExistsIsNotAddedAgain)
{
    existing << "C01-12N05";
    planEntry("05");
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("B01-12N", "01-12N"));
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList({"This Section folder already exists."}));
}

TEST_F(CreateFolderTest, ALevelBeyondTheFormatIsReportedAsAnError)
{
    // Block is the last segment, so a Block folder has no next level. No dialog is planned because
    // the error comes before one would open, and it is reported to the clerk instead of leaving
    // the command as an exception.
    CreateFolderCommand::mnuCreateFolder_Click(state, tree("D01-12N05123", "01-12N05123"));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Dialog).isEmpty());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport),
              QStringList({"Error: 9 Subscript out of range occurred in Marrowby Administrator 4.2 "
                           "frmMenus.mnuCreateFolder_Click."}));
}

// The command on the main window's folder tree over the sample project.
TEST(CreateFolderOnTheTree, AddsAnEmptyFolderThatLastsUntilItsParentIsReadAgain)
{
    CardFixture f;
    ASSERT_TRUE(f.Ready()) << qPrintable(f.Problem());
    f.tree->InitCardTree();
    // The keys are captured by value because the planned steps outlive this call and run only when
    // the command opens its dialog.
    auto enter = [&f](const QString &keys) {
        f.prompter.planDialog([keys](QDialog *d) {
            d->show();
            QTest::keyClicks(d->findChild<QLineEdit *>("txtFolder"), keys);
            QTest::keyClick(d->findChild<QLineEdit *>("txtFolder"), Qt::Key_Return);
            return int(QDialog::Accepted);
        });
    };

    // Under the root: a Township, after Unknown and Map Selection.
    QTreeWidgetItem *root = f.tree->Node(CardFolderKey::Root);
    // The command takes the parent from the tree's current item, so the selection has to be made
    // before the call.
    f.trvCard->setCurrentItem(root);
    enter("07");
    CreateFolderCommand::mnuCreateFolder_Click(f.state, *f.tree);
    QTreeWidgetItem *township = f.tree->Node("A07");
    ASSERT_NE(township, nullptr) << f.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(township->parent(), root);
    EXPECT_EQ(root->indexOfChild(township), root->childCount() - 1);
    EXPECT_EQ(township->text(0), "Township 07");
    EXPECT_EQ(CardTree::ImageOf(township), "closed");
    EXPECT_EQ(township->childCount(), 0);
    EXPECT_EQ(f.tree->SelectedNode(), root) << "the new folder is neither opened nor selected";

    // Under a Section: a Block whose key carries the Section's PIN prefix.
    QTreeWidgetItem *section = f.Open({"A01", "B0104"});
    ASSERT_NE(section, nullptr);
    enter("777");
    CreateFolderCommand::mnuCreateFolder_Click(f.state, *f.tree);
    // The sample's format has no Range, so Block is level C here: C, the Section's 0104 and the
    // typed 777.
    QTreeWidgetItem *block = f.tree->Node("C0104777");
    ASSERT_NE(block, nullptr) << f.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(block->parent(), section);
    EXPECT_EQ(block->text(0), "Block 777");

    // A Block the tree holds already is not added again.
    const int blocks = section->childCount();
    enter("001");
    CreateFolderCommand::mnuCreateFolder_Click(f.state, *f.tree);
    EXPECT_EQ(section->childCount(), blocks);
    // The list holds this one message, which also shows that the two earlier folders were created
    // without any.
    EXPECT_EQ(f.prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList({"This Block folder already exists."}));

    // Nothing was written: reading the Section again drops the empty Block.
    section->setExpanded(false);
    // Expanding starts the new reading, and Qt does nothing for an item that is already expanded,
    // so the collapse before it is needed.
    section->setExpanded(true);
    EXPECT_EQ(f.tree->Node("C0104777"), nullptr);
    EXPECT_NE(f.tree->Node("C0104001"), nullptr);
}

} // namespace
