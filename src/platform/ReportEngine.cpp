#include "platform/ReportEngine.h"

#include "platform/ProgramError.h"
#include "platform/ReportDefinitionReader.h"
#include "platform/ReportRecordset.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace {

constexpr long ItemNotFound = 3265;
constexpr long PathNotFound = 76;

const QString FormFeed = QStringLiteral("\f");
const QString Crlf = QStringLiteral("\r\n");

QString cellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QString pageLine(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

// The lines of a header or footer line: its labels joined by a blank, a
// text with line breaks giving several lines. Empty lines are left out.
QList<std::pair<QString, bool>> linesOf(const ReportLine &line)
{
    QString text;
    bool title = false;
    for (const ReportItem &item : line.items) {
        const QString part = item.kind == ReportItem::Kind::Label ? item.text : QString();
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += part;
        title = title || item.title;
    }
    QList<std::pair<QString, bool>> lines;
    for (QString piece : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        piece = piece.trimmed();
        if (!piece.isEmpty())
            lines.append({piece, title});
    }
    return lines;
}

// A column's heading: its caption, or the text put into it by name.
QString headingOf(const ReportItem &column) { return column.text.isEmpty() ? column.caption : column.text; }

QString padded(const QString &text, int width, bool right)
{
    return right ? text.rightJustified(width, u' ') : text.leftJustified(width, u' ');
}

} // namespace

ReportEngine::ReportEngine() = default;
ReportEngine::~ReportEngine() = default;

void ReportEngine::Load(const QString &file, const QString &reportName)
{
    m_definition = ReportDefinitionReader::Read(ReportDefinitionReader::ReadFile(file), reportName);
    m_items = m_definition.Items();
    m_pages.clear();
    m_document.reset();
}

int ReportEngine::FieldCount() const { return static_cast<int>(m_items.size()); }
QString ReportEngine::FieldName(int index) const { return m_items.at(index)->name; }
QString ReportEngine::FieldText(int index) const { return m_items.at(index)->text; }
void ReportEngine::SetFieldText(int index, const QString &text) { m_items.at(index)->text = text; }

QList<QStringList> ReportEngine::readRows() const
{
    QList<QStringList> rows;
    if (!m_rows)
        return rows;
    QList<const ReportItem *> shown;
    if (!m_definition.groupSource.isEmpty())
        shown << nullptr; // the group key
    for (const ReportItem &item : m_definition.group)
        shown << &item;
    for (const ReportItem &item : m_definition.columns)
        shown << &item;
    QHash<QString, int> columnOf;
    for (int i = 0; i < m_rows->GetFieldCount(); ++i)
        columnOf.insert(m_rows->GetFieldName(i).toLower(), i);
    QList<int> columns;
    for (const ReportItem *item : shown) {
        const QString source = (item ? item->source : m_definition.groupSource).toLower();
        if (item && item->kind == ReportItem::Kind::Label) {
            columns << -1;
            continue;
        }
        if (!columnOf.contains(source))
            throw ProgramError(ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding "
                                                            "to the requested name or ordinal (%1).")
                                                 .arg(item ? item->source : m_definition.groupSource));
        columns << columnOf.value(source);
    }
    const int count = m_rows->RowCount();
    m_rows->MoveFirst();
    for (int r = 0; r < count; ++r) {
        if (r > 0)
            m_rows->MoveNext();
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << (columns[i] < 0 ? shown[i]->text : cellText(m_rows->GetFieldValue(columns[i])));
        rows << row;
    }
    return rows;
}

void ReportEngine::Render()
{
    m_busy = true;
    struct Done {
        bool &busy;
        ~Done() { busy = false; }
    } done{m_busy};
    m_pages.clear();
    m_document.reset();

    QList<std::pair<QString, bool>> header;
    for (const ReportLine &line : m_definition.header)
        header << linesOf(line);
    QStringList footer;
    for (const ReportLine &line : m_definition.footer)
        for (const auto &[text, title] : linesOf(line))
            footer << text;

    const bool grouped = !m_definition.groupSource.isEmpty();
    const int groupItems = static_cast<int>(m_definition.group.size());
    Page page;
    page.header = header;
    QString lastKey;
    bool first = true;
    auto add = [&](const Page::Row &row) {
        if (page.rows.size() >= m_definition.rowsPerPage) {
            m_pages << page;
            page.rows.clear();
        }
        page.rows << row;
    };
    for (const QStringList &row : readRows()) {
        int at = 0;
        if (grouped) {
            const QString key = row.at(at++);
            if (first || key != lastKey) {
                QStringList parts;
                for (int g = 0; g < groupItems; ++g) {
                    const ReportItem &item = m_definition.group.at(g);
                    const QString value = row.at(at + g);
                    parts << (item.caption.isEmpty() ? value : item.caption + u' ' + value);
                }
                add({{parts.join(QStringLiteral("   "))}, true});
            }
            lastKey = key;
            at += groupItems;
        }
        first = false;
        add({row.mid(at), false});
    }
    page.footer = footer;
    m_pages << page;
}

QString ReportEngine::ToText() const
{
    QStringList pages;
    for (int p = 0; p < m_pages.size(); ++p) {
        const Page &page = m_pages.at(p);
        QStringList lines;
        for (const auto &[text, title] : page.header)
            lines << text;
        lines << QString();
        QStringList heading, rule;
        for (const ReportItem &column : m_definition.columns) {
            heading << padded(headingOf(column), column.width, column.alignRight);
            rule << QString(column.width, u'-');
        }
        lines << heading.join(QStringLiteral("  ")).trimmed() << rule.join(QStringLiteral("  "));
        for (const Page::Row &row : page.rows) {
            if (row.group) {
                lines << row.cells.value(0);
                continue;
            }
            QStringList cells;
            for (int c = 0; c < m_definition.columns.size(); ++c) {
                const ReportItem &column = m_definition.columns.at(c);
                cells << padded(row.cells.value(c), column.width, column.alignRight);
            }
            lines << cells.join(QStringLiteral("  ")).trimmed();
        }
        if (!page.footer.isEmpty())
            lines << QString() << page.footer;
        lines << QString() << pageLine(p + 1, static_cast<int>(m_pages.size()));
        pages << lines.join(Crlf);
    }
    return pages.join(Crlf + FormFeed);
}

QTextDocument &ReportEngine::Document() const
{
    if (!m_document)
        buildDocument();
    return *m_document;
}

void ReportEngine::buildDocument() const
{
    m_document = std::make_unique<QTextDocument>();
    QTextDocument &doc = *m_document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    QTextCursor cursor(&doc);

    QTextCharFormat plain, bold, title;
    bold.setFontWeight(QFont::Bold);
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(14);

    const int columns = static_cast<int>(m_definition.columns.size());
    QList<QTextLength> widths;
    int total = 0;
    for (const ReportItem &column : m_definition.columns)
        total += column.width;
    for (const ReportItem &column : m_definition.columns)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * column.width / qMax(total, 1));

    for (int p = 0; p < m_pages.size(); ++p) {
        const Page &page = m_pages.at(p);
        QTextBlockFormat block;
        if (p > 0)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        bool firstBlock = true;
        auto line = [&](const QString &text, const QTextCharFormat &format, Qt::Alignment align = Qt::AlignLeft) {
            QTextBlockFormat f = firstBlock ? block : QTextBlockFormat();
            f.setAlignment(align);
            if (p == 0 && firstBlock)
                cursor.setBlockFormat(f);
            else
                cursor.insertBlock(f);
            cursor.insertText(text, format);
            firstBlock = false;
        };
        for (const auto &[text, isTitle] : page.header)
            line(text, isTitle ? title : plain);
        line(QString(), plain);
        if (columns > 0) {
            QTextTableFormat table;
            table.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            table.setCellPadding(1);
            table.setCellSpacing(0);
            table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            table.setColumnWidthConstraints(widths);
            table.setHeaderRowCount(1);
            QTextTable *grid = cursor.insertTable(static_cast<int>(page.rows.size()) + 1, columns, table);
            for (int c = 0; c < columns; ++c)
                grid->cellAt(0, c).firstCursorPosition().insertText(headingOf(m_definition.columns.at(c)), bold);
            for (int r = 0; r < page.rows.size(); ++r) {
                const Page::Row &row = page.rows.at(r);
                if (row.group) {
                    grid->mergeCells(r + 1, 0, 1, columns);
                    grid->cellAt(r + 1, 0).firstCursorPosition().insertText(row.cells.value(0), bold);
                    continue;
                }
                for (int c = 0; c < columns; ++c) {
                    QTextCursor cell = grid->cellAt(r + 1, c).firstCursorPosition();
                    if (m_definition.columns.at(c).alignRight) {
                        QTextBlockFormat right;
                        right.setAlignment(Qt::AlignRight);
                        cell.setBlockFormat(right);
                    }
                    cell.insertText(row.cells.value(c), plain);
                }
            }
            cursor.movePosition(QTextCursor::End);
        }
        for (const QString &text : page.footer)
            line(text, bold);
        line(QString(), plain);
        line(pageLine(p + 1, static_cast<int>(m_pages.size())), plain, Qt::AlignRight);
    }
}

std::unique_ptr<QTextDocument> ReportEngine::pageDocument(int page) const
{
    ReportEngine one;
    one.m_definition = m_definition;
    one.m_pages = {m_pages.at(page)};
    one.buildDocument();
    // The page line counts the whole report's pages.
    QTextCursor last(one.m_document.get());
    last.movePosition(QTextCursor::End);
    last.select(QTextCursor::BlockUnderCursor);
    last.removeSelectedText();
    last.insertBlock();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    last.setBlockFormat(right);
    last.insertText(pageLine(page + 1, static_cast<int>(m_pages.size())));
    return std::move(one.m_document);
}

void ReportEngine::Print(QPagedPaintDevice &device) const
{
    Document().print(&device);
}

QStringList ReportEngine::PagedHtmlPaths(const QString &path, int pages)
{
    QStringList paths{path};
    const QFileInfo info(path);
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int p = 2; p <= pages; ++p)
        paths << QStringLiteral("%1_%2%3").arg(stem).arg(p).arg(suffix);
    return paths;
}

void ReportEngine::writeFile(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
}

void ReportEngine::RenderToFile(const QString &path, int format) const
{
    switch (format) {
    case Html:
        writeFile(path, Document().toHtml().toUtf8());
        return;
    case PagedHtml: {
        const QStringList paths = PagedHtmlPaths(path, static_cast<int>(m_pages.size()));
        for (int p = 0; p < paths.size(); ++p)
            writeFile(paths.at(p), pageDocument(p)->toHtml().toUtf8());
        return;
    }
    case Pdf: {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        {
            QPdfWriter pdf(&file);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            pdf.setTitle(m_definition.name);
            pdf.setCreator(QStringLiteral("Marrowby Administrator"));
            Document().print(&pdf);
        }
        if (!file.commit())
            throw ProgramError(PathNotFound, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    case Text:
        writeFile(path, ToText().toUtf8());
        return;
    default:
        throw ProgramError(5, QStringLiteral("Unknown export format %1.").arg(format));
    }
}
