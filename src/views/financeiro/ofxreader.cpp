#include "views/financeiro/ofxreader.h"

#include "platform/fusohorario.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string_view>

namespace {

// A statement of many years is a few megabytes; anything far bigger is not a statement.
constexpr qint64 TamanhoMaximoDoExtrato = 50LL * 1024 * 1024;
// numeric(14, 2) of the back end's column: twelve digits before the point.
constexpr int DigitosInteirosMaximos = 12;

// The reader works on views of the file's bytes: a statement of years is a million lines, and a
// copy of each line, value and amount costs more than reading it.
QByteArrayView Aparado(QByteArrayView linha) {
    qsizetype inicio = 0;
    qsizetype fim = linha.size();
    while (inicio < fim && static_cast<unsigned char>(linha[inicio]) <= ' ')
        ++inicio;
    while (fim > inicio && static_cast<unsigned char>(linha[fim - 1]) <= ' ')
        --fim;
    return linha.sliced(inicio, fim - inicio);
}

// Where `c` first stands in `texto` from `de` on, or -1: memchr itself, the search the reader
// makes a few times in each of a million pieces.
qsizetype PosicaoDe(QByteArrayView texto, char c, qsizetype de = 0) {
    if (de >= texto.size())
        return -1;
    const void* achado = std::memchr(texto.data() + de, c, size_t(texto.size() - de));
    return achado ? static_cast<const char*>(achado) - texto.data() : -1;
}

// The value a line carries (TOFXReader::InfLine), as a view of the line.
QByteArrayView ValorDaLinha(QByteArrayView sLine) {
    const QByteArrayView linha = Aparado(sLine);
    const qsizetype abre = PosicaoDe(linha, '>');
    if (abre < 0)
        return {};
    qsizetype fecha = PosicaoDe(linha, '<');
    while (fecha >= 0 && (fecha + 1 == linha.size() || linha[fecha + 1] != '/'))
        fecha = PosicaoDe(linha, '<', fecha + 1);
    if (fecha > abre)
        return linha.sliced(abre + 1, fecha - abre - 1);
    if (fecha >= 0)
        return {};
    return linha.sliced(abre + 1);
}

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

// The whole number its digits write ("" is 0).
int NumeroDosDigitos(QByteArrayView digitos) {
    int numero = 0;
    for (const char c : digitos)
        numero = numero * 10 + (c - '0');
    return numero;
}

QString MapearTipo(QByteArrayView valor) {
    if (valor == "0" || valor == "CREDIT" || valor == "DEP")
        return QStringLiteral("C");
    if (valor == "1" || valor == "DEBIT" || valor == "XFER")
        return QStringLiteral("D");
    return QStringLiteral("OTHER");
}

// The tags the reader acts on. A piece of the file is looked at once for the tags it holds;
// each question after that is one bit.
constexpr std::array<std::string_view, 23> MarcasLidas{
    "<STMTRS>",   "<CCSTMTRS>", "<INVSTMTRS>", "<BANKID>",  "<BRANCHID>", "<ACCTID>",
    "<ACCTTYPE>", "<BROKERID>", "<DTSTART>",   "<DTEND>",   "<LEDGER>",   "<BALAMT>",
    "<MESSAGE>",  "<STMTTRN>",  "</STMTTRN>",  "<TRNTYPE>", "<DTPOSTED>", "<FITID>",
    "<CHKNUM>",   "<CHECKNUM>", "<MEMO>",      "<NAME>",    "<TRNAMT>"};
// The longest, "<INVSTMTRS>": a "<" with no ">" that near opens none of them.
constexpr qsizetype MaiorMarca = 11;
static_assert(std::all_of(MarcasLidas.begin(), MarcasLidas.end(),
                          [](std::string_view marca) { return marca.size() <= MaiorMarca; }));

// One of them, named as the file writes it ("<BANKID>"); a name the reader does not look for
// does not compile.
struct TMarca {
    consteval TMarca(const char* marca) : nome(marca) {
        const auto i = std::find(MarcasLidas.begin(), MarcasLidas.end(), std::string_view(marca));
        if (i == MarcasLidas.end())
            throw "a tag the reader does not look for";
        bit = 1u << (i - MarcasLidas.begin());
    }
    const char* nome;
    quint32 bit = 0;
};

char Maiuscula(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The tags a piece of the file holds, in any case: each "<" up to the ">" after it.
class TMarcasDoPedaco {
public:
    explicit TMarcasDoPedaco(QByteArrayView pedaco) {
        for (qsizetype abre = PosicaoDe(pedaco, '<'); abre >= 0;
             abre = PosicaoDe(pedaco, '<', abre + 1)) {
            const QByteArrayView marca =
                pedaco.sliced(abre, std::min(pedaco.size() - abre, MaiorMarca));
            if (const qsizetype fecha = PosicaoDe(marca, '>'); fecha > 0)
                m_bits |= Bit(marca.first(fecha + 1));
        }
    }

    bool contains(TMarca marca) const { return m_bits & marca.bit; }

private:
    static quint32 Bit(QByteArrayView escrita) {
        const char segunda = Maiuscula(escrita[1]);
        for (size_t i = 0; i < MarcasLidas.size(); ++i) {
            const std::string_view marca = MarcasLidas[i];
            if (qsizetype(marca.size()) == escrita.size() && marca[1] == segunda &&
                std::equal(escrita.begin(), escrita.end(), marca.begin(),
                           [](char c, char m) { return Maiuscula(c) == m; }))
                return 1u << i;
        }
        return 0;
    }

    quint32 m_bits = 0;
};

// A piece of the text the reader walks, and the file's line it starts on (from 1).
struct TLinha {
    QByteArrayView texto;
    int numero = 0;
};

// True when the bytes at `i` open a tag: "<" and a letter, or "<?" and "<!" (but not CDATA).
bool AbreMarca(QByteArrayView linha, qsizetype i) {
    if (linha[i] != '<' || i + 1 >= linha.size())
        return false;
    const char c = linha[i + 1];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '?' ||
           (c == '!' && !linha.sliced(i).startsWith("<![CDATA["));
}

// Blanks only, as QByteArray::trimmed sees them: such a run between two tags of a line is no
// piece.
bool SoEspacos(QByteArrayView pedaco) {
    return std::all_of(pedaco.begin(), pedaco.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

// The file's lines, whether they end in CR LF, LF or CR alone, each broken before every tag
// that opens outside a CDATA section: a one-line file, or a transaction on one line, reads as
// the same file written one tag per line. A line that does not start with a tag goes on with
// the value of the tag before it, joined by a blank: an XML value on a line of its own reads as
// one written after its tag, and a memo a bank wrapped stays whole. The pieces keep the file's
// line for the refusals.
//
// The pieces come one at a time, views of the file's bytes; a piece joined from several lines is
// kept here until the walk ends. The last piece of a line is held back until the next line
// shows whether it goes on with it.
class TPedacosDoArquivo {
public:
    explicit TPedacosDoArquivo(const QByteArray& conteudo) : m_conteudo(conteudo) {}

    // The next piece; false after the last.
    bool Proximo(TLinha& pedaco) {
        while (m_proximo >= m_prontos.size()) {
            m_prontos.clear();
            m_proximo = 0;
            if (!LerLinha()) {
                if (!m_temPendente)
                    return false;
                m_temPendente = false;
                m_prontos.append(m_pendente);
            }
        }
        pedaco = m_prontos[m_proximo++];
        m_ultimo = pedaco.numero;
        return true;
    }

    // The line of the last piece given: where a file that ends too soon ends.
    int UltimoNumero() const { return m_ultimo; }

private:
    // Breaks the next line into pieces; false after the last line. A file that ends in a line
    // break has no empty line after it, and an empty file is one empty line.
    bool LerLinha() {
        const qsizetype tamanho = m_conteudo.size();
        if (m_numero > 0 && m_posicao >= tamanho)
            return false;
        qsizetype fim = PosicaoDe(m_conteudo, '\n', m_posicao);
        if (fim < 0)
            fim = tamanho;
        qsizetype seguinte = fim + 1;
        if (const qsizetype cr = PosicaoDe(m_conteudo.first(fim), '\r', m_posicao); cr >= 0) {
            fim = cr;
            seguinte = fim + 1 < tamanho && m_conteudo[fim + 1] == '\n' ? fim + 2 : fim + 1;
        }
        const QByteArrayView linha = m_conteudo.sliced(m_posicao, fim - m_posicao);
        m_posicao = seguinte;
        const int numero = ++m_numero;

        const QByteArrayView aparada = Aparado(linha);
        const bool continua =
            !aparada.isEmpty() && m_temPendente && Aparado(m_pendente.texto).startsWith('<') &&
            (m_emCdata || !(AbreMarca(aparada, 0) ||
                            (aparada.size() > 1 && aparada[0] == '<' && aparada[1] == '/')));
        if (!continua)
            Soltar();
        bool noInicio = true;
        qsizetype inicio = 0;
        qsizetype i = 0;
        while (i < linha.size()) {
            if (m_emCdata) {
                const qsizetype fimDoCdata = linha.indexOf("]]>", i);
                if (fimDoCdata < 0)
                    break;
                m_emCdata = false;
                i = fimDoCdata + 3;
                continue;
            }
            const qsizetype k = PosicaoDe(linha, '<', i);
            if (k < 0)
                break;
            if (k + 1 < linha.size() && linha[k + 1] == '!' &&
                linha.sliced(k).startsWith("<![CDATA[")) {
                m_emCdata = true;
                i = k + 9;
                continue;
            }
            if (k > inicio && AbreMarca(linha, k)) {
                const QByteArrayView pedaco = linha.sliced(inicio, k - inicio);
                if (noInicio && continua) {
                    Juntar(pedaco);
                    Soltar();
                } else if (!SoEspacos(pedaco)) {
                    Soltar();
                    m_prontos.append({pedaco, numero});
                }
                noInicio = false;
                inicio = k;
            }
            i = k + 1;
        }
        if (noInicio && continua) {
            Juntar(linha);
        } else {
            Soltar();
            m_pendente = {linha.sliced(inicio), numero};
            m_temPendente = true;
        }
        return true;
    }

    // The piece held back is whole: the pieces after it are of their own.
    void Soltar() {
        if (m_temPendente)
            m_prontos.append(m_pendente);
        m_temPendente = false;
    }

    // The piece held back goes on with the next line's beginning.
    void Juntar(QByteArrayView pedaco) {
        QByteArray junto = Aparado(m_pendente.texto).toByteArray();
        if (!ValorDaLinha(junto).isEmpty())
            junto += ' ';
        junto += Aparado(pedaco);
        m_juntos.push_back(std::move(junto));
        m_pendente.texto = m_juntos.back();
    }

    QByteArrayView m_conteudo;
    qsizetype m_posicao = 0;
    int m_numero = 0;
    int m_ultimo = 0;
    bool m_emCdata = false;
    bool m_temPendente = false;
    TLinha m_pendente;
    QList<TLinha> m_prontos;
    qsizetype m_proximo = 0;
    std::deque<QByteArray> m_juntos;
};

// Windows-1252 as the toolkit's converter reads it, byte by byte from a table made once: opening
// the converter by its name costs more than a line's text, and an import decodes three texts a
// line.
QString DeWindows1252(QByteArrayView bytes) {
    static const std::array<QString, 256> tabela = [] {
        std::array<QString, 256> caracteres;
        QStringDecoder cp1252("windows-1252", QStringDecoder::Flag::Stateless);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            caracteres[b] = cp1252.decode(QByteArrayView(&byte, 1));
        }
        return caracteres;
    }();
    qsizetype tamanho = 0;
    for (const char byte : bytes)
        tamanho += tabela[static_cast<unsigned char>(byte)].size();
    QString texto(tamanho, Qt::Uninitialized);
    QChar* saida = texto.data();
    for (const char byte : bytes) {
        const QString& caractere = tabela[static_cast<unsigned char>(byte)];
        saida = std::copy(caractere.cbegin(), caractere.cend(), saida);
    }
    return texto;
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

// A stamp read: the day it writes, and when it names an instant with its offset, that instant in
// seconds since 1970 in UTC, whose day where the clinic is the stamp's day (DataDoValor).
struct TCarimbo {
    QDate dia;
    std::optional<qint64> instante;
};

TCarimbo LerCarimbo(QByteArrayView valor) {
    const QByteArrayView texto = Aparado(valor);
    const auto digitos = [&texto](qsizetype i) {
        qsizetype fim = i;
        while (fim < texto.size() && EhDigito(texto[fim]))
            ++fim;
        return fim - i;
    };
    if (texto.size() < 8 || digitos(0) < 8)
        return {};
    const QDate dia(NumeroDosDigitos(texto.first(4)), NumeroDosDigitos(texto.sliced(4, 2)),
                    NumeroDosDigitos(texto.sliced(6, 2)));
    const qsizetype tamanhoDaHora = std::min<qsizetype>(digitos(8), 6);
    const QByteArrayView hora = texto.sliced(8, tamanhoDaHora);
    // Two digits each, those the time lacks 0.
    const auto parteDaHora = [&hora](qsizetype inicio) {
        return inicio < hora.size() ? NumeroDosDigitos(hora.sliced(
                                          inicio, std::min<qsizetype>(2, hora.size() - inicio)))
                                    : 0;
    };
    const int h = parteDaHora(0);
    const int m = parteDaHora(2);
    const int seg = parteDaHora(4);
    // A bare date, midnight (whatever zone follows) or a time without a zone: the written day.
    if (!dia.isValid() || hora.isEmpty() || (h == 0 && m == 0 && seg == 0) || h > 23 || m > 59 ||
        seg > 59)
        return {dia, std::nullopt};
    qsizetype i = 8 + tamanhoDaHora;
    if (i < texto.size() && texto[i] == '.')
        i += 1 + digitos(i + 1);
    while (i < texto.size() && texto[i] == ' ')
        ++i;
    if (i >= texto.size())
        return {dia, std::nullopt};
    int sinal = 1;
    int horas = 0;
    int minutosDaHora = 0;
    if (texto[i] == '[') {
        // "[-3:BRT]", "[-03]", "[5.30:IST]": hours, then minutes after a point.
        QByteArrayView deslocamento = texto.sliced(i + 1);
        for (const char fim : {']', ':'})
            if (const qsizetype k = deslocamento.indexOf(fim); k >= 0)
                deslocamento.truncate(k);
        if (!deslocamento.isEmpty() && (deslocamento[0] == '+' || deslocamento[0] == '-')) {
            sinal = deslocamento[0] == '-' ? -1 : 1;
            deslocamento = deslocamento.sliced(1);
        }
        // After the sign: one or two digits, and one or two more after a point.
        const qsizetype ponto = deslocamento.indexOf('.');
        const QByteArrayView doHorario = ponto < 0 ? deslocamento : deslocamento.first(ponto);
        const QByteArrayView dosMinutos =
            ponto < 0 ? QByteArrayView() : deslocamento.sliced(ponto + 1);
        const auto umOuDoisDigitos = [](QByteArrayView parte) {
            return !parte.isEmpty() && parte.size() <= 2 &&
                   std::all_of(parte.begin(), parte.end(), EhDigito);
        };
        if (!umOuDoisDigitos(doHorario) || (ponto >= 0 && !umOuDoisDigitos(dosMinutos)))
            return {dia, std::nullopt};
        horas = NumeroDosDigitos(doHorario);
        minutosDaHora = NumeroDosDigitos(dosMinutos);
    } else if ((texto[i] == '+' || texto[i] == '-') && digitos(i + 1) == 4 &&
               i + 5 == texto.size()) {
        // "+0000", "-0300": the form of ISO 8601 some exports write straight after the time.
        sinal = texto[i] == '-' ? -1 : 1;
        horas = NumeroDosDigitos(texto.sliced(i + 1, 2));
        minutosDaHora = NumeroDosDigitos(texto.sliced(i + 3, 2));
    } else {
        return {dia, std::nullopt};
    }
    const int minutos = horas * 60 + minutosDaHora;
    if (minutos > 14 * 60 || minutosDaHora > 59)
        return {dia, std::nullopt};
    return {dia, (dia.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + h * 3600 + m * 60 +
                     seg - sinal * minutos * 60};
}

// The day of an instant (seconds since 1970 in UTC) where the clinic is.
QDate DiaNaClinica(qint64 instante) {
    return QDateTime::fromMSecsSinceEpoch(instante * 1000, fusohorario::Zona()).date();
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

    TLinha linha;
    if (conteudo.contains('\0'))
        for (TPedacosDoArquivo pedacos(conteudo); pedacos.Proximo(linha);)
            if (linha.texto.contains('\0'))
                return Falha(linha.numero, QStringLiteral("o arquivo contém um byte nulo"));

    // The statement the lines belong to: each STMTRS, CCSTMTRS or INVSTMTRS opens one; header
    // lines before any of them make one of their own.
    const auto atual = [this]() -> TOFXExtrato& {
        if (m_extratos.isEmpty())
            m_extratos.append(TOFXExtrato{});
        return m_extratos.last();
    };
    // The account the transactions were read under, from each one on which it changed: a
    // statement whose lines name another account than its own would store them under the wrong
    // one.
    struct TContaLida {
        qsizetype extrato;
        int primeiro;
        QByteArray banco;
        QByteArray conta;
    };
    QList<TContaLida> contas;
    // What the bank says in its status aggregates: all an error answer holds.
    QStringList mensagens;
    // The clinic's day of each instant the file names, worked out once: a bank writes the same
    // hour on every line of a day, and the zone's rules cost more than the rest of the line.
    QHash<qint64, QDate> diasNaClinica;
    const auto dataDoValor = [&diasNaClinica](QByteArrayView valor) {
        const TCarimbo carimbo = LerCarimbo(valor);
        if (!carimbo.instante)
            return carimbo.dia;
        auto dia = diasNaClinica.constFind(*carimbo.instante);
        if (dia == diasNaClinica.cend())
            dia = diasNaClinica.insert(*carimbo.instante, DiaNaClinica(*carimbo.instante));
        return *dia;
    };
    TPedacosDoArquivo pedacos(conteudo);
    bool ofx = false;
    while (pedacos.Proximo(linha)) {
        if (!ofx) {
            const QByteArray cabecalho = linha.texto.toByteArray();
            if (FindString("<OFX>", cabecalho) || FindString("<OFC>", cabecalho))
                ofx = true;
            else
                continue;
        }
        const TMarcasDoPedaco tags(linha.texto);
        const QByteArrayView valor = ValorDaLinha(linha.texto);
        for (const auto& [agregado, tipo] : {std::pair{TMarca("<STMTRS>"), &TipoContaCorrente},
                                             {TMarca("<CCSTMTRS>"), &TipoCartao},
                                             {TMarca("<INVSTMTRS>"), &TipoInvestimentos}})
            if (tags.contains(agregado)) {
                m_extratos.append(TOFXExtrato{});
                m_extratos.last().Primeiro = Count();
                m_extratos.last().Tipo = *tipo;
            }
        for (const auto& [tag, campo] : {std::pair{TMarca("<BANKID>"), &TOFXExtrato::BankID},
                                         {TMarca("<BRANCHID>"), &TOFXExtrato::BranchID},
                                         {TMarca("<ACCTID>"), &TOFXExtrato::AccountID},
                                         {TMarca("<ACCTTYPE>"), &TOFXExtrato::AccountType},
                                         {TMarca("<BROKERID>"), &TOFXExtrato::BrokerID}})
            if (tags.contains(tag))
                atual().*campo = valor.toByteArray();
        for (const auto& [tag, campo] : {std::pair{TMarca("<DTSTART>"), &TOFXExtrato::DateStart},
                                         {TMarca("<DTEND>"), &TOFXExtrato::DateEnd}})
            if (tags.contains(tag)) {
                const QDate data = dataDoValor(valor);
                if (!data.isValid())
                    return Falha(linha.numero, QStringLiteral("data inválida em %1").arg(tag.nome));
                atual().*campo = data.toString(QStringLiteral("dd/MM/yyyy"));
            }
        if (tags.contains("<LEDGER>") || tags.contains("<BALAMT>"))
            atual().FinalBalance = valor.toByteArray();
        if (tags.contains("<MESSAGE>") && !Aparado(valor).isEmpty())
            mensagens << Texto(Aparado(valor).toByteArray());

        if (!tags.contains("<STMTTRN>"))
            continue;
        const int inicio = linha.numero;
        TOFXExtrato& extrato = atual();
        ++extrato.Quantidade;
        if (contas.isEmpty() || contas.last().extrato != m_extratos.size() - 1 ||
            contas.last().banco != extrato.BankID || contas.last().conta != extrato.AccountID)
            contas.append({m_extratos.size() - 1, Count(), extrato.BankID, extrato.AccountID});
        FListItems.append(TOFXItem{});
        TOFXItem& item = FListItems.last();
        item.Linha = inicio;
        int linhaDaData = 0;
        int linhaDoValor = 0;
        QByteArrayView memo;
        QByteArrayView nome;
        QByteArrayView tipo;
        for (TMarcasDoPedaco dentro = tags; !dentro.contains("</STMTTRN>");) {
            if (!pedacos.Proximo(linha))
                return Falha(pedacos.UltimoNumero(),
                             QStringLiteral("o arquivo termina dentro de um lançamento"));
            dentro = TMarcasDoPedaco(linha.texto);
            const QByteArrayView v = ValorDaLinha(linha.texto);
            if (dentro.contains("<TRNTYPE>")) {
                item.MovType = MapearTipo(v);
                tipo = v;
            }
            if (dentro.contains("<DTPOSTED>")) {
                item.MovDate = dataDoValor(v);
                linhaDaData = linha.numero;
            }
            if (dentro.contains("<FITID>"))
                item.ID = v.toByteArray();
            if (dentro.contains("<CHKNUM>") || dentro.contains("<CHECKNUM>"))
                item.Document = v.toByteArray();
            if (dentro.contains("<MEMO>"))
                memo = v;
            if (dentro.contains("<NAME>"))
                nome = v;
            if (dentro.contains("<TRNAMT>")) {
                item.Value = v.toByteArray();
                linhaDoValor = linha.numero;
            }
        }
        // The memo as written, so a line stored from it keeps its key.
        item.Description = (!Aparado(memo).isEmpty()   ? memo
                            : !Aparado(nome).isEmpty() ? nome
                                                       : tipo)
                               .toByteArray();
        if (linhaDaData == 0)
            return Falha(inicio, QStringLiteral("lançamento sem data (<DTPOSTED>)"));
        if (!item.MovDate.isValid())
            return Falha(linhaDaData, QStringLiteral("data inválida em <DTPOSTED>"));
        if (linhaDoValor == 0)
            return Falha(inicio, QStringLiteral("lançamento sem valor (<TRNAMT>)"));
        const TValorLido lido = CentavosDoValor(item.Value);
        if (!lido.centavos)
            return Falha(linhaDoValor,
                         QStringLiteral("%1 em <TRNAMT> (%2)")
                             .arg(lido.motivo, Texto(Aparado(item.Value).toByteArray())));
        item.Centavos = *lido.centavos;
    }
    if (!ofx)
        return Falha(pedacos.UltimoNumero(), QStringLiteral("falta a marca <OFX>"));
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
            const QByteArray tipo = Aparado(extrato.AccountType).toByteArray().toUpper();
            extrato.Tipo = tipo.isEmpty() || tipo == "CHECKING"       ? TipoContaCorrente
                           : tipo == "SAVINGS" || tipo == "MONEYMRKT" ? TipoPoupanca
                                                                      : QString();
        }
    }
    for (const TContaLida& lida : std::as_const(contas))
        if (lida.banco != m_extratos[lida.extrato].BankID ||
            lida.conta != m_extratos[lida.extrato].AccountID)
            return Falha(FListItems[lida.primeiro].Linha,
                         QStringLiteral("o extrato traz lançamentos de mais de uma conta"));
    return true;
}

QString TOFXReader::Texto(const QByteArray& bytes) const {
    // Stateless: a character cut at the end of the text is an error too, not one left pending.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = DeWindows1252(bytes);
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
    return ValorDaLinha(sLine).toByteArray();
}

bool TOFXReader::FindString(const QByteArray& sSubString, const QByteArray& sString) {
    return sString.toUpper().contains(sSubString.toUpper());
}

TValorLido CentavosDoValor(QByteArrayView valor) {
    const TValorLido ilegivel{std::nullopt, QStringLiteral("valor ilegível")};
    const QByteArrayView texto = Aparado(valor);
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '-' || texto[i] == '+'))
        negativo = texto[i++] == '-';
    // The runs of digits and the marks between them: "6000.000,00" is 6000 . 000 , 00. What
    // counts is the first run, the last, whether a run between them is empty or not of three
    // digits, and which marks stand where.
    const qsizetype inicioDosDigitos = i;
    qsizetype fimDoPrimeiro = texto.size();
    qsizetype ultimaMarca = -1;
    int marcas = 0;
    int pontos = 0;
    bool meioVazio = false;
    bool meiosDeTres = true;
    for (; i < texto.size(); ++i) {
        const char c = texto[i];
        if (EhDigito(c))
            continue;
        if (c != '.' && c != ',')
            return ilegivel;
        if (marcas == 0) {
            fimDoPrimeiro = i;
        } else {
            meioVazio = meioVazio || i == ultimaMarca + 1;
            meiosDeTres = meiosDeTres && i - ultimaMarca - 1 == 3;
        }
        ++marcas;
        pontos += c == '.';
        ultimaMarca = i;
    }
    const int virgulas = marcas - pontos;
    QByteArrayView primeiro = texto.sliced(inicioDosDigitos, fimDoPrimeiro - inicioDosDigitos);
    const QByteArrayView ultimo = marcas == 0 ? primeiro : texto.sliced(ultimaMarca + 1);
    // A lone mark is the decimal one before one or two digits; before four or more, or with no
    // whole digits written (".50"), it can group nothing either: an investment's "-1500.0000"
    // is whole cents while "115.8331" is not.
    const bool semInteiros = marcas == 1 && primeiro.isEmpty() && !ultimo.isEmpty();
    if (semInteiros)
        primeiro = "0";
    if (primeiro.isEmpty() || meioVazio || ultimo.isEmpty())
        return ilegivel;
    const bool ambasAsMarcas = pontos > 0 && virgulas > 0;
    const bool decimalSolto = marcas == 1 && (ultimo.size() != 3 || semInteiros);
    const bool comDecimais = ambasAsMarcas || decimalSolto;
    QByteArrayView decimais = comDecimais ? ultimo : QByteArrayView();
    if (decimalSolto && decimais.size() > 2) {
        for (qsizetype k = 2; k < decimais.size(); ++k)
            if (decimais[k] != '0')
                return {std::nullopt, QStringLiteral("valor com frações de centavo")};
        decimais = decimais.first(2);
    }
    // A lone mark before three digits: "1.234" is a thousand or one and a fraction.
    if (!comDecimais && marcas == 1)
        return {std::nullopt, QStringLiteral("valor ambíguo")};
    // What is left groups thousands: one kind of mark, three digits after each.
    const bool pontoNosMilhares = pontos - (comDecimais && texto[ultimaMarca] == '.') > 0;
    const bool virgulaNosMilhares = virgulas - (comDecimais && texto[ultimaMarca] == ',') > 0;
    if (decimais.size() > 2 || (pontoNosMilhares && virgulaNosMilhares))
        return ilegivel;
    if (!meiosDeTres || (!comDecimais && marcas > 0 && ultimo.size() != 3))
        return ilegivel;
    // Leading zeros are no digits of the amount; what remains must fit the back end's column.
    const QByteArrayView milhares = marcas == 0 ? QByteArrayView()
                                    : comDecimais
                                        ? texto.sliced(fimDoPrimeiro, ultimaMarca - fimDoPrimeiro)
                                        : texto.sliced(fimDoPrimeiro);
    qint64 inteiros = 0;
    int digitos = 0;
    for (const QByteArrayView parte : {primeiro, milhares})
        for (const char c : parte)
            if (EhDigito(c) && (digitos > 0 || c != '0')) {
                inteiros = inteiros * 10 + (c - '0');
                if (++digitos > DigitosInteirosMaximos)
                    return {std::nullopt, QStringLiteral("valor grande demais")};
            }
    const qint64 total =
        inteiros * 100 + NumeroDosDigitos(decimais) * (decimais.size() == 1 ? 10 : 1);
    return {negativo ? -total : total, {}};
}

QDate DataDoValor(QByteArrayView valor) {
    const TCarimbo carimbo = LerCarimbo(valor);
    return carimbo.instante ? DiaNaClinica(*carimbo.instante) : carimbo.dia;
}
