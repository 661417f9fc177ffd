/*
 * Stands between the program and one vendor component: it passes task, attribute and range
 * documents to the component and writes the answers into the page's log list. initVendor runs the
 * handshake, and a failure sets the transferal method to 0, which keeps later tasks away. A send
 * builds a padded label, calls the component and lets logAnswer read the results and errors that
 * call left behind. The button handlers receive an index and act only when it is this plug-in's
 * own position. Exceptions thrown by the component are caught here, so one plug-in's failure does
 * not stop its caller.
 */
#include "outside/clsVendorPlugIn.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "outside/PlugInLogging.h"
#include "platform/system/LocalFiles.h"
#include "platform/plugin/PlugInRangeXml.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

const QColor clsVendorPlugIn::Red = QColor(170, 0, 0);
const QColor clsVendorPlugIn::Green = QColor(0, 170, 0);

namespace {

// The words appear in the log's status column, and initVendor also compares against kFailed, so
// both uses must keep the same text.
const QString kDone = QStringLiteral("Done");
const QString kFailed = QStringLiteral("Failed");

} // namespace

clsVendorPlugIn::clsVendorPlugIn(ProgramState &state) : m_state(state) {}

clsVendorPlugIn::~clsVendorPlugIn()
{
    if (!m_component)
        return;
    // An exception that left the destructor would end the program, so whatever killPlugin throws
    // is logged and dropped before the component is released.
    try {
        m_component->killPlugin();
    } catch (const std::exception &e) {
        qCWarning(plugInLog) << "The plug-in failed to end:" << e.what();
    } catch (...) {
        qCWarning(plugInLog) << "The plug-in failed to end.";
    }
    m_component.reset();
}

// Pads to the alias width plus 2 and never shortens: at width 10 the label "[Split]" grows from 7
// to 12 characters, while a label of 15 stays as it is.
QString clsVendorPlugIn::padded(const QString &label) const
{
    return label.leftJustified(m_maximumAliasWidth + 2, QLatin1Char(' '));
}

void clsVendorPlugIn::showError(const std::exception &e, const QString &procedure)
{
    qCWarning(plugInLog).noquote() << procedure << "failed:" << ErrorBoundary::DescriptionOf(e);
    ErrorBoundary::Report(m_state, e, procedure, {.form = ErrorBoundary::Form::PlugIn});
}

void clsVendorPlugIn::append(const QString &text, const QString &status, const QColor &textColor,
                             const QColor &statusColor)
{
    if (!m_log)
        return;
    // The tree widget owns the item from here on, so nothing deletes it by hand. An invalid colour
    // leaves the column in its default colour.
    auto *item = new QTreeWidgetItem(m_log, {text, status});
    if (textColor.isValid())
        item->setForeground(0, textColor);
    if (statusColor.isValid())
        item->setForeground(1, statusColor);
}

void clsVendorPlugIn::appendPendingErrors(const QString &label, const QStringList &vendorErrors,
                                          const QStringList &plugInErrors)
{
    for (const QString &error : vendorErrors)
        append(label + QStringLiteral("  ") + error, QString(), Red, QColor());
    for (const QString &error : plugInErrors)
        append(label + QStringLiteral("  ") + error, QString(), Red, QColor());
}

// Logs what the component reports about the call just made, so it must run before another call
// replaces those results. The last result is the closing line; the ones before it get Done or
// Failed, and pending errors go in between. Three results of a failed operation give two Failed
// lines, the errors, then the third as "Rolled Back". Without results nothing is logged, not even
// the errors, and the empty return value tells the caller so.
QString clsVendorPlugIn::logAnswer(const QString &label, bool success, Final final)
{
    const QStringList results = m_component->Results();
    const qsizetype n = results.size();
    if (n == 0)
        return QString();
    for (qsizetype i = 0; i + 1 < n; ++i)
        append(results.at(i), success ? kDone : kFailed, QColor(), success ? Green : Red);
    appendPendingErrors(label, m_component->VendorErrors(), m_component->PlugInErrors());
    QString status;
    if (final == Final::Handshake) {
        status = success ? kDone : kFailed;
        append(results.last(), status, QColor(), success ? Green : Red);
        return status;
    }
    status = success ? kDone : QStringLiteral("Rolled Back");
    append(results.last(), status, QColor(), Green);
    if (m_log) {
        // The closing line was just appended to this same log, so the count is at least 1 and the
        // index is valid.
        m_log->scrollToItem(m_log->topLevelItem(m_log->topLevelItemCount() - 1));
        m_log->setColumnWidth(1, Twips::ToPixelsX(StatusColumnTwips));
        m_log->viewport()->update();
    }
    return status;
}

void clsVendorPlugIn::initVendor()
{
    const QString label = QStringLiteral("[Initialize]");
    try {
        // The pins are handed over before initPlugIn, so the component has them during its start.
        m_component->SetPins(m_state.pinGlyphs.get());
        const bool success = m_component->initPlugIn();
        const QString status = logAnswer(label, success, Final::Handshake);
        // A handshake that did not succeed lets no task through, whatever the
        // component answered.
        if (!success || status == kFailed) {
            m_transferalMethod = 0;
            // An empty status means the component gave no results and logAnswer wrote nothing, so
            // the failure gets a line of its own here.
            if (status.isEmpty())
                append(label + QStringLiteral("  The plug-in did not start; no tasks are sent to it."),
                       kFailed, Red, Red);
            qCWarning(plugInLog) << "The plug-in's start-up handshake failed; no tasks are sent to it.";
        }
    } catch (const std::exception &e) {
        m_transferalMethod = 0;
        append(label + QStringLiteral("  The plug-in failed during its start; no tasks are sent to it."),
               kFailed, Red, Red);
        showError(e, QStringLiteral("clsVendorPlugIn.initVendor"));
    } catch (...) {
        m_transferalMethod = 0;
        append(label + QStringLiteral("  The plug-in failed during its start; no tasks are sent to it."),
               kFailed, Red, Red);
        showError(std::runtime_error("unknown error"), QStringLiteral("clsVendorPlugIn.initVendor"));
    }
}

// Sends one task (event type 0) or attribute change (any other event type) to the component. The
// document goes out only after the component has supplied an ID without errors; otherwise the log
// shows "Aborted".
void clsVendorPlugIn::SendTaskToVendorXML(const QString &taskType, const QByteArray &document,
                                          long attributeEventType)
{
    try {
        QString s = taskType;
        const QString upper = taskType.toUpper();
        if (upper == QLatin1String("MERGE") || upper == QLatin1String("SPLIT")) {
            // The component's own name for a merge or split is used for the label and the width
            // only; the call further down still passes the original task type.
            s = upper == QLatin1String("MERGE") ? m_component->MergeName() : m_component->SplitName();
            m_maximumAliasWidth = std::max<int>(m_maximumAliasWidth, int(s.size()));
        }
        // The added 14 leaves room for a dot and "Remove Parcel", the longest event name, and
        // padded adds 2 for the brackets. "Attribute" gives at least 9 + 14 = 23, so
        // "[Attribute.Remove Parcel]" fits its 25 characters exactly.
        m_maximumAliasWidth = std::max<int>(m_maximumAliasWidth, int(s.size()) + 14);
        m_component->SetMaximumAliasWidth(m_maximumAliasWidth);

        QString event;
        switch (attributeEventType) {
        case 0:
            break;
        case 1:
            event = QStringLiteral("Add Parcel");
            break;
        case 2:
        case 3:
        case 4:
            event = QStringLiteral("Edit Parcel");
            break;
        case 5:
            event = QStringLiteral("Remove Parcel");
            break;
        // An event type outside 0 to 5 changes only the label; the document is still sent with its
        // number.
        default:
            event = QStringLiteral("Unknown");
            break;
        }
        QString label;
        // A task shows its name alone, or "[None]" without one. An attribute change joins name and
        // event, as in "[Attribute.Add Parcel]", or shows just "[Remove Parcel]" when the name is
        // empty.
        if (attributeEventType == 0)
            label = s.isEmpty() ? QStringLiteral("[None]") : QLatin1Char('[') + s + QLatin1Char(']');
        else
            label =
                QLatin1Char('[') + (s.isEmpty() ? event : s + QLatin1Char('.') + event) + QLatin1Char(']');
        label = padded(label);

        long id = m_component->NextTaskID();
        // Errors are read straight after the ID was asked for. Any that are pending stop the send
        // before the component sees the document.
        const QStringList vendorErrors = m_component->VendorErrors();
        const QStringList plugInErrors = m_component->PlugInErrors();
        if (!vendorErrors.isEmpty() || !plugInErrors.isEmpty()) {
            appendPendingErrors(label, vendorErrors, plugInErrors);
            append(label + QStringLiteral("  Completion ... "), QStringLiteral("Aborted"), Red, QColor());
            return;
        }
        // Covers the case where the component reports no error and yet has no usable ID.
        if (id == -1) {
            append(label + QStringLiteral("  Invalid ") +
                       (attributeEventType == 0 ? QStringLiteral("Task") : QStringLiteral("Attribute")) +
                       QStringLiteral(" ID [-1] returned from DB"),
                   kFailed, Red, QColor());
            append(label + QStringLiteral("  Completion ... "), QStringLiteral("Aborted"), Red, QColor());
            return;
        }
        QString type = taskType;
        long eventType = attributeEventType;
        const bool success = m_component->SendTaskToPlugInXML(id, type, eventType, document);
        logAnswer(label, success, Final::Operation);
    } catch (const std::exception &e) {
        // The failure ends this plug-in's send only; the manager's loop goes on to the next one.
        showError(e, QStringLiteral("clsVendorPlugIn.SendTaskToVendorXML"));
    } catch (...) {
        showError(std::runtime_error("unknown error"), QStringLiteral("clsVendorPlugIn.SendTaskToVendorXML"));
    }
}

void clsVendorPlugIn::m_frmStart_PlugInClearBtnClick(int index)
{
    if (index != m_indexPosition || !m_log)
        return;
    m_log->clear();
}

void clsVendorPlugIn::m_frmStart_PlugInInfoBtnClick(int index)
{
    if (index != m_indexPosition)
        return;
    QString info;
    try {
        info = m_component->GetAboutInfo();
    } catch (...) {
        modMessaging::ShowError(m_state, QStringLiteral("Sorry, couldn't get Plug-in info"), true);
        return;
    }
    // Shown outside the try block, so that a failure while displaying the text is not reported as
    // missing plug-in info.
    modMessaging::ShowInfo(m_state, info, QString());
}

void clsVendorPlugIn::m_frmStart_PlugInRangeTypeCboClick(int index)
{
    if (index != m_indexPosition || !m_rangeType)
        return;
    const int k = m_rangeType->currentIndex();
    // The button's caption is the only record of the direction; without a button the range counts
    // as an export. The two mask lists run parallel to the range types, so the list's index picks
    // the masks, and index -1 (nothing selected) removes them.
    const bool import = m_startIO && m_startIO->text() == QLatin1String("Start Import");
    const QStringList &lows = import ? m_importRangeMasksLow : m_exportRangeMasksLow;
    const QStringList &highs = import ? m_importRangeMasksHigh : m_exportRangeMasksHigh;
    // A missing mask leaves the box free.
    if (m_rangeLow)
        m_rangeLow->setInputMask(k >= 0 && k < lows.size() ? lows.at(k) : QString());
    if (m_rangeHigh)
        m_rangeHigh->setInputMask(k >= 0 && k < highs.size() ? highs.at(k) : QString());
    // Values typed for the former range type are dropped, as they need not fit the new mask.
    if (m_rangeLow)
        m_rangeLow->clear();
    if (m_rangeHigh)
        m_rangeHigh->clear();
}

QStringList clsVendorPlugIn::LogLines() const
{
    QStringList lines;
    if (!m_log)
        return lines;
    for (int i = 0; i < m_log->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_log->topLevelItem(i);
        // A line with a status is joined by a bar, as in "[Split]|Done"; one without keeps its
        // text alone.
        lines << (item->text(1).isEmpty() ? item->text(0) : item->text(0) + QLatin1Char('|') + item->text(1));
    }
    return lines;
}

void clsVendorPlugIn::m_frmStart_PlugInSaveBtnClick(int index)
{
    if (index != m_indexPosition)
        return;
    const QString path = m_state.prompter->saveFileName(m_parentForm, QStringLiteral("Save Log File"),
                                                        QString(), QStringLiteral("Log File (*.log)"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier log at that path as it was.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (const QString &line : LogLines()) {
        if (!written)
            break;
        // The text is written in the system's local 8-bit encoding, so characters it lacks are not
        // preserved. The first failed write ends the loop through the flag.
        written = file.write(line.toLocal8Bit() + "\r\n") >= 0;
    }
    if (written && LocalFiles::CommitWhole(file))
        return;
    file.cancelWriting();
    ErrorBoundary::Report(m_state,
                          ProgramError::With(ErrorNumber::FileAccessError,
                                             QStringLiteral("the log could not be written to ") + path),
                          QStringLiteral("clsVendorPlugIn.m_frmStart_PlugInSaveBtnClick"),
                          {.form = ErrorBoundary::Form::PlugIn});
}

// A null result means the failure has already been shown; the start button's handler tests for it
// and stops without a further message.
QByteArray clsVendorPlugIn::xmlConvertIOToXML(const QString &direction, const QString &low,
                                              const QString &high, const QString &rangeType)
{
    try {
        return PlugInRangeXml::Write(direction, low, high, rangeType);
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("clsVendorPlugIn.xmlConvertIOToXML"));
        return QByteArray();
    }
}

void clsVendorPlugIn::m_frmStart_PlugInStartIOBtnClick(int index)
{
    if (index != m_indexPosition)
        return;
    try {
        // Raises the width to at least 10 and tells the component first, because the next step
        // reads the component's width back and uses that for the label.
        if (m_maximumAliasWidth < 10) {
            m_maximumAliasWidth = 10;
            m_component->SetMaximumAliasWidth(10);
        }
        m_maximumAliasWidth = qint16(m_component->MaximumAliasWidth());
        // A page without one of these boxes sends an empty string in its place.
        const QString low = m_rangeLow ? m_rangeLow->text() : QString();
        const QString high = m_rangeHigh ? m_rangeHigh->text() : QString();
        const QString rangeType = m_rangeType ? m_rangeType->currentText() : QString();
        const bool import = m_startIO && m_startIO->text() == QLatin1String("Start Import");
        const QString direction = import ? QStringLiteral("Import") : QStringLiteral("Export");
        const QString label = padded(QLatin1Char('[') + direction + QLatin1Char(']'));
        const QByteArray document = xmlConvertIOToXML(direction, low, high, rangeType);
        // A range the document could not carry is not handed on.
        if (document.isNull())
            return;
        const bool success = import ? m_component->SendImportToPlugInXML(document)
                                    : m_component->SendExportToPlugInXML(document);
        logAnswer(label, success, Final::Operation);
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("clsVendorPlugIn.m_frmStart_PlugInStartIOBtnClick"));
    } catch (...) {
        showError(std::runtime_error("unknown error"),
                  QStringLiteral("clsVendorPlugIn.m_frmStart_PlugInStartIOBtnClick"));
    }
}

void clsVendorPlugIn::m_frmStart_PlugInToggleIOBtnClick(int index)
{
    if (index != m_indexPosition || !m_rangeType || !m_startIO)
        return;
    // Emptied before the caption changes, so that the types of the two directions never mix in the
    // list.
    m_rangeType->clear();
    if (m_startIO->text() != QLatin1String("Start Import")) {
        // The caption is switched before the types are added: Qt makes the first item added to an
        // empty list current, and the handler for that change reads the caption to choose between
        // import and export masks.
        m_startIO->setText(QStringLiteral("Start Import"));
        m_rangeType->addItems(m_importRangeTypes);
    } else {
        m_startIO->setText(QStringLiteral("Start Export"));
        m_rangeType->addItems(m_exportRangeTypes);
    }
    // Selecting the first type applies its masks (the list's own event).
    if (m_rangeType->count() > 0)
        m_rangeType->setCurrentIndex(0);
    m_startIO->update();
    // Moves the focus one step back from whichever widget holds it; when none does, it stays as it
    // is.
    if (QWidget *focus = QApplication::focusWidget())
        if (QWidget *previous = focus->previousInFocusChain())
            previous->setFocus(Qt::BacktabFocusReason);
}
