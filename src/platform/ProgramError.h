#pragma once

// An error raised by the program itself, carrying the number and description
// that the error texts print (named in ErrorNumbers.h: 20001 from the text
// cipher is ErrorNumber::WrongEncryptionString). A procedure of substance
// catches it at its boundary and reports it.

#include "platform/ErrorNumbers.h"

#include <QString>

#include <stdexcept>

class ProgramError : public std::runtime_error {
public:
    ProgramError(long number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }

    long Number() const { return m_number; }
    QString Description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};
