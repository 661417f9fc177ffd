#include "maintenance/NumberInput.h"

#include "maintenance/ParcelUpdateValues.h"
#include "base/text/NumberText.h"
#include "base/text/TaskVocabulary.h"

NumberInput::NumberInput(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QString(NullText));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void NumberInput::SetFormat(const QString &numberFormat, double minValue, double maxValue)
{
    m_format = numberFormat;
    m_min = minValue;
    m_max = maxValue;
}

bool NumberInput::inBounds(double value) const
{
    return m_min >= m_max || (value >= m_min && value <= m_max);
}

void NumberInput::SetValue(const QVariant &value)
{
    double number = 0;
    if (!value.isNull() && ParcelUpdateValues::ParseNumber(value.toString(), number) && inBounds(number))
        setText(NumberText::Plain(number, 15));
    else
        clear();
    setModified(false);
}

QVariant NumberInput::Value() const
{
    if (text().trimmed().isEmpty())
        return QVariant();
    double number = 0;
    if (ParcelUpdateValues::ParseNumber(text(), number) && inBounds(number))
        return number;
    return text();
}
