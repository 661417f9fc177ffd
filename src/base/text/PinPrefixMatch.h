#pragma once

// The condition that a PIN starts with a folder's prefix, in the form the
// open database serves from its plain PIN index in PIN order, so that a
// folder's parcels come in the order its ORDER BY asks without a sort.
//
// A prefix P matches the same PINs as the range from P up to P with its last
// character raised by one wherever texts compare by their characters' codes:
// on SQLite (whose LIKE ignores the case of ASCII letters, so a prefix with a
// letter keeps LIKE there) and on PostgreSQL when the PIN column's collation
// is C, POSIX or C.UTF-8. A language collation orders texts otherwise, so
// there the prefix stays a LIKE (served by the text_pattern_ops index, then
// sorted). Where the range is taken, the prefix's characters are bounds, so
// "%", "_" and "\" are themselves.

#include <QString>

struct ProgramState;

class PinPrefixMatch {
public:
    explicit PinPrefixMatch(const ProgramState &state) : m_state(state) {}

    // The condition on `pin` (the PIN column as the statement names it).
    QString Condition(const QString &pin, const QString &prefix) const;
    // True when the condition for the prefix is a range.
    bool IsRange(const QString &prefix) const;

    // Whether a collation of the provider ("c" libc, "i" ICU, "b" built-in,
    // as PostgreSQL's catalogue writes them) and locale orders texts by their
    // characters' codes.
    static bool OrdersByCode(const QString &provider, const QString &locale);

private:
    // The parcel table's PIN column on PostgreSQL, asked of the catalogue
    // once per connection.
    bool pinOrdersByCode() const;

    const ProgramState &m_state;
};
