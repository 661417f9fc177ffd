/*
 * Keeps one flag, shared by the two reporting methods, that says the register's file has been told
 * in the event being handled. Marking the event hands HandledEvent the function that clears the
 * flag.
 */
#include "platform/db/RegisterFileEvent.h"

#include "platform/db/HandledEvent.h"
#include "platform/system/ErrorNumbers.h"

namespace {

bool &fileFaultTold()
{
    static bool told = false;
    return told;
}

void endFileFaultEvent()
{
    fileFaultTold() = false;
}

} // namespace

bool RegisterFileEvent::FirstReport()
{
    // Off the window's thread nothing is marked, and every report is shown.
    if (!HandledEvent::Mark(endFileFaultEvent))
        return true;
    const bool first = !fileFaultTold();
    fileFaultTold() = true;
    return first;
}

bool RegisterFileEvent::Told()
{
    // A flag left set counts only while an event is marked.
    return HandledEvent::Marked() && fileFaultTold();
}

bool RegisterFileEvent::IsFileNumber(long number)
{
    return number == ErrorNumber::RegisterReadOnly || number == ErrorNumber::RegisterFull ||
           number == ErrorNumber::RegisterDamaged || number == ErrorNumber::InterruptedSaveReadOnly ||
           number == ErrorNumber::UnfinishedWriteAhead || number == ErrorNumber::RegisterFileRefused;
}
