#include "views/financeiro/extrato.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/financeiro/ofxreader.h"
#include "views/pacientes/semacentos.h"

#include <QHash>
#include <QJsonArray>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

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

namespace {

QString DescricaoDaChave(const TLancamentoDoExtrato& l) {
    return l.descricaoChave.isNull() ? DescricaoComparada(l.descricao) : l.descricaoChave;
}

// A line's key as the back end's unique key compares it, made once per line: a year's statement
// is hashed, sorted and compared by it many times over.
struct TChaveDoLancamento {
    qint64 contaId = 0;
    QString banco;
    QString agencia;
    QString numero;
    QString descricao;
    QString fitid;
    QString documento;
    QDate data;
    qint64 centavos = 0;
    int ocorrencia = 0;

    friend bool operator==(const TChaveDoLancamento&, const TChaveDoLancamento&) = default;
};

size_t qHash(const TChaveDoLancamento& c, size_t seed = 0) {
    // The account's members are one for a statement: the line's own ones tell lines apart.
    return qHashMulti(seed, c.descricao, c.fitid, c.documento, c.data, c.centavos, c.ocorrencia);
}

TChaveDoLancamento ChaveDoLancamento(const TLancamentoDoExtrato& l) {
    return {l.contaId, l.banco,     l.agencia, l.numero,   DescricaoDaChave(l),
            l.fitid,   l.documento, l.data,    l.centavos, l.ocorrencia};
}

// A line's day and amount, and its FITID where one is named: what two exports of a line share.
struct TDiaEValor {
    QDate data;
    qint64 centavos = 0;
    QString fitid{};

    friend bool operator==(const TDiaEValor&, const TDiaEValor&) = default;
};

size_t qHash(const TDiaEValor& d, size_t seed = 0) {
    return qHashMulti(seed, d.data, d.centavos, d.fitid);
}

// A text as a person reads two spellings of it alike: folded, every mark of punctuation a
// blank, blanks collapsed ("PIX — JOÃO" and "Pix - Joao" are "pix joao").
QString TextoSemPontuacao(const TLancamentoDoExtrato& l) {
    QString texto = DescricaoDaChave(l);
    for (QChar& c : texto)
        if (c.isPunct() || c.isSymbol())
            c = u' ';
    return texto.simplified();
}

} // namespace

QList<TLancamentoDoExtrato> LancamentosDoExtrato(const TOFXReader& leitor,
                                                 const TOFXExtrato& extrato,
                                                 const TContaDoExtrato& conta) {
    QList<TLancamentoDoExtrato> lancamentos;
    lancamentos.reserve(extrato.Quantidade);
    // The account is the same for every line of the statement: the rest of the key counts.
    QHash<TChaveDoLancamento, int> vezes;
    vezes.reserve(extrato.Quantidade);
    for (int i = extrato.Primeiro; i < extrato.Primeiro + extrato.Quantidade; ++i) {
        const TOFXItem& item = leitor.Get(i);
        TLancamentoDoExtrato l{conta.banco,
                               conta.agencia,
                               conta.numero,
                               item.MovDate,
                               leitor.Texto(item.Description),
                               leitor.Texto(item.Document),
                               item.Centavos,
                               leitor.Texto(item.ID),
                               0,
                               conta.id};
        l.descricaoChave = DescricaoComparada(l.descricao);
        l.ocorrencia = ++vezes[ChaveDoLancamento(l)];
        lancamentos << std::move(l);
    }
    return lancamentos;
}

TContaDoExtrato ContaDoArquivo(const TOFXReader& leitor, const TOFXExtrato& extrato) {
    const QByteArray& banco = extrato.Tipo == TipoInvestimentos ? extrato.BrokerID : extrato.BankID;
    return {leitor.Texto(banco).trimmed(), leitor.Texto(extrato.BranchID).trimmed(),
            leitor.Texto(extrato.AccountID).trimmed(), extrato.Tipo};
}

namespace {

// A number's digits as people type them differently: no leading zeros, blanks, "." or "-".
QString NumeroComparado(const QString& numero) {
    QString digitos;
    for (const QChar c : numero)
        if (!c.isSpace() && c != u'.' && c != u'-')
            digitos += c;
    while (digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    return digitos;
}

} // namespace

int ContaDoExtrato(const QList<TContaDoExtrato>& contas, const TContaDoExtrato& doArquivo) {
    if (doArquivo.tipo.isEmpty())
        return -1;
    QList<int> exatas;
    QList<int> parecidas;
    const QString numero = NumeroComparado(doArquivo.numero);
    for (int i = 0; i < contas.size(); ++i) {
        const TContaDoExtrato& c = contas[i];
        const bool mesmoTipo =
            c.tipo == doArquivo.tipo || (c.tipo.isEmpty() && (doArquivo.tipo == TipoContaCorrente ||
                                                              doArquivo.tipo == TipoCartao));
        if (!mesmoTipo || !(doArquivo.banco.isEmpty() || MesmoBanco(c.banco, doArquivo.banco)))
            continue;
        if (c.numero == doArquivo.numero)
            exatas << i;
        else if (!numero.isEmpty() && NumeroComparado(c.numero) == numero)
            parecidas << i;
    }
    // A statement without a bank code must point at one account only.
    if (exatas.size() == 1 || (!doArquivo.banco.isEmpty() && !exatas.isEmpty()))
        return exatas.first();
    return exatas.isEmpty() && parecidas.size() == 1 ? parecidas.first() : -1;
}

QString NomeDaConta(const TContaDoExtrato& conta) {
    const bool investimentos = conta.tipo == TipoInvestimentos;
    const QString nome = investimentos                ? QStringLiteral("Conta de investimentos")
                         : conta.tipo == TipoPoupanca ? TipoPoupanca
                         : conta.tipo == TipoCartao   ? TipoCartao
                                                      : QStringLiteral("Conta");
    if (conta.banco.isEmpty())
        return nome + " " + conta.numero;
    return nome + " " + conta.numero + (investimentos ? " (corretora " : " (banco ") + conta.banco +
           ")";
}

QString PerguntaDaImportacao(const TContaDoExtrato& registrada, const TContaDoExtrato& doArquivo) {
    const QString& tipo = doArquivo.tipo;
    const QString extrato = tipo == TipoPoupanca ? QStringLiteral("o extrato da poupança ")
                            : tipo == TipoCartao ? QStringLiteral("o extrato do cartão ")
                            : tipo == TipoInvestimentos
                                ? QStringLiteral("o extrato dos investimentos ")
                                : QStringLiteral("o extrato bancário da conta ");
    QString pergunta = "Deseja importar " + extrato + registrada.numero;
    if (!doArquivo.banco.isEmpty())
        pergunta +=
            (tipo == TipoInvestimentos ? ", da corretora " : ", do banco ") + registrada.banco;
    return pergunta + "?";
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
    // The blanks of the back end's fold are the ASCII ones, whatever else Unicode calls a space:
    // each run of them becomes one blank, none at either end.
    const QString dobrada = SemAcentos(descricao).toLower();
    QString comparada;
    comparada.reserve(dobrada.size());
    bool branco = false;
    for (const QChar c : dobrada) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f' || u == u'\v') {
            branco = !comparada.isEmpty();
            continue;
        }
        if (branco)
            comparada += u' ';
        branco = false;
        comparada += c;
    }
    return comparada;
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
        .integer("conta_id", l.contaId)
        .toJson();
}

int TirarRepetidos(QList<TLancamentoDoExtrato>& lancamentos) {
    QSet<TChaveDoLancamento> vistas;
    vistas.reserve(lancamentos.size());
    const qsizetype antes = lancamentos.size();
    lancamentos.removeIf([&vistas](const TLancamentoDoExtrato& l) {
        const qsizetype vistasAntes = vistas.size();
        vistas.insert(ChaveDoLancamento(l));
        return vistas.size() == vistasAntes;
    });
    return int(antes - lancamentos.size());
}

QList<TParecido> LancamentosParecidos(const QList<TLancamentoDoExtrato>& gravados,
                                      const QList<TLancamentoDoExtrato>& aGravar) {
    // A first import of a period pairs nothing: a year's file is not hashed for it.
    if (gravados.isEmpty())
        return {};
    std::vector<TChaveDoLancamento> chavesAGravar;
    chavesAGravar.reserve(aGravar.size());
    QSet<TChaveDoLancamento> chavesDoArquivo;
    QHash<TDiaEValor, int> fitidsDoArquivo; // FITID, day and amount: how many lines have them
    for (const TLancamentoDoExtrato& l : aGravar) {
        chavesAGravar.push_back(ChaveDoLancamento(l));
        chavesDoArquivo.insert(chavesAGravar.back());
        ++fitidsDoArquivo[{l.data, l.centavos, l.fitid}];
    }
    // The stored lines no line of the file is, by day and amount.
    QSet<TChaveDoLancamento> chavesGravadas;
    QMultiHash<TDiaEValor, int> livres;
    for (int g = 0; g < gravados.size(); ++g) {
        const TChaveDoLancamento chave = ChaveDoLancamento(gravados[g]);
        chavesGravadas.insert(chave);
        if (!chavesDoArquivo.contains(chave))
            livres.insert({gravados[g].data, gravados[g].centavos}, g);
    }
    // Each text folded once, when first compared: a day of many payments of one amount meets
    // every stored one of them.
    std::vector<std::optional<QString>> textosGravados(gravados.size());
    QList<TParecido> parecidos;
    QSet<int> usados;
    for (int a = 0; a < aGravar.size(); ++a) {
        const TLancamentoDoExtrato& l = aGravar[a];
        if (chavesGravadas.contains(chavesAGravar[size_t(a)]))
            continue;
        const bool fitidUnico =
            !l.fitid.isEmpty() && fitidsDoArquivo.value({l.data, l.centavos, l.fitid}) == 1;
        std::optional<QString> texto;
        const auto mesmoTexto = [&](int g) {
            if (!texto)
                texto = TextoSemPontuacao(l);
            if (!textosGravados[g])
                textosGravados[g] = TextoSemPontuacao(gravados[g]);
            return *texto == *textosGravados[g];
        };
        QList<int> candidatos = livres.values({l.data, l.centavos});
        std::sort(candidatos.begin(), candidatos.end());
        for (const int g : std::as_const(candidatos)) {
            if (usados.contains(g))
                continue;
            const TLancamentoDoExtrato& gravado = gravados[g];
            const bool parece = (l.fitid.isEmpty() || gravado.fitid.isEmpty())
                                    ? mesmoTexto(g)
                                    : fitidUnico && l.fitid == gravado.fitid;
            if (parece) {
                usados.insert(g);
                parecidos << TParecido{a, g};
                break;
            }
        }
    }
    return parecidos;
}

namespace {

// The lines in the order of their keys, the key's members in the order the back end's key lists
// them, each text as it compares texts: a statement's batches go in this order from every desk.
// Each key is made once and the positions are sorted; the account's members, one for a whole
// statement, are compared as the rank of the account among the few the lines name.
QList<TLancamentoDoExtrato> OrdenadosPelaChave(const QList<TLancamentoDoExtrato>& lancamentos) {
    using TConta = std::tuple<qint64, QString, QString, QString>;
    std::vector<TChaveDoLancamento> chaves;
    chaves.reserve(lancamentos.size());
    std::map<TConta, int> contas;
    std::vector<std::map<TConta, int>::const_iterator> contaDaLinha;
    contaDaLinha.reserve(lancamentos.size());
    for (const TLancamentoDoExtrato& l : lancamentos) {
        chaves.push_back(ChaveDoLancamento(l));
        contaDaLinha.push_back(
            contas.emplace(TConta{l.contaId, l.banco, l.agencia, l.numero}, 0).first);
    }
    int posicao = 0;
    for (auto& [conta, rank] : contas)
        rank = posicao++;
    const auto antes = [&](qsizetype i, qsizetype j) {
        if (contaDaLinha[i]->second != contaDaLinha[j]->second)
            return contaDaLinha[i]->second < contaDaLinha[j]->second;
        const TChaveDoLancamento& a = chaves[i];
        const TChaveDoLancamento& b = chaves[j];
        for (const auto texto : {&TChaveDoLancamento::descricao, &TChaveDoLancamento::fitid,
                                 &TChaveDoLancamento::documento})
            if (const int c = QString::compare(a.*texto, b.*texto); c != 0)
                return c < 0;
        return std::tie(a.data, a.centavos, a.ocorrencia) <
               std::tie(b.data, b.centavos, b.ocorrencia);
    };
    std::vector<qsizetype> ordem(lancamentos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::sort(ordem.begin(), ordem.end(), antes);
    QList<TLancamentoDoExtrato> ordenados;
    ordenados.reserve(lancamentos.size());
    for (const qsizetype i : ordem)
        ordenados.append(lancamentos[i]);
    return ordenados;
}

// Lines `inicio` to `fim` (past the last) of the sorted lines as one batch.
QByteArray LoteDosOrdenados(const QList<TLancamentoDoExtrato>& ordenados, qsizetype inicio,
                            qsizetype fim) {
    QByteArray lote = "[";
    for (qsizetype i = inicio; i < fim; ++i) {
        if (i > inicio)
            lote += ',';
        lote += CorpoDoLancamento(ordenados[i]);
    }
    return lote + "]";
}

const HttpHeaders PreferDaImportacao = {
    {"Prefer", "resolution=ignore-duplicates, return=representation"}};

// One batch sent; its reply is taken later.
PendingRequest EnviarLote(const QByteArray& lote) {
    return StartRestPost(CaminhoDaImportacao, lote, PreferDaImportacao);
}

// The database undid the batch to break a deadlock with another desk's: it is sent once more.
bool DesfeitoPorImpasse(const RestResponse& r) {
    return r.status >= 500 && JsonParseObject(r.body).value("code").toString() == "40P01";
}

// How many batches of one import travel at once, once the first has been answered: the database
// stores one while the next ones are on their way and the program writes the one after them.
// Their lines never meet (the file's repeats were taken out), and each batch is locked in the
// key's order, so they wait on nothing of each other. The first goes alone: a back end that
// refuses the import (a lost sign-in, a front that refuses the expectation) refuses one batch.
constexpr int LotesEmVoo = 3;

} // namespace

QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho) {
    const QList<TLancamentoDoExtrato> ordenados = OrdenadosPelaChave(lancamentos);
    QList<QByteArray> lotes;
    for (qsizetype inicio = 0; inicio < ordenados.size(); inicio += tamanho)
        lotes << LoteDosOrdenados(ordenados, inicio,
                                  std::min<qsizetype>(inicio + tamanho, ordenados.size()));
    return lotes;
}

RestResponse GravarLoteDoExtrato(const QByteArray& lote) {
    const RestResponse r = EnviarLote(lote).wait();
    return DesfeitoPorImpasse(r) ? EnviarLote(lote).wait() : r;
}

TGravacaoDoExtrato GravarLancamentos(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho,
                                     const std::function<void(int n)>& progresso) {
    const QList<TLancamentoDoExtrato> ordenados = OrdenadosPelaChave(lancamentos);
    const int total = int(ordenados.size());
    TGravacaoDoExtrato gravacao;
    // Each batch is written when it is next to go, not all of them before the first: a year's
    // statement starts at once. The next one is written while the ones before it travel and are
    // stored, and goes the moment one of them is answered.
    struct TLoteEscrito {
        int primeiro = 0;
        int quantos = 0;
        QByteArray corpo; // sent again as it is when the database undoes it
    };
    struct TLoteEmVoo {
        TLoteEscrito lote;
        PendingRequest pedido;
    };
    std::optional<TLoteEscrito> escrito;
    int proximo = 0;
    const auto escreverOProximo = [&] {
        if (escrito || proximo == total)
            return;
        const int quantos = std::min(tamanho, total - proximo);
        escrito =
            TLoteEscrito{proximo, quantos, LoteDosOrdenados(ordenados, proximo, proximo + quantos)};
        proximo += quantos;
    };
    std::deque<TLoteEmVoo> emVoo;
    int juntos = 1;
    try {
        escreverOProximo();
        while (escrito || !emVoo.empty()) {
            while (escrito && int(emVoo.size()) < juntos) {
                for (int n = escrito->primeiro + 1; n <= escrito->primeiro + escrito->quantos; ++n)
                    progresso(n);
                PendingRequest pedido = EnviarLote(escrito->corpo);
                emVoo.push_back({std::move(*escrito), std::move(pedido)});
                escrito.reset();
                escreverOProximo();
            }
            TLoteEmVoo emCurso = std::move(emVoo.front());
            emVoo.pop_front();
            const TLoteEscrito& lote = emCurso.lote;
            RestResponse r = emCurso.pedido.wait();
            juntos = LotesEmVoo;
            if (DesfeitoPorImpasse(r))
                r = EnviarLote(lote.corpo).wait();
            if (r.status > 210) {
                gravacao.naoGravados += lote.quantos;
                // The batch's last line, as the batch was sent.
                gravacao.recusados << TGravacaoDoExtrato::TLoteRecusado{
                    ordenados[lote.primeiro + lote.quantos - 1].descricao,
                    CodigoEMotivo(r.status, r.body)};
                continue;
            }
            // The rows back are the lines the batch added; the others were already stored.
            const int novos = std::min(int(JsonParseArray(r.body).size()), lote.quantos);
            gravacao.novos += novos;
            gravacao.jaEstavam += lote.quantos - novos;
        }
    } catch (const TransportError& erro) {
        // The batches still on their way are dropped unanswered: not counted as stored.
        gravacao.alcancado = false;
        gravacao.erro = QString::fromUtf8(erro.what());
        gravacao.detalhe = erro.detail();
        gravacao.naoGravados = total - gravacao.novos - gravacao.jaEstavam;
    }
    return gravacao;
}

QString FiltroDaConta(const TContaDoExtrato& conta) {
    return "&or=(conta_id.eq." + QString::number(conta.id) + ",and(conta_id.is.null,banco.eq." +
           EncodeListValue(conta.banco) + ",numero.eq." + EncodeListValue(conta.numero) + "))";
}

TLancamentosGravados LerLancamentosGravados(const TContaDoExtrato& conta, const QDate& inicio,
                                            const QDate& fim) {
    const RestResponse r =
        Ler("extrato?select=id,conta_id,banco,agencia,numero,data,descricao,descricao_chave,"
            "documento,valor,fitid,ocorrencia&data=gte." +
            inicio.toString(Qt::ISODate) + "&data=lte." + fim.toString(Qt::ISODate) +
            FiltroDaConta(conta));
    if (r.status != 200)
        return {{}, r};
    TLancamentosGravados gravados;
    for (const QJsonValue& v : JsonParseArray(r.body)) {
        const JsonRowReader ler(v);
        TLancamentoDoExtrato l;
        ler("conta_id", l.contaId);
        ler("banco", l.banco);
        ler("agencia", l.agencia);
        ler("numero", l.numero);
        ler("data", l.data);
        ler("descricao", l.descricao);
        ler("descricao_chave", l.descricaoChave);
        ler("documento", l.documento);
        ler.cents("valor", l.centavos);
        ler("fitid", l.fitid);
        ler("ocorrencia", l.ocorrencia);
        gravados.lancamentos << l;
    }
    return gravados;
}

QString TextoDoProgresso(int n, int total) {
    return "Importando extrato..." + QString::number(qint64(n) * 100 / total) + "%";
}
