#pragma once

// An error raised by the program itself, carrying the number and description
// that the error texts print (named in ErrorNumbers.h: 20001 from the text
// cipher is ErrorNumber::WrongEncryptionString). The description is the
// number's text from the table (ProgramError(number)), that text and what
// went wrong (ProgramError::With), or a text of the error's own (a driver's
// message, a file's reason). A procedure of substance catches it at its
// boundary and reports it.

#include "platform/system/ErrorNumbers.h"

#include <QString>

#include <stdexcept>

class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(long number) : ProgramError(number, ErrorNumber::Text(number)) {}
    ProgramError(long number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }

    // The number's text, a colon and detail: "Type mismatch: \"x\" is not a date".
    static ProgramError With(long number, const QString &detail)
    {
        return ProgramError(number, ErrorNumber::Text(number) + QStringLiteral(": ") + detail);
    }

    long Number() const { return m_number; }
    QString Description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};
