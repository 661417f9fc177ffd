/*
 * Works out which PIN segment comes next under the selected folder, asks for its value and hangs a
 * new node in the tree. The click handler runs NewLevel, the dialog, the length check, NewKey, the
 * duplicate check and NewCaption in that order, and touches the tree only through the Tree struct.
 * TreeOf fills that struct from the real CardTree, so the handler itself needs no widget tree.
 */
#include "parcels/CreateFolderCommand.h"

#include "parcels/CardTree.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "parcels/frmNewFolder.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <QLineEdit>
#include <QTreeWidgetItem>

#include <memory>

namespace {

// The root's key carries no level letter, so NewLevel and NewKey both test for it before they
// treat a key as letter plus prefix.
const QString kRootKey = QStringLiteral("~root");

} // namespace

CreateFolderCommand::Level CreateFolderCommand::NewLevel(const PinGlyph &format, const QString &selectedKey,
                                                         const QString &initialGranularity)
{
    Level level;
    if (selectedKey == kRootKey)
        level.letter = initialGranularity.left(1);
    else if (!selectedKey.isEmpty())
        level.letter = QChar(selectedKey.left(1).toUpper().at(0).unicode() + 1);
    level.index = format.FieldIndex(level.letter);
    format.Fields().Item(level.index); // a letter of no segment fails here
    return level;
}

// A key is the level letter and the whole PIN prefix. Value "01" under the root at level "A" gives
// "A01"; value "02" under that folder, with tree PIN "01", gives "B0102".
QString CreateFolderCommand::NewKey(const Level &level, const QString &selectedKey,
                                    const QString &selectedTreePin, const QString &value)
{
    return selectedKey == kRootKey ? level.letter + value : level.letter + selectedTreePin + value;
}

QString CreateFolderCommand::NewCaption(const GlyphField &field, const QString &value)
{
    if (!field.CaptionLetter().isEmpty() && field.CaptionLetter() == field.Letter().left(1))
        return field.Name() + value;
    return field.Name() + QLatin1Char(' ') + value;
}

void CreateFolderCommand::mnuCreateFolder_Click(ProgramState &state, const Tree &tree, QWidget *owner)
{
    // Declared outside the try so that the dialog still exists while the catch block reports an
    // error.
    std::unique_ptr<frmNewFolder> dialog;
    try {
        if (!state.pinGlyphs)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        const PinGlyph &format = state.pinGlyphs->Item(QStringLiteral("Database"));
        const Level level = NewLevel(format, tree.selectedKey, state.initialGranularity);
        const GlyphField &field = format.Fields().Item(level.index);
        const QStringList masks = format.FieldMasks();

        dialog = std::make_unique<frmNewFolder>(state, owner);
        dialog->setWindowTitle(QStringLiteral("Create New ") + field.Name());
        dialog->SetBlurb(QStringLiteral("What would you like to \rname your new ") + field.Name() +
                         QStringLiteral("?"));
        // Field indexes count from 1 and the mask list from 0. Beyond the list, value() gives an
        // empty mask, which lets any text in.
        dialog->txtFolder()->setInputMask(masks.value(level.index - 1));
        dialog->myType = field.Name();

        const QString value = dialog->GetAnswer();
        // The segments of a PIN are found by position, so a value of another length would shift
        // whatever follows it in the key.
        if (value.length() != field.Length()) {
            modMessaging::ShowInfo(state, QStringLiteral("The input value for the new ") + field.Name() +
                                              QStringLiteral(" folder has to be ") +
                                              QString::number(field.Length()) + QStringLiteral("."));
            return;
        }
        const QString key = NewKey(level, tree.selectedKey, tree.selectedTreePin, value);
        // Both callbacks may be left unset; calling an empty std::function would throw. Without
        // hasKey no duplicate is looked for.
        if (tree.hasKey && tree.hasKey(key)) {
            modMessaging::ShowInfo(state, QStringLiteral("This ") + field.Name() +
                                              QStringLiteral(" folder already exists."));
            return;
        }
        if (tree.addUnderSelected)
            tree.addUnderSelected(key, NewCaption(field, value), QStringLiteral("closed"));
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(state, e, QStringLiteral("frmMenus.mnuCreateFolder_Click"),
                              {.form = ErrorBoundary::Form::Short});
    }
}

// The key and the PIN are taken now, while the callbacks hold the tree by reference and the
// selected node by pointer. Use the result at once, while both still exist.
CreateFolderCommand::Tree CreateFolderCommand::TreeOf(CardTree &cardTree)
{
    Tree tree;
    QTreeWidgetItem *selected = cardTree.SelectedNode();
    tree.selectedKey = CardTree::KeyOf(selected);
    tree.selectedTreePin = cardTree.GetSelectedTreePin();
    tree.hasKey = [&cardTree](const QString &key) { return cardTree.Node(key) != nullptr; };
    tree.addUnderSelected = [selected](const QString &key, const QString &caption, const QString &image) {
        if (!selected)
            return;
        // Made without a parent; addChild at the end hands the node to the selected folder, which
        // then deletes it.
        auto *node = new QTreeWidgetItem;
        node->setText(0, caption);
        node->setData(0, CardTree::KeyRole, key);
        CardTree::SetImage(node, image);
        selected->addChild(node);
    };
    return tree;
}

void CreateFolderCommand::mnuCreateFolder_Click(ProgramState &state, CardTree &tree, QWidget *owner)
{
    mnuCreateFolder_Click(state, TreeOf(tree), owner);
}
