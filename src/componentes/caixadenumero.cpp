#include "componentes/caixadenumero.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace {

// The box shows its unit around the number (" ml", " unidade(s)"): the rule reads the number
// alone, as the toolkit's own box does, whether the unit is still there or was typed over.
QString SemPrefixoESufixo(const QDoubleSpinBox& caixa, const QString& texto) {
    QStringView numero(texto);
    if (!caixa.prefix().isEmpty() && numero.startsWith(caixa.prefix()))
        numero = numero.mid(caixa.prefix().size());
    if (!caixa.suffix().isEmpty() && numero.endsWith(caixa.suffix()))
        numero.chop(caixa.suffix().size());
    return numero.trimmed().toString();
}

} // namespace

void TCaixaDeNumero::setRegra(const TRegraDeEntrada& regra) {
    m_regra = regra;
    // An emptied box has no value to show: it is refused, whatever the column allows.
    m_regra.podeVazio = false;
    setDecimals(regra.tipo == TFieldType::Integer ? 0 : regra.decimais >= 0 ? regra.decimais : 2);
    setRange(regra.minimo.value_or(-1e12), regra.maximo.value_or(1e12));
}

TEntradaLida TCaixaDeNumero::Ler(const QString& textoNaCaixa) const {
    const QString texto = SemPrefixoESufixo(*this, textoNaCaixa);
    if (m_podeVazia && texto.isEmpty())
        return {};
    // Read in the box's units and decimals, within its range: a window may narrow the rule's
    // (no more than 360 instalments), never widen it.
    TRegraDeEntrada regra = m_regra;
    regra.tipo = decimals() == 0 ? TFieldType::Integer : TFieldType::Float;
    regra.decimais = decimals();
    regra.minimo = minimum();
    regra.maximo = maximum();
    return LerEntrada(texto, regra);
}

QValidator::State TCaixaDeNumero::validate(QString& texto, int&) const {
    // Anything may be typed; what the rule refuses is said when the box is left.
    return Ler(texto).aceita() ? QValidator::Acceptable : QValidator::Intermediate;
}

double TCaixaDeNumero::valueFromText(const QString& texto) const {
    const TEntradaLida lida = Ler(texto);
    m_vazia = m_podeVazia && lida.aceita() && !lida.valor.isValid();
    return m_vazia ? minimum() : lida.valor.toDouble();
}

QString TCaixaDeNumero::textFromValue(double valor) const {
    if (m_vazia)
        return {};
    if (m_comPonto)
        return QString::number(valor, 'f', decimals());
    return QDoubleSpinBox::textFromValue(valor);
}

QString TCaixaDeNumero::texto() const {
    return SemPrefixoESufixo(*this, text());
}

void TCaixaDeNumero::setTexto(const QString& texto) {
    const TEntradaLida lida = Ler(texto);
    m_vazia = m_podeVazia && lida.aceita() && !lida.valor.isValid();
    setValue(lida.valor.isValid() ? lida.valor.toDouble() : minimum());
    lineEdit()->setText(lida.aceita() ? textFromValue(value()) : texto);
}

void TCaixaDeNumero::stepBy(int passos) {
    m_vazia = false;
    QDoubleSpinBox::stepBy(passos);
}

void TCaixaDeNumero::fixup(QString& texto) const {
    // Left unchanged, the box takes its stored value back.
    const TEntradaLida lida = Ler(texto);
    if (m_recusando || lida.aceita())
        return;
    const QScopedValueRollback guarda(m_recusando, true);
    // While the box is left, the focus already stands on what took it.
    if (QWidget* destino = QApplication::focusWidget(); m_saindoPeloMouse && destino)
        destino->setProperty(CliqueRecusado, true);
    Dialogs::Message(lida.recusa);
}

void TCaixaDeNumero::focusOutEvent(QFocusEvent* event) {
    const QScopedValueRollback peloMouse(m_saindoPeloMouse,
                                         event->reason() == Qt::MouseFocusReason);
    QDoubleSpinBox::focusOutEvent(event);
}
