#include "views/financeiro/ofxreader.h"

#include "platform/fusohorario.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace {

// A statement of many years is a few megabytes; anything far bigger is not a statement.
constexpr qint64 TamanhoMaximoDoExtrato = 50LL * 1024 * 1024;
// numeric(14, 2) of the back end's column: twelve digits before the point.
constexpr int DigitosInteirosMaximos = 12;

QByteArray Aparado(const QByteArray& linha) {
    qsizetype inicio = 0;
    qsizetype fim = linha.size();
    while (inicio < fim && static_cast<unsigned char>(linha[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(linha[fim - 1]) <= ' ')
        --fim;
    return linha.mid(inicio, fim - inicio);
}

QString MapearTipo(const QByteArray& valor) {
    if (valor == "0" || valor == "CREDIT" || valor == "DEP")
        return QStringLiteral("C");
    if (valor == "1" || valor == "DEBIT" || valor == "XFER")
        return QStringLiteral("D");
    return QStringLiteral("OTHER");
}

// A line of the text the reader walks, and the file's line it stands on (from 1).
struct TLinha {
    QByteArray texto;
    int numero = 0;
};

// True when the bytes at `i` open a tag: "<" and a letter, or "<?" and "<!" (but not CDATA).
bool AbreMarca(const QByteArray& linha, qsizetype i) {
    if (linha[i] != '<' || i + 1 >= linha.size())
        return false;
    const char c = linha[i + 1];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '?' ||
           (c == '!' && !linha.mid(i).startsWith("<![CDATA["));
}

// The file's lines, whether they end in CR LF, LF or CR alone, each broken before every tag
// that opens outside a CDATA section: a one-line file, or a transaction on one line, reads as
// the same file written one tag per line. A line that does not start with a tag goes on with
// the value of the tag before it, joined by a blank: an XML value on a line of its own reads as
// one written after its tag, and a memo a bank wrapped stays whole. The pieces keep the file's
// line for the refusals.
QList<TLinha> Linhas(QByteArray conteudo) {
    conteudo.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> linhas = conteudo.split('\n');
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    QList<TLinha> pedacos;
    pedacos.reserve(linhas.size());
    bool emCdata = false;
    for (int n = 0; n < linhas.size(); ++n) {
        const QByteArray& linha = linhas[n];
        const QByteArray aparada = Aparado(linha);
        const bool continua = !aparada.isEmpty() && !pedacos.isEmpty() &&
                              Aparado(pedacos.last().texto).startsWith('<') &&
                              (emCdata || !(AbreMarca(aparada, 0) || aparada.startsWith("</")));
        // The line's first piece: joined to the tag before it, or a piece of its own.
        const auto primeiro = [&](const QByteArray& pedaco) {
            QByteArray& anterior = pedacos.last().texto;
            anterior = Aparado(anterior);
            if (!TOFXReader::InfLine(anterior).isEmpty())
                anterior += ' ';
            anterior += Aparado(pedaco);
        };
        bool noInicio = true;
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < linha.size(); ++i) {
            if (emCdata) {
                if (linha.mid(i, 3) == "]]>") {
                    emCdata = false;
                    i += 2;
                }
            } else if (linha[i] == '<' && linha.mid(i, 9) == "<![CDATA[") {
                emCdata = true;
                i += 8;
            } else if (i > inicio && AbreMarca(linha, i)) {
                const QByteArray pedaco = linha.mid(inicio, i - inicio);
                if (noInicio && continua)
                    primeiro(pedaco);
                else if (!pedaco.trimmed().isEmpty())
                    pedacos.append({pedaco, n + 1});
                noInicio = false;
                inicio = i;
            }
        }
        if (noInicio && continua)
            primeiro(linha);
        else
            pedacos.append({linha.mid(inicio), n + 1});
    }
    return pedacos;
}

QString ResolverEntidades(const QString& texto) {
    if (!texto.contains(u'&'))
        return texto;
    static const QRegularExpression entidade(
        QStringLiteral("&(amp|lt|gt|quot|apos|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});"));
    QString resultado;
    qsizetype ultimo = 0;
    auto it = entidade.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        resultado += QStringView(texto).mid(ultimo, m.capturedStart() - ultimo);
        const QString nome = m.captured(1);
        if (nome == u"amp")
            resultado += u'&';
        else if (nome == u"lt")
            resultado += u'<';
        else if (nome == u"gt")
            resultado += u'>';
        else if (nome == u"quot")
            resultado += u'"';
        else if (nome == u"apos")
            resultado += u'\'';
        else {
            bool ok = false;
            const uint codigo = nome.startsWith(u"#x", Qt::CaseInsensitive)
                                    ? nome.mid(2).toUInt(&ok, 16)
                                    : nome.mid(1).toUInt(&ok, 10);
            // A code that is no character (a NUL, a surrogate, beyond Unicode) stays as written.
            if (ok && codigo > 0 && codigo <= 0x10FFFF && !(codigo >= 0xD800 && codigo <= 0xDFFF))
                resultado += QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
            else
                resultado += m.captured(0);
        }
        ultimo = m.capturedEnd();
    }
    resultado += QStringView(texto).mid(ultimo);
    return resultado;
}

} // namespace

TOFXReader::TOFXReader(QObject* owner) : QObject(owner) {}

QString TOFXReader::Erro() const {
    if (m_motivo.isEmpty())
        return {};
    if (m_linhaDoErro == 0)
        return QStringLiteral("O arquivo não traz extrato.") +
               (m_respostaDoBanco.isEmpty()
                    ? QString()
                    : QStringLiteral(" O banco respondeu: %1.").arg(m_respostaDoBanco)) +
               QStringLiteral(" Nada foi importado.");
    return QStringLiteral("Arquivo OFX inválido (linha %1): %2. Nada foi importado.")
        .arg(m_linhaDoErro)
        .arg(m_motivo);
}

bool TOFXReader::Falha(int linha, const QString& motivo) {
    // Nothing of a refused file is to be used, not even the transactions before the fault.
    m_extratos.clear();
    FListItems.clear();
    m_linhaDoErro = linha;
    m_motivo = motivo;
    return false;
}

bool TOFXReader::Import() {
    QFile arquivo(FOFXFile);
    if (QFileInfo(arquivo).size() > TamanhoMaximoDoExtrato) {
        Ler({});
        return Falha(1, QStringLiteral("o arquivo passa de 50 MB"));
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Ler({});
        return Falha(1, QStringLiteral("o arquivo não pôde ser lido"));
    }
    return Ler(arquivo.readAll());
}

bool TOFXReader::Ler(const QByteArray& conteudo) {
    m_extratos.clear();
    FListItems.clear();
    m_motivo.clear();
    m_respostaDoBanco.clear();
    m_linhaDoErro = 0;

    const QList<TLinha> linhas = Linhas(conteudo);
    for (const TLinha& linha : linhas)
        if (linha.texto.contains('\0'))
            return Falha(linha.numero, QStringLiteral("o arquivo contém um byte nulo"));

    // The statement the lines belong to: each STMTRS, CCSTMTRS or INVSTMTRS opens one; header
    // lines before any of them make one of their own.
    const auto atual = [this]() -> TOFXExtrato& {
        if (m_extratos.isEmpty())
            m_extratos.append(TOFXExtrato{});
        return m_extratos.last();
    };
    // The account each transaction was read under: a statement whose lines name another
    // account than its own would store them under the wrong one.
    QList<std::pair<QByteArray, QByteArray>> contas;
    // What the bank says in its status aggregates: all an error answer holds.
    QStringList mensagens;
    const int total = int(linhas.size());
    bool ofx = false;
    for (int i = 0; i < total; ++i) {
        const QByteArray& linha = linhas[i].texto;
        if (!ofx) {
            if (FindString("<OFX>", linha) || FindString("<OFC>", linha))
                ofx = true;
            else
                continue;
        }
        // Tags are found in any case: each line is put in capitals once, not once per tag.
        const QByteArray tags = linha.toUpper();
        const QByteArray valor = InfLine(linha);
        for (const auto& [agregado, tipo] : {std::pair{"<STMTRS>", &TipoContaCorrente},
                                             {"<CCSTMTRS>", &TipoCartao},
                                             {"<INVSTMTRS>", &TipoInvestimentos}})
            if (tags.contains(agregado)) {
                m_extratos.append(TOFXExtrato{});
                m_extratos.last().Primeiro = Count();
                m_extratos.last().Tipo = *tipo;
            }
        for (const auto& [tag, campo] : {std::pair{"<BANKID>", &TOFXExtrato::BankID},
                                         {"<BRANCHID>", &TOFXExtrato::BranchID},
                                         {"<ACCTID>", &TOFXExtrato::AccountID},
                                         {"<ACCTTYPE>", &TOFXExtrato::AccountType},
                                         {"<BROKERID>", &TOFXExtrato::BrokerID}})
            if (tags.contains(tag))
                atual().*campo = valor;
        for (const auto& [tag, campo] :
             {std::pair{"<DTSTART>", &TOFXExtrato::DateStart}, {"<DTEND>", &TOFXExtrato::DateEnd}})
            if (tags.contains(tag)) {
                const QDate data = DataDoValor(valor);
                if (!data.isValid())
                    return Falha(linhas[i].numero, QStringLiteral("data inválida em %1").arg(tag));
                atual().*campo = data.toString(QStringLiteral("dd/MM/yyyy"));
            }
        if (tags.contains("<LEDGER>") || tags.contains("<BALAMT>"))
            atual().FinalBalance = valor;
        if (tags.contains("<MESSAGE>") && !Aparado(valor).isEmpty())
            mensagens << Texto(Aparado(valor));

        if (!tags.contains("<STMTTRN>"))
            continue;
        const int inicio = linhas[i].numero;
        TOFXExtrato& extrato = atual();
        ++extrato.Quantidade;
        contas.append({extrato.BankID, extrato.AccountID});
        FListItems.append(TOFXItem{});
        TOFXItem& item = FListItems.last();
        item.Linha = inicio;
        int linhaDaData = 0;
        int linhaDoValor = 0;
        QByteArray memo;
        QByteArray nome;
        QByteArray tipo;
        for (QByteArray dentro = tags; !dentro.contains("</STMTTRN>");) {
            if (++i >= total)
                return Falha(linhas.last().numero,
                             QStringLiteral("o arquivo termina dentro de um lançamento"));
            dentro = linhas[i].texto.toUpper();
            const QByteArray v = InfLine(linhas[i].texto);
            if (dentro.contains("<TRNTYPE>")) {
                item.MovType = MapearTipo(v);
                tipo = v;
            }
            if (dentro.contains("<DTPOSTED>")) {
                item.MovDate = DataDoValor(v);
                linhaDaData = linhas[i].numero;
            }
            if (dentro.contains("<FITID>"))
                item.ID = v;
            if (dentro.contains("<CHKNUM>") || dentro.contains("<CHECKNUM>"))
                item.Document = v;
            if (dentro.contains("<MEMO>"))
                memo = v;
            if (dentro.contains("<NAME>"))
                nome = v;
            if (dentro.contains("<TRNAMT>")) {
                item.Value = v;
                linhaDoValor = linhas[i].numero;
            }
        }
        // The memo as written, so a line stored from it keeps its key.
        item.Description = !Aparado(memo).isEmpty() ? memo : !Aparado(nome).isEmpty() ? nome : tipo;
        if (linhaDaData == 0)
            return Falha(inicio, QStringLiteral("lançamento sem data (<DTPOSTED>)"));
        if (!item.MovDate.isValid())
            return Falha(linhaDaData, QStringLiteral("data inválida em <DTPOSTED>"));
        if (linhaDoValor == 0)
            return Falha(inicio, QStringLiteral("lançamento sem valor (<TRNAMT>)"));
        const TValorLido lido = CentavosDoValor(item.Value);
        if (!lido.centavos)
            return Falha(
                linhaDoValor,
                QStringLiteral("%1 em <TRNAMT> (%2)").arg(lido.motivo, Texto(Aparado(item.Value))));
        item.Centavos = *lido.centavos;
    }
    if (!ofx)
        return Falha(linhas.last().numero, QStringLiteral("falta a marca <OFX>"));
    // A bank that refused the export still answers in OFX: no account, no transaction, only its
    // status and message.
    if (FListItems.isEmpty() &&
        std::none_of(m_extratos.cbegin(), m_extratos.cend(),
                     [](const TOFXExtrato& e) { return !Aparado(e.AccountID).isEmpty(); })) {
        Falha(0, QStringLiteral("o arquivo não traz extrato"));
        m_respostaDoBanco = mensagens.join("; ");
        return false;
    }
    // A bank's statement is of the kind its ACCTTYPE names; header lines outside any aggregate
    // are read as a bank's statement.
    for (TOFXExtrato& extrato : m_extratos) {
        if (extrato.Tipo.isEmpty() || extrato.Tipo == TipoContaCorrente) {
            const QByteArray tipo = Aparado(extrato.AccountType).toUpper();
            extrato.Tipo = tipo.isEmpty() || tipo == "CHECKING"       ? TipoContaCorrente
                           : tipo == "SAVINGS" || tipo == "MONEYMRKT" ? TipoPoupanca
                                                                      : QString();
        }
    }
    for (const TOFXExtrato& extrato : std::as_const(m_extratos))
        for (int k = extrato.Primeiro; k < extrato.Primeiro + extrato.Quantidade; ++k)
            if (contas[k] != std::pair{extrato.BankID, extrato.AccountID})
                return Falha(FListItems[k].Linha,
                             QStringLiteral("o extrato traz lançamentos de mais de uma conta"));
    return true;
}

QString TOFXReader::Texto(const QByteArray& bytes) const {
    // Stateless: a character cut at the end of the text is an error too, not one left pending.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        texto = cp1252.decode(bytes);
    }
    static const QString abreCdata = QStringLiteral("<![CDATA[");
    if (texto.startsWith(abreCdata) && texto.endsWith(u"]]>"))
        return texto.mid(abreCdata.size(), texto.size() - abreCdata.size() - 3);
    return ResolverEntidades(texto);
}

QDate TOFXReader::Inicio(const TOFXExtrato& extrato) const {
    if (!extrato.DateStart.isEmpty())
        return QDate::fromString(extrato.DateStart, QStringLiteral("dd/MM/yyyy"));
    QDate menor;
    for (int i = extrato.Primeiro; i < extrato.Primeiro + extrato.Quantidade; ++i)
        if (!menor.isValid() || FListItems[i].MovDate < menor)
            menor = FListItems[i].MovDate;
    return menor;
}

QDate TOFXReader::Fim(const TOFXExtrato& extrato) const {
    if (!extrato.DateEnd.isEmpty())
        return QDate::fromString(extrato.DateEnd, QStringLiteral("dd/MM/yyyy"));
    QDate maior;
    for (int i = extrato.Primeiro; i < extrato.Primeiro + extrato.Quantidade; ++i)
        if (FListItems[i].MovDate > maior)
            maior = FListItems[i].MovDate;
    return maior;
}

QByteArray TOFXReader::InfLine(const QByteArray& sLine) {
    const QByteArray linha = Aparado(sLine);
    const qsizetype abre = linha.indexOf('>');
    if (abre < 0)
        return {};
    const qsizetype fecha = linha.indexOf("</");
    if (fecha > abre)
        return linha.mid(abre + 1, fecha - abre - 1);
    if (fecha >= 0)
        return {};
    return linha.mid(abre + 1);
}

bool TOFXReader::FindString(const QByteArray& sSubString, const QByteArray& sString) {
    return sString.toUpper().contains(sSubString.toUpper());
}

TValorLido CentavosDoValor(const QByteArray& valor) {
    const TValorLido ilegivel{std::nullopt, QStringLiteral("valor ilegível")};
    const QByteArray texto = Aparado(valor);
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '-' || texto[i] == '+'))
        negativo = texto[i++] == '-';
    // The runs of digits and the marks between them: "6000.000,00" is 6000 . 000 , 00.
    QList<QByteArray> grupos{QByteArray()};
    QByteArray marcas;
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c >= '0' && c <= '9') {
            grupos.last() += c;
        } else if (c == '.' || c == ',') {
            marcas += c;
            grupos.append(QByteArray());
        } else {
            return ilegivel;
        }
    }
    // A lone mark is the decimal one before one or two digits; before four or more, or with no
    // whole digits written (".50"), it can group nothing either: an investment's "-1500.0000"
    // is whole cents while "115.8331" is not.
    const bool semInteiros =
        marcas.size() == 1 && grupos.first().isEmpty() && !grupos.last().isEmpty();
    if (semInteiros)
        grupos.first() = "0";
    for (const QByteArray& grupo : std::as_const(grupos))
        if (grupo.isEmpty())
            return ilegivel;
    QByteArray decimais;
    const bool ambasAsMarcas = marcas.contains('.') && marcas.contains(',');
    const bool decimalSolto = marcas.size() == 1 && (grupos.last().size() != 3 || semInteiros);
    if (ambasAsMarcas || decimalSolto) {
        decimais = grupos.takeLast();
        marcas.chop(1);
    }
    if (decimalSolto && decimais.size() > 2) {
        for (qsizetype k = 2; k < decimais.size(); ++k)
            if (decimais[k] != '0')
                return {std::nullopt, QStringLiteral("valor com frações de centavo")};
        decimais.truncate(2);
    }
    // A lone mark before three digits: "1.234" is a thousand or one and a fraction.
    if (decimais.isEmpty() && marcas.size() == 1)
        return {std::nullopt, QStringLiteral("valor ambíguo")};
    // What is left groups thousands: one kind of mark, three digits after each.
    if (decimais.size() > 2 || (marcas.contains('.') && marcas.contains(',')))
        return ilegivel;
    QByteArray inteiros = grupos.takeFirst();
    for (const QByteArray& grupo : std::as_const(grupos)) {
        if (grupo.size() != 3)
            return ilegivel;
        inteiros += grupo;
    }
    // Leading zeros are no digits of the amount; what remains must fit the back end's column.
    while (inteiros.size() > 1 && inteiros.startsWith('0'))
        inteiros.remove(0, 1);
    if (inteiros.size() > DigitosInteirosMaximos)
        return {std::nullopt, QStringLiteral("valor grande demais")};
    const qint64 total = inteiros.toLongLong() * 100 + decimais.leftJustified(2, '0').toLongLong();
    return {negativo ? -total : total, {}};
}

QDate DataDoValor(const QByteArray& valor) {
    const QByteArray texto = Aparado(valor);
    const auto digitos = [&texto](qsizetype i) {
        qsizetype fim = i;
        while (fim < texto.size() && texto[fim] >= '0' && texto[fim] <= '9')
            ++fim;
        return fim - i;
    };
    if (texto.size() < 8 || digitos(0) < 8)
        return {};
    const QDate dia(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
    const qsizetype tamanhoDaHora = std::min<qsizetype>(digitos(8), 6);
    const QByteArray hora = texto.mid(8, tamanhoDaHora);
    const int h = hora.left(2).toInt();
    const int m = hora.mid(2, 2).toInt();
    const int seg = hora.mid(4, 2).toInt();
    // A bare date, midnight (whatever zone follows) or a time without a zone: the written day.
    if (!dia.isValid() || hora.isEmpty() || (h == 0 && m == 0 && seg == 0) || h > 23 || m > 59 ||
        seg > 59)
        return dia;
    qsizetype i = 8 + tamanhoDaHora;
    if (i < texto.size() && texto[i] == '.')
        i += 1 + digitos(i + 1);
    while (i < texto.size() && texto[i] == ' ')
        ++i;
    if (i >= texto.size())
        return dia;
    int sinal = 1;
    int horas = 0;
    int minutosDaHora = 0;
    if (texto[i] == '[') {
        // "[-3:BRT]", "[-03]", "[5.30:IST]": hours, then minutes after a point.
        QByteArray deslocamento = texto.mid(i + 1);
        for (const char fim : {']', ':'})
            if (const qsizetype k = deslocamento.indexOf(fim); k >= 0)
                deslocamento.truncate(k);
        static const QRegularExpression forma(
            QStringLiteral("^([+-]?)([0-9]{1,2})(?:\\.([0-9]{1,2}))?$"));
        const QRegularExpressionMatch partes = forma.match(QString::fromLatin1(deslocamento));
        if (!partes.hasMatch())
            return dia;
        sinal = partes.captured(1) == u"-" ? -1 : 1;
        horas = partes.captured(2).toInt();
        minutosDaHora = partes.captured(3).toInt();
    } else if ((texto[i] == '+' || texto[i] == '-') && digitos(i + 1) == 4 &&
               i + 5 == texto.size()) {
        // "+0000", "-0300": the form of ISO 8601 some exports write straight after the time.
        sinal = texto[i] == '-' ? -1 : 1;
        horas = texto.mid(i + 1, 2).toInt();
        minutosDaHora = texto.mid(i + 3, 2).toInt();
    } else {
        return dia;
    }
    const int minutos = horas * 60 + minutosDaHora;
    if (minutos > 14 * 60 || minutosDaHora > 59)
        return dia;
    const QTimeZone zona(sinal * minutos * 60);
    return QDateTime(dia, QTime(h, m, seg), zona).toTimeZone(fusohorario::Zona()).date();
}
