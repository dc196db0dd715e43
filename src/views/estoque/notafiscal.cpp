#include "views/estoque/notafiscal.h"

#include "platform/datadotexto.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr qint64 TamanhoMaximoDaNota = 10 * 1024 * 1024;
// An invoice nests a dozen elements deep; a file far deeper is no invoice, and a tree without
// bound would overflow the stack when it is built or freed.
constexpr size_t ProfundidadeMaxima = 64;

const QString NaoENFe = "O arquivo escolhido não é uma NF-e que o programa leia.";
const QString GrandeDemais = "O arquivo passa de 10 MB.";

// The file's elements, kept small: names and the text directly inside.
struct TElemento {
    QString nome;
    QString texto;
    std::vector<std::unique_ptr<TElemento>> filhos;

    const TElemento* filho(const QString& procurado) const {
        for (const auto& f : filhos)
            if (f->nome == procurado)
                return f.get();
        return nullptr;
    }
    QString textoDe(const QString& procurado) const {
        const TElemento* f = filho(procurado);
        return f ? f->texto.trimmed() : QString();
    }
};

struct TArvore {
    std::unique_ptr<TElemento> raiz;
    QString erro;
};

TArvore LerArvore(const QByteArray& xml) {
    TArvore arvore;
    QXmlStreamReader leitor(xml);
    std::vector<TElemento*> abertos;
    while (!leitor.atEnd()) {
        switch (leitor.readNext()) {
        case QXmlStreamReader::DTD:
            arvore.erro = NaoENFe;
            return arvore;
        case QXmlStreamReader::StartElement: {
            if (abertos.size() == ProfundidadeMaxima) {
                arvore.erro = NaoENFe;
                return arvore;
            }
            auto novo = std::make_unique<TElemento>();
            novo->nome = leitor.name().toString();
            TElemento* ponteiro = novo.get();
            if (abertos.empty())
                arvore.raiz = std::move(novo);
            else
                abertos.back()->filhos.push_back(std::move(novo));
            abertos.push_back(ponteiro);
            break;
        }
        case QXmlStreamReader::EndElement:
            abertos.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!abertos.empty())
                abertos.back()->texto += leitor.text();
            break;
        default:
            break;
        }
    }
    if (leitor.hasError()) {
        arvore.raiz.reset();
        arvore.erro = "Não foi possível ler a nota fiscal: XML inválido na linha " +
                      QString::number(leitor.lineNumber()) + ".";
    }
    return arvore;
}

const TElemento* InfNFe(const TElemento& raiz) {
    const TElemento* nfe = raiz.nome == "NFe" ? &raiz : nullptr;
    if (raiz.nome == "nfeProc")
        nfe = raiz.filho("NFe");
    return nfe ? nfe->filho("infNFe") : nullptr;
}

} // namespace

std::optional<double> NumeroDaNotaFiscal(const QString& texto) {
    QString limpo = texto.trimmed();
    limpo.remove(u',');
    bool ok = false;
    const double valor = limpo.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

TLeituraDaNotaFiscal LerNotaFiscalDoTexto(const QByteArray& xml) {
    TLeituraDaNotaFiscal leitura;
    if (xml.size() > TamanhoMaximoDaNota) {
        leitura.erro = GrandeDemais;
        return leitura;
    }
    const TArvore arvore = LerArvore(xml);
    if (!arvore.erro.isEmpty()) {
        leitura.erro = arvore.erro;
        return leitura;
    }
    const TElemento* inf = arvore.raiz ? InfNFe(*arvore.raiz) : nullptr;
    if (!inf) {
        leitura.erro = NaoENFe;
        return leitura;
    }
    TNotaFiscal nota;
    if (const TElemento* prot =
            arvore.raiz->nome == "nfeProc" ? arvore.raiz->filho("protNFe") : nullptr) {
        if (const TElemento* infProt = prot->filho("infProt")) {
            nota.protocolada = true;
            nota.cStat = infProt->textoDe("cStat");
            nota.xMotivo = infProt->textoDe("xMotivo");
        }
    }
    if (const TElemento* ide = inf->filho("ide")) {
        nota.data = DataDoTexto(ide->textoDe("dhEmi").left(10));
        nota.numero = ide->textoDe("nNF");
        nota.serie = ide->textoDe("serie");
        nota.ambiente = ide->textoDe("tpAmb");
    }
    if (const TElemento* dest = inf->filho("dest"))
        nota.cnpjDoDestinatario = dest->textoDe("CNPJ");
    for (const auto& det : inf->filhos) {
        if (det->nome != "det")
            continue;
        const TElemento* prod = det->filho("prod");
        if (!prod)
            continue;
        TItemDaNotaFiscal item;
        item.descricao = prod->textoDe("xProd");
        item.codigo = prod->textoDe("cProd");
        // The default rounding mode takes a half to the even integer: 2.5 -> 2, 3.5 -> 4. A
        // number the field cannot hold is left empty rather than wrapped around.
        if (const auto q = NumeroDaNotaFiscal(prod->textoDe("qCom"))) {
            const double inteiro = std::nearbyint(*q);
            if (inteiro >= std::numeric_limits<int>::min() &&
                inteiro <= std::numeric_limits<int>::max())
                item.quantidade = int(inteiro);
        }
        if (const auto v = NumeroDaNotaFiscal(prod->textoDe("vProd"))) {
            const double centavos = std::round(*v * 100);
            // 2^63 is a double; anything from it on leaves 64 bits.
            if (std::fabs(centavos) < 0x1p63)
                item.precoCentavos = qint64(centavos);
        }
        nota.itens << item;
    }
    leitura.nota = nota;
    return leitura;
}

namespace {

QString SoDigitos(const QString& texto) {
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

} // namespace

QStringList TNotaFiscal::Ressalvas(const QString& cnpjDaClinica) const {
    QStringList ressalvas;
    // A cancelled or refused invoice looks like any other in the file: only its protocol tells,
    // and an invoice without one was never authorised as far as the file shows.
    if (!protocolada)
        ressalvas << "Esta NF-e não traz o protocolo de autorização.";
    else if (cStat != "100" && cStat != "150")
        ressalvas << "Esta NF-e não está autorizada (cStat " + cStat + ": " + xMotivo + ").";
    if (!SoDigitos(cnpjDaClinica).isEmpty() &&
        SoDigitos(cnpjDoDestinatario) != SoDigitos(cnpjDaClinica))
        ressalvas << "Esta NF-e foi emitida para outro CNPJ (" +
                         (cnpjDoDestinatario.isEmpty() ? QStringLiteral("nenhum")
                                                       : cnpjDoDestinatario) +
                         ").";
    if (ambiente == "2")
        ressalvas << "Esta NF-e foi emitida em homologação, sem valor fiscal.";
    return ressalvas;
}

QString PerguntaDaSituacao(const QStringList& ressalvas) {
    return ressalvas.join(' ') + " Listar os itens mesmo assim?";
}

TLeituraDaNotaFiscal LerNotaFiscal(const QString& caminho) {
    QFile arquivo(caminho);
    if (arquivo.size() > TamanhoMaximoDaNota)
        return {std::nullopt, GrandeDemais};
    if (!arquivo.open(QIODevice::ReadOnly))
        return {std::nullopt, NaoENFe};
    return LerNotaFiscalDoTexto(arquivo.read(TamanhoMaximoDaNota + 1));
}
