/*
 * Turns the project's configuration into the ordered column list of the parcel grid. Build appends
 * group after group to one list, so the order of its calls is the order of the columns, and the
 * switches in the state decide which optional groups appear. Nothing is kept between calls: a
 * changed state shows only in a newly built list.
 */
#include "app/ParcelGridColumns.h"

#include "base/state/ProgramState.h"
#include "base/text/TaskVocabulary.h"

#include "platform/fields/FieldDefinitions.h"
#include "platform/pin/PinGlyphs.h"
#include "outside/clsLinkedView.h"

#include <stdexcept>

QList<ParcelGridColumn> ParcelGridColumns::Build(const ProgramState &state, const QString &quotedPin)
{
    QList<ParcelGridColumn> out;
    addPinSegments(state, quotedPin, out);
    if (state.showLinkedViewColumn)
        addLinkedViews(state, out);
    if (state.showHistoryColumn) {
        ParcelGridColumn history;
        history.dataField = "GenealogyHistory";
        history.caption = "History";
        history.widthTwips = 800;
        history.tag = "GH";
        history.cellStyles = true;
        history.centred = true;
        out << history;
    }
    if (!state.extraTableColumns.trimmed().isEmpty())
        addExtraColumns(state, out);
    return out;
}

void ParcelGridColumns::addPinSegments(const ProgramState &state, const QString &quotedPin,
                                       QList<ParcelGridColumn> &out)
{
    if (!state.pinGlyphs)
        throw std::out_of_range("The project has no parcel-number format.");
    const PinGlyph &glyph = state.pinGlyphs->Item("Database");
    for (const GlyphField &field : glyph.Fields()) {
        ParcelGridColumn c;
        c.dataField = field.Name();
        c.caption = field.Name();
        c.widthTwips = 1000;
        c.locked = true;
        // The tag holds the SQL expression that cuts this segment out of the whole number: start 4
        // and length 3 give SUBSTRING(pin, 4, 3), with quotedPin in place of pin.
        c.tag = QString("SUBSTRING(%1, %2, %3)")
                    .arg(quotedPin)
                    .arg(field.DatabaseStart())
                    .arg(field.DatabaseLength());
        out << c;
    }
}

void ParcelGridColumns::addLinkedViews(const ProgramState &state, QList<ParcelGridColumn> &out)
{
    for (const auto &object : state.tabObjects) {
        // The tab list holds objects of several kinds; those that are not linked views give no
        // column.
        const auto *view = dynamic_cast<const clsLinkedView *>(object.get());
        if (!view)
            continue;
        ParcelGridColumn c;
        c.dataField = "LINKEDODBC" + QString::number(view->TabIndex());
        // The heading reads as the view's tab.
        c.caption = view->Caption();
        c.widthTwips = 1000;
        c.tag = "LV";
        c.cellStyles = true;
        out << c;
    }
}

void ParcelGridColumns::addExtraColumns(const ProgramState &state, QList<ParcelGridColumn> &out)
{
    if (!state.parcelFields)
        return;
    for (const QString &name : state.extraTableColumns.split('|')) {
        // A configured name that matches no parcel field is passed over, and the remaining names
        // still get their columns.
        const FieldDefinitionPtr field = state.parcelFields->ItemByName(name);
        if (!field)
            continue;
        ParcelGridColumn c;
        c.dataField = field->ColumnName();
        c.caption = field->Caption();
        c.widthTwips = 1200;
        c.locked = true;
        c.valueList = true;
        if (c.dataField == state.colParcelType || c.dataField == state.colEsriParcelType) {
            c.dropDown = true;
            // The two type columns offer their domain as a list. The null marker becomes an empty
            // stored value but keeps its display text, so the choice of no type stays readable.
            for (const DomainValue &v : field->DomainValues())
                c.valueItems.append({v.Value() == NullText ? QString() : v.Value(), v.DisplayText()});
        }
        out << c;
    }
}
