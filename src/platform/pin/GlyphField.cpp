/*
 * Builds one segment from its format text, then checks and counts values of that segment. Parse
 * applies the options one after the other and calls finish last, because the default bounds, the
 * default stored length and the range checks need the options already read. The value methods find
 * each character's alphabet through the pattern character at the same index. Malformed text ends
 * in a ProgramError thrown by fail.
 */
#include "platform/pin/GlyphField.h"

#include <QStringList>

#include "platform/system/ProgramError.h"

namespace {

// The order within these strings is the counting order. It agrees with the character codes, which
// lets plain string comparison decide ranges; reordering an alphabet would break InRange and
// NextValue.
const QString kDigits = QStringLiteral("0123456789");
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Must stay below the two strings it joins, since statics of one file are initialised in the order
// of their definition.
const QString kDigitsAndLetters = kDigits + kLetters;

const QString &alphabetOf(QChar patternChar)
{
    if (patternChar == u'9')
        return kDigits;
    if (patternChar == u'A')
        return kLetters;
    // Reached for N, as Parse refuses pattern characters other than 9, A and N.
    return kDigitsAndLetters;
}

[[noreturn]] void fail(const QString &text)
{
    throw ProgramError(ErrorNumber::InvalidProcedureCall, text);
}

int parseWhole(const QString &key, const QString &value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("The PIN format option %1 needs a whole number, not \"%2\".").arg(key, value));
    return n;
}

} // namespace

GlyphField GlyphField::Parse(const QString &item, const QString &letter, int startPosition)
{
    const QStringList parts = item.split(u';');
    const QString head = parts.first();
    const qsizetype eq = head.indexOf(u'=');
    GlyphField field;
    field.m_letter = letter;
    field.m_startPosition = startPosition;
    // Without an equals sign eq is -1, so both left(-1) and mid(0) give the whole head. The eq
    // test below is what catches this.
    field.m_name = head.left(eq);
    field.m_pattern = head.mid(eq + 1);
    if (eq < 0 || field.m_name.isEmpty())
        fail(QStringLiteral("The PIN format segment \"%1\" has no name.").arg(item));
    if (field.m_pattern.isEmpty())
        fail(QStringLiteral("The PIN format segment %1 has no pattern.").arg(field.m_name));
    for (QChar c : field.m_pattern) {
        if (c != u'9' && c != u'A' && c != u'N')
            fail(QStringLiteral("The PIN format segment %1 has the pattern character \"%2\"; "
                                "use 9, A or N.")
                     .arg(field.m_name, QString(c)));
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype at = parts[i].indexOf(u'=');
        // For an option without an equals sign left(-1) keeps the whole part, so "joined" arrives
        // as a key with hasValue false.
        field.applyOption(parts[i].left(at).toLower(), at < 0 ? QString() : parts[i].mid(at + 1), at >= 0);
    }
    field.finish();
    return field;
}

void GlyphField::applyOption(const QString &key, const QString &value, bool hasValue)
{
    if (key == u"joined" && !hasValue) {
        m_captionLetter = m_letter.left(1);
        return;
    }
    if (!hasValue)
        fail(QStringLiteral("The PIN format option \"%1\" of segment %2 is unknown or lacks its value.")
                 .arg(key, m_name));
    if (key == u"start")
        m_startValue = value;
    else if (key == u"end")
        m_endValue = value;
    else if (key == u"description")
        m_description = value;
    else if (key == u"dboffset")
        m_databaseOffset = parseWhole(key, value);
    else if (key == u"dblength") {
        m_databaseLength = parseWhole(key, value);
        m_databaseLengthGiven = true;
    } else if (key == u"increment") {
        // A repeated increment option adds to the codes already read, while a repeat of the other
        // valued options replaces the earlier value.
        for (const QString &code : value.split(u',')) {
            if (code.size() != 2)
                fail(QStringLiteral("The increment code \"%1\" of segment %2 must have two characters.")
                         .arg(code, m_name));
            m_incrementCodes.Add({code});
        }
    } else {
        fail(QStringLiteral("The PIN format option \"%1\" of segment %2 is unknown.").arg(key, m_name));
    }
}

void GlyphField::finish()
{
    // The default range spans the whole pattern: "9A" gives "0A" to "9Z", and "N" gives "0" to
    // "Z".
    QString lowest, highest;
    for (QChar c : m_pattern) {
        lowest += alphabetOf(c).front();
        highest += alphabetOf(c).back();
    }
    // Null stands for an option that was not given.
    if (m_startValue.isNull())
        m_startValue = lowest;
    if (m_endValue.isNull())
        m_endValue = highest;
    for (const QString &bound : {m_startValue, m_endValue}) {
        if (!FitsPattern(bound))
            fail(QStringLiteral("The range bound \"%1\" of segment %2 does not fit its pattern %3.")
                     .arg(bound, m_name, m_pattern));
    }
    // Both bounds have the pattern's length by now, so comparing them as strings compares them
    // place by place.
    if (m_startValue > m_endValue)
        fail(QStringLiteral("The range of segment %1 starts after it ends.").arg(m_name));
    if (!m_databaseLengthGiven)
        m_databaseLength = Length();
    // Checked here once, in wide numbers, so that every later use of the
    // stored start and length is in range.
    const qint64 storedStart = qint64(m_startPosition) + m_databaseOffset;
    // With start 5, offset -4 and length 3 the segment is stored at 1 to 3 and passes; offset -5
    // would begin at 0 and is refused. From 998 a length of 3 ends at 1000 and passes, a length of
    // 4 does not.
    if (m_databaseLength < 1 || storedStart < 1 || storedStart + m_databaseLength - 1 > MaxStoredLength)
        fail(QStringLiteral("The stored position of segment %1 lies outside the PIN.").arg(m_name));
    m_valueRanges.Add({m_startValue, m_endValue, m_description});
}

QString GlyphField::InputMask() const
{
    // Letters are capitals: ">" makes the entry upper-case what is typed.
    return m_pattern.contains(u'A') || m_pattern.contains(u'N') ? u'>' + m_pattern : m_pattern;
}

bool GlyphField::FitsPattern(const QString &value) const
{
    if (value.size() != m_pattern.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (!alphabetOf(m_pattern[i]).contains(value[i]))
            return false;
    }
    return true;
}

bool GlyphField::FitsPatternStart(const QString &value) const
{
    if (value.size() > m_pattern.size())
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (!alphabetOf(m_pattern[i]).contains(value[i]))
            return false;
    }
    return true;
}

bool GlyphField::InRange(const QString &value) const
{
    // String order equals counting order only at full length: "9" would sort after "10".
    return value >= m_startValue && value <= m_endValue;
}

bool GlyphField::NextValue(const QString &value, qint64 step, QString &next) const
{
    QString result = value;
    qint64 carry = step;
    // Adds the step from the last character leftwards. In pattern "9A", "3Z" plus 30 gives 25 + 30
    // = 55, which leaves D (55 % 26 = 3) and carries 2, so the digit becomes 5 and the result
    // "5D". The value must fit the pattern, since indexOf gives -1 for a foreign character.
    for (qsizetype i = result.size() - 1; i >= 0 && carry > 0; --i) {
        const QString &alphabet = alphabetOf(m_pattern[i]);
        const qint64 sum = alphabet.indexOf(result[i]) + carry;
        result[i] = alphabet[static_cast<qsizetype>(sum % alphabet.size())];
        carry = sum / alphabet.size();
    }
    // A carry left over means the first character wrapped too, as "99" plus 1 gives "00" with
    // carry 1. next stays untouched on failure.
    if (carry > 0 || result > m_endValue)
        return false;
    next = result;
    return true;
}
