#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Builds the statement of a parcel report from the parcel-number segments,
// the values chosen in the report builder and the old-number pattern. The
// chosen values and the pattern are bound, never put into the text.
class ReportQueryBuilder {
public:
    // One segment of the stored parcel number.
    struct Segment {
        QString name;
        int start = 0;  // position in the entered number (from 1; below 0 for none)
        int offset = 0; // added to reach the stored number
        int length = 0; // length in the stored number
        int Position() const { return start + offset; }
    };
    struct Input {
        QString reportName;                            // compared after lower-casing
        QString pin, old, status, active, table;       // configured names
        std::function<QString(const QString &)> quote; // a name quoted for the database
        QList<Segment> segments;
        QStringList chosen; // per segment; empty for "(All)"
        QString oldPattern; // the old-number box
        QString county, stateCode;
        int maxGranularity = 0;     // 1-based segment of MAXGRANULARITY
        int initialGranularity = 0; // 1-based segment of INITIALGRANULARITY
        QStringList linkedViewCaptions;
        // The comparisons of a PIN range ("at or above", "below") that hold
        // the same PINs as the chosen segments' pieces, where the database
        // compares PINs by their characters' codes; empty: the pieces.
        struct PinRange {
            QString atOrAbove, below;
        } pinRange;
    };
    struct Output {
        bool known = false;  // one of the six reports
        QString sql;         // in the base dialect
        QVariantList values; // bound in order
        QString totalSql;    // count reports: the total
        QVariantList totalValues;
        QString replaceFields;
    };

    static Output Build(const Input &in);
    // True when the old-number box asks for a filter.
    static bool OldFilterOn(const QString &pattern);

private:
    static Output counts(const Input &in, bool max);
    static Output unlinked(const Input &in);
    static Output crossReference(const Input &in, bool withLabels);
    static Output cama(const Input &in);
    static QString expression(const Input &in, const QString &form, bool positiveOnly);
    static QString header(const Input &in);
    static QString areaLine(const Input &in, int k);
    static bool chosen(const Input &in, int k) { return !in.chosen.value(k).isEmpty(); }
    // The conditions on the chosen segments from `first` on (a segment
    // without a place in the entered number skipped where `placedOnly`):
    // the chosen run from the first segment that makes a prefix of the
    // stored number as a PIN range, where the input has one; each other
    // segment as its piece, written by `piece` (%1 the PIN, %2 its position,
    // %3 its length). Their values are added in the same order; each chosen
    // segment's area line to `replaceFields` when given.
    static QStringList segmentConditions(const Input &in, int first, bool placedOnly, const QString &piece,
                                         QVariantList &values, QString *replaceFields);
};
