#pragma once

// The folder tree's "Create ... Folder" command: asks for the value of the
// next PIN segment under the selected folder (frmNewFolder) and adds an empty
// folder for it to the tree. Nothing is written to the database: the folder
// lasts until its parent is next loaded from the parcel table.

#include <QString>

#include <functional>

class CardTree;
class GlyphField;
class PinGlyph;
class QWidget;
struct ProgramState;

class CreateFolderCommand {
public:
    // What the command needs of the folder tree.
    struct Tree {
        QString selectedKey;     // the key of the selected folder ("~root" or a level folder)
        QString selectedTreePin; // GetSelectedTreePin: the selected folder's PIN prefix
        std::function<bool(const QString &key)> hasKey;
        // Adds a node as the last child of the selected folder.
        std::function<void(const QString &key, const QString &caption, const QString &image)>
            addUnderSelected;
    };

    // The level of the folder to be made under the selected one.
    struct Level {
        QString letter;
        int index = 0; // of the segment in the PIN format
    };

    // mnuCreateFolder_Click of the tree's pop-up menu. Shows its own messages.
    static void mnuCreateFolder_Click(ProgramState &state, const Tree &tree, QWidget *owner = nullptr);
    // The same on the main window's folder tree: works on its selected
    // folder and adds the new folder there (image "closed", no placeholder,
    // neither opened nor selected). owner is the dialog's owner.
    static void mnuCreateFolder_Click(ProgramState &state, CardTree &tree, QWidget *owner = nullptr);
    // What the command needs of the main window's folder tree.
    static Tree TreeOf(CardTree &tree);

    // The new folder's level: the first letter of the first folder level under
    // the root, else the letter after the selected folder's.
    static Level NewLevel(const PinGlyph &format, const QString &selectedKey,
                          const QString &initialGranularity);
    static QString NewKey(const Level &level, const QString &selectedKey, const QString &selectedTreePin,
                          const QString &value);
    static QString NewCaption(const GlyphField &field, const QString &value);
};
