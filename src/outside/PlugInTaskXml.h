#pragma once

// The task document that a vendor plug-in receives for a task or an
// attribute change, built from the seven TaskCollections:
//
//   <ExportToSwap><Tasks><Task ID="57">
//     <Type>, <Genesis>, <GUID>, <Machine_UserName>, <TimeOpen>, <IsNumber>,
//     <Status>  (each one CDATA section)
//     <Transactions>
//       <Parents><Parent><Key>P|PIN</Key><Value>record</Value></Parent>...
//       <Children>/<Child>, <Pivots>/<Pivot>, <MasterCommons>/<Common>,
//       <MasterBlobsMemos>/<BlobMemo>, <Acres>/<Acre>
//   </Transactions></Task></Tasks></ExportToSwap>
//
// No declaration, no whitespace, UTF-8. Keys and values are CDATA; a value
// holding "]]>" is carried in consecutive CDATA sections, so a reader gets it
// back exactly.

#include "outside/TaskCollections.h"

#include <QByteArray>
#include <QString>

class PlugInTaskXml {
public:
    // The document. Throws ProgramError when the collections do not make
    // one: fewer than eight Task items (9), a transaction item of fewer than
    // five fields or a data item without its separator and "|" (9), or a
    // character XML cannot carry (5).
    static QByteArray Build(const TaskCollections &collections);

    // The text of an item as the document carries it: a date-time in the
    // general date form, anything else its plain text.
    static QString ItemText(const QVariant &item);

    // The task type (Task/Type) of a document the program built; empty when
    // the text is no such document.
    static QString TaskTypeOf(const QByteArray &document);
};
