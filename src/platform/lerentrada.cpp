#include "platform/lerentrada.h"

#include "platform/fusohorario.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace {

// The digits of a number as typed, without sign: the whole part and the decimals, or false.
bool PartesDoNumero(const QString& texto, QString* inteiro, QString* decimais) {
    // "1.234,56", "1234,5", ",5": the "." only between groups of three.
    static const QRegularExpression comVirgula(
        QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d*),(\\d+)$|^(\\d{1,3}(?:\\.\\d{3})+|\\d+)$"));
    // A keypad's point: one or two digits after it, no comma.
    static const QRegularExpression comPonto(QStringLiteral("^(\\d*)\\.(\\d{1,2})$"));
    QRegularExpressionMatch m = comPonto.match(texto);
    if (m.hasMatch()) {
        *inteiro = m.captured(1);
        *decimais = m.captured(2);
        return true;
    }
    m = comVirgula.match(texto);
    if (!m.hasMatch())
        return false;
    *inteiro = (m.captured(1).isEmpty() && m.captured(2).isEmpty() ? m.captured(3) : m.captured(1))
                   .remove(u'.');
    *decimais = m.captured(2);
    return true;
}

QVariant LerNumero(QString texto, const TRegraDeEntrada& regra) {
    const bool negativo = texto.startsWith(u'-');
    if (negativo)
        texto = texto.mid(1).trimmed();
    QString inteiro;
    QString decimais;
    if (!PartesDoNumero(texto, &inteiro, &decimais) || (negativo && !regra.podeNegativo()))
        return {};
    while (decimais.endsWith(u'0'))
        decimais.chop(1);
    const int limite = regra.tipo == TFieldType::Integer ? 0
                       : regra.tipo == TFieldType::Money ? 2
                                                         : regra.decimais;
    if (limite >= 0 && decimais.size() > limite)
        return {};
    if (inteiro.size() > 15)
        return {};
    const qint64 unidades = inteiro.isEmpty() ? 0 : inteiro.toLongLong();
    const qint64 sinal = negativo ? -1 : 1;
    switch (regra.tipo) {
    case TFieldType::Integer:
        return sinal * unidades;
    case TFieldType::Money:
        return sinal * (unidades * 100 + (decimais + QStringLiteral("00")).left(2).toLongLong());
    default: {
        const QString escrito =
            inteiro + u'.' + (decimais.isEmpty() ? QStringLiteral("0") : decimais);
        return double(sinal) * escrito.toDouble();
    }
    }
}

QDate LerData(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QTime LerHora(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QVariant LerValor(const QString& texto, const TRegraDeEntrada& regra) {
    switch (regra.tipo) {
    case TFieldType::Integer:
    case TFieldType::Float:
    case TFieldType::Money:
        return LerNumero(texto, regra);
    case TFieldType::Date: {
        const QDate data = LerData(texto);
        return data.isValid() ? QVariant(data) : QVariant();
    }
    case TFieldType::Time: {
        const QTime hora = LerHora(texto);
        return hora.isValid() ? QVariant(hora) : QVariant();
    }
    case TFieldType::DateTime: {
        // Typed as the clinic's wall clock, whatever the computer's zone.
        const qsizetype espaco = texto.indexOf(u' ');
        const QDate data = LerData(texto.left(espaco));
        const QTime hora = espaco < 0 ? QTime() : LerHora(texto.mid(espaco + 1).trimmed());
        if (!data.isValid() || !hora.isValid())
            return {};
        return QDateTime(data, hora, fusohorario::Zona());
    }
    case TFieldType::Text:
    case TFieldType::Boolean:
        break;
    }
    return {};
}

QString Recusa(const QString& texto, const TRegraDeEntrada& regra) {
    if (!regra.mensagem.isEmpty())
        return regra.mensagem;
    switch (regra.tipo) {
    case TFieldType::Date:
    case TFieldType::DateTime:
        return QStringLiteral("Data inválida: ") + texto;
    case TFieldType::Time:
        return QStringLiteral("Horário inválido: ") + texto;
    default:
        return QStringLiteral("Valor inválido: ") + texto;
    }
}

} // namespace

bool DentroDosLimites(const QVariant& valor, const TRegraDeEntrada& regra) {
    if (!valor.isValid() || (regra.tipo != TFieldType::Integer && regra.tipo != TFieldType::Float &&
                             regra.tipo != TFieldType::Money))
        return true;
    // Money is compared in cents, so that the limit's last cent is taken and the next refused.
    if (regra.tipo == TFieldType::Money) {
        const qint64 centavos = valor.toLongLong();
        return (!regra.minimo || centavos >= qRound64(*regra.minimo * 100)) &&
               (!regra.maximo || centavos <= qRound64(*regra.maximo * 100));
    }
    const double v = valor.toDouble();
    return (!regra.minimo || v >= *regra.minimo) && (!regra.maximo || v <= *regra.maximo);
}

TEntradaLida LerEntrada(const QString& texto, const TRegraDeEntrada& regra) {
    if (regra.tipo == TFieldType::Text && !regra.nome)
        return {texto, {}};
    const QString limpo = texto.trimmed();
    TEntradaLida lida;
    if (regra.tipo == TFieldType::Text) {
        if (limpo.isEmpty())
            lida.recusa = Recusa(limpo, regra);
        else
            lida.valor = limpo;
        return lida;
    }
    if (limpo.isEmpty() && regra.podeVazio)
        return lida;
    if (!limpo.isEmpty())
        lida.valor = LerValor(limpo, regra);
    if (!lida.valor.isValid())
        lida.recusa = Recusa(limpo, regra);
    else if (!DentroDosLimites(lida.valor, regra)) {
        lida.valor = QVariant();
        lida.recusa = QStringLiteral("Valor fora do limite: ") + limpo;
    }
    return lida;
}
