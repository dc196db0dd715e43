#include "views/financeiro/ofxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A statement of many years is a few megabytes; anything far bigger is not a statement.
constexpr qint64 TamanhoMaximo = 50LL * 1024 * 1024;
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

// The bytes decide, not the header: banks declare Windows-1252 over UTF-8 text and UTF-8 over
// Windows-1252 text. Windows-1252 text with accents practically never forms valid UTF-8.
bool Utf8Estrito(const QByteArray& conteudo) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(conteudo);
    return !utf8.hasError();
}

// The file's lines, whether they end in CR LF, LF or CR alone.
QList<QByteArray> Linhas(QByteArray conteudo) {
    conteudo.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> linhas = conteudo.split('\n');
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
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
    if (QFileInfo(arquivo).size() > TamanhoMaximo) {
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
    m_linhaDoErro = 0;
    m_utf8 = Utf8Estrito(conteudo);

    const QList<QByteArray> linhas = Linhas(conteudo);
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains('\0'))
            return Falha(i + 1, QStringLiteral("o arquivo contém um byte nulo"));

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
    const int total = int(linhas.size());
    bool ofx = false;
    for (int i = 0; i < total; ++i) {
        const QByteArray& linha = linhas[i];
        if (!ofx) {
            if (FindString("<OFX>", linha) || FindString("<OFC>", linha))
                ofx = true;
            else
                continue;
        }
        // Tags are found in any case: each line is put in capitals once, not once per tag.
        const QByteArray tags = linha.toUpper();
        const QByteArray valor = InfLine(linha);
        if (tags.contains("<STMTRS>") || tags.contains("<CCSTMTRS>") ||
            tags.contains("<INVSTMTRS>")) {
            m_extratos.append(TOFXExtrato{});
            m_extratos.last().Primeiro = Count();
        }
        for (const auto& [tag, campo] : {std::pair{"<BANKID>", &TOFXExtrato::BankID},
                                         {"<BRANCHID>", &TOFXExtrato::BranchID},
                                         {"<ACCTID>", &TOFXExtrato::AccountID},
                                         {"<ACCTTYPE>", &TOFXExtrato::AccountType}})
            if (tags.contains(tag))
                atual().*campo = valor;
        for (const auto& [tag, campo] :
             {std::pair{"<DTSTART>", &TOFXExtrato::DateStart}, {"<DTEND>", &TOFXExtrato::DateEnd}})
            if (tags.contains(tag)) {
                const QDate data = DataDoValor(valor);
                if (!data.isValid())
                    return Falha(i + 1, QStringLiteral("data inválida em %1").arg(tag));
                atual().*campo = data.toString(QStringLiteral("dd/MM/yyyy"));
            }
        if (tags.contains("<LEDGER>") || tags.contains("<BALAMT>"))
            atual().FinalBalance = valor;

        if (!tags.contains("<STMTTRN>"))
            continue;
        const int inicio = i + 1;
        TOFXExtrato& extrato = atual();
        ++extrato.Quantidade;
        contas.append({extrato.BankID, extrato.AccountID});
        FListItems.append(TOFXItem{});
        TOFXItem& item = FListItems.last();
        item.Linha = inicio;
        int linhaDaData = 0;
        int linhaDoValor = 0;
        for (QByteArray dentro = tags; !dentro.contains("</STMTTRN>");) {
            if (++i >= total)
                return Falha(total, QStringLiteral("o arquivo termina dentro de um lançamento"));
            dentro = linhas[i].toUpper();
            const QByteArray v = InfLine(linhas[i]);
            if (dentro.contains("<TRNTYPE>"))
                item.MovType = MapearTipo(v);
            if (dentro.contains("<DTPOSTED>")) {
                item.MovDate = DataDoValor(v);
                linhaDaData = i + 1;
            }
            if (dentro.contains("<FITID>"))
                item.ID = v;
            if (dentro.contains("<CHKNUM>") || dentro.contains("<CHECKNUM>"))
                item.Document = v;
            if (dentro.contains("<MEMO>"))
                item.Description = v;
            if (dentro.contains("<TRNAMT>")) {
                item.Value = v;
                linhaDoValor = i + 1;
            }
        }
        if (linhaDaData == 0)
            return Falha(inicio, QStringLiteral("lançamento sem data (<DTPOSTED>)"));
        if (!item.MovDate.isValid())
            return Falha(linhaDaData, QStringLiteral("data inválida em <DTPOSTED>"));
        if (linhaDoValor == 0)
            return Falha(inicio, QStringLiteral("lançamento sem valor (<TRNAMT>)"));
        const std::optional<qint64> centavos = CentavosDoValor(item.Value);
        if (!centavos)
            return Falha(
                linhaDoValor,
                QStringLiteral("valor ambíguo em <TRNAMT> (%1)").arg(Texto(Aparado(item.Value))));
        item.Centavos = *centavos;
    }
    if (!ofx)
        return Falha(std::max(total, 1), QStringLiteral("falta a marca <OFX>"));
    for (const TOFXExtrato& extrato : std::as_const(m_extratos))
        for (int k = extrato.Primeiro; k < extrato.Primeiro + extrato.Quantidade; ++k)
            if (contas[k] != std::pair{extrato.BankID, extrato.AccountID})
                return Falha(FListItems[k].Linha,
                             QStringLiteral("o extrato traz lançamentos de mais de uma conta"));
    return true;
}

QString TOFXReader::Texto(const QByteArray& bytes) const {
    QString texto;
    if (m_utf8) {
        texto = QString::fromUtf8(bytes);
    } else {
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

std::optional<qint64> CentavosDoValor(const QByteArray& valor) {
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
            return std::nullopt;
        }
    }
    for (const QByteArray& grupo : std::as_const(grupos))
        if (grupo.isEmpty())
            return std::nullopt;
    QByteArray decimais;
    const bool ambasAsMarcas = marcas.contains('.') && marcas.contains(',');
    if (ambasAsMarcas || (marcas.size() == 1 && grupos.last().size() <= 2)) {
        decimais = grupos.takeLast();
        marcas.chop(1);
    }
    // What is left groups thousands: one kind of mark, three digits after each, and never a lone
    // mark without decimals ("1.234" is a thousand or one and a fraction).
    if (decimais.size() > 2 || (marcas.contains('.') && marcas.contains(',')) ||
        (decimais.isEmpty() && marcas.size() == 1))
        return std::nullopt;
    QByteArray inteiros = grupos.takeFirst();
    for (const QByteArray& grupo : std::as_const(grupos)) {
        if (grupo.size() != 3)
            return std::nullopt;
        inteiros += grupo;
    }
    // Leading zeros are no digits of the amount; what remains must fit the back end's column.
    while (inteiros.size() > 1 && inteiros.startsWith('0'))
        inteiros.remove(0, 1);
    if (inteiros.size() > DigitosInteirosMaximos)
        return std::nullopt;
    const qint64 total = inteiros.toLongLong() * 100 + decimais.leftJustified(2, '0').toLongLong();
    return negativo ? -total : total;
}

QDate DataDoValor(const QByteArray& valor) {
    if (valor.size() < 8)
        return {};
    for (int i = 0; i < 8; ++i)
        if (valor[i] < '0' || valor[i] > '9')
            return {};
    return QDate(valor.left(4).toInt(), valor.mid(4, 2).toInt(), valor.mid(6, 2).toInt());
}
