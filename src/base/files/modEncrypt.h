#pragma once

// The program's keyed text cipher for stored passwords, and its hexadecimal
// helpers. The cipher works on character codes 0 to 255 (Latin-1): a text
// holding a character beyond that cannot be enciphered.
//
// Stored passwords are mostly kept as HexCipherText: each character of the
// cipher text as two hexadecimal digits. DecryptHexCipherText reads one.
//
// The built-in keys are settings ("CipherDefaultKey", used for an empty key,
// and "CipherInheritanceKey", the key of external-inheritance passwords) whose
// defaults are the keys the stored files were written with.

#include "platform/system/ErrorNumbers.h"

#include <QByteArray>
#include <QString>

namespace modEncrypt {

inline constexpr long WrongEncryptionString = ErrorNumber::WrongEncryptionString;

// The key used in place of an empty one.
QString DefaultKey();
// The key of the passwords of external-inheritance definitions.
QString InheritanceKey();

// Enciphers text with key; an empty text, or any failure (an empty default
// key among them), gives an empty text.
QString EncryptString(const QString &text, const QString &key);
// Deciphers; an empty cipher text gives an empty text. Throws ProgramError
// 20001 "You have entered the wrong encryption string" on any failure, and
// 20001 with its own description when the default key setting is empty.
QString DecryptString(const QString &cipherText, const QString &key);

// Two hexadecimal digits per byte, in order; a final lone digit is one byte.
QByteArray HexToBytes(const QString &hex);
// One character per byte (Latin-1).
QString BytesToString(const QByteArray &bytes);
long ByteCount(const QByteArray &bytes);
// The value of the longest run of hexadecimal digits at the start of text;
// 0 when it starts with none.
qint64 HexValue(const QString &text);
// Removes every blank from text and returns it.
QString RemoveSpaces(QString &text);

// A stored HexCipherText deciphered with key (throws as DecryptString), and
// the stored form of a clear text.
QString DecryptHexCipherText(const QString &stored, const QString &key);
QString EncryptHexCipherText(const QString &text, const QString &key);

} // namespace modEncrypt
