#pragma once

// The range document of an import or export on the vendor plug-in's page:
//
//   <ExportToVendor><Ranges><Range ID="1"><Low>100</Low><High>200</High>
//   <Type>Parcel</Type></Range></Ranges></ExportToVendor>
//
// ("ImportFromVendor" for an import), no declaration, plain text nodes.
// Write builds it; Read takes one apart for a plug-in and refuses anything
// else: a DTD or an entity, nesting deeper than the document's own, more
// than one range, text outside the leaves, or more than MaxBytes of input.

#include <QByteArray>
#include <QString>

class PlugInRangeXml {
public:
    static constexpr qsizetype MaxBytes = 64 * 1024;

    struct Range {
        // "Import" or "Export".
        QString direction;
        QString low;
        QString high;
        QString type;
    };

    // The document; the root is "ImportFromVendor" for the direction
    // "Import" and "ExportToVendor" for any other. Throws ProgramError 5
    // when a value holds a character XML cannot carry.
    static QByteArray Write(const QString &direction, const QString &low, const QString &high,
                            const QString &type);

    // The range of a document; false with why set when it is not one.
    static bool Read(const QByteArray &document, Range &range, QString &why);
};
