#include "componentes/caixadenumero.h"

#include "platform/dialogs.h"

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

TEntradaLida TCaixaDeNumero::Ler(const QString& textoNaCaixa) const {
    const QString texto = SemPrefixoESufixo(*this, textoNaCaixa);
    TRegraDeEntrada regra;
    regra.tipo = decimals() == 0 ? TFieldType::Integer : TFieldType::Float;
    if (minimum() >= 0)
        regra.minimo = 0;
    regra.decimais = decimals();
    TEntradaLida lida = LerEntrada(texto, regra);
    if (lida.aceita()) {
        const double valor = lida.valor.toDouble();
        if (valor < minimum() || valor > maximum())
            lida.recusa = QStringLiteral("Valor inválido: ") + texto;
    }
    return lida;
}

QValidator::State TCaixaDeNumero::validate(QString& texto, int&) const {
    // Anything may be typed; what the rule refuses is said when the box is left.
    return Ler(texto).aceita() ? QValidator::Acceptable : QValidator::Intermediate;
}

double TCaixaDeNumero::valueFromText(const QString& texto) const {
    return Ler(texto).valor.toDouble();
}

QString TCaixaDeNumero::textFromValue(double valor) const {
    if (m_comPonto)
        return QString::number(valor, 'f', decimals());
    return QDoubleSpinBox::textFromValue(valor);
}

void TCaixaDeNumero::fixup(QString& texto) const {
    // Left unchanged, the box takes its stored value back.
    const TEntradaLida lida = Ler(texto);
    if (m_recusando || lida.aceita())
        return;
    const QScopedValueRollback guarda(m_recusando, true);
    Dialogs::Message(lida.recusa);
}
