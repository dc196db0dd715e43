#include "core/ofxreader.h"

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

// "ENCODING:UTF-8" of the SGML header (some banks write "ENCODING: UTF - 8") or
// encoding="UTF-8" of the XML declaration.
bool DeclaraUtf8(const QByteArray& linha) {
    QByteArray compacta = linha.toUpper();
    compacta.replace(' ', QByteArray()).replace('\t', QByteArray());
    if (compacta.startsWith("ENCODING:"))
        return compacta == "ENCODING:UTF-8" || compacta == "ENCODING:UTF8";
    static const QRegularExpression xml(QStringLiteral(R"(encoding\s*=\s*["']utf-?8["'])"),
                                        QRegularExpression::CaseInsensitiveOption);
    return linha.contains("<?xml") && xml.match(QString::fromLatin1(linha)).hasMatch();
}

// Bytes above ASCII that read as valid UTF-8 are UTF-8: Windows-1252 text practically never
// forms such sequences, and some banks write UTF-8 under a Windows-1252 header.
bool SoPodeSerUtf8(const QByteArray& conteudo) {
    bool acimaDeAscii = false;
    for (const char c : conteudo)
        if (static_cast<unsigned char>(c) >= 0x80) {
            acimaDeAscii = true;
            break;
        }
    if (!acimaDeAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(conteudo);
    return !texto.isNull() && !utf8.hasError();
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

TOFXItem& TOFXReader::Add() {
    FListItems.append(TOFXItem{});
    return FListItems.last();
}

QString TOFXReader::Erro() const {
    if (m_motivo.isEmpty())
        return {};
    return QStringLiteral("Arquivo OFX inválido (linha %1): %2. Nada foi importado.")
        .arg(m_linhaDoErro)
        .arg(m_motivo);
}

bool TOFXReader::Falha(int linha, const QString& motivo) {
    // Nothing of a refused file is to be used, not even the transactions before the fault.
    Clear();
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
    BankID.clear();
    BranchID.clear();
    AccountID.clear();
    AccountType.clear();
    DateStart.clear();
    DateEnd.clear();
    FinalBalance.clear();
    Clear();
    m_motivo.clear();
    m_linhaDoErro = 0;
    m_utf8 = false;

    QList<QByteArray> linhas = conteudo.split('\n');
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].contains('\0'))
            return Falha(i + 1, QStringLiteral("o arquivo contém um byte nulo"));

    // The account each transaction was read under: a file of several accounts stores its lines
    // under the last one only, so such a file is refused unless one account holds them all.
    QList<std::pair<QByteArray, QByteArray>> contas;
    const int total = int(linhas.size());
    bool ofx = false;
    for (int i = 0; i < total; ++i) {
        const QByteArray& linha = linhas[i];
        if (!ofx) {
            if (FindString("<OFX>", linha) || FindString("<OFC>", linha))
                ofx = true;
            else {
                m_utf8 = m_utf8 || DeclaraUtf8(linha);
                continue;
            }
        }
        // Tags are found in any case: each line is put in capitals once, not once per tag.
        const QByteArray tags = linha.toUpper();
        const QByteArray valor = InfLine(linha);
        if (tags.contains("<BANKID>"))
            BankID = valor;
        if (tags.contains("<BRANCHID>"))
            BranchID = valor;
        if (tags.contains("<ACCTID>"))
            AccountID = valor;
        if (tags.contains("<ACCTTYPE>"))
            AccountType = valor;
        for (const auto& [tag, campo] : {std::pair{"<DTSTART>", &DateStart}, {"<DTEND>", &DateEnd}})
            if (tags.contains(tag)) {
                const QDate data = DataDoValor(valor);
                if (!data.isValid())
                    return Falha(i + 1, QStringLiteral("data inválida em %1").arg(tag));
                *campo = data.toString(QStringLiteral("dd/MM/yyyy"));
            }
        if (tags.contains("<LEDGER>") || tags.contains("<BALAMT>"))
            FinalBalance = valor;

        if (!tags.contains("<STMTTRN>"))
            continue;
        const int inicio = i + 1;
        TOFXItem& item = Add();
        item.Linha = inicio;
        contas.append({BankID, AccountID});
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
            return Falha(linhaDoValor, QStringLiteral("valor ilegível em <TRNAMT>"));
        item.Centavos = *centavos;
    }
    if (!ofx)
        return Falha(std::max(total, 1), QStringLiteral("falta a marca <OFX>"));
    for (int k = 0; k < contas.size(); ++k)
        if (contas[k] != std::pair{BankID, AccountID})
            return Falha(FListItems[k].Linha,
                         QStringLiteral("o arquivo traz lançamentos de mais de uma conta"));
    m_utf8 = m_utf8 || SoPodeSerUtf8(conteudo);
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

QDate TOFXReader::Inicio() const {
    if (!DateStart.isEmpty())
        return QDate::fromString(DateStart, QStringLiteral("dd/MM/yyyy"));
    QDate menor;
    for (const TOFXItem& item : FListItems)
        if (!menor.isValid() || item.MovDate < menor)
            menor = item.MovDate;
    return menor;
}

QDate TOFXReader::Fim() const {
    if (!DateEnd.isEmpty())
        return QDate::fromString(DateEnd, QStringLiteral("dd/MM/yyyy"));
    QDate maior;
    for (const TOFXItem& item : FListItems)
        if (item.MovDate > maior)
            maior = item.MovDate;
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
    const char separador = texto.contains('.') ? '.' : ',';
    qint64 inteiros = 0;
    int digitosInteiros = 0;
    for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i, ++digitosInteiros)
        inteiros = inteiros * 10 + (texto[i] - '0');
    if (digitosInteiros == 0 || digitosInteiros > 15)
        return std::nullopt;
    qint64 centavos = 0;
    if (i < texto.size()) {
        if (texto[i++] != separador)
            return std::nullopt;
        int decimais = 0;
        for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i, ++decimais)
            centavos = centavos * 10 + (texto[i] - '0');
        if (decimais == 0 || decimais > 2 || i < texto.size())
            return std::nullopt;
        if (decimais == 1)
            centavos *= 10;
    }
    // Leading zeros are no digits of the amount; what remains must fit the back end's column.
    if (QByteArray::number(inteiros).size() > DigitosInteirosMaximos)
        return std::nullopt;
    const qint64 total = inteiros * 100 + centavos;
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
