/*
 * Enciphers Latin-1 text by adding a number folded from the key to each character code, writing
 * the sums as one digit string and storing each pair of digits as a character code 100 higher.
 * Deciphering runs the steps backwards: codes to digits, digits to groups of three, groups less
 * the key number to characters. Both directions share the key folding and fall back on the default
 * key. On failure enciphering returns an empty text, while deciphering throws. The hexadecimal
 * helpers wrap the cipher text for storage.
 */
#include "base/files/modEncrypt.h"

#include "platform/system/ProgramError.h"
#include "platform/system/RegistrySettings.h"

#include <QList>

#include <limits>
#include <optional>

namespace modEncrypt {

namespace {

constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();
constexpr qint64 kIntegerMax = std::numeric_limits<qint16>::max();

[[noreturn]] void wrongString()
{
    throw ProgramError(ErrorNumber::WrongEncryptionString);
}

QString effectiveKey(const QString &key)
{
    return key.isEmpty() ? DefaultKey() : key;
}

// An empty key (a blank "CipherDefaultKey" setting) is refused: it would
// fold into no key value at all.
[[noreturn]] void emptyKey()
{
    throw ProgramError(WrongEncryptionString,
                       "The cipher key is empty: the setting \"CipherDefaultKey\" must hold a key");
}

// The key folded into one non-negative whole number; nothing when it
// overflows a signed 32-bit value.
std::optional<qint64> keyValue(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    qint64 a = key.at(0).unicode();
    for (qsizetype i = 1; i < key.size(); ++i) {
        const qint64 k = key.at(i).unicode();
        const qint64 previous = key.at(i - 1).unicode();
        // A code no higher than the one before it is taken away up to twice, but never below zero:
        // "ba" starts at 98 and ends at 1.
        for (int twice = 0; twice < 2; ++twice)
            if (k <= previous && a - k >= 0)
                a -= k;
        // A code no lower than the one before it is added here if it has reached the sum, and the
        // next test, which sees the new sum, can add it again: "ab" goes 97, 195, 293.
        if (k >= previous && k >= a)
            a += k;
        if (k >= previous && k < a)
            a += k;
        if (a > kLongMax)
            return std::nullopt;
    }
    return a;
}

// The digit string of a clear text: each shifted code as its decimal digits,
// with a leading "0" below 100.
std::optional<QString> digitsOf(const QString &text, qint64 a)
{
    QString digits;
    for (QChar c : text) {
        if (c.unicode() > 255)
            return std::nullopt;
        const qint64 v = c.unicode() + a;
        if (v > kIntegerMax)
            return std::nullopt;
        // Deciphering cuts groups of three digits, so a sum such as 66 must be written "066".
        if (v <= 99)
            digits += '0';
        digits += QString::number(v);
    }
    return digits;
}

// The digit string of a cipher text: each code less 100, padded to two
// digits except the last.
QString digitsOfCipher(const QString &cipherText)
{
    QString digits;
    for (qsizetype i = 0; i < cipherText.size(); ++i) {
        const int d = int(cipherText.at(i).unicode()) - 100;
        if (d < 0)
            wrongString();
        QString piece = QString::number(d);
        // A code loses the leading zero of its pair: 106 gives 6, which must read "06" again. The
        // last piece may have been a lone digit, so it stays as it is.
        if (i + 1 < cipherText.size() && piece.size() < 2)
            piece.prepend('0');
        digits += piece;
    }
    return digits;
}

// Groups of three digits; a final group of two gets a "0" between them.
QList<QString> groupsOf(const QString &digits)
{
    QList<QString> groups;
    for (qsizetype i = 0; i < digits.size(); i += 3)
        groups << digits.mid(i, 3);
    // Digits "066105" end in the pair "05", which comes back as "5" and leaves "06615"; the zero
    // put into the last group "15" restores "105".
    if (!groups.isEmpty() && groups.last().size() == 2)
        groups.last().insert(1, '0');
    return groups;
}

bool isHexDigit(QChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QString DefaultKey()
{
    return RegistrySettings().Get("CipherDefaultKey", "BlueHarrier");
}

QString InheritanceKey()
{
    return RegistrySettings().Get("CipherInheritanceKey", "RimValley");
}

QString EncryptString(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return QString();
    const auto a = keyValue(effectiveKey(key));
    if (!a)
        return QString();
    const auto digits = digitsOf(text, *a);
    if (!digits)
        return QString();
    QString out;
    // A pair is at most 99, so the codes run from 100 to 199 and fit one byte each. With key
    // number 1, "A" (65) becomes "066", cut into "06" and "6": codes 106 and 106.
    for (qsizetype i = 0; i < digits->size(); i += 2)
        out += QChar(char16_t(digits->mid(i, 2).toInt() + 100));
    return out;
}

QString DecryptString(const QString &cipherText, const QString &key)
{
    if (cipherText.isEmpty())
        return QString();
    const QString usedKey = effectiveKey(key);
    if (usedKey.isEmpty())
        emptyKey();
    const auto a = keyValue(usedKey);
    if (!a)
        wrongString();
    const QString digits = digitsOfCipher(cipherText);
    if (digits.size() < 3)
        wrongString();
    QString out;
    for (const QString &group : groupsOf(digits)) {
        const qint64 code = group.toLongLong() - *a;
        if (code < 0 || code > 255)
            wrongString();
        out += QChar(char16_t(code));
    }
    return out;
}

QByteArray HexToBytes(const QString &hex)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        bytes.append(char(HexValue(hex.mid(i, 2)) & 0xFF));
    return bytes;
}

QString BytesToString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

long ByteCount(const QByteArray &bytes)
{
    return long(bytes.size());
}

qint64 HexValue(const QString &text)
{
    qint64 value = 0;
    // Fifteen digits at most keep the value below 2^60, within qint64.
    for (qsizetype i = 0; i < text.size() && i < 15 && isHexDigit(text.at(i)); ++i)
        value = value * 16 + QString(text.at(i)).toInt(nullptr, 16);
    return value;
}

QString RemoveSpaces(QString &text)
{
    text.remove(' ');
    return text;
}

QString DecryptHexCipherText(const QString &stored, const QString &key)
{
    return DecryptString(BytesToString(HexToBytes(stored)), key);
}

QString EncryptHexCipherText(const QString &text, const QString &key)
{
    return QString::fromLatin1(EncryptString(text, key).toLatin1().toHex().toUpper());
}

} // namespace modEncrypt
