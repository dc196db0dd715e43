#include "componentes/caixadedata.h"

#include "platform/dialogs.h"
#include "platform/lerentrada.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// "31022027" as "31/02/2027"; fewer digits show as far as they go ("3102" as "31/02").
QString ComBarras(const QString& digitos) {
    QString texto = digitos.left(2);
    if (digitos.size() > 2)
        texto += u'/' + digitos.mid(2, 2);
    if (digitos.size() > 4)
        texto += u'/' + digitos.mid(4, 4);
    return texto;
}

} // namespace

void TCaixaDeData::keyPressEvent(QKeyEvent* event) {
    const QString tecla = event->text();
    if (tecla.size() == 1 && tecla.at(0).isDigit() && !(event->modifiers() & Qt::ControlModifier)) {
        if (m_digitos.size() < 8)
            m_digitos += tecla;
        lineEdit()->setText(ComBarras(m_digitos));
        return;
    }
    if (!m_digitos.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_digitos.chop(1);
            lineEdit()->setText(ComBarras(m_digitos));
            return;
        case Qt::Key_Slash:
            return; // the bars come by themselves
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Concluir();
            break;
        default:
            break;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void TCaixaDeData::focusOutEvent(QFocusEvent* event) {
    Concluir();
    QDateEdit::focusOutEvent(event);
}

void TCaixaDeData::Concluir() {
    if (m_digitos.isEmpty())
        return;
    const QString texto = ComBarras(m_digitos);
    m_digitos.clear();
    TRegraDeEntrada regra;
    regra.tipo = TFieldType::Date;
    const TEntradaLida lida = LerEntrada(texto, regra);
    const QDate data = lida.valor.toDate();
    // A date outside the box's range is no more taken than one that does not exist.
    const bool aceita = lida.aceita() && data >= minimumDate() && data <= maximumDate();
    if (aceita)
        setDate(data);
    // The box's own text again, the date taken or the one it kept. Written into the line edit,
    // the spin box would read it as sections of its own and move the day; setting the format
    // again writes it from the stored date.
    setDisplayFormat(displayFormat());
    if (!aceita)
        Dialogs::Message(QStringLiteral("Data inválida: ") + texto);
}
