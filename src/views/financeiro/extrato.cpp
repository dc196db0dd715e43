#include "views/financeiro/extrato.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/financeiro/ofxreader.h"
#include "views/pacientes/semacentos.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

TMemoryTable* NovaTabelaDeExtrato(QObject* owner) {
    auto* tabela = new TMemoryTable({{"id", TFieldType::Integer},
                                     {"banco", TFieldType::Text},
                                     {"agencia", TFieldType::Text},
                                     {"numero", TFieldType::Text},
                                     {"data", TFieldType::Date},
                                     {"descricao", TFieldType::Text},
                                     {"documento", TFieldType::Text},
                                     {"valor", TFieldType::Money},
                                     {"saldo", TFieldType::Money},
                                     {"obs", TFieldType::Text},
                                     {"local_da_despesa", TFieldType::Text},
                                     {"tipo_de_despesa", TFieldType::Text},
                                     {"condominio", TFieldType::Boolean},
                                     {"versao", TFieldType::Integer},
                                     {"salvar", TFieldType::Text},
                                     {"apagar", TFieldType::Text}},
                                    owner);
    tabela->setObjectName("mExtrato");
    return tabela;
}

QByteArray CorpoDaClassificacao(const QString& obs, const QString& localDaDespesa,
                                const QString& tipoDeDespesa, bool condominio) {
    return JsonObjectWriter::Spaced()
        .text("obs", obs)
        .text("local_da_despesa", localDaDespesa)
        .text("tipo_de_despesa", tipoDeDespesa)
        .boolean("condominio", condominio)
        .toJson();
}

const TTabelaGravada& TabelaDoExtrato() {
    static const TTabelaGravada tabela{
        .tabela = "extrato",
        .este = "Este lançamento",
        .colunas = {
            {.membro = "obs", .rotulo = "Detalhes"},
            {.membro = "local_da_despesa", .rotulo = "Origem"},
            {.membro = "tipo_de_despesa", .rotulo = "Tipo de despesa"},
            {.membro = "condominio", .rotulo = "Condomínio", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

const bool tabelaDoExtratoRegistrada = RegistrarTabela(&TabelaDoExtrato);

} // namespace

TGravacao GravarClassificacao(const TMemoryTable& t) {
    return GravarLinha(TabelaDoExtrato(), LinhaCarregada(t, TabelaDoExtrato()),
                       CorpoDaClassificacao(t.field("obs").asString(),
                                            t.field("local_da_despesa").asString(),
                                            t.field("tipo_de_despesa").asString(),
                                            t.field("condominio").asBoolean()));
}

TGravacao ApagarLancamento(const TMemoryTable& t) {
    return ApagarLinha(TabelaDoExtrato(), LinhaCarregada(t, TabelaDoExtrato()));
}

QString FiltroDeNomes(const QString& membro, const QStringList& nomes) {
    if (nomes.isEmpty())
        return {};
    QStringList valores;
    for (const QString& nome : nomes)
        valores << EncodeListValue(nome);
    // The list's own commas separate names; commas inside a name are encoded with it.
    return "&" + membro + "=in.(" + valores.join("%2C") + ")";
}

QList<TLancamentoDoExtrato> LancamentosDoExtrato(const TOFXReader& leitor,
                                                 const TOFXExtrato& extrato,
                                                 const TContaDoExtrato& conta) {
    QList<TLancamentoDoExtrato> lancamentos;
    QHash<QByteArray, int> vezes;
    for (int i = extrato.Primeiro; i < extrato.Primeiro + extrato.Quantidade; ++i) {
        const TOFXItem& item = leitor.Get(i);
        TLancamentoDoExtrato l{conta.banco,
                               conta.agencia,
                               conta.numero,
                               item.MovDate,
                               leitor.Texto(item.Description),
                               leitor.Texto(item.Document),
                               item.Centavos,
                               leitor.Texto(item.ID)};
        // The account is the same for every line of the statement.
        const QByteArray chave = JsonObjectWriter()
                                     .text("d", DescricaoComparada(l.descricao))
                                     .text("f", l.fitid)
                                     .text("o", l.documento)
                                     .date("t", l.data)
                                     .amountCents("v", l.centavos)
                                     .toJson();
        l.ocorrencia = ++vezes[chave];
        lancamentos << l;
    }
    return lancamentos;
}

bool MesmoBanco(const QString& a, const QString& b) {
    static const QRegularExpression numero(QStringLiteral("^0*([0-9]+)$"));
    const QRegularExpressionMatch ma = numero.match(a);
    const QRegularExpressionMatch mb = numero.match(b);
    if (ma.hasMatch() && mb.hasMatch())
        return ma.captured(1) == mb.captured(1);
    return a == b;
}

QString DescricaoComparada(const QString& descricao) {
    // The blanks of the back end's fold are the ASCII ones, whatever else Unicode calls a space.
    static const QRegularExpression brancos(QStringLiteral("[ \t\n\r\f\v]+"));
    QString dobrada = SemAcentos(descricao).toLower().replace(brancos, QStringLiteral(" "));
    if (dobrada.startsWith(u' '))
        dobrada.remove(0, 1);
    if (dobrada.endsWith(u' '))
        dobrada.chop(1);
    return dobrada;
}

QByteArray CorpoDoLancamento(const TLancamentoDoExtrato& l) {
    return JsonObjectWriter::BlankAfterColon()
        .text("banco", l.banco)
        .text("agencia", l.agencia)
        .text("numero", l.numero)
        .date("data", l.data)
        .text("descricao", l.descricao)
        .text("documento", l.documento)
        .amountCents("valor", l.centavos)
        .raw("saldo", "0")
        .text("fitid", l.fitid)
        .integer("ocorrencia", l.ocorrencia)
        .toJson();
}

QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho) {
    const auto chave = [](const TLancamentoDoExtrato& l) {
        return std::tuple(l.banco, l.agencia, l.numero, DescricaoComparada(l.descricao), l.fitid,
                          l.documento, l.data, l.centavos, l.ocorrencia);
    };
    QList<TLancamentoDoExtrato> ordenados = lancamentos;
    std::stable_sort(ordenados.begin(), ordenados.end(),
                     [&chave](const TLancamentoDoExtrato& a, const TLancamentoDoExtrato& b) {
                         return chave(a) < chave(b);
                     });
    QList<QByteArray> lotes;
    for (qsizetype inicio = 0; inicio < ordenados.size(); inicio += tamanho) {
        QByteArray lote = "[";
        const qsizetype fim = std::min<qsizetype>(inicio + tamanho, ordenados.size());
        for (qsizetype i = inicio; i < fim; ++i) {
            if (i > inicio)
                lote += ',';
            lote += CorpoDoLancamento(ordenados[i]);
        }
        lotes << lote + "]";
    }
    return lotes;
}

RestResponse GravarLoteDoExtrato(const QByteArray& lote) {
    const auto enviar = [&lote] {
        return RestPost(CaminhoDaImportacao, lote, false,
                        {{"Prefer", "resolution=ignore-duplicates, return=representation"}});
    };
    const RestResponse r = enviar();
    if (r.status >= 500 && JsonParseObject(r.body).value("code").toString() == "40P01")
        return enviar();
    return r;
}

TGravacaoDoExtrato GravarLancamentos(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho,
                                     const std::function<void(int n)>& progresso) {
    const QList<QByteArray> lotes = LotesDoExtrato(lancamentos, tamanho);
    const int total = int(lancamentos.size());
    TGravacaoDoExtrato gravacao;
    for (int lote = 0; lote < lotes.size(); ++lote) {
        const int primeiro = lote * tamanho;
        const int quantos = std::min(primeiro + tamanho, total) - primeiro;
        for (int n = primeiro + 1; n <= primeiro + quantos; ++n)
            progresso(n);
        RestResponse r;
        try {
            r = GravarLoteDoExtrato(lotes[lote]);
        } catch (const TransportError& erro) {
            gravacao.alcancado = false;
            gravacao.erro = QString::fromUtf8(erro.what());
            gravacao.detalhe = erro.detail();
            gravacao.naoGravados = total - gravacao.novos - gravacao.jaEstavam;
            return gravacao;
        }
        if (r.status > 210) {
            gravacao.naoGravados += quantos;
            // The batch's last line, as the batch was sent.
            const QJsonArray enviado = JsonParseArray(lotes[lote]);
            gravacao.recusados << TGravacaoDoExtrato::TLoteRecusado{
                JsonText(enviado.last(), "descricao"), CodigoEMotivo(r.status, r.body)};
            continue;
        }
        // The rows back are the lines the batch added; the others were already stored.
        const int novos = std::min(int(JsonParseArray(r.body).size()), quantos);
        gravacao.novos += novos;
        gravacao.jaEstavam += quantos - novos;
    }
    return gravacao;
}

QString TextoDoProgresso(int n, int total) {
    return "Importando extrato..." + QString::number(qint64(n) * 100 / total) + "%";
}
